/*
 * Answers questions about DOM nodes by reading the library's own strings in place, so nothing is
 * copied until UTF-8 is asked for. Every function that takes a node accepts null and answers
 * false, empty, null or zero, so calls can be chained without checks in between. AttributeView
 * finds the attribute and leaves its value to AttributeNodeView, while the element steps and the
 * sibling count share IsElementNamed as their test.
 */
#include "foundation/xml/DUZONodes.h"

#include "foundation/xml/internal/XmlChars.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

using namespace xercesc;

namespace xml_nodes {

namespace {

std::u16string_view View(const XMLCh* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

bool IsElement(const DOMNode* node)
{
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE;
}

bool IsElementNamed(const DOMNode* node, std::u16string_view name)
{
    return IsElement(node) && View(node->getNodeName()) == name;
}

std::u16string_view NameOf(const DOMNode* node)
{
    return node ? View(node->getNodeName()) : std::u16string_view();
}

std::u16string_view AttributeView(const DOMNode* node, std::u16string_view name)
{
    if (!IsElement(node))
        return {};
    try {
        const DOMNamedNodeMap* attributes = node->getAttributes();
        // A plain scan compares views, so the name needs no zero-terminated copy, which the map's
        // own lookup would require.
        for (XMLSize_t i = 0, count = attributes ? attributes->getLength() : 0; i < count; ++i) {
            const DOMNode* attribute = attributes->item(i);
            if (View(attribute->getNodeName()) == name)
                return AttributeNodeView(attribute);
        }
    } catch (...) {
    }
    return {};
}

std::u16string_view AttributeNodeView(const DOMNode* attribute)
{
    if (!attribute)
        return {};
    try {
        // The library keeps a value as text under the attribute: read it there.
        const DOMNode* text = attribute->getFirstChild();
        if (!text)
            return {};
        // One text child holds the whole value and can be viewed directly; a value split over
        // several children is left to the library, which joins them.
        if (!text->getNextSibling() && text->getNodeType() == DOMNode::TEXT_NODE)
            return View(text->getNodeValue());
        return View(attribute->getNodeValue());
    } catch (...) {
    }
    return {};
}

std::string AttributeText(const DOMNode* node, std::u16string_view name)
{
    return ToUtf8(AttributeView(node, name));
}

std::string ToUtf8(std::u16string_view text)
{
    return text_internal::Utf16ToUtf8(text);
}

DOMNode* ParentOf(const DOMNode* node)
{
    if (!node)
        return nullptr;
    // The DOM gives an attribute no parent node, so getParentNode would answer null here.
    if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE)
        return static_cast<const DOMAttr*>(node)->getOwnerElement();
    return node->getParentNode();
}

DOMNode* FirstChildElement(const DOMNode* node, std::u16string_view name)
{
    DOMNode* child = node ? node->getFirstChild() : nullptr;
    while (child && !IsElementNamed(child, name))
        child = child->getNextSibling();
    return child;
}

DOMNode* NextSiblingElement(const DOMNode* node, std::u16string_view name)
{
    DOMNode* sibling = node ? node->getNextSibling() : nullptr;
    while (sibling && !IsElementNamed(sibling, name))
        sibling = sibling->getNextSibling();
    return sibling;
}

int CountEarlierSiblings(const DOMNode* node, std::u16string_view name)
{
    int count = 0;
    // For siblings cue, note, cue, cue the last cue counts 2: note fails the test and the node
    // itself is not counted.
    for (DOMNode* sibling = node ? node->getPreviousSibling() : nullptr; sibling; sibling = sibling->getPreviousSibling())
        count += IsElementNamed(sibling, name) ? 1 : 0;
    return count;
}

} // namespace xml_nodes
