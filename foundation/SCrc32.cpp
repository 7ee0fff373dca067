/*
 * Computes CRC-32 one byte at a time through a table built at compile time, and prints 32-bit
 * values in hexadecimal.
 */
#include "foundation/SCrc32.h"

#include <array>
#include <cstdio>

namespace {
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();
}  // namespace

bool UpdateCrc32(uint32_t& crc, std::string_view text)
{
    if (text.empty())
        return false;
    uint32_t c = crc;
    for (const char ch : text)
        c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    // The stored value is complemented, so continuing over a second piece of text means passing
    // ~crc, not crc.
    crc = ~c;
    return true;
}

std::string FormatHex32(uint32_t value)
{
    // Eight digits and the terminator: 0x1A becomes 0000001A.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}
