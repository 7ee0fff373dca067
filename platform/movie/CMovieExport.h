// Sound leaves a movie through an exporter (CComponents.h): as a WAV file ('WAVE', written through
// libsndfile into a private temporary file that is renamed into place), or into memory ('snd ': an
// 84-byte header, then 16-bit little-endian frames). The sound is the movie's enabled sound tracks
// mixed (CMovieRenderer.h) in the exporter's format. Long exports report progress to the movie's
// progress procedure, which may cancel them.
#pragma once

#include "platform/movie/CComponents.h"
#include "platform/movie/CMovie.h"

#include <string>

constexpr uint32_t kMovieExportShowDialog = 2;       // the exporter's own settings and file dialog
constexpr uint32_t kMovieExportOnly = 4;             // the exporter writes the file (no movie file)
constexpr uint32_t kMovieExportPathValid = 8;        // the path given names the file to write
constexpr uint32_t kMovieExportReplaceFile = 0x80000000;  // a file of that name is replaced
constexpr int kMovieProgressOpExport = 7;            // progress operation code of an export
constexpr int kMovieExportCancelledErr = -2019;      // the user cancelled the exporter's dialog
constexpr size_t kSoundHandleHeaderSize = 84;

/** Writes the movie's sound (only `onlyTrack` when given) to `path` as `fileType` ('WAVE') through
    `exporter` (none: a 'WAVE' exporter with the default format, 16-bit stereo at 44100 Hz). With
    kMovieExportShowDialog the export dialog hook may change `path` and `fileType` first.
    kErrMovieSoundInTarget, nothing written, when the movie reads sound from that file.
    kErrMovieSourceCut, nothing replaced, when a source's sound could not be read whole (it went,
    failed to read, or was cut since the movie was made): `unreadable` names that file. */
int ConvertMovieToFile(CMovie& movie, const CTrack* onlyTrack, std::string& path, COSType fileType, uint32_t flags,
                       CComponentInstance* exporter, std::string* unreadable = nullptr);

/** Puts the sound of movie time [start, start + duration) into `out` as the handle type 'snd '
    describes: 84 header bytes, then frames in the exporter's format (16-bit, 1 or 2 channels).
    kErrMovieSourceCut, naming the file in `unreadable`, when a source's sound could not be read whole. */
int PutMovieIntoTypedHandle(CMovie& movie, const CTrack* onlyTrack, COSType handleType, CBytes& out, int64_t start,
                            int64_t duration, uint32_t flags, CComponentInstance* exporter,
                            std::string* unreadable = nullptr);
