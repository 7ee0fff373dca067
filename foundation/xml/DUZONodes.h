// Fast reads of a document's nodes for code that walks thousands of them (the catalogue folding
// its cues, records finding their library): names and attribute values as the document holds them
// (no conversion, no path evaluated), and steps between elements. Values read as views stay valid
// until the document changes or closes. No exception leaves these functions. For changes, use
// the cursor (DUZOBase): the XML layer must see every change.
#pragma once

#include <string>
#include <string_view>

#include <xercesc/dom/DOMNode.hpp>

namespace xml_nodes {

using xercesc::DOMNode;

/** True for an element node. */
bool IsElement(const DOMNode* node);
/** True for an element node of that name. */
bool IsElementNamed(const DOMNode* node, std::u16string_view name);
/** The node's name as the document holds it (empty for none). */
std::u16string_view NameOf(const DOMNode* node);

/** The value of the element's attribute as the document holds it; empty for another node or a
    missing attribute. */
std::u16string_view AttributeView(const DOMNode* node, std::u16string_view name);
/** The same as UTF-8. */
std::string AttributeText(const DOMNode* node, std::u16string_view name);
/** The value of an attribute node as the document holds it; empty for none. */
std::u16string_view AttributeNodeView(const DOMNode* attribute);
/** A text of the document as UTF-8 (a lone surrogate becomes U+FFFD). */
std::string ToUtf8(std::u16string_view text);

/** The parent of a node (the owner element of an attribute); none at the top. */
DOMNode* ParentOf(const DOMNode* node);
/** The first child element of that name; none when there is none. */
DOMNode* FirstChildElement(const DOMNode* node, std::u16string_view name);
/** The next sibling element of that name; none when there is none. */
DOMNode* NextSiblingElement(const DOMNode* node, std::u16string_view name);
/** How many earlier siblings are elements of that name. */
int CountEarlierSiblings(const DOMNode* node, std::u16string_view name);

} // namespace xml_nodes
