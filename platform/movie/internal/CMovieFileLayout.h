// What the movie-file writer and reader share beyond the published layout.
#pragma once

#include "platform/movie/CFourCC.h"

// Streams decoded on demand are listed in this private atom of their sample table: entries of
// (chunk number, stream index, start in the stream as 64 bits) after a full-atom header and a count.
constexpr COSType kPrivateDecodedRuns = MovieType("tnxr");
