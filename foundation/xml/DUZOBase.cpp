/*
 * Reads and edits a document through one current node: a path is expanded with its argument,
 * compiled by the database, evaluated from m_node, and the node found is handed to the text or
 * attribute helpers. Typed getters parse the string getters' result, and typed setters format
 * their value and pass it to the string setters. New elements are built in one private helper,
 * which checks names and texts before touching the document. A successful edit ends in
 * CountModification, so the database hears of it. Selections and lookups hold plain pointers into
 * the document and own nothing.
 */
#include "foundation/xml/DUZOBase.h"

#include "foundation/STextFormat.h"
#include "foundation/xml/DUZODatabase.h"
#include "foundation/xml/internal/XmlChars.h"
#include "foundation/xpath/SXPath.h"
#include "foundation/xpath/SXPathIndex.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMText.hpp>

using namespace xercesc;
using xml_internal::FromXml;
using xml_internal::ToXml;

namespace {

// A fixed ASCII set, unlike std::isspace, which depends on the locale and is undefined for
// negative char values such as UTF-8 bytes.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

/** The leading decimal integer of a text (blanks, sign, digits), clamped to 32 bits; 0 when none. */
int32_t LeadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    // One sign at most is taken: " -12abc" gives -12, while "--5" stops at the second sign and
    // gives 0.
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Capping at 2^32 in each step keeps value * 10 + 9 far inside 64 bits however many digits
    // follow, and the cap still lies outside the 32-bit range. So "99999999999" ends as 2147483647
    // and "-99999999999" as -2147483648 after the final clamp.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/** The leading real number of a text in the "C" locale; 0.0 when none. */
double LeadingReal(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars skips no blanks and takes no plus sign, so both are stepped over first; a
    // minus sign it reads itself.
    while (first != last && IsSpace(*first))
        ++first;
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    // Text without a number and a number out of the range of double both end here as 0.0.
    // Characters after the number are ignored: "2.5dB" gives 2.5.
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0.0;
    return value;
}

// Looks at direct children only and passes over elements, comments and CDATA sections, which have
// node types of their own. Text after the first text child is therefore never seen by the getters
// or replaced by the setters.
DOMText* FirstTextChild(const DOMNode* node)
{
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() == DOMNode::TEXT_NODE)
            return static_cast<DOMText*>(child);
    }
    return nullptr;
}

/** The data of the node's first text child when it has some; none otherwise. */
const XMLCh* FirstTextData(const DOMNode* node)
{
    // The pointer returned belongs to the document and is good only until that text is changed.
    // Empty text counts as none, so callers need a single null check.
    const DOMText* text = node ? FirstTextChild(node) : nullptr;
    const XMLCh* data = text ? text->getData() : nullptr;
    return data && *data ? data : nullptr;
}

/** The distinct texts of the nodes of one level of the indexes (each node's first text child, as
    GetStringSet reads it), numbered; kept beside the level until the indexes are cleared. */
class SLevelTexts final : public SIndexAttachment
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Gives equal raw texts one number, in order of first appearance: nodes holding "A", "B",
    // none, "A" get 0, 1, kNone, 0, and only two texts are converted.
    explicit SLevelTexts(const std::vector<DOMNode*>& nodes) : m_textOf(nodes.size(), kNone)
    {
        // The keys are views into the document's own text, not copies. That works because the map
        // lives only during this constructor, while the nodes are not changed.
        std::unordered_map<std::u16string_view, uint32_t> ids;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const XMLCh* data = FirstTextData(nodes[i]);
            if (!data)
                continue;
            // The size of m_texts before the insertion is the index the new text will get, so the
            // push_back below must follow for each added key to keep numbers and texts in step.
            const auto [found, added] = ids.try_emplace(std::u16string_view(data), static_cast<uint32_t>(m_texts.size()));
            if (added)
                m_texts.push_back(ToDisplayNewlines(FromXml(data)));
            m_textOf[i] = found->second;
        }
    }

    size_t Count() const { return m_texts.size(); }
    /** The number of the text of the level's node at that place; kNone when it has none. */
    uint32_t TextOf(uint32_t place) const { return m_textOf[place]; }
    const std::string& Text(uint32_t id) const { return m_texts[id]; }

private:
    // Runs parallel to the nodes given to the constructor: the place of a node gives an index into
    // m_texts, or kNone. TextOf does not check the place, and Text must not be given kNone.
    std::vector<uint32_t> m_textOf;
    std::vector<std::string> m_texts;
};

// Lets the attribute methods treat a missing node and a node of another type, such as a text or
// the document itself, in the same way: as no element.
DOMElement* AsElement(DOMNode* node)
{
    return node && node->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<DOMElement*>(node) : nullptr;
}

} // namespace

size_t FindCharacterXmlCannotHold(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The cast to unsigned matters: as plain signed chars, the bytes of multi-byte UTF-8
        // characters would be negative and be taken for control characters.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return i;
        // U+FFFE and U+FFFF
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return i;
    }
    return std::string_view::npos;
}

// The order of the two steps matters. A real line feed first becomes a pair, then the
// four-character form becomes a bare line feed; the other way round, that new line feed could be
// widened to a pair as well. A text that already holds one pair skips the first step, so its bare
// line feeds stay bare.
std::string ToDisplayNewlines(std::string text)
{
    if (text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos)
        ReplaceAll(text, "\n", "\r\n");
    ReplaceAll(text, "\\r\\n", "\n");
    return text;
}

// Not the exact inverse of ToDisplayNewlines: a text stored with the four-character form comes
// back with a real line feed once it has been read and written again.
std::string ToStoredNewlines(std::string text)
{
    ReplaceAll(text, "\r\n", "\n");
    return text;
}

// A quick refusal of path syntax, not a full check of XML names. A single slash or an empty name
// passes here and is left to the XML library, whose exception AppendNewElement turns into a null
// result.
bool IsSimpleName(std::string_view name)
{
    return name.find("//") == std::string_view::npos && name.find_first_of("\\[]<>") == std::string_view::npos;
}

std::string TextFromXml(const XMLCh* text)
{
    return FromXml(text);
}

// With an empty argument the path is returned untouched, so a "%s" in it stays in the expression.
std::string ExpandPath(const std::string& path, const std::string& argument)
{
    if (argument.empty() || path.find("%s") == std::string::npos)
        return path;
    return FormatText(path, {argument});
}

// OnNodeChanged is not called here, since a virtual call from a base constructor would not reach
// the derived class. A record class that caches values must read them in its own constructor.
DUZOBase::DUZOBase(DUZODatabase* database, DOMNode* node, intptr_t owner)
    : m_database(database), m_owner(owner), m_node(node)
{
}

DUZOBase::DUZOBase(const DUZOBase& other)
    : m_database(other.m_database), m_owner(other.m_owner), m_node(other.m_node)
{
}

// Drops the old selection, as it was made from the previous node. OnNodeChanged is not called, so
// values cached by a derived class are left to that class's own assignment.
DUZOBase& DUZOBase::operator=(const DUZOBase& other)
{
    if (this != &other) {
        m_database = other.m_database;
        m_owner = other.m_owner;
        m_node = other.m_node;
        m_selection.clear();
    }
    return *this;
}

bool DUZOBase::IsValid() const
{
    return m_database != nullptr && m_node != nullptr;
}

// Calls OnNodeChanged even when the node is null, unlike SetNode, so overrides must cope with a
// cursor that has no node. The selection is kept.
void DUZOBase::SetCursor(DUZODatabase* database, DOMNode* node, intptr_t owner)
{
    m_database = database;
    m_node = node;
    m_owner = owner;
    OnNodeChanged();
}

// The selection survives the move, so a caller can select once and then step this same cursor
// through GetSelectedNode results. With null, OnNodeChanged is not called and cached values stay
// as they were.
void DUZOBase::SetNode(DOMNode* node)
{
    m_node = node;
    if (node)
        OnNodeChanged();
}

void DUZOBase::ResetCursor()
{
    m_node = nullptr;
    m_selection.clear();
}

void DUZOBase::CountModification(const DOMNode* within)
{
    if (m_database)
        m_database->CountModification(within);
}

// A path that does not compile gives an empty result, the same as a path that matches nothing; the
// compiler's error text is dropped. With cached false the expression lives for this call only, so
// one-off paths do not fill the database's cache.
std::vector<DOMNode*> DUZOBase::EvaluateNodes(const std::string& path, bool cached) const
{
    if (!m_database || !m_node || path.empty())
        return {};
    try {
        if (cached) {
            const SXPathExpression* expression = m_database->GetExpression(path);
            return expression ? expression->SelectNodes(m_node, m_database->GetIndex()) : std::vector<DOMNode*>();
        }
        std::string error;
        auto expression = SXPathExpression::Compile(path, error);
        return expression ? expression->SelectNodes(m_node, m_database->GetIndex()) : std::vector<DOMNode*>();
    } catch (...) {
        return {};
    }
}

// This is where an empty path comes to mean the cursor's own node; SelectSingleNode itself gives
// null for it. The node returned can be null when the cursor has none.
DOMNode* DUZOBase::FindNode(const std::string& path, const std::string& argument) const
{
    if (!m_database)
        return nullptr;
    if (path.empty())
        return m_node;
    return SelectSingleNode(path, argument);
}

// Replaces the former selection even when the path fails, leaving it empty. The kept pointers are
// not updated by later edits, so a node removed afterwards is still listed.
int DUZOBase::SelectNodes(const std::string& path, const std::string& argument)
{
    m_selection = EvaluateNodes(ExpandPath(path, argument), true);
    return static_cast<int>(m_selection.size());
}

DOMNode* DUZOBase::GetSelectedNode(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_selection.size()))
        return nullptr;
    return m_selection[static_cast<size_t>(index)];
}

DOMNode* DUZOBase::SelectSingleNode(const std::string& path, const std::string& argument) const
{
    if (!m_database || !m_node || path.empty())
        return nullptr;
    try {
        const SXPathExpression* expression = m_database->GetExpression(ExpandPath(path, argument));
        return expression ? expression->SelectSingleNode(m_node, m_database->GetIndex()) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

int DUZOBase::CountNodes(const std::string& path, const std::string& argument) const
{
    return static_cast<int>(EvaluateNodes(ExpandPath(path, argument), true).size());
}

bool DUZOBase::NodeExists(const std::string& path, const std::string& argument) const
{
    return SelectSingleNode(path, argument) != nullptr;
}

// Null means the cursor's own node, so a lookup result must be checked before it is passed here,
// or a failed lookup removes the current node. The node is detached but not released: m_node and
// the selection may still point to it.
bool DUZOBase::RemoveNode(DOMNode* node)
{
    if (!m_database)
        return false;
    if (!node)
        node = m_node;
    if (!node)
        return false;
    try {
        // In the DOM an attribute has no parent node, only an owner element, so it needs this path
        // of its own.
        if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
            DOMAttr* attribute = static_cast<DOMAttr*>(node);
            DOMElement* owner = attribute->getOwnerElement();
            if (!owner)
                return false;
            owner->removeAttributeNode(attribute);
            CountModification(owner);
        } else if (DOMNode* parent = node->getParentNode()) {
            parent->removeChild(node);
            // When the root element is removed its parent is the document, not an element, so the
            // change is reported without a place.
            CountModification(parent->getNodeType() == DOMNode::ELEMENT_NODE ? parent : nullptr);
        } else {
            DOMDocument* document = m_database->GetDocument();
            if (!document)
                return false;
            document->removeChild(node);
            CountModification();
        }
        return true;
    } catch (...) {
        return false;
    }
}

std::string DUZOBase::GetNodeText(const DOMNode* node) const
{
    if (!node)
        return {};
    try {
        const DOMText* text = FirstTextChild(node);
        return text ? ToDisplayNewlines(FromXml(text->getData())) : std::string();
    } catch (...) {
        return {};
    }
}

// Called before any edit, so a refused text leaves the document unchanged. The message gives the
// offset and value of the first offending byte: "abc" followed by a vertical tab reports "byte 3:
// 0B", and U+FFFE is reported by its first byte, EF.
bool DUZOBase::AcceptsText(const std::string& text) const
{
    const size_t at = FindCharacterXmlCannotHold(text);
    if (at == std::string::npos)
        return true;
    if (m_database) {
        char code[16];
        std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(static_cast<unsigned char>(text[at])));
        m_database->Refuse("The text holds a character an XML file cannot store (byte " + std::to_string(at) + ": " +
                           code + ")");
    }
    return false;
}

// Never creates a text child; SetText relies on the false result to know that one must be
// appended.
bool DUZOBase::SetNodeText(const std::string& text, DOMNode* node)
{
    if (!node || !AcceptsText(text))
        return false;
    try {
        DOMText* child = FirstTextChild(node);
        if (!child)
            return false;
        child->setData(ToXml(ToStoredNewlines(text)).c_str());
        CountModification(node);
        return true;
    } catch (...) {
        return false;
    }
}

bool DUZOBase::SetText(const std::string& text, DOMNode* node)
{
    if (!node || !m_database || !m_database->GetDocument() || !AcceptsText(text))
        return false;
    // The text was accepted above, so a false result here normally means that the node has no text
    // child yet.
    if (SetNodeText(text, node))
        return true;
    try {
        node->appendChild(m_database->GetDocument()->createTextNode(ToXml(ToStoredNewlines(text)).c_str()));
        CountModification(node);
        return true;
    } catch (...) {
        return false;
    }
}

std::string DUZOBase::GetString(const std::string& path, const std::string& argument) const
{
    return GetNodeText(FindNode(path, argument));
}

int32_t DUZOBase::GetLong(const std::string& path, const std::string& argument) const
{
    return LeadingInteger(GetString(path, argument));
}

// The comparison is exact: "true", "1" and "True " with a trailing blank are all false.
bool DUZOBase::GetBool(const std::string& path, const std::string& argument) const
{
    return GetString(path, argument) == "True";
}

std::vector<std::string> DUZOBase::NonEmptyTexts(const std::string& path, bool cached) const
{
    std::vector<std::string> texts;
    for (DOMNode* node : EvaluateNodes(path, cached)) {
        std::string text = GetNodeText(node);
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

int DUZOBase::GetStringList(const std::string& path, std::vector<std::string>& list) const
{
    list = NonEmptyTexts(path, true);
    return static_cast<int>(list.size());
}

// With an index, equal texts are recognized by number and compared only as set entries; without
// one, or when the path cannot be answered as places of one level, the nodes are walked and
// compared by raw text. An exception midway leaves the set with what was inserted so far, and its
// size is returned.
int DUZOBase::GetStringSet(const std::string& path, std::set<std::string>& set) const
{
    // Category lists select tens of thousands of nodes holding a few dozen texts: each distinct
    // text is converted once, and with indexes once for as long as they are kept.
    set.clear();
    if (!m_database || !m_node || path.empty())
        return 0;
    try {
        SXPathIndex* index = m_database->GetIndex();
        const SXPathExpression* expression = index ? m_database->GetExpression(path) : nullptr;
        SXPathLevelPlaces selected;
        if (expression && expression->SelectLevelPlaces(m_node, *index, selected)) {
            // Returning here avoids building the texts of a whole level for a path that selects
            // nothing.
            if (selected.places.empty())
                return 0;
            // Built on the first request for this level and then reused, so later calls only mark
            // numbers.
            const auto& texts = AttachmentOfLevel<SLevelTexts>(selected);
            std::vector<bool> seen(texts.Count());
            for (const uint32_t place : selected.places) {
                const uint32_t id = texts.TextOf(place);
                if (id != SLevelTexts::kNone && !seen[id]) {
                    seen[id] = true;
                    set.insert(texts.Text(id));
                }
            }
            // The size of the set, not the count of numbers seen: raw texts that differ can become
            // equal when converted, as "a", line feed, "b" and the same with a carriage-return
            // line-feed pair do.
            return static_cast<int>(set.size());
        }
        std::unordered_set<std::u16string_view> seen;
        for (DOMNode* node : EvaluateNodes(path, false)) {
            const XMLCh* data = FirstTextData(node);
            if (data && seen.insert(std::u16string_view(data)).second)
                set.insert(ToDisplayNewlines(FromXml(data)));
        }
    } catch (...) {
    }
    return static_cast<int>(set.size());
}

std::string DUZOBase::GetAttribute(const std::string& name, const std::string& path, const std::string& argument) const
{
    DOMElement* element = AsElement(FindNode(path, argument));
    if (!element)
        return {};
    try {
        // A missing attribute and an empty one both give the empty text, so callers cannot tell
        // them apart here.
        return FromXml(element->getAttribute(ToXml(name).c_str()));
    } catch (...) {
        return {};
    }
}

int32_t DUZOBase::GetAttributeLong(const std::string& name, const std::string& path, const std::string& argument) const
{
    return LeadingInteger(GetAttribute(name, path, argument));
}

double DUZOBase::GetAttributeDouble(const std::string& name, const std::string& path, const std::string& argument) const
{
    return LeadingReal(GetAttribute(name, path, argument));
}

// Nodes that are not elements and empty values are skipped, so positions in the list do not match
// positions among the path's nodes.
int DUZOBase::GetAttributeList(const std::string& name, const std::string& path, std::vector<std::string>& list) const
{
    list.clear();
    try {
        const auto attribute = ToXml(name);
        for (DOMNode* node : EvaluateNodes(path, false)) {
            if (DOMElement* element = AsElement(node)) {
                std::string value = FromXml(element->getAttribute(attribute.c_str()));
                if (!value.empty())
                    list.push_back(std::move(value));
            }
        }
    } catch (...) {
    }
    return static_cast<int>(list.size());
}

// The fallback uses the path as an element name, so it works for a plain child name such as
// "Title". A path with a predicate is refused by IsSimpleName, and one such as "a/b" by the XML
// library; both give false.
bool DUZOBase::SetString(const std::string& text, const std::string& path, const std::string& argument)
{
    if (!m_database)
        return false;
    if (DOMNode* node = FindNode(path, argument))
        return SetText(text, node);
    return AddTextElement(path, text) != nullptr;
}

bool DUZOBase::SetLong(int32_t value, const std::string& path, const std::string& argument)
{
    return SetString(std::to_string(value), path, argument);
}

bool DUZOBase::SetAttribute(const std::string& name, const std::string& value, const std::string& path,
                            const std::string& argument)
{
    return SetAttributeOf(AsElement(FindNode(path, argument)), name, value);
}

// Replaces an existing value and counts a modification even when the new value equals the old.
// Only AddAttribute checks the name with IsSimpleName first; for SetAttribute the XML library
// alone judges it.
bool DUZOBase::SetAttributeOf(DOMElement* element, const std::string& name, const std::string& value)
{
    if (!element || !AcceptsText(value))
        return false;
    try {
        element->setAttribute(ToXml(name).c_str(), ToXml(value).c_str());
        CountModification(element);
        return true;
    } catch (...) {
        return false;
    }
}

bool DUZOBase::SetAttributeLong(const std::string& name, int32_t value, const std::string& path,
                                const std::string& argument)
{
    return SetAttribute(name, std::to_string(value), path, argument);
}

// attributeName and value must be given together, as value is read whenever attributeName is set.
// The order of the checks does not matter to the document, since nothing is created until they
// have passed.
DOMElement* DUZOBase::AppendNewElement(const std::string& name, DOMNode* parent, const std::string* attributeName,
                                       const std::string* value, const std::string* text)
{
    if (!m_database || !m_database->GetDocument() || !IsSimpleName(name))
        return nullptr;
    if (attributeName && !IsSimpleName(*attributeName))
        return nullptr;
    if ((value && !AcceptsText(*value)) || (text && !AcceptsText(*text)))
        return nullptr;
    if (!parent)
        parent = m_node;
    if (!parent)
        return nullptr;
    try {
        DOMDocument* document = m_database->GetDocument();
        // Built completely before it is appended, so a refusal leaves the document as it was.
        DOMElement* element = document->createElement(ToXml(name).c_str());
        if (attributeName)
            element->setAttribute(ToXml(*attributeName).c_str(), ToXml(*value).c_str());
        if (text)
            element->appendChild(document->createTextNode(ToXml(ToStoredNewlines(*text)).c_str()));
        parent->appendChild(element);
        CountModification(parent);
        return element;
    } catch (...) {
        return nullptr;
    }
}

DOMElement* DUZOBase::AddElement(const std::string& name, DOMNode* parent)
{
    return AppendNewElement(name, parent, nullptr, nullptr, nullptr);
}

bool DUZOBase::AddAttribute(const std::string& name, const std::string& value, DOMNode* node)
{
    if (!m_database || !IsSimpleName(name))
        return false;
    return SetAttributeOf(AsElement(node ? node : m_node), name, value);
}

DOMElement* DUZOBase::AddElementWithAttribute(const std::string& elementName, const std::string& attributeName,
                                              const std::string& value, DOMNode* parent)
{
    return AppendNewElement(elementName, parent, &attributeName, &value, nullptr);
}

DOMElement* DUZOBase::AddTextElement(const std::string& name, const std::string& text, DOMNode* parent)
{
    return AppendNewElement(name, parent, nullptr, nullptr, &text);
}

// An empty path is refused here although elsewhere it means the own node. The check on parent is
// needed because AddTextElement takes null as the cursor's node, so a failed lookup would
// otherwise add the element in the wrong place.
DOMElement* DUZOBase::AddTextElementAt(const std::string& name, const std::string& text,
                                       const std::string& parentPath, const std::string& argument)
{
    if (parentPath.empty())
        return nullptr;
    DOMNode* parent = FindNode(parentPath, argument);
    return parent ? AddTextElement(name, text, parent) : nullptr;
}

bool DUZOBase::ImportNode(const DUZOBase& other, const std::string& path)
{
    if (!m_database || !m_database->GetDocument() || !other.GetNode())
        return false;
    DOMNode* target = FindNode(path, {});
    if (!target)
        return false;
    try {
        // A DOM node belongs to the document that made it and cannot be appended to another, so a
        // deep copy owned by this document is appended and the source stays as it is.
        target->appendChild(m_database->GetDocument()->importNode(other.GetNode(), true));
        CountModification();
        return true;
    } catch (...) {
        return false;
    }
}
