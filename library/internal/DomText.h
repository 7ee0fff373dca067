// Fast reads of attribute values for the catalogue's hot paths (folding thousands of cues by UID,
// naming them): the attribute name is a UTF-16 literal and the value is turned into UTF-8 without
// going through the general cursor.
#pragma once

#include <string>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace library_internal {

/** UTF-16 text as UTF-8 (a lone surrogate becomes U+FFFD). */
inline std::string Utf8Of(const XMLCh* text)
{
    std::string out;
    if (!text)
        return out;
    for (const XMLCh* p = text; *p; ++p) {
        char32_t code = *p;
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
            continue;
        }
        if (code >= 0xD800 && code <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return out;
}

/** The attribute of an element node; empty for another node or a missing attribute. */
inline std::string AttributeOf(const xercesc::DOMNode* node, const XMLCh* name)
{
    if (!node || node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return {};
    try {
        return Utf8Of(static_cast<const xercesc::DOMElement*>(node)->getAttribute(name));
    } catch (...) {
        return {};
    }
}

} // namespace library_internal
