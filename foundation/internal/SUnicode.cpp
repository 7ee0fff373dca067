/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Each direction gathers a sequence
 * into a char32_t, puts U+FFFD in place of what is malformed, and leaves the encoding to the
 * append helpers, which do no checks of their own. Only the UTF-8 reader reports whether it had to
 * replace anything.
 */
#include "foundation/internal/SUnicode.h"

namespace text_internal {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

// The length of the sequence a lead byte begins; 0 for a byte that begins none.
size_t SequenceLength(unsigned char lead)
{
    // 0xC0 and 0xC1 could begin only overlong forms of ASCII, and leads above 0xF4 only values
    // beyond U+10FFFF, so neither group gets a length.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

void AppendUtf16(char32_t code, std::u16string& out)
{
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void AppendUtf8(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

bool Utf8ToUtf16(std::string_view text, std::u16string& out)
{
    // No input byte yields more than one UTF-16 unit, so this one reservation is enough.
    out.reserve(out.size() + text.size());
    bool valid = true;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        const size_t length = SequenceLength(lead);
        bool ok = length != 0 && i + length <= text.size();
        // The mask keeps the lead's payload bits: for length 3 it is 0x0F, so 0xE2 leaves 2.
        char32_t code = lead & (0x7F >> length);
        for (size_t k = 1; ok && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs this length. 0xE0 0x80 0x80 decodes to 0, below 0x800, and
        // is refused as overlong.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (!ok || code < minimum || code > 0x10FFFF || IsSurrogate(code)) {
            out += static_cast<char16_t>(kReplacement);
            valid = false;
            // Only the lead byte is passed over, so in 0xE2 0x41 the "A" still comes out after the
            // U+FFFD.
            ++i;
            continue;
        }
        AppendUtf16(code, out);
        i += length;
    }
    return valid;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogate(code)) {
            code = kReplacement;
        }
        AppendUtf8(code, out);
    }
    return out;
}

} // namespace text_internal
