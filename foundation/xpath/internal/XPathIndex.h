// The indexes of SXPathIndex and the evaluation of location paths through them.
//
// A level holds the nodes of one path of child (or attribute) steps by name from the root, in
// document order, each with the index of its parent in the level above; the children of a node of
// the level above lie together. Predicates are evaluated over a level as bit sets: and, or and not
// combine sets, a relative path of such steps goes down the levels and its result goes back up to
// the owners, comparisons with a constant use the level's values, and anything else asks the
// evaluator node by node (only for the nodes still in question).
#pragma once

#include "foundation/xpath/SXPathIndex.h"
#include "foundation/xpath/internal/XPathTree.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

namespace xpath_internal {

using xercesc::DOMNode;

/** What the indexes ask of the evaluator. */
class IndexHost
{
public:
    /** The predicate's boolean value for the node (position 1 of 1). */
    virtual bool Test(const Expr* predicate, DOMNode* node) = 0;
    /** Whether the node passes a child step's name test (one by name). */
    virtual bool PassesNameTest(const Step& step, DOMNode* node) = 0;
    /** Appends the nodes a child or attribute step selects from the node, predicates left out. */
    virtual void StepNodes(const Step& step, DOMNode* node, std::vector<DOMNode*>& out) = 0;
    /** Appends the descendants of the root that a child step's test selects, in document order. */
    virtual void Descendants(const Step& step, DOMNode* root, std::vector<DOMNode*>& out) = 0;
    /** Whether some node of a set in document order lies inside another's subtree. */
    virtual bool AnyNested(const std::vector<DOMNode*>& nodes) = 0;
    /** The node's string-value when it is one DOM string, ended by a null (XML text holds none);
        none when it is made of several. */
    virtual const char16_t* OneText(DOMNode* node) = 0;
    /** The node's string-value: a view of the DOM's own text, or of `buffer` filled with it. */
    virtual std::u16string_view StringValue(DOMNode* node, std::u16string& buffer) = 0;

protected:
    ~IndexHost() = default;
};

/** A set of the nodes of a level, one bit each. */
class SBits
{
public:
    SBits() = default;
    explicit SBits(size_t size, bool all = false);
    size_t Size() const { return m_size; }
    bool Test(size_t i) const { return (m_words[i >> 6] >> (i & 63)) & 1; }
    void Set(size_t i) { m_words[i >> 6] |= uint64_t(1) << (i & 63); }
    void SetRange(size_t from, size_t to);
    bool None() const;
    SBits& operator&=(const SBits& other);
    SBits& operator|=(const SBits& other);
    /** Keeps the bits that are not set in `other`. */
    SBits& Remove(const SBits& other);
    template <class F>
    void ForEach(F&& f) const
    {
        for (size_t w = 0; w < m_words.size(); ++w)
            for (uint64_t bits = m_words[w]; bits; bits &= bits - 1)
                f((w << 6) | size_t(__builtin_ctzll(bits)));
    }

private:
    size_t m_size = 0;
    std::vector<uint64_t> m_words;
};

/** 128 bits of the pairs of adjacent characters a text holds (by a hash). */
struct SPairMask
{
    uint64_t low = 0;
    uint64_t high = 0;
    bool Holds(const SPairMask& m) const { return (low & m.low) == m.low && (high & m.high) == m.high; }
    /** Every bit: a text not yet looked at, which may hold any pair (or one that holds them all). */
    static SPairMask Unknown() { return {~uint64_t(0), ~uint64_t(0)}; }
    bool IsUnknown() const { return low == ~uint64_t(0) && high == ~uint64_t(0); }
};

/** A code unit with ASCII letters in upper case: masks hold the pairs of texts so folded, so that
    the masks learnt while parsing serve every translate() table that changes no more than case. */
inline char16_t Folded(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

/** Adds the pair of adjacent characters a, b (folded), as one of 128 bits. */
inline void AddPair(SPairMask& mask, char16_t a, char16_t b)
{
    const uint32_t h = (uint32_t(Folded(a)) * 0x9E3779B1u ^ uint32_t(Folded(b)) * 0x85EBCA77u) >> 25;  // 0..127
    (h < 64 ? mask.low : mask.high) |= uint64_t(1) << (h & 63);
}

struct SLevel
{
    SLevel* up = nullptr;
    bool nested = false;            // some node lies inside another (only "//name" levels)
    std::vector<DOMNode*> nodes;
    std::vector<uint32_t> parent;   // each node's owner in `up` (empty for the top and for "//name")
    std::vector<uint32_t> start;    // the nodes of up's node p are [start[p], start[p + 1])
    std::map<std::u16string, std::unique_ptr<SLevel>> below;  // "e" name, "*", "@" name, "@*"
    // A level taken from the level of every element (as parsed): that level, and each node's
    // place in it, whose children are then found without walking the document.
    const SLevel* every = nullptr;
    std::vector<uint32_t> everyPlace;
    // In a level gathered while parsing, each node's name as a number (SIndexData::NameText), so
    // that a child step's name test reads no node; 0 for a name in a namespace, which the host
    // tests. Empty in other levels.
    std::vector<uint16_t> names;
    // The level was gathered while parsing with its elements' attributes: its "@" name levels
    // hold every attribute of that name (none: no node has one).
    bool attributesGathered = false;
    // In the deepest level gathered while parsing, each node's text pairs (AddPair) as parsed.
    std::vector<SPairMask> parsedPairs;
    // In an attribute level gathered while parsing, and in the levels of attributes by name taken
    // from it, each attribute's value as parsed, when it is one DOM string (ended by a null; none
    // when it is made of several), so that reading the values touches no attribute again. Empty
    // in other levels.
    std::vector<const char16_t*> parsedValues;

    // String values: the nodes of each value, together in `valueNodes`.
    bool valuesBuilt = false;
    std::unordered_map<std::u16string_view, std::pair<uint32_t, uint32_t>> values;
    std::vector<uint32_t> valueNodes;
    std::deque<std::u16string> ownedValues;  // values that are no single DOM string
    // Numbers (NaN for text that is no number).
    bool numbersBuilt = false;
    std::vector<double> numbers;
    // Character pairs of each node's text after a translate() table (empty: no translate).
    std::map<std::vector<uint32_t>, std::vector<SPairMask>> pairs;
    // What a user of the indexes derived from the nodes (SXPathLevelPlaces).
    std::unique_ptr<SIndexAttachment> attachment;

    size_t MemoryUse() const;
};

class SIndexData
{
public:
    /** The level of the root alone; any other is dropped first. */
    SLevel& Restart(DOMNode* root);
    /** The levels of the document the root belongs to; any other document's are dropped first. */
    SLevel& Top(DOMNode* root);
    SLevel& Below(SLevel& level, const Step& step, IndexHost& host);
    /** The elements a child step's test selects anywhere below the top ("//name"). */
    SLevel& Descendants(const Step& step, IndexHost& host);
    void Clear();
    bool IsEmpty() const { return !m_top; }
    size_t MemoryUse() const;

    /** The number of an element name (a DOM string that lives as long as the document), given in
        the order names are met; 0 once there are too many to number. */
    uint16_t NameNumber(const char16_t* name);
    /** The name of a number NameNumber gave. */
    const char16_t* NameText(uint16_t number) const { return m_names[number - 1]; }
    /** How many names NameNumber numbered. */
    size_t NameCount() const { return m_names.size(); }

private:
    DOMNode* m_root = nullptr;
    std::vector<const char16_t*> m_names;  // by number, from 1
    std::unordered_map<const char16_t*, uint16_t> m_nameNumbers;
    std::unique_ptr<SLevel> m_top;
    std::map<std::u16string, std::unique_ptr<SLevel>> m_descendants;
};

/** Whether the indexes can answer the path: from the root, every step a child or attribute step
    by name (or any name), whose predicates need neither position nor size; a first "//name"
    allowed. */
bool IsIndexablePath(const Expr* path);
/** The nodes of an indexable path from the root as bits of its last level (`last`, the level of
    the path's steps without their predicates); `last` null, with no bits, when no node is left
    before the last step. False (nothing set) as for SelectIndexed. */
bool SelectIndexedLevel(SIndexData& index, const Expr* path, DOMNode* root, IndexHost& host, SLevel*& last,
                        SBits& selected);
/** Appends the nodes of an indexable path from the root, in document order; false (nothing
    appended) when the path's levels do not keep document order (steps below a "//name" whose nodes
    nest), and it is to be evaluated without the indexes. */
bool SelectIndexed(SIndexData& index, const Expr* path, DOMNode* root, IndexHost& host, std::vector<DOMNode*>& out);

/** The comparison with its operands swapped (x < y as y > x). */
Op MirroredOp(Op op);
/** The comparison of two numbers as XPath makes it. */
bool CompareNumbers(Op op, double x, double y);

} // namespace xpath_internal
