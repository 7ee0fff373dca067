// The one formatter for texts that come from data: message texts of the string database, resource
// texts with placeholders, path templates. Such a text is never handed to printf: FormatText reads
// the placeholders itself and fills them from typed arguments, so a text with more, fewer or other
// placeholders than the caller expected still gives a text and never reads memory it was not given.
//
// Placeholders understood:
//   %s %d %i %u %x %X %c %f %e %g (with printf's flags - + blank # 0, a width and a precision;
//       "l", "ll", "h" and "z" length letters are accepted and ignored) take the next argument in turn;
//   %1 .. %9 (a digit not followed by a conversion letter) insert that argument as text without
//       moving the turn;
//   %% gives one percent sign.
// Anything else after a percent sign is copied as it stands. A placeholder without an argument
// gives the empty text. A number given to %s is written in decimal; a text given to a number
// placeholder is used as a number when it is one, else inserted as it stands.
// Numbers are written in the "C" locale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/** One argument of FormatText: a text, a signed or unsigned whole number, or a real number. */
class SFormatArg
{
public:
    enum class Kind { Text, Signed, Unsigned, Real };

    SFormatArg(std::string_view text) : m_kind(Kind::Text), m_text(text) {}
    SFormatArg(const std::string& text) : m_kind(Kind::Text), m_text(text) {}
    SFormatArg(const char* text) : m_kind(Kind::Text), m_text(text ? text : "") {}
    SFormatArg(int value) : m_kind(Kind::Signed), m_signed(value) {}
    SFormatArg(long value) : m_kind(Kind::Signed), m_signed(value) {}
    SFormatArg(long long value) : m_kind(Kind::Signed), m_signed(value) {}
    SFormatArg(unsigned value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    SFormatArg(unsigned long value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    SFormatArg(unsigned long long value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    SFormatArg(double value) : m_kind(Kind::Real), m_real(value) {}

    Kind GetKind() const { return m_kind; }
    const std::string& GetText() const { return m_text; }
    int64_t GetSigned() const { return m_signed; }
    uint64_t GetUnsigned() const { return m_unsigned; }
    double GetReal() const { return m_real; }

private:
    Kind m_kind;
    std::string m_text;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_real = 0.0;
};

/** Replaces every occurrence of `from` (not empty) in the text by `to`, left to right. */
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

/** The format with its placeholders filled from the arguments (see the top of this file). */
std::string FormatText(std::string_view format, const std::vector<SFormatArg>& args);
std::string FormatText(std::string_view format, std::initializer_list<SFormatArg> args);
