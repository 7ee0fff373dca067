// Text helpers of the XPath evaluator: UTF-8 <-> UTF-16 (the DOM's own encoding, kept inside the
// evaluator so node texts are never transcoded), XPath's number syntax and number formatting, and
// the character-counting string functions (a surrogate pair is one character).
#pragma once

#include "foundation/internal/SUnicode.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace xpath_internal {

/** Appends `text` as UTF-16; false on malformed UTF-8 (an expression holding it is refused). */
using text_internal::Utf8ToUtf16;
/** `text` as UTF-8; an unpaired surrogate becomes U+FFFD. */
using text_internal::Utf16ToUtf8;

/** XPath's string-to-number conversion: optional blanks, an optional minus sign, digits with an
    optional decimal point (or a point and digits), optional blanks; anything else is NaN. */
double ParseNumber(std::u16string_view text);
/** Appends XPath's string form of a number: NaN, Infinity, -Infinity, integers without a point,
    other values in plain decimal with the fewest digits that identify the value. */
void AppendNumber(double value, std::u16string& out);

/** XPath's whitespace: space, tab, carriage return, line feed. */
inline bool IsXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

/** The number of characters (code points) of `text`. */
size_t CountCharacters(std::u16string_view text);
/** XPath's substring(): characters at positions p with round(start) <= p < round(start) +
    round(length) (no length: to the end), counting from 1. */
void AppendSubstring(std::u16string_view text, double start, double length, bool hasLength,
                     std::u16string& out);
/** Replaces `text` by normalize-space(`text`). */
void NormalizeSpace(std::u16string& text);
/** translate(): characters of `text` found in `from` are replaced by the character at the same
    place in `to`, or dropped when `to` is shorter. Result in `text`. */
void Translate(std::u16string& text, std::u16string_view from, std::u16string_view to);

/** XPath's round(): the closest integer, halves towards positive infinity, keeping -0. */
double RoundNumber(double value);

} // namespace xpath_internal
