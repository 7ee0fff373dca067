#include "foundation/SAtomContainer.h"

#include "foundation/SFourCharCode.h"

#include <algorithm>
#include <cstring>

struct SAtomContainer::Node
{
    SAtomRef ref = 0;
    SAtomType type = 0;
    int32_t id = 0;
    SAtomBytes data;
    std::vector<Node*> children;   // in order; owned by m_nodes
    Node* parent = nullptr;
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
    if (avail < kAtomHeaderSize || depth > kAtomMaxDepth)
        return 0;
    const size_t size = ReadBE32(p);
    if (size < kAtomHeaderSize || size > avail)
        return 0;
    const SAtomType type = ReadBE32(p + 4);
    const int32_t id = int32_t(ReadBE32(p + 8));
    const uint16_t childCount = ReadBE16(p + 14);
    if (childCount == 0)
        return make(parent, type, id, p + kAtomHeaderSize, size - kAtomHeaderSize) ? size : 0;
    void* node = make(parent, type, id, nullptr, 0);
    if (node == nullptr)
        return 0;
    size_t offset = kAtomHeaderSize;
    for (uint16_t i = 0; i < childCount; ++i) {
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
    if (bytes.size() < kAtomContainerHeaderSize + kAtomHeaderSize)
        return kAtomBadDataErr;
    const uint8_t* rootBytes = bytes.data() + kAtomContainerHeaderSize;
    const size_t rootAvail = bytes.size() - kAtomContainerHeaderSize;
    const size_t rootSize = ReadBE32(rootBytes);
    if (rootSize != rootAvail || ReadBE32(rootBytes + 4) != kRootType)
        return kAtomBadDataErr;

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
        node->parent = p;
        Node* raw = node.get();
        p->children.push_back(raw);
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

template <class NodeT>
bool FlatSize(const NodeT* node, uint64_t& size)
{
    if (node->children.size() > kMaxChildren)
        return false;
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
    copy->m_nodes.clear();
    for (const auto& [ref, node] : m_nodes) {
        auto n = std::make_unique<Node>();
        n->ref = ref;
        n->type = node->type;
        n->id = node->id;
        n->data = node->data;
        copy->m_nodes.emplace(ref, std::move(n));
    }
    for (const auto& [ref, node] : m_nodes) {
        Node* n = copy->Find(ref);
        n->parent = node->parent ? copy->Find(node->parent->ref) : nullptr;
        for (const Node* child : node->children)
            n->children.push_back(copy->Find(child->ref));
    }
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
    return int32_t(std::count_if(node->children.begin(), node->children.end(),
                                 [type](const Node* c) { return c->type == type; }));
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
    int32_t seen = 0;
    for (const Node* child : node->children)
        if (child->type == type && ++seen == index)
            return child->ref;
    return 0;
}

int32_t SAtomContainer::IndexOf(SAtomRef atom) const
{
    const Node* node = Find(atom);
    if (node == nullptr || node->parent == nullptr)
        return 0;
    int32_t seen = 0;
    for (const Node* child : node->parent->children) {
        if (child->type == node->type)
            ++seen;
        if (child == node)
            return seen;
    }
    return 0;
}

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
    if (p->children.size() >= kMaxChildren || Depth(p) >= kAtomMaxDepth ||
        uint64_t(size) > kMaxFlatSize - kAtomHeaderSize)
        return kAtomMemFullErr;
    if (id == 0) {
        id = 1;
        while (std::any_of(p->children.begin(), p->children.end(),
                           [&](const Node* c) { return c->type == type && c->id == id; }))
            ++id;
    }
    auto node = std::make_unique<Node>();
    node->ref = m_nextRef++;
    node->type = type;
    node->id = id;
    if (size > 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        node->data.assign(bytes, bytes + size);
    }
    node->parent = p;
    auto position = p->children.end();
    const SAtomRef before = FindChild(parent, type, index);
    if (before != 0)
        position = std::find(p->children.begin(), p->children.end(), Find(before));
    p->children.insert(position, node.get());
    if (inserted)
        *inserted = node->ref;
    m_nodes.emplace(node->ref, std::move(node));
    return kAtomNoErr;
}

void SAtomContainer::Forget(Node* node)
{
    for (Node* child : node->children)
        Forget(child);
    m_nodes.erase(node->ref);
}

int SAtomContainer::RemoveAtom(SAtomRef atom)
{
    Node* node = Find(atom);
    if (node == nullptr || atom == kAtomRoot)
        return kAtomParamErr;
    auto& siblings = node->parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    Forget(node);
    return kAtomNoErr;
}

int SAtomContainer::RemoveChildren(SAtomRef atom)
{
    Node* node = Find(atom);
    if (node == nullptr)
        return kAtomParamErr;
    std::vector<Node*> children;
    children.swap(node->children);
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
    auto& siblings = a->parent->children;
    std::iter_swap(std::find(siblings.begin(), siblings.end(), a), std::find(siblings.begin(), siblings.end(), b));
    return kAtomNoErr;
}

int SAtomContainer::SetID(SAtomRef atom, int32_t id)
{
    Node* node = Find(atom);
    if (node == nullptr || atom == kAtomRoot || id == 0)
        return kAtomParamErr;
    for (const Node* sibling : node->parent->children)
        if (sibling != node && sibling->type == node->type && sibling->id == id)
            return kAtomParamErr;   // ids stay unique among siblings of one type
    node->id = id;
    return kAtomNoErr;
}
