/*
 * Converts between UTF-16 text and doubles, and counts, cuts and rewrites UTF-16 strings by
 * character. The functions share no state: results are returned, appended to `out`, or written
 * back into the string passed in. Substring and translate first scan for surrogates; without them
 * one code unit is one character and plain indexing works, otherwise they decode code point by
 * code point. Substring bounds go through the same rounding function that is offered to callers.
 */
#include "foundation/xpath/internal/XPathText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace xpath_internal {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Tells callers whether unit indexes equal character positions. Unpaired surrogates count too,
// which merely sends the text down the slower decoding path.
bool HasSurrogates(std::u16string_view text)
{
    for (char16_t c : text)
        if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    return false;
}

// Decodes a code point at text[i], advancing i; unpaired surrogates stand for themselves.
char32_t NextCodePoint(std::u16string_view text, size_t& i)
{
    // The caller must ensure i < text.size(). The index moves by two for a valid pair and by one
    // otherwise, so decoding loops always progress.
    char16_t c = text[i++];
    if (IsHigh(c) && i < text.size() && IsLow(text[i]))
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
    return c;
}

void AppendUtf16(char32_t cp, std::u16string& out)
{
    if (cp < 0x10000)
        out += static_cast<char16_t>(cp);
    else
    {
        // Example: U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten
        // bits 0x200 give 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

} // namespace

double ParseNumber(std::u16string_view text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsXmlSpace(text[i]))
        ++i;
    char buffer[128];
    std::string big;
    size_t len = 0;
    bool useBig = false;
    // Collects the number as plain chars for from_chars. The first 128 stay on the stack; the next
    // one copies them to `big`, which takes all the rest, so input length is unlimited without
    // allocating in the usual case.
    auto put = [&](char c) {
        if (!useBig && len < sizeof buffer)
            buffer[len++] = c;
        else
        {
            if (!useBig)
            {
                big.assign(buffer, len);
                useBig = true;
            }
            big += c;
        }
    };
    if (i < n && text[i] == u'-')
    {
        put('-');
        ++i;
    }
    size_t digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
    {
        put(static_cast<char>(text[i++]));
        ++digits;
    }
    if (i < n && text[i] == u'.')
    {
        put('.');
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
        {
            put(static_cast<char>(text[i++]));
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "", "-"
    // and "." are NaN.
    if (digits == 0)
        return nan;
    while (i < n && IsXmlSpace(text[i]))
        ++i;
    // Anything left after the trailing blanks, such as the "e3" of "1e3" or a second number, makes
    // the whole text NaN.
    if (i != n)
        return nan;
    const char* first = useBig ? big.data() : buffer;
    const char* last = first + (useBig ? big.size() : len);
    double value = 0;
    auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Beyond the double range: overflow to infinity, underflow to zero.
        bool negative = *first == '-';
        // from_chars leaves `value` unchanged when out of range, so the direction is read from the
        // text: skip the sign and leading zeros, then see what comes next.
        const char* p = first + (negative ? 1 : 0);
        while (p < last && (*p == '0'))
            ++p;
        // A nonzero digit before the point means too large: 1 followed by 400 zeros stops at '1'.
        // For 0.000…1 the scan stops at '.', giving zero.
        bool overflow = p < last && *p != '.';
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    if (result.ec != std::errc())
        return nan;
    return value;
}

void AppendNumber(double value, std::u16string& out)
{
    if (std::isnan(value))
    {
        out += u"NaN";
        return;
    }
    if (std::isinf(value))
    {
        out += value < 0 ? u"-Infinity" : u"Infinity";
        return;
    }
    // Negative zero compares equal to zero as well, so it is written without a sign.
    if (value == 0)
    {
        out += u'0';
        return;
    }
    // Below 2^53 whole values fit int64_t exactly, so the cast loses nothing. Larger ones take the
    // digit layout below, which pads with zeros.
    if (std::fabs(value) < 9007199254740992.0 && value == std::floor(value))
    {
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value));
        out.append(buffer, result.ptr);
        return;
    }
    // Shortest round-trip digits, laid out in plain decimal notation.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    bool negative = false;
    if (!text.empty() && text[0] == '-')
    {
        negative = true;
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a '+' after the 'e' is skipped by hand.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // Examples: 1234.5 is 1.2345e+03, so digits "12345" with point 4 give "1234.5"; 0.00123 has
    // point -2 and gives "0." + "00" + "123"; 1e21 has point 22 and gets 21 zeros appended.
    const long point = exponent + 1;  // digits before the decimal point
    std::string plain;
    if (negative)
        plain += '-';
    if (point <= 0)
    {
        plain += "0.";
        plain.append(static_cast<size_t>(-point), '0');
        plain += digits;
    }
    else if (static_cast<size_t>(point) >= digits.size())
    {
        plain += digits;
        plain.append(static_cast<size_t>(point) - digits.size(), '0');
    }
    else
    {
        plain.append(digits, 0, static_cast<size_t>(point));
        plain += '.';
        plain.append(digits, static_cast<size_t>(point));
    }
    out.append(plain.begin(), plain.end());
}

size_t CountCharacters(std::u16string_view text)
{
    size_t count = text.size();
    // Writing the bound as i + 1 < size avoids the wraparound that size - 1 would have on empty
    // text.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (IsHigh(text[i]) && IsLow(text[i + 1]))
        {
            --count;
            ++i;
        }
    return count;
}

void AppendSubstring(std::u16string_view text, double start, double length, bool hasLength,
                     std::u16string& out)
{
    const double first = RoundNumber(start);
    // The two arguments are rounded separately before adding. A start of -Infinity with a length
    // of +Infinity sums to NaN, which selects nothing.
    const double last = hasLength ? first + RoundNumber(length) : std::numeric_limits<double>::infinity();
    if (std::isnan(first) || std::isnan(last))
        return;
    if (!HasSurrogates(text))
    {
        // Positions p in [first, last), p from 1 to size.
        double lo = std::max(first, 1.0);
        // Clamping before the casts keeps infinite, negative or huge bounds out of size_t.
        // Example: "12345" with start 1.5 and length 2.6 gives first 2 and last 5, so units 1 to
        // 3, "234", are appended.
        double hi = std::min(last, static_cast<double>(text.size()) + 1);
        if (!(lo < hi))
            return;
        size_t from = static_cast<size_t>(lo) - 1;
        size_t to = static_cast<size_t>(hi) - 1;
        out.append(text.substr(from, to - from));
        return;
    }
    size_t i = 0;
    double position = 1;
    while (i < text.size())
    {
        size_t begin = i;
        NextCodePoint(text, i);
        if (position >= first && position < last)
            out.append(text.substr(begin, i - begin));
        ++position;
    }
}

void NormalizeSpace(std::u16string& text)
{
    // Compacts in place. A space is written only after at least one blank was read, so w never
    // overtakes r.
    size_t w = 0;
    bool pendingSpace = false;
    for (size_t r = 0; r < text.size(); ++r)
    {
        char16_t c = text[r];
        if (IsXmlSpace(c))
        {
            // Blanks before the first kept character leave this false, dropping leading space. A
            // trailing run sets it but no character follows to write it out.
            pendingSpace = w > 0;
            continue;
        }
        if (pendingSpace)
        {
            text[w++] = u' ';
            pendingSpace = false;
        }
        text[w++] = c;
    }
    text.resize(w);
}

void Translate(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    if (from.empty())
        return;
    // Both strings must be free of surrogates, because a pair in either would shift the unit
    // indexes that match `from` to `to`. This branch overwrites `text` as it goes, so neither view
    // may point into it.
    if (!HasSurrogates(from) && !HasSurrogates(to))
    {
        // Code units suffice: surrogates of `text` are never in `from`.
        for (size_t w = 0, r = 0;; )
        {
            if (r == text.size())
            {
                text.resize(w);
                return;
            }
            char16_t c = text[r++];
            // find returns the first match, so a character repeated in `from` uses its earliest
            // place. With from "abc" and to "AB", "cab" becomes "AB".
            size_t at = from.find(c);
            if (at == std::u16string_view::npos)
                text[w++] = c;
            else if (at < to.size())
                text[w++] = to[at];
        }
    }
    std::vector<char32_t> fromPoints, toPoints;
    for (size_t i = 0; i < from.size();)
        fromPoints.push_back(NextCodePoint(from, i));
    for (size_t i = 0; i < to.size();)
        toPoints.push_back(NextCodePoint(to, i));
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        char32_t cp = NextCodePoint(text, i);
        size_t at = 0;
        while (at < fromPoints.size() && fromPoints[at] != cp)
            ++at;
        if (at == fromPoints.size())
            AppendUtf16(cp, out);
        else if (at < toPoints.size())
            AppendUtf16(toPoints[at], out);
    }
    text.swap(out);
}

double RoundNumber(double value)
{
    if (std::isnan(value) || std::isinf(value) || value == 0)
        return value;
    double r = std::floor(value);
    // Comparing the fraction avoids floor(value + 0.5), where the addition itself can round up, as
    // for the largest double below 0.5. Example: -2.5 has floor -3 and fraction 0.5, giving -2.
    if (value - r >= 0.5)
        r += 1;
    // Values from -0.5 up to zero end as +0 here, so the sign is put back.
    if (r == 0 && value < 0)
        return -0.0;
    return r;
}

} // namespace xpath_internal
