// Opening a movie from a file: an importer registered for the file's extension (the program's own
// sound files), RIFF WAVE sound read in place (through FFmpeg where its encoding or speaker layout
// is not one read in place), a movie file in our layout (CMovieFile.h), or any
// other sound or movie file through FFmpeg: one track per sound or video stream, decoded on demand,
// and the file's chapters as a disabled text track that the first track refers to ('chap').
#pragma once

#include "platform/movie/CMovie.h"

#include <memory>

constexpr uint32_t kNewMovieActive = 1;
constexpr uint32_t kNewMovieDontResolveDataRefs = 2;
constexpr uint32_t kNewMovieAsyncOK = 0x100;

/** kMovieNoErr and the movie; kMovieFileNotFoundErr for a missing file; kErrMovieNotAMovie when no
    reader understands the file; or the importer's code. */
int NewMovieFromDataRef(const CDataRef& ref, uint32_t flags, std::unique_ptr<CMovie>& out);
int NewMovieFromFile(const std::string& path, uint32_t flags, std::unique_ptr<CMovie>& out);

/** Opens any sound or movie file through FFmpeg into the movie (which should have no tracks). */
int ImportMovieWithFfmpeg(const CDataRef& ref, CMovie& movie);

/** The name of a sound or video data format ('sowt', 'mp4a', 'avc1' ...), or empty. */
std::string GetDataFormatName(COSType mediaType, COSType format);
