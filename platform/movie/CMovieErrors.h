// Result codes of the movie toolbox. Where the program's media layer relies on a particular number
// (file not found, parameter error, bad data, cancelled, user-data item not found...) the toolbox
// answers with that number; failures only this toolbox knows take codes of its own block.
#pragma once

#include "platform/SPlatformErrors.h"

enum : int {
    kMovieNoErr = 0,
    kMovieDiskFullErr = -34,
    kMovieFileNotFoundErr = -43,
    kMovieParamErr = -50,
    kMovieMemFullErr = -108,
    kMovieCancelledErr = -128,
    kMovieResNotFoundErr = -192,
    kMovieUserDataItemNotFoundErr = -2026,
    kMovieBadDataErr = -8969,
    kMovieBadSelectorErr = int(0x80008002),

    // Codes of our own (platform/SPlatformErrors.h gives the block).
    kErrMovieFrameSizeZero = kErrMovieFirst,   // a sound format whose frames have no size
    kErrMovieSoundFormat = kErrMovieFirst - 1, // sound that is not integer PCM (8, 16, 24, 32 bits)
    kErrMovieNotAMovie = kErrMovieFirst - 2,   // no reader understands the file
    kErrMovieWrite = kErrMovieFirst - 3,       // a file could not be written (other than disk full)
    kErrMovieRead = kErrMovieFirst - 4,        // a file could not be read
    kErrMovieDecode = kErrMovieFirst - 5,      // compressed sound could not be decoded
    kErrMovieNoComponent = kErrMovieFirst - 6, // no such component, or no open instance
    kErrMovieSoundInTarget = kErrMovieFirst - 7, // a save would replace a file whose sound it cannot keep
    kErrMovieUnsized = kErrMovieFirst - 30,    // FFmpeg could not make out the file within its bounds
    kErrMovieSourceCut = kErrMovieFirst - 40,  // a source's sound could not be read whole into a file
};
static_assert(IsInErrorBlock(kErrMovieSoundInTarget, kErrMovieFirst));
static_assert(IsInErrorBlock(kErrMovieUnsized, kErrMovieFirst));
static_assert(IsInErrorBlock(kErrMovieSourceCut, kErrMovieFirst));
