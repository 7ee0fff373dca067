// Failure codes of our own: the platform stand-ins' and the program's own checks, codes that no
// system code uses, never renumbered. The system's own codes (0, the media layer's negative codes
// such as -43, -34, -108, -8969, the program's 200-series, -128 cancelled) live with the
// subsystems that define them.
//
// Each block holds 100 codes. Its owner declares its codes in its own header, counting down from
// the block's first code (first, first - 1, first - 2, ...), and checks each with IsInErrorBlock
// at compile time. Every code fits a 16-bit result; ToShortCode is the one conversion to one.
#pragma once

#include <cstdint>
#include <limits>

enum : int {
    kErrPlatformFirst = -30000,
    kErrFsFirst = -30000,        // platform/fs: files, folders, volumes
    kErrRegistryFirst = -30100,  // platform/registry
    kErrMovieFirst = -30200,     // platform/movie: the movie toolbox
    kErrNetFirst = -30300,       // web reads and writes (http status, certificates, time-outs)
    kErrArchiveFirst = -30400,   // zip extraction
    kErrMsiFirst = -30500,       // platform/msi
    kErrAudioFirst = -30600,     // playback output
    kErrCdFirst = -30700,        // CD reading
    kErrXmlFirst = -30800,       // XML and XPath
    kErrInstanceFirst = -30900,  // the hand-over from a second instance to the running one
    kErrModelFirst = -31000,     // the model's own checks (element lists)
    kErrGeneralFirst = -31100,   // failures of no one owner (a code too wide for a 16-bit result)
    kErrPlatformLast = -31199,
};

constexpr int kErrBlockSize = 100;

/** True when the code lies in the block whose first code is `first`: first down to first - 99. */
constexpr bool IsInErrorBlock(int code, int first)
{
    return code <= first && code > first - kErrBlockSize;
}

// The blocks follow one another without gaps or overlaps and all fit 16-bit results.
static_assert(kErrRegistryFirst == kErrFsFirst - kErrBlockSize && kErrMovieFirst == kErrRegistryFirst - kErrBlockSize
              && kErrNetFirst == kErrMovieFirst - kErrBlockSize && kErrArchiveFirst == kErrNetFirst - kErrBlockSize
              && kErrMsiFirst == kErrArchiveFirst - kErrBlockSize && kErrAudioFirst == kErrMsiFirst - kErrBlockSize
              && kErrCdFirst == kErrAudioFirst - kErrBlockSize && kErrXmlFirst == kErrCdFirst - kErrBlockSize
              && kErrInstanceFirst == kErrXmlFirst - kErrBlockSize && kErrModelFirst == kErrInstanceFirst - kErrBlockSize
              && kErrGeneralFirst == kErrModelFirst - kErrBlockSize
              && kErrPlatformLast == kErrGeneralFirst - kErrBlockSize + 1);
static_assert(kErrPlatformFirst == kErrFsFirst && kErrPlatformLast >= std::numeric_limits<int16_t>::min());

enum : int {
    kErrCodeTooWide = kErrGeneralFirst,  // a failure whose code does not fit a 16-bit result
};
static_assert(IsInErrorBlock(kErrCodeTooWide, kErrGeneralFirst));

/** A code as a 16-bit result: the code itself when it fits, else kErrCodeTooWide, so a failure
    never turns into another code or into success. */
constexpr int16_t ToShortCode(int code)
{
    return code >= std::numeric_limits<int16_t>::min() && code <= std::numeric_limits<int16_t>::max()
               ? static_cast<int16_t>(code)
               : static_cast<int16_t>(kErrCodeTooWide);
}
