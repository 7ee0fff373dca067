// Movie files in the QuickTime file layout, read and written by our own code.
//
// Written: 'ftyp', 'mdat' (samples kept in memory: text, tween data...), 'moov' with 'mvhd', one
// 'trak' per track ('tkhd', 'edts'/'elst', 'tref', 'udta', 'mdia' with 'mdhd', 'hdlr', 'imap' (the
// media's input map), 'minf' with the media header, 'dinf'/'dref' and 'stbl') and the movie's
// 'udta'. Sound stays in the files it came from: the data references name them (as alias records,
// internal/CAliasDataRef.h, so other readers follow them too; this file's own entry comes after
// them) and the sample tables point into them. A sound track drawing on several files is written
// as several tracks, one per stretch of its time line that one file fills (other readers take one
// data reference per track); reading gives those tracks, which play as the one did. Streams decoded on demand are listed in a private 'tnxr' atom of their
// sample table, so reading the file back gives the same media. Sound that lives in the file being
// replaced is copied into the new file first, at the offsets it had, so movies still open on the
// file go on reading it; when that cannot be (a stream decoded from that file), nothing is written.
//
// Reading checks every atom size against its parent and the file; it accepts files whose media it
// can serve (linear sound, decoded streams it wrote itself, text and other small samples) and
// answers kErrMovieNotAMovie for others (which then open through FFmpeg).
#pragma once

#include "platform/movie/CMovie.h"

#include <memory>
#include <string>
#include <vector>

/** Writes the movie to `path` through a private temporary file in the same folder, renamed into
    place at the end. kMovieNoErr, kMovieDiskFullErr, kMovieFileNotFoundErr (no such folder) or
    kErrMovieWrite. Sound that the movie or any of `openMovies` reads in place from the file being
    replaced keeps its offsets in the new file, so those movies read the same samples after the
    save; kErrMovieSoundInTarget, with nothing written, when one of them decodes that file through
    FFmpeg (or its sound could not keep its place). Sound copied from a file that does not open,
    fails to read or ends before the sample table's frames (cut since the movie was made) fails
    the write with kErrMovieSourceCut, nothing replaced, and names that file in `unreadable`. */
int WriteMovieFile(const CMovie& movie, const std::string& path, const std::vector<const CMovie*>& openMovies = {},
                   std::string* unreadable = nullptr);
/** The same, self-contained: sound in place is copied into the new file too (streams decoded on
    demand stay references). */
int FlattenMovieFile(const CMovie& movie, const std::string& path, const std::vector<const CMovie*>& openMovies = {},
                     std::string* unreadable = nullptr);

/** The movie reads samples from the file (sound in place or decoded on demand, in any track): a
    writer that would replace the file refuses with kErrMovieSoundInTarget. */
bool MovieReadsFile(const CMovie& movie, const std::string& path);

/** Reads a movie file. kErrMovieNotAMovie when it is not one this reader serves; kMovieBadDataErr
    for a damaged one. `movie` must be new (no tracks). */
int ReadMovieFile(const std::string& path, uint32_t flags, std::unique_ptr<CMovie>& movie);
