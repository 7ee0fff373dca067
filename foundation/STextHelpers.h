// Small text operations shared by many parts. Texts are UTF-8 std::string handled as bytes.
// Every operation that writes into a caller's buffer is given that buffer's size and never writes
// past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/** The integer written with "%d". */
std::string FormatNumber(int32_t value);
/** The two texts joined. */
std::string ConcatCStrings(std::string_view first, std::string_view second);
/** The items joined with the separator between them; an empty list gives the empty text. */
std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator);

/** Copies the first `count` bytes of the text (all of them when count is 0), at most
    `bufferSize`, into the buffer; writes no terminating zero. Returns the bytes copied. */
size_t CopyStringToBuffer(std::string_view text, char* buffer, size_t bufferSize, size_t count);
/** Replaces the byte at a position counted from 1 (1 to 255, and within the text). False, changing
    nothing, for any other position. */
bool SetCharAtOneBased(std::string& text, int position, char character);

/** A text of the characters of another, up to its first zero byte. */
std::string MakeCStringFromField(std::string_view field);
/** The target becomes `count` bytes of the buffer, cut at an embedded zero byte. */
void AssignCStringFromBuffer(std::string& target, const char* buffer, size_t count);
/** The text followed by the characters; none counts as empty. */
std::string ConcatCString(std::string_view text, const char* characters);
/** The target becomes the text; returns the target. */
std::string& AssignCString(std::string& target, std::string_view text);
