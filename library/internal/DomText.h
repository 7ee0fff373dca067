// Fast reads of attribute values for the catalogue's hot paths (folding thousands of cues by UID,
// naming them): the attribute name is a UTF-16 literal, so no name is converted and no path is
// evaluated.
#pragma once

#include "foundation/xml/DUZOBase.h"

#include <string>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace library_internal {

/** The attribute of an element node; empty for another node or a missing attribute. */
inline std::string AttributeOf(const xercesc::DOMNode* node, const XMLCh* name)
{
    if (!node || node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return {};
    try {
        return TextFromXml(static_cast<const xercesc::DOMElement*>(node)->getAttribute(name));
    } catch (...) {
        return {};
    }
}

} // namespace library_internal
