/*
 * Holds a tree of typed, numbered atoms in memory, edits it, and converts it to and from a flat
 * big-endian layout. m_nodes owns the nodes and maps references to them; the parent, child and
 * group pointers are plain links, so an edit takes an atom off its parent's lists before
 * destroying it. Parse, InsertChild and Copy link nodes through Node::Adopt, which keeps order,
 * groups and id counts in step, and RemoveAtom undoes that with Disown and then Forget. Flatten
 * measures the whole tree before writing a byte. The questions look a reference up with Find and
 * answer from the node's lists.
 */
#include "foundation/SAtomContainer.h"

#include "foundation/SFourCharCode.h"

#include <algorithm>
#include <cstring>

// A node keeps its children twice: in their order (what the flattened layout holds) and grouped by
// type, so that an index among the children of one type, a count and a free id are found without
// walking every sibling. Each child remembers its place in both; the places are renumbered lazily,
// from the first one an insertion or a removal in the middle may have shifted.
struct SAtomContainer::Node
{
    struct Group
    {
        SAtomType type = 0;
        std::vector<Node*> nodes;                   // the children of this type, in order
        size_t valid = 0;                           // nodes[i]->typeSlot == i below this
        // Counts holders instead of keeping a plain set, because parsed siblings may repeat an id;
        // the id is free only when its last holder goes.
        std::unordered_map<int32_t, int32_t> ids;   // how many children hold each id, once known
        bool idsKnown = false;
        // May lag behind after ids are added, since FreeId moves it up when asked; it must never
        // be above a free id, so ForgetId lowers it.
        int32_t lowestFree = 1;                     // every id from 1 below this is taken (once known)
    };

    SAtomRef ref = 0;
    SAtomType type = 0;
    int32_t id = 0;
    SAtomBytes data;
    std::vector<Node*> children;   // in order; owned by m_nodes
    Node* parent = nullptr;
    std::vector<Group> groups;     // the children by type, in no order (few types per node)
    size_t slotsValid = 0;         // children[i]->slot == i below this
    size_t slot = 0;               // place among the parent's children (see slotsValid)
    size_t typeSlot = 0;           // place in the parent's group of its type (see Group::valid)

    Group* GroupOf(SAtomType t)
    {
        for (Group& g : groups)
            if (g.type == t)
                return &g;
        return nullptr;
    }
    const Group* GroupOf(SAtomType t) const { return const_cast<Node*>(this)->GroupOf(t); }

    // Adding a group can move the vector, so Group pointers and references taken earlier must not
    // be used after this call. Adopt fills a new group at once, which keeps empty groups out of
    // the list.
    Group& GroupFor(SAtomType t)
    {
        if (Group* g = GroupOf(t))
            return *g;
        groups.emplace_back();
        groups.back().type = t;
        return groups.back();
    }

    size_t SlotOf(const Node* child)
    {
        // The remembered slot can be tested even when stale: a child at or past slotsValid never
        // remembers a place below it, since each edit lowers the limit to the first shifted
        // position. A slot below the limit is therefore exact.
        if (child->slot >= slotsValid) {
            for (size_t i = slotsValid; i < children.size(); ++i)
                children[i]->slot = i;
            slotsValid = children.size();
        }
        return child->slot;
    }

    static size_t TypeSlotOf(Group& g, const Node* child)
    {
        // Works as SlotOf does, but on the group's own order and limit; the child must belong to
        // this group.
        if (child->typeSlot >= g.valid) {
            for (size_t i = g.valid; i < g.nodes.size(); ++i)
                g.nodes[i]->typeSlot = i;
            g.valid = g.nodes.size();
        }
        return child->typeSlot;
    }

    // Does nothing until IdTaken has counted the group, because that first count reads the ids
    // from the nodes themselves.
    static void NoteId(Group& g, int32_t id)
    {
        if (g.idsKnown)
            ++g.ids[id];
    }

    static void ForgetId(Group& g, int32_t id)
    {
        if (!g.idsKnown)
            return;
        const auto it = g.ids.find(id);
        if (it != g.ids.end() && --it->second == 0) {
            g.ids.erase(it);
            // Example: with ids 1 to 16 held and lowestFree at 17, dropping id 5 sets it back to
            // 5, and the next FreeId answers 5 without a search.
            if (id >= 1 && id < g.lowestFree)
                g.lowestFree = id;
        }
    }

    /** Whether a child of the type other than `except` holds the id. */
    bool IdTaken(SAtomType t, int32_t candidate, const Node* except)
    {
        Group* g = GroupOf(t);
        if (g == nullptr)
            return false;
        // Groups of fewer than 16 are scanned directly and need no map. Once a larger group has
        // been counted, the map stays in use even if the group shrinks again.
        if (!g->idsKnown && g->nodes.size() < 16)
            return std::any_of(g->nodes.begin(), g->nodes.end(),
                               [&](const Node* c) { return c != except && c->id == candidate; });
        if (!g->idsKnown) {
            for (const Node* c : g->nodes)
                ++g->ids[c->id];
            g->idsKnown = true;
            g->lowestFree = 1;
        }
        const auto it = g->ids.find(candidate);
        const int32_t holders = it == g->ids.end() ? 0 : it->second;
        // `except` is itself counted among the holders, so its own share is subtracted. An atom
        // given the id it already has, as sole holder, yields 1 - 1 = 0 and is not in conflict.
        return holders - (except != nullptr && except->id == candidate ? 1 : 0) > 0;
    }

    /** The lowest id from 1 up that no child of the type holds. */
    int32_t FreeId(SAtomType t)
    {
        Group* g = GroupOf(t);
        if (g == nullptr)
            return 1;
        if (!g->idsKnown && g->nodes.size() < 16) {
            // Ends quickly: at most 15 children can hold at most 15 ids, so the answer is at most
            // 16. Ids 1, 2 and 4 give 3.
            int32_t candidate = 1;
            while (IdTaken(t, candidate, nullptr))
                ++candidate;
            return candidate;
        }
        (void)IdTaken(t, 1, nullptr);   // makes the ids known
        // Resumes from the last known position instead of 1, so repeated requests for a free id
        // don't walk the taken ids again.
        while (g->ids.count(g->lowestFree) != 0)
            ++g->lowestFree;
        return g->lowestFree;
    }

    /** Puts a child in front of `before` (a child of the same type), or after the last child. */
    void Adopt(Node* child, Node* before)
    {
        child->parent = this;
        Group& g = GroupFor(child->type);
        if (before == nullptr) {
            child->slot = children.size();
            // Appending shifts nobody, so the valid range grows by one if it covered all children.
            // If it did not, the new slot is still right but the range has to stay where it was.
            if (slotsValid == children.size())
                ++slotsValid;
            children.push_back(child);
            child->typeSlot = g.nodes.size();
            if (g.valid == g.nodes.size())
                ++g.valid;
            g.nodes.push_back(child);
        } else {
            const size_t at = SlotOf(before);
            children.insert(children.begin() + std::ptrdiff_t(at), child);
            child->slot = at;
            // Example: with A, B, C all valid, putting X in front of B gives A, X, B, C and a
            // limit of 1. Asking for C, which still remembers 2, renumbers from 1 on and answers
            // 3.
            slotsValid = std::min(slotsValid, at);   // the places from here on have moved
            const size_t typeAt = TypeSlotOf(g, before);
            g.nodes.insert(g.nodes.begin() + std::ptrdiff_t(typeAt), child);
            child->typeSlot = typeAt;
            g.valid = std::min(g.valid, typeAt);
        }
        NoteId(g, child->id);
    }

    /** Takes a child out of both orders. */
    void Disown(Node* child)
    {
        const size_t at = SlotOf(child);
        children.erase(children.begin() + std::ptrdiff_t(at));
        slotsValid = std::min(slotsValid, at);
        Group* g = GroupOf(child->type);
        const size_t typeAt = TypeSlotOf(*g, child);
        g->nodes.erase(g->nodes.begin() + std::ptrdiff_t(typeAt));
        g->valid = std::min(g->valid, typeAt);
        ForgetId(*g, child->id);
        // An emptied group is overwritten by the last one and the tail dropped, which is cheap
        // because groups have no order. The address check avoids moving a group onto itself.
        if (g->nodes.empty()) {
            if (g != &groups.back())
                *g = std::move(groups.back());
            groups.pop_back();
        }
    }

    /** Lays the group of a type out again from the children's order. */
    void Regroup(SAtomType t)
    {
        Group* g = GroupOf(t);
        g->nodes.clear();
        for (Node* c : children)
            if (c->type == t)
                g->nodes.push_back(c);
        g->valid = 0;
    }
};

namespace {

constexpr SAtomType kRootType = FourCC("sean");
constexpr uint64_t kMaxFlatSize = 0x7FFFFFFF;   // sizes travel as int32 through the cursor API
constexpr size_t kMaxChildren = 0xFFFF;         // the layout's 16-bit child count

uint32_t ReadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t ReadBE16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

void PutBE32(SAtomBytes& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutBE16(SAtomBytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

}  // namespace

SAtomContainer::SAtomContainer()
{
    auto root = std::make_unique<Node>();
    root->ref = kAtomRoot;
    root->type = kRootType;
    root->id = 1;
    m_nodes.emplace(kAtomRoot, std::move(root));
}

SAtomContainer::~SAtomContainer() = default;

SAtomContainer::Node* SAtomContainer::Find(SAtomRef atom) const
{
    const auto it = m_nodes.find(atom);
    return it == m_nodes.end() ? nullptr : it->second.get();
}

// The root is 0 and a top-level atom 1, the same numbering Parse uses when it starts ParseAtom at
// depth 1.
int SAtomContainer::Depth(const Node* node)
{
    int depth = 0;
    for (const Node* n = node; n->parent != nullptr; n = n->parent)
        ++depth;
    return depth;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing the flattened layout

namespace {

// Reads one atom at p (avail bytes left in its parent) below parent; nodes are made through make.
// Answers the atom's size, or 0 when the bytes are not a well-formed atom.
template <class Make>
size_t ParseAtom(const uint8_t* p, size_t avail, int depth, Make& make, void* parent)
{
    // Must come before any read, as it guarantees the 20 header bytes are there. It also stops the
    // recursion on deeply nested input.
    if (avail < kAtomHeaderSize || depth > kAtomMaxDepth)
        return 0;
    const size_t size = ReadBE32(p);
    if (size < kAtomHeaderSize || size > avail)
        return 0;
    const SAtomType type = ReadBE32(p + 4);
    const int32_t id = int32_t(ReadBE32(p + 8));
    const uint16_t childCount = ReadBE16(p + 14);
    // The child count alone decides how the body is read: a 44-byte atom with count 0 is a leaf
    // with 24 data bytes, while with count 1 those 24 bytes must be one child atom.
    if (childCount == 0)
        return make(parent, type, id, p + kAtomHeaderSize, size - kAtomHeaderSize) ? size : 0;
    void* node = make(parent, type, id, nullptr, 0);
    if (node == nullptr)
        return 0;
    size_t offset = kAtomHeaderSize;
    for (uint16_t i = 0; i < childCount; ++i) {
        // The child gets only what is left of this atom, not of the buffer. Since used never
        // exceeds that remainder, size - offset cannot wrap; when nothing is left, the next child
        // fails the header check.
        const size_t used = ParseAtom(p + offset, size - offset, depth + 1, make, node);
        if (used == 0)
            return 0;
        offset += used;
    }
    return offset == size ? size : 0;   // children must fill their parent exactly
}

}  // namespace

int SAtomContainer::Parse(std::span<const uint8_t> bytes, std::unique_ptr<SAtomContainer>& out)
{
    // The smallest accepted input is 32 bytes: the 12-byte container header and a bare 20-byte
    // root. This makes the fixed-offset root reads below stay inside the span.
    if (bytes.size() < kAtomContainerHeaderSize + kAtomHeaderSize)
        return kAtomBadDataErr;
    const uint8_t* rootBytes = bytes.data() + kAtomContainerHeaderSize;
    const size_t rootAvail = bytes.size() - kAtomContainerHeaderSize;
    const size_t rootSize = ReadBE32(rootBytes);
    if (rootSize != rootAvail || ReadBE32(rootBytes + 4) != kRootType)
        return kAtomBadDataErr;

    // The tree is built in a container of its own, so a failure halfway drops the partial result
    // with it. The constructor has already made the root, which is why only its children go
    // through ParseAtom.
    auto container = std::make_unique<SAtomContainer>();
    Node* root = container->Find(kAtomRoot);
    auto make = [&](void* parent, SAtomType type, int32_t id, const uint8_t* data, size_t size) -> void* {
        Node* p = static_cast<Node*>(parent);
        if (p->children.size() >= kMaxChildren)
            return nullptr;
        auto node = std::make_unique<Node>();
        node->ref = container->m_nextRef++;
        node->type = type;
        node->id = id;
        node->data.assign(data, data + size);
        // Kept because the unique_ptr is moved into m_nodes below, while the node's address stays
        // the same.
        Node* raw = node.get();
        p->Adopt(raw, nullptr);
        container->m_nodes.emplace(raw->ref, std::move(node));
        return raw;
    };

    const uint16_t childCount = ReadBE16(rootBytes + 14);
    size_t offset = kAtomHeaderSize;
    for (uint16_t i = 0; i < childCount; ++i) {
        const size_t used = ParseAtom(rootBytes + offset, rootSize - offset, 1, make, root);
        if (used == 0)
            return kAtomBadDataErr;
        offset += used;
    }
    if (offset != rootSize)
        return kAtomBadDataErr;
    out = std::move(container);
    return kAtomNoErr;
}

namespace {

// A template so that it can take the private Node type by deduction. It answers false as soon as a
// child count or a running total passes its limit, and then leaves size unset.
template <class NodeT>
bool FlatSize(const NodeT* node, uint64_t& size)
{
    if (node->children.size() > kMaxChildren)
        return false;
    // Adds data and children alike, whereas Write emits data only for a node without children; the
    // two agree because an atom never has both.
    uint64_t total = kAtomHeaderSize + node->data.size();
    for (const NodeT* child : node->children) {
        uint64_t childSize = 0;
        if (!FlatSize(child, childSize))
            return false;
        total += childSize;
        if (total > kMaxFlatSize)
            return false;
    }
    size = total;
    return total <= kMaxFlatSize;
}

template <class NodeT>
void Write(const NodeT* node, SAtomBytes& out)
{
    // The result is not checked here because Flatten has already measured the whole tree; calling
    // Write without that check could truncate a size or a count.
    uint64_t size = 0;
    FlatSize(node, size);
    PutBE32(out, uint32_t(size));
    PutBE32(out, node->type);
    PutBE32(out, uint32_t(node->id));
    PutBE16(out, 0);
    PutBE16(out, uint16_t(node->children.size()));
    PutBE32(out, 0);
    if (node->children.empty())
        out.insert(out.end(), node->data.begin(), node->data.end());
    for (const NodeT* child : node->children)
        Write(child, out);
}

}  // namespace

std::optional<SAtomBytes> SAtomContainer::Flatten() const
{
    const Node* root = Find(kAtomRoot);
    uint64_t size = 0;
    // The limit applies to the whole output, so the 12 header bytes are added to the root's size
    // before comparing.
    if (!FlatSize(root, size) || size + kAtomContainerHeaderSize > kMaxFlatSize)
        return std::nullopt;
    SAtomBytes out;
    out.reserve(size_t(size) + kAtomContainerHeaderSize);
    out.resize(kAtomContainerHeaderSize, 0);   // reserved bytes and a lock count of 0
    Write(root, out);
    return out;
}

std::unique_ptr<SAtomContainer> SAtomContainer::Copy() const
{
    auto copy = std::make_unique<SAtomContainer>();
    // The root made by the constructor must go first, or emplace would keep it and discard the one
    // copied from this container.
    copy->m_nodes.clear();
    for (const auto& [ref, node] : m_nodes) {
        auto n = std::make_unique<Node>();
        n->ref = ref;
        n->type = node->type;
        n->id = node->id;
        n->data = node->data;
        copy->m_nodes.emplace(ref, std::move(n));
    }
    // Linking needs a second pass: the map has no useful order, so a child may come up before its
    // parent. Adopting in the children's order rebuilds the order and the groups.
    for (const auto& [ref, node] : m_nodes) {
        Node* n = copy->Find(ref);
        for (const Node* child : node->children)
            n->Adopt(copy->Find(child->ref), nullptr);
    }
    // Carried over so that atoms added to the copy don't receive references its copied atoms
    // already use.
    copy->m_nextRef = m_nextRef;
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Questions

bool SAtomContainer::Contains(SAtomRef atom) const
{
    return Find(atom) != nullptr;
}

SAtomType SAtomContainer::GetType(SAtomRef atom) const
{
    const Node* node = Find(atom);
    return node && atom != kAtomRoot ? node->type : 0;
}

int32_t SAtomContainer::GetID(SAtomRef atom) const
{
    const Node* node = Find(atom);
    return node ? node->id : 0;
}

int32_t SAtomContainer::CountChildren(SAtomRef parent, SAtomType type) const
{
    const Node* node = Find(parent);
    if (node == nullptr)
        return 0;
    const Node::Group* group = node->GroupOf(type);
    return group ? int32_t(group->nodes.size()) : 0;
}

std::vector<SAtomRef> SAtomContainer::Children(SAtomRef parent) const
{
    std::vector<SAtomRef> refs;
    if (const Node* node = Find(parent))
        for (const Node* child : node->children)
            refs.push_back(child->ref);
    return refs;
}

SAtomRef SAtomContainer::FindChild(SAtomRef parent, SAtomType type, int32_t index) const
{
    const Node* node = Find(parent);
    if (node == nullptr || index < 1)
        return 0;
    const Node::Group* group = node->GroupOf(type);
    return group && size_t(index) <= group->nodes.size() ? group->nodes[size_t(index - 1)]->ref : 0;
}

// Although const, this may renumber the typeSlot of siblings through TypeSlotOf, so it is not a
// pure read.
int32_t SAtomContainer::IndexOf(SAtomRef atom) const
{
    const Node* node = Find(atom);
    if (node == nullptr || node->parent == nullptr)
        return 0;
    return int32_t(Node::TypeSlotOf(*node->parent->GroupOf(node->type), node)) + 1;
}

// The root has no parent and answers kAtomRoot, just like a top-level atom; a walk upwards must
// therefore stop at the root itself.
SAtomRef SAtomContainer::ParentOf(SAtomRef atom) const
{
    const Node* node = Find(atom);
    if (node == nullptr)
        return -1;
    return node->parent ? node->parent->ref : kAtomRoot;
}

bool SAtomContainer::GetData(SAtomRef atom, const uint8_t*& data, int32_t& size) const
{
    static const uint8_t kNothing = 0;
    const Node* node = Find(atom);
    if (node == nullptr || atom == kAtomRoot || !node->children.empty())
        return false;
    // An empty vector may have a null data pointer, so an empty leaf hands out the address of a
    // static byte instead, with size 0.
    data = node->data.empty() ? &kNothing : node->data.data();
    size = int32_t(node->data.size());
    return true;
}

bool SAtomContainer::HasChildren(SAtomRef atom) const
{
    const Node* node = Find(atom);
    return node && !node->children.empty();
}

// ---------------------------------------------------------------------------------------------
// Changes

int SAtomContainer::InsertChild(SAtomRef parent, SAtomType type, int32_t id, int32_t index,
                                const void* data, int32_t size, SAtomRef* inserted)
{
    Node* p = Find(parent);
    if (p == nullptr || size < 0 || (size > 0 && data == nullptr))
        return kAtomParamErr;
    if (parent != kAtomRoot && !p->data.empty())
        return kAtomParamErr;   // a leaf with data takes no children
    // The new atom lies one level below p, so a parent at depth 64 is refused. This checks only
    // the atom's own size; the total of the tree is checked in Flatten.
    if (p->children.size() >= kMaxChildren || Depth(p) >= kAtomMaxDepth ||
        uint64_t(size) > kMaxFlatSize - kAtomHeaderSize)
        return kAtomMemFullErr;
    if (id == 0)
        id = p->FreeId(type);
    auto node = std::make_unique<Node>();
    node->ref = m_nextRef++;
    node->type = type;
    node->id = id;
    if (size > 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        node->data.assign(bytes, bytes + size);
    }
    // Looked up before the new atom is linked, so index refers to the existing siblings: with two
    // of the type, 2 goes in front of the second and 3 finds nothing and appends. An answer of 0
    // can only mean absent, since the root is never a child.
    const SAtomRef before = FindChild(parent, type, index);
    p->Adopt(node.get(), before != 0 ? Find(before) : nullptr);
    if (inserted)
        *inserted = node->ref;
    m_nodes.emplace(node->ref, std::move(node));
    return kAtomNoErr;
}

void SAtomContainer::Forget(Node* node)
{
    // Children go first because erasing the entry destroys this node and its child list. The
    // parent's lists are not touched, so the caller must have unlinked the node.
    for (Node* child : node->children)
        Forget(child);
    m_nodes.erase(node->ref);
}

int SAtomContainer::RemoveAtom(SAtomRef atom)
{
    Node* node = Find(atom);
    if (node == nullptr || atom == kAtomRoot)
        return kAtomParamErr;
    node->parent->Disown(node);
    Forget(node);
    return kAtomNoErr;
}

int SAtomContainer::RemoveChildren(SAtomRef atom)
{
    Node* node = Find(atom);
    if (node == nullptr)
        return kAtomParamErr;
    std::vector<Node*> children;
    // The lists are emptied before the nodes are destroyed, so the atom keeps no pointers to them.
    // Dropping the groups also drops their id counts, and numbering starts again from 1.
    children.swap(node->children);
    node->groups.clear();
    node->slotsValid = 0;
    for (Node* child : children)
        Forget(child);
    return kAtomNoErr;
}

int SAtomContainer::SwapAtoms(SAtomRef first, SAtomRef second)
{
    Node* a = Find(first);
    Node* b = Find(second);
    if (a == nullptr || b == nullptr || a->parent == nullptr || a->parent != b->parent)
        return kAtomParamErr;
    Node* parent = a->parent;
    // Either call may renumber the siblings but moves none of them, so slotA is still right after
    // slotB is found.
    const size_t slotA = parent->SlotOf(a), slotB = parent->SlotOf(b);
    std::swap(parent->children[slotA], parent->children[slotB]);
    a->slot = slotB;
    b->slot = slotA;
    if (a->type == b->type) {
        Node::Group& group = *parent->GroupOf(a->type);
        const size_t typeA = Node::TypeSlotOf(group, a), typeB = Node::TypeSlotOf(group, b);
        std::swap(group.nodes[typeA], group.nodes[typeB]);
        a->typeSlot = typeB;
        b->typeSlot = typeA;
    } else {
        // Siblings of either type between the two change places with them.
        parent->Regroup(a->type);
        parent->Regroup(b->type);
    }
    return kAtomNoErr;
}

int SAtomContainer::SetID(SAtomRef atom, int32_t id)
{
    Node* node = Find(atom);
    // Id 0 is refused because InsertChild reads it as a request to choose one.
    if (node == nullptr || atom == kAtomRoot || id == 0)
        return kAtomParamErr;
    Node* parent = node->parent;
    if (parent->IdTaken(node->type, id, node))
        return kAtomParamErr;   // ids stay unique among siblings of one type
    Node::Group& group = *parent->GroupOf(node->type);
    // The old id has to be released before the field is overwritten, and the new one counted
    // after, or the group's counts would no longer match its nodes.
    Node::ForgetId(group, node->id);
    node->id = id;
    Node::NoteId(group, id);
    return kAtomNoErr;
}
