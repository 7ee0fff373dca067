// Conversion between our UTF-8 texts and the XML library's 16-bit characters. Bytes that are not
// valid UTF-8 become U+FFFD; unpaired surrogates likewise. For foundation/xml only.
#pragma once

#include "foundation/internal/SUnicode.h"

#include <string>
#include <string_view>
#include <type_traits>

#include <xercesc/util/XercesDefs.hpp>

namespace xml_internal {

static_assert(std::is_same_v<XMLCh, char16_t>, "the XML library's characters are UTF-16 code units");

/** A 16-bit text, zero-terminated through c_str(). */
using XmlString = std::u16string;

inline XmlString ToXml(std::string_view text)
{
    XmlString out;
    text_internal::Utf8ToUtf16(text, out);
    return out;
}

inline std::string FromXml(const XMLCh* text)
{
    return text ? text_internal::Utf16ToUtf8(text) : std::string();
}

} // namespace xml_internal
