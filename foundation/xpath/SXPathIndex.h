// Indexes over one document that let the XPath evaluator answer location paths from the root
// without walking the document again: the nodes of each path of child steps (the cues of every
// library, their formats, their attributes), string values by value, values as numbers, and a
// summary of the characters of each node's text for contains(). Every query keeps its exact XPath
// meaning: the indexes answer only the steps and predicates whose meaning they hold (child and
// attribute steps by name, and/or/not, comparisons with constants, contains() with a constant);
// anything else is evaluated node by node, and a path they cannot take is evaluated as without
// them.
//
// What is indexed is built the first time a query needs it and kept until Clear. The indexes know
// nothing of changes to the document: whoever changes it clears them (the XML layer does, on every
// change it makes). User-interface thread only.
#pragma once

#include "foundation/xpath/SXPath.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace xpath_internal {
class SIndexData;
struct SLevel;
} // namespace xpath_internal

/** The top levels of a document's indexes gathered while it is parsed, so that the first queries
    need not walk those levels again: the element children of the document, of its element and of
    that one's children, in document order, with those elements' attributes by name. Handed to SXPathIndex::Adopt once the parse is over;
    the elements must be told in document order, every one (a missed end leaves the levels wrong). */
class SXPathLevelSeed
{
public:
    explicit SXPathLevelSeed(xercesc::DOMNode* document);
    ~SXPathLevelSeed();
    SXPathLevelSeed(const SXPathLevelSeed&) = delete;
    SXPathLevelSeed& operator=(const SXPathLevelSeed&) = delete;

    /** An element starts (its parent the element started last and not ended, or the document). */
    void StartElement(xercesc::DOMNode* element);
    /** The element started last ends. */
    void EndElement();
    /** Text of the element started last, as the document gets it (every piece of every text). */
    void Characters(const char16_t* chars, size_t length);

private:
    friend class SXPathIndex;
    struct SOpen
    {
        xpath_internal::SLevel* children;  // the level of the element's children; none below the seeded depth
        uint32_t place;                    // the element's place in its own level
    };
    std::unique_ptr<xpath_internal::SIndexData> m_data;
    std::vector<SOpen> m_open;
    std::vector<xpath_internal::SLevel*> m_levels;  // the seeded levels, to be closed
    // The deepest level's element whose text pairs are being learnt (m_open's size when it started).
    xpath_internal::SLevel* m_learning = nullptr;
    size_t m_learningDepth = 0;
    char16_t m_previous = 0;  // its text's last unit so far (0: none)
    // The attribute levels of each seeded level, by the attributes' pooled names (a few each).
    std::map<const xpath_internal::SLevel*, std::vector<std::pair<const char16_t*, xpath_internal::SLevel*>>>
        m_attributeLevels;
};

/** Data a user of the indexes derives from the document and keeps beside them: dropped with them
    whenever the document changes or closes. */
class SIndexAttachment
{
public:
    virtual ~SIndexAttachment() = default;
    /** The document changed within the node only (an element: its attributes, text and descendants,
        the element staying where it is; an attribute: within its element). Whether the attachment,
        having mended what the change touched, still holds; false unless it knows better. */
    virtual bool KeepsAfterChangeWithin(const xercesc::DOMNode* node)
    {
        (void)node;
        return false;
    }
};

class SXPathIndex
{
public:
    SXPathIndex();
    ~SXPathIndex();
    SXPathIndex(const SXPathIndex&) = delete;
    SXPathIndex& operator=(const SXPathIndex&) = delete;

    /** Drops everything indexed and the attachment (the document changed, or is going). */
    void Clear();
    /** Clear after a change within the node (see SIndexAttachment): keyed attachments that keep
        after it stay. */
    void ClearAfterChangeWithin(const xercesc::DOMNode* node);
    /** True when nothing is indexed. */
    bool IsEmpty() const;
    /** The memory the indexes hold, roughly, in bytes. */
    size_t MemoryUse() const;

    /** The attachment kept until the next Clear; none when there is none. */
    SIndexAttachment* GetAttachment() const { return m_attachment.get(); }
    void SetAttachment(std::unique_ptr<SIndexAttachment> attachment) { m_attachment = std::move(attachment); }
    /** The same for further users, each under a key of its own (the address of something it owns). */
    SIndexAttachment* GetAttachment(const void* key) const;
    void SetAttachment(const void* key, std::unique_ptr<SIndexAttachment> attachment);

    /** Takes the levels gathered while the document was parsed in place of what is indexed (the
        attachments stay). */
    void Adopt(SXPathLevelSeed&& seed);

    /** The indexed data, for the evaluator. */
    xpath_internal::SIndexData& Data();

private:
    std::unique_ptr<xpath_internal::SIndexData> m_data;
    std::unique_ptr<SIndexAttachment> m_attachment;
    std::map<const void*, std::unique_ptr<SIndexAttachment>> m_keyedAttachments;
};

/** The attribute named `name` of each node of the selection's level, by place (null where a node
    has none), taken from the attributes gathered while the document was parsed: no node is read;
    in `values` its value as parsed when that is one DOM string (ended by a null), else null (no
    attribute, or a value to be read from the attribute). False, with both left empty, when the
    level's attributes were not gathered (the indexes were built again after a change): they are
    then to be read from the nodes. */
bool GatheredAttributesOfLevel(const SXPathLevelPlaces& selected, std::u16string_view name,
                               std::vector<xercesc::DOMNode*>& out, std::vector<const char16_t*>& values);

/** What is kept beside a selection's level when it is an `Attachment`; else one made from the
    level (`Attachment(const SXPathLevelPlaces&)` where there is one, else
    `Attachment(const std::vector<DOMNode*>&)` from its nodes), which takes the place of what was
    kept. The selection names a level (it selects some node). */
template <class Attachment>
const Attachment& AttachmentOfLevel(const SXPathLevelPlaces& selected)
{
    if (const auto* kept = dynamic_cast<const Attachment*>(selected.attachment->get()))
        return *kept;
    std::unique_ptr<Attachment> made;
    if constexpr (std::is_constructible_v<Attachment, const SXPathLevelPlaces&>)
        made = std::make_unique<Attachment>(selected);
    else
        made = std::make_unique<Attachment>(*selected.nodes);
    const Attachment& attachment = *made;
    *selected.attachment = std::move(made);
    return attachment;
}
