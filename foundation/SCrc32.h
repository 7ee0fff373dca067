// The standard CRC-32 of a text and its eight-digit hexadecimal form: short, stable ids for file
// names and catalogue entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/** Runs the standard CRC-32 (reflected, polynomial 0xEDB88320) over the bytes of the text,
    starting from the value passed in, and stores the complemented result. False, leaving the
    value unchanged, for an empty text. Start from 0xFFFFFFFF for the common CRC-32 of a text. */
bool UpdateCrc32(uint32_t& crc, std::string_view text);

/** The value as eight upper-case hexadecimal digits. */
std::string FormatHex32(uint32_t value);
