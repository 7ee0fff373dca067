// Four-character codes: atom types, preference item codes, element kinds, error contexts. A code is
// a 32-bit value whose first character is the most significant byte, so written big-endian its
// characters appear in reading order. The movie toolbox below defines the one conversion; these
// are its names in the program's own code.
#pragma once

#include "platform/movie/CFourCC.h"

#include <cstdint>
#include <string>

/** The code of a four-character text: FourCC("VrsA") == 0x56727341. */
constexpr uint32_t FourCC(const char (&text)[5])
{
    return MovieType(text);
}

/** The four characters of a code, most significant first (zero bytes included as they are). */
inline std::string FourCCText(uint32_t code)
{
    return MovieTypeText(code);
}
