/*
 * Checks a formatter with printf-like placeholders that takes its arguments as a list of typed
 * values. Because the types are known, a placeholder that does not fit its argument still has a
 * defined result. One table covers matching formats, a second one mismatches, and the last test
 * the independence from the locale.
 */
#include "foundation/STextFormat.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

struct FormatCase
{
    const char* name;
    const char* format;
    std::vector<SFormatArg> args;
    // Null means that the exact text is left open and only its length is checked.
    const char* expected;
};

} // namespace

TEST(TextFormatTest, FillsPlaceholdersFromTypedArguments)
{
    // A numbered placeholder such as %1 picks its argument directly and does not use up a turn: in
    // "%1 %s %1" the %s still takes the first argument.
    const FormatCase cases[] = {
        {"two texts", "%s\n\n%s", {"A", "B"}, "A\n\nB"},
        {"number in decimal", "Error %d in %s", {-43, "OpSq"}, "Error -43 in OpSq"},
        {"zero-padded time", "%02d:%02d:%02d", {1, 2, 30}, "01:02:30"},
        {"upper-case hex", "%08X", {0xBEEFu}, "0000BEEF"},
        {"negative as 32-bit hex", "%08x", {-1}, "ffffffff"},
        {"real with precision", "Grid BPM = %2.3f in 4/4", {120.5}, "Grid BPM = 120.500 in 4/4"},
        {"version", "%u.%u.%u.%u", {1u, 0u, 2u, 3u}, "1.0.2.3"},
        {"left-justified", "[%-4s]", {"ab"}, "[ab  ]"},
        {"text cut to precision", "%.3s", {"abcdef"}, "abc"},
        {"positional", "Add files to %1 after saving", {"Host"}, "Add files to Host after saving"},
        {"positional does not move the turn", "%1 %s %1", {"x"}, "x x x"},
        {"percent sign", "100%% done", {}, "100% done"},
        {"length letters ignored", "%ld and %lu", {7, 8u}, "7 and 8"},
        {"character", "%c%c", {'O', "K"}, "OK"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatText(c.format, c.args), c.expected);
    }
}

TEST(TextFormatTest, ToleratesEveryMismatch)
{
    // A missing argument gives an empty text, so "%s %s %s %d" with one argument leaves "a" and
    // the three blanks of the format. A percent sign before a blank is plain text here, whereas
    // printf would read the blank as a flag and "o" as a conversion.
    const FormatCase cases[] = {
        {"stray %s without arguments", "File %s not found", {}, "File  not found"},
        {"more placeholders than arguments", "%s %s %s %d", {"a"}, "a   "},
        {"more arguments than placeholders", "plain", {"a", 1}, "plain"},
        {"number for %s", "code %s", {-43}, "code -43"},
        {"text for %d", "code %d", {"OpSq"}, "code OpSq"},
        {"numeric text for %d", "[%03d]", {"7"}, "[007]"},
        {"real for %d", "%d", {2.9}, "2"},
        {"unknown conversion copied", "%q and %n and %p", {"x"}, "%q and %n and %p"},
        {"trailing percent", "50%", {}, "50%"},
        {"percent then blank", "50% off %s", {"now"}, "50% off now"},
        {"huge width is bounded", "%999999999s", {"x"}, nullptr},
        {"positional beyond the arguments", "%9", {"a"}, ""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = FormatText(c.format, c.args);
        if (c.expected)
            EXPECT_EQ(result, c.expected);
        else
            EXPECT_LE(result.size(), 1024u);
    }
}

TEST(TextFormatTest, WritesRealsWithAPointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the pointer.
    const std::string saved = previous ? previous : "C";
    // German writes a decimal comma. Where that locale is not installed, the checks run under "C".
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(FormatText("%.2f", {1.5}), "1.50");
    EXPECT_EQ(FormatText("%d", {"1.5"}), "1");
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
