/*
 * Joins, copies and cuts texts byte by byte, without regard to UTF-8 character borders. The
 * functions keep no state, and those taking a raw pointer accept null as nothing to copy.
 */
#include "foundation/STextHelpers.h"

#include <algorithm>
#include <cstring>

std::string FormatNumber(int32_t value)
{
    return std::to_string(value);
}

std::string ConcatCStrings(std::string_view first, std::string_view second)
{
    std::string joined(first);
    joined += second;
    return joined;
}

std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator)
{
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 0)
            joined += separator;
        joined += items[i];
    }
    return joined;
}

size_t CopyStringToBuffer(std::string_view text, char* buffer, size_t bufferSize, size_t count)
{
    if (!buffer)
        return 0;
    size_t n = count == 0 ? text.size() : std::min(count, text.size());
    n = std::min(n, bufferSize);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n != 0)
        std::memcpy(buffer, text.data(), n);
    return n;
}

bool SetCharAtOneBased(std::string& text, int position, char character)
{
    if (position < 1 || position > 255 || static_cast<size_t>(position) > text.size())
        return false;
    text[static_cast<size_t>(position - 1)] = character;
    return true;
}

std::string MakeCStringFromField(std::string_view field)
{
    // Without a zero byte find gives npos, and substr then takes the whole field.
    return std::string(field.substr(0, field.find('\0')));
}

void AssignCStringFromBuffer(std::string& target, const char* buffer, size_t count)
{
    // The new text is built before the target changes, so the buffer may lie inside the target
    // itself.
    target = buffer ? MakeCStringFromField(std::string_view(buffer, count)) : std::string();
}

std::string ConcatCString(std::string_view text, const char* characters)
{
    std::string joined(text);
    if (characters)
        joined += characters;
    return joined;
}

std::string& AssignCString(std::string& target, std::string_view text)
{
    target.assign(text);
    return target;
}
