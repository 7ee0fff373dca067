// Four-character codes of the movie toolbox (media types, data formats, atom and user-data types):
// a 32-bit value whose first character is the most significant byte.
#pragma once

#include <cstdint>
#include <string>

using COSType = uint32_t;

/** The code of a four-character text: MovieType("soun") == 0x736F756E. */
constexpr COSType MovieType(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

/** The four characters of a code, most significant first. */
inline std::string MovieTypeText(COSType code)
{
    return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

constexpr COSType kSoundMediaType = MovieType("soun");
constexpr COSType kVideoMediaType = MovieType("vide");
constexpr COSType kTextMediaType = MovieType("text");
constexpr COSType kTweenMediaType = MovieType("twen");
constexpr COSType kMusicMediaType = MovieType("musi");
constexpr COSType kMPEGMediaType = MovieType("MPEG");

constexpr COSType kAliasDataRefType = MovieType("alis");
constexpr COSType kURLDataRefType = MovieType("url ");
constexpr COSType kHandleDataRefType = MovieType("hndl");

constexpr COSType kChapterTrackRefType = MovieType("chap");
constexpr COSType kModifierTrackRefType = MovieType("ssrc");
