// The atom container: a tree of atoms kept in memory and flattened to (or read from) the movie
// toolbox's published atom-container layout, all big-endian:
//
//   container header   10 reserved bytes (0), 16-bit lock count (0)
//   root atom          'sean', id 1, holding the container's top-level atoms as children
//   every atom         32-bit size (header included), 32-bit type, 32-bit id, 16 reserved bits,
//                      16-bit child count, 32 reserved bits; then either its data bytes (child
//                      count 0, a leaf) or its children (child count > 0)
//
// An atom holds data or children, never both. Children of one type under one parent are numbered
// from 1 in their order. Flattened containers come from project files and the registry, so Parse
// checks every size and count against the bytes it was given and refuses anything that does not fit
// exactly; it never reads outside them. Nothing here knows what the atoms mean (SAtomBase does).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

using SAtomType = uint32_t;  // a four-character code
using SAtomRef = int32_t;    // one atom of one container; 0 is the root, other values stay valid
                             // until that atom is removed (never reused within a container)
using SAtomBytes = std::vector<uint8_t>;

// Results of container operations: the toolbox's codes.
enum : int {
    kAtomNoErr = 0,
    kAtomParamErr = -50,       // no such atom, a leaf asked for children (or the reverse), bad size
    kAtomMemFullErr = -108,    // the container would outgrow its layout (sizes, child counts, depth)
    kAtomBadDataErr = -8969,   // flattened bytes that are not a well-formed container
};

constexpr SAtomRef kAtomRoot = 0;
constexpr int kAtomMaxDepth = 64;             // nesting below the root; more is refused
constexpr size_t kAtomHeaderSize = 20;
constexpr size_t kAtomContainerHeaderSize = 12;

class SAtomContainer
{
public:
    /** An empty container: the root alone. */
    SAtomContainer();
    ~SAtomContainer();
    SAtomContainer(const SAtomContainer&) = delete;
    SAtomContainer& operator=(const SAtomContainer&) = delete;

    /** Reads flattened bytes. kAtomNoErr and a new container, or kAtomBadDataErr (out untouched). */
    [[nodiscard]] static int Parse(std::span<const uint8_t> bytes, std::unique_ptr<SAtomContainer>& out);
    /** The flattened bytes; none when the container is too large for 32-bit sizes. */
    std::optional<SAtomBytes> Flatten() const;
    /** A copy of the whole container; atom references keep their meaning in the copy. */
    std::unique_ptr<SAtomContainer> Copy() const;

    /** True when the reference names an atom of this container (the root included). */
    bool Contains(SAtomRef atom) const;
    SAtomType GetType(SAtomRef atom) const;              // 0 for the root or an unknown atom
    int32_t GetID(SAtomRef atom) const;                  // 0 for an unknown atom
    /** Children of one type under the parent; 0 for an unknown parent. */
    int32_t CountChildren(SAtomRef parent, SAtomType type) const;
    /** Children of every type under the parent, in order. */
    std::vector<SAtomRef> Children(SAtomRef parent) const;
    /** The child with that 1-based index among its type, 0 when absent. */
    SAtomRef FindChild(SAtomRef parent, SAtomType type, int32_t index) const;
    /** The index of the atom among its parent's children of its type, 0 for the root or unknown. */
    int32_t IndexOf(SAtomRef atom) const;
    SAtomRef ParentOf(SAtomRef atom) const;              // 0 for a top-level atom, -1 for unknown

    /** Adds a leaf child holding a copy of the bytes (size 0: none). With index 1..count of its type
        it goes in front of that child, otherwise after the last child of the parent. Id 0 asks for
        the lowest id from 1 up that no sibling of the type has. */
    [[nodiscard]] int InsertChild(SAtomRef parent, SAtomType type, int32_t id, int32_t index,
                                  const void* data, int32_t size, SAtomRef* inserted);
    /** Removes the atom with everything below it. The root cannot be removed. */
    [[nodiscard]] int RemoveAtom(SAtomRef atom);
    /** Removes every child of the atom. */
    [[nodiscard]] int RemoveChildren(SAtomRef atom);
    /** Exchanges the places of two atoms of one parent. */
    [[nodiscard]] int SwapAtoms(SAtomRef first, SAtomRef second);
    [[nodiscard]] int SetID(SAtomRef atom, int32_t id);

    /** True for a leaf (it may hold 0 bytes); the address stays valid until the container changes. */
    bool GetData(SAtomRef atom, const uint8_t*& data, int32_t& size) const;
    bool HasChildren(SAtomRef atom) const;

private:
    struct Node;
    Node* Find(SAtomRef atom) const;
    void Forget(Node* node);
    static int Depth(const Node* node);

    std::unordered_map<SAtomRef, std::unique_ptr<Node>> m_nodes;
    SAtomRef m_nextRef = 1;
};
