// Four-character codes: atom types, preference item codes, element kinds, error contexts. A code is
// a 32-bit value whose first character is the most significant byte, so written big-endian its
// characters appear in reading order.
#pragma once

#include <cstdint>
#include <string>

/** The code of a four-character text: FourCC("VrsA") == 0x56727341. */
constexpr uint32_t FourCC(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

/** The four characters of a code, most significant first (zero bytes included as they are). */
inline std::string FourCCText(uint32_t code)
{
    return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}
