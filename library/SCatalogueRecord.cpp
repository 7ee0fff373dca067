/*
 * Lets a record outlive the document its node lies in. Registered records form a doubly linked
 * list whose head sits in the library database; LetGo turns a node pointer into a path of steps,
 * and the next Refresh walks that path in the document then loaded. A non-empty m_lostPath is the
 * sign that the node is still to be found. LetGo must run while the old document still exists,
 * because it reads names, attributes and siblings from it.
 */
#include "library/SCatalogueRecord.h"

#include "foundation/xml/DUZONodes.h"
#include "library/SLibraryDatabase.h"

using xercesc::DOMNode;

namespace {

/** The attributes that tell an element from its siblings when a catalogue is read again. */
std::vector<std::u16string> KeyAttributes(const std::u16string& elementName)
{
    if (elementName == u"Library")
        return {u"LibID", u"name"};
    if (elementName == u"Cue")
        return {u"UID", u"name"};
    // Without keys, the position among siblings of the same name is what identifies the element.
    return {};
}

bool Matches(const DOMNode* node, const std::u16string& name,
             const std::vector<std::pair<std::u16string, std::u16string>>& keys)
{
    if (!xml_nodes::IsElementNamed(node, name))
        return false;
    for (const auto& [attribute, value] : keys) {
        if (value != xml_nodes::AttributeView(node, attribute))
            return false;
    }
    return true;
}

} // namespace

SCatalogueRecord::SCatalogueRecord(DUZODatabase* database, DOMNode* node, intptr_t owner)
    : DUZOBase(database, node, owner)
{
    Register(dynamic_cast<SLibraryDatabase*>(database));
}

SCatalogueRecord::SCatalogueRecord(SLibraryDatabase* catalogue, DOMNode* node, intptr_t owner)
    : DUZOBase(catalogue, node, owner)
{
    Register(catalogue);
}

// The list links are not copied: the copy enters the list as a record of its own, and takes the
// lost path along so that it can find the node itself.
SCatalogueRecord::SCatalogueRecord(const SCatalogueRecord& other)
    : DUZOBase(other), m_lostPath(other.m_lostPath)
{
    Register(other.m_catalogue);
}

SCatalogueRecord& SCatalogueRecord::operator=(const SCatalogueRecord& other)
{
    if (this != &other) {
        DUZOBase::operator=(other);
        m_lostPath = other.m_lostPath;
        if (m_catalogue != other.m_catalogue) {
            Unregister();
            Register(other.m_catalogue);
        }
    }
    return *this;
}

SCatalogueRecord::~SCatalogueRecord()
{
    Unregister();
}

bool SCatalogueRecord::IsValid() const
{
    Refresh();
    return DUZOBase::IsValid();
}

void SCatalogueRecord::OnNodeChanged()
{
    DUZODatabase* database = DUZOBase::GetDatabase();
    if (database != static_cast<DUZODatabase*>(m_catalogue)) {
        Unregister();
        Register(dynamic_cast<SLibraryDatabase*>(database));
    }
    m_lostPath.clear();
}

SLibraryDatabase* SCatalogueRecord::GetMirror() const
{
    return SLibraryDatabase::LiveDatabase(GetOwner());
}

bool SCatalogueRecord::Refresh() const
{
    // An empty path also covers a record that was given no node, so true does not promise one.
    if (m_lostPath.empty())
        return true;
    return const_cast<SCatalogueRecord*>(this)->FindAgain();
}

// Puts the record at the head of the list. A record that is still linked must be unregistered
// first, or its old neighbours would keep pointing at it.
void SCatalogueRecord::Register(SLibraryDatabase* catalogue)
{
    m_catalogue = catalogue;
    if (!catalogue)
        return;
    m_previous = nullptr;
    m_next = catalogue->m_firstRecord;
    if (m_next)
        m_next->m_previous = this;
    catalogue->m_firstRecord = this;
}

// A walk over the list must read m_next before this runs, since both links are cleared.
void SCatalogueRecord::Unregister()
{
    if (!m_catalogue)
        return;
    if (m_previous)
        m_previous->m_next = m_next;
    else
        m_catalogue->m_firstRecord = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    m_catalogue = nullptr;
    m_previous = m_next = nullptr;
}

void SCatalogueRecord::LetGo()
{
    DOMNode* node = DUZOBase::GetNode();
    if (!node || !m_lostPath.empty()) {
        ResetCursor();
        return;
    }
    // The chain of elements from the node up to the document element, then turned root first.
    std::vector<SStep> steps;
    for (DOMNode* at = node; xml_nodes::IsElement(at); at = xml_nodes::ParentOf(at)) {
        SStep step;
        step.name = xml_nodes::NameOf(at);
        for (const std::u16string& attribute : KeyAttributes(step.name))
            step.keys.emplace_back(attribute, xml_nodes::AttributeView(at, attribute));
        // Counts the earlier siblings that match too: the third "B" of a blocking has no keys and
        // gets ordinal 2.
        for (DOMNode* sibling = xml_nodes::FirstChildElement(xml_nodes::ParentOf(at), step.name);
             sibling && sibling != at; sibling = xml_nodes::NextSiblingElement(sibling, step.name)) {
            if (Matches(sibling, step.name, step.keys))
                ++step.ordinal;
        }
        steps.push_back(std::move(step));
    }
    ResetCursor();
    OnNodeChanged();  // cached values belonged to the old node
    // Stored last, because OnNodeChanged clears the path.
    m_lostPath.assign(steps.rbegin(), steps.rend());
}

void SCatalogueRecord::Forget()
{
    Unregister();
    m_lostPath.clear();
    SetOwner(0);
    SetCursor(nullptr, nullptr, 0);
}

bool SCatalogueRecord::FindAgain()
{
    DOMNode* at = m_catalogue ? m_catalogue->GetDocument() : nullptr;
    if (!at)
        return false;
    for (const SStep& step : m_lostPath) {
        int seen = 0;
        DOMNode* found = nullptr;
        for (DOMNode* child = xml_nodes::FirstChildElement(at, step.name); child && !found;
             child = xml_nodes::NextSiblingElement(child, step.name)) {
            // The count grows on matches alone, so ordinal 2 takes the third match.
            if (Matches(child, step.name, step.keys) && seen++ == step.ordinal)
                found = child;
        }
        // The path stays set, so the next operation tries again.
        if (!found)
            return false;
        at = found;
    }
    SetNode(at);  // clears the path and every cached value
    return true;
}
