/*
 * Fills the placeholders of a text from typed arguments in one pass from left to right. At a
 * percent sign FormatText lets ParseSpec read a printf-style placeholder into a Spec, and
 * FormatOne turns that Spec and the next argument into text. FormatOne brings the argument to what
 * the conversion letter needs and hands it to FormatInteger, FormatReal or FormatTextSpec, which
 * finish in Pad. A digit placeholder goes straight to ArgumentText. ReplaceAll stands apart from
 * all this.
 */
#include "foundation/STextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Formats come from data, so a width such as 999999999 must not make a huge text.
constexpr int kMaxWidth = 256;  // width and precision beyond this are cut to it

/** What one printf-style placeholder asked for. */
struct Spec
{
    bool left = false, plus = false, blank = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    char conversion = 0;
};

bool IsConversion(char c)
{
    return std::string_view("diuxXscfeEgG").find(c) != std::string_view::npos;
}

/** Reads a placeholder at format[pos] (just after the percent sign); the position after it on
    success. */
std::optional<size_t> ParseSpec(std::string_view format, size_t pos, Spec& spec)
{
    // A 0 met here is a flag, so the width starts at the first digit from 1 to 9: %05d gives the
    // zero flag and width 5.
    for (; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (c == '-') spec.left = true;
        else if (c == '+') spec.plus = true;
        else if (c == ' ') spec.blank = true;
        else if (c == '#') spec.alternate = true;
        else if (c == '0') spec.zero = true;
        else break;
    }
    auto readNumber = [&](int& out) {
        out = 0;
        while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
            // Cutting at each digit keeps a long row of digits from overflowing: 999 goes 9, 99,
            // 256.
            out = std::min(kMaxWidth, out * 10 + (format[pos] - '0'));
            ++pos;
        }
    };
    readNumber(spec.width);
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        // A dot without digits leaves precision 0, not -1, as in printf.
        readNumber(spec.precision);
    }
    while (pos < format.size() && std::string_view("hlzL").find(format[pos]) != std::string_view::npos)
        ++pos;
    if (pos < format.size() && IsConversion(format[pos])) {
        spec.conversion = format[pos];
        return pos + 1;
    }
    // The Spec may be partly filled by now; the caller drops it and goes on from its own position.
    return std::nullopt;
}

/** Cuts a UTF-8 text to at most `bytes` bytes without splitting a character. */
std::string_view CutUtf8(std::string_view text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // text[bytes] is the first byte left out. While it is a continuation byte, the cut lies inside
    // a character and moves back: "aé" has three bytes, and cut to 2 it leaves "a".
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

/** Pads `body` (with its sign or prefix apart) to the conversion's width. */
std::string Pad(const Spec& spec, std::string_view prefix, std::string_view body, bool zeroAllowed)
{
    // Widths count bytes, not characters, so a text with accents gets fewer spaces than its looks
    // suggest.
    const size_t length = prefix.size() + body.size();
    const size_t fill = spec.width > 0 && static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
    std::string out;
    // The minus flag wins over the zero flag. Zeros go between prefix and body: -42 with %05d has
    // length 3, so two zeros make -0042, whereas spaces go before the sign.
    if (spec.left) {
        out.append(prefix).append(body).append(fill, ' ');
    } else if (spec.zero && zeroAllowed) {
        out.append(prefix).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(prefix).append(body);
    }
    return out;
}

std::string FormatInteger(const Spec& spec, bool negative, uint64_t magnitude)
{
    const bool hex = spec.conversion == 'x' || spec.conversion == 'X';
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, hex ? 16 : 10).ptr;
    std::string digits(buffer, end);
    if (spec.conversion == 'X')
        std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
    // Precision is the least number of digits: 7 with %.3d gives 007, and 0 with %.0d gives no
    // digits.
    if (spec.precision >= 0) {
        if (spec.precision == 0 && magnitude == 0)
            digits.clear();
        else if (digits.size() < static_cast<size_t>(spec.precision))
            digits.insert(0, spec.precision - digits.size(), '0');
    }
    std::string prefix;
    if (negative) prefix = "-";
    else if (!hex && spec.plus) prefix = "+";
    else if (!hex && spec.blank) prefix = " ";
    if (hex && spec.alternate && magnitude != 0)
        prefix += spec.conversion == 'X' ? "0X" : "0x";
    // A given precision already settles the leading zeros, so it switches the zero flag off.
    return Pad(spec, prefix, digits, spec.precision < 0);
}

std::string FormatReal(const Spec& spec, double value)
{
    // signbit also catches -0.0, which a comparison with 0 would miss. The sign travels apart from
    // the digits: 3.14159 with %+08.2f gives +0003.14.
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    std::chars_format style = std::chars_format::fixed;
    if (spec.conversion == 'e' || spec.conversion == 'E') style = std::chars_format::scientific;
    if (spec.conversion == 'g' || spec.conversion == 'G') style = std::chars_format::general;
    char buffer[512];
    std::string body;
    if (std::isfinite(magnitude)) {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, style, precision);
        body = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("inf");
    } else {
        body = std::isnan(magnitude) ? "nan" : "inf";
    }
    if (spec.conversion == 'E' || spec.conversion == 'G')
        std::transform(body.begin(), body.end(), body.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    std::string prefix;
    if (negative) prefix = "-";
    else if (spec.plus) prefix = "+";
    else if (spec.blank) prefix = " ";
    return Pad(spec, prefix, body, std::isfinite(magnitude));
}

std::string FormatTextSpec(const Spec& spec, std::string_view text)
{
    if (spec.precision >= 0)
        text = CutUtf8(text, spec.precision);
    return Pad(spec, {}, text, false);
}

/** An argument as text, as %s and %1 show it. */
std::string ArgumentText(const SFormatArg& arg)
{
    // No width and no flags; a real number gets six significant digits, so 1234567.0 shows as
    // 1.23457e+06.
    Spec plain;
    switch (arg.GetKind()) {
    case SFormatArg::Kind::Text: return arg.GetText();
    case SFormatArg::Kind::Signed:
        plain.conversion = 'd';
        // Subtracting in uint64_t gives the magnitude even of the lowest int64_t, whose positive
        // counterpart does not fit the signed type.
        return FormatInteger(plain, arg.GetSigned() < 0,
                             arg.GetSigned() < 0 ? 0 - static_cast<uint64_t>(arg.GetSigned()) : arg.GetSigned());
    case SFormatArg::Kind::Unsigned:
        plain.conversion = 'u';
        return FormatInteger(plain, false, arg.GetUnsigned());
    case SFormatArg::Kind::Real:
        plain.conversion = 'g';
        return FormatReal(plain, arg.GetReal());
    }
    return {};
}

/** Fills one printf-style placeholder from an argument of any kind. */
std::string FormatOne(const Spec& spec, const SFormatArg& arg)
{
    const char conv = spec.conversion;
    if (conv == 's')
        return FormatTextSpec(spec, ArgumentText(arg));
    if (conv == 'c') {
        std::string one;
        if (arg.GetKind() == SFormatArg::Kind::Text)
            one = arg.GetText().substr(0, 1);
        else if (arg.GetKind() == SFormatArg::Kind::Signed || arg.GetKind() == SFormatArg::Kind::Unsigned) {
            const auto code = arg.GetKind() == SFormatArg::Kind::Signed ? static_cast<uint64_t>(arg.GetSigned()) : arg.GetUnsigned();
            // A zero low byte adds no character, which keeps zero bytes out of the text.
            if ((code & 0xFF) != 0)
                one.assign(1, static_cast<char>(code & 0xFF));
        }
        return Pad(spec, {}, one, false);
    }

    // A number placeholder: bring the argument to a number first.
    enum { Whole, Unsigned, Real } kind = Whole;
    int64_t whole = 0;
    uint64_t positive = 0;
    double real = 0.0;
    switch (arg.GetKind()) {
    case SFormatArg::Kind::Signed: whole = arg.GetSigned(); break;
    case SFormatArg::Kind::Unsigned: positive = arg.GetUnsigned(); kind = Unsigned; break;
    case SFormatArg::Kind::Real: real = arg.GetReal(); kind = Real; break;
    case SFormatArg::Kind::Text: {
        const std::string& text = arg.GetText();
        const char* first = text.data();
        const char* last = first + text.size();
        // from_chars accepts a leading minus but no plus.
        if (first != last && *first == '+')
            ++first;
        // The number must take up the whole text: "12" is whole, "2.5" stops at the dot and is
        // tried as real, and "12abc" fails both and is inserted as text. A whole number too large
        // for int64_t is also tried as real.
        if (auto r = std::from_chars(first, last, whole); r.ec == std::errc() && r.ptr == last && first != last)
            break;
        if (auto r = std::from_chars(first, last, real); r.ec == std::errc() && r.ptr == last && first != last) {
            kind = Real;
            break;
        }
        return FormatTextSpec(spec, text);
    }
    }

    const bool realConversion = std::string_view("feEgG").find(conv) != std::string_view::npos;
    if (realConversion) {
        if (kind == Whole) real = static_cast<double>(whole);
        if (kind == Unsigned) real = static_cast<double>(positive);
        return FormatReal(spec, real);
    }
    if (kind == Real) {
        if (!std::isfinite(real))
            return FormatTextSpec(spec, std::isnan(real) ? "nan" : "inf");
        // The limit lies just below 2^63, because converting a double outside the range of int64_t
        // is undefined: 1e19 becomes 9200000000000000000.
        const double limit = 9.2e18;
        whole = static_cast<int64_t>(std::clamp(std::trunc(real), -limit, limit));
        kind = Whole;
    }
    // An unsigned argument keeps its full range even with %d and does not turn negative.
    if (kind == Unsigned)
        return FormatInteger(spec, false, positive);
    if (conv == 'd' || conv == 'i' || whole >= 0)
        return FormatInteger(spec, whole < 0, whole < 0 ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole));
    // A negative number for %u or %x: its two's complement, 32 bits wide when it fits.
    const bool fits32 = whole >= std::numeric_limits<int32_t>::min();
    // With %x, -1 gives ffffffff, while -5000000000 does not fit 32 bits and keeps all 64.
    const uint64_t bits = fits32 ? static_cast<uint32_t>(static_cast<int32_t>(whole)) : static_cast<uint64_t>(whole);
    return FormatInteger(spec, false, bits);
}

} // namespace

std::string FormatText(std::string_view format, const std::vector<SFormatArg>& args)
{
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;  // the argument that the next sequential placeholder takes
    size_t pos = 0;
    while (pos < format.size()) {
        const size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, percent - pos));
        pos = percent + 1;
        if (pos >= format.size()) {
            out.push_back('%');
            break;
        }
        if (format[pos] == '%') {
            out.push_back('%');
            ++pos;
            continue;
        }
        Spec spec;
        // The printf reading comes first, since a digit can also be a width: "%1d" is a number of
        // width 1, while "%1," inserts argument 1.
        if (auto after = ParseSpec(format, pos, spec)) {
            if (next < args.size())
                out.append(FormatOne(spec, args[next]));
            ++next;
            pos = *after;
            continue;
        }
        // Just one digit is read, and the turn stays put: "%2 of %s" with a and b gives "b of a".
        if (format[pos] >= '1' && format[pos] <= '9') {
            const size_t index = static_cast<size_t>(format[pos] - '1');
            if (index < args.size())
                out.append(ArgumentText(args[index]));
            ++pos;
            continue;
        }
        // pos stays on the character after the sign, so the next round copies it as plain text.
        out.push_back('%');  // not a placeholder: the percent sign stands for itself
    }
    return out;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // find matches an empty text at every position, so the loop would not end.
    if (from.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Goes on behind the inserted text, so a replacement that contains `from` is not replaced
        // again: a to aa turns aba into aabaa.
        pos += to.size();
    }
}

std::string FormatText(std::string_view format, std::initializer_list<SFormatArg> args)
{
    // The explicit vector selects the other overload; passing the list on would call this one
    // again.
    return FormatText(format, std::vector<SFormatArg>(args));
}
