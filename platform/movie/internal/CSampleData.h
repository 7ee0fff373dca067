// Where a media file keeps its sample data: the payloads of a movie file's 'mdat' atoms, or a RIFF
// WAVE file's 'data' chunk. Sample bytes are taken from another file only inside these ranges, so a
// data reference to a file that is no media file (a text track naming a user's private file) never
// carries that file's bytes into a movie.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CFileReader;

/** The byte ranges (offset, size) of the open file's sample data, within the file; none for a file
    that is neither a movie file nor a RIFF WAVE file. */
std::vector<std::pair<int64_t, int64_t>> SampleDataRanges(const CFileReader& file);

/** The `bytes` at `offset` lie inside one of the ranges. */
bool LiesInSampleData(const std::vector<std::pair<int64_t, int64_t>>& ranges, int64_t offset, int64_t bytes);
