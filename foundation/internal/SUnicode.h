// UTF-8, the text of the whole program, and UTF-16, the XML library's own (its XMLCh is char16_t):
// the one conversion that the XML layer and the XPath evaluator share. For foundation only.
#pragma once

#include <string>
#include <string_view>

namespace text_internal {

/** Appends the text as UTF-16. A byte that does not begin a well-formed UTF-8 sequence (a stray
    continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF, a sequence cut short)
    becomes U+FFFD and decoding goes on with the next byte; the answer is false when there was any. */
bool Utf8ToUtf16(std::string_view text, std::u16string& out);
/** The text as UTF-8; an unpaired surrogate becomes U+FFFD. */
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace text_internal
