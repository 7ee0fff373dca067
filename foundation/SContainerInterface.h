// The interface of an object that lists its persistent fields so that they can be flattened into one
// atom container and read back: item n (from 1) is a four-character code and the address of a field;
// the code is the type of the field's value atom, a direct child of the container's root, read at
// index 1. The kind of a field is the kind of its address:
//
//   1 int32_t   2 std::string   3 SRect   4 bool   5 SAtomHandle   6 double
//
// Used by the preference records and the sequence document's values.
#pragma once

#include "foundation/SAtomBase.h"

#include <cstdint>
#include <span>
#include <variant>

/** The address of one listed field; monostate for an item without a field (skipped). */
using SContainerField = std::variant<std::monostate, int32_t*, std::string*, SRect*, bool*, SAtomHandle*, double*>;

/** Visits a field with one lambda per kind: std::visit(SOverload{[](int32_t*) {...}, ...}, field). */
template <class... F>
struct SOverload : F... { using F::operator()...; };
template <class... F>
SOverload(F...) -> SOverload<F...>;

/** What reading does with an item whose atom is missing. */
enum class SMissingItem {
    Absent,   // the field takes the value its kind reads when absent (0, empty, false, ...)
    Keep,     // the field keeps the value it has
};

class SContainerInterface
{
public:
    virtual ~SContainerInterface() = default;

    /** The code of item index (from 1) and its field; 0 after the last item (none by default). */
    virtual uint32_t GetItem(int32_t index, SContainerField& field);
    /** The container type; 'abcd' by default. */
    virtual uint32_t ContainerType() const { return FourCC("abcd"); }

    /** The listed fields flattened into a new container; none when flattening fails. */
    std::optional<SAtomBytes> WriteToHandle();
    /** Writes every listed field into the root of a container that stays the caller's. */
    [[nodiscard]] int WriteToContainer(SAtomContainer& container);
    /** Reads every listed field from flattened bytes. kAtomBadDataErr (fields untouched) when the
        bytes are not a well-formed container. */
    [[nodiscard]] int ReadFromHandle(std::span<const uint8_t> bytes, SMissingItem missing = SMissingItem::Absent);
    /** The loop of both directions over the cursor's current atom; kAtomNoErr or the first failure
        of a write. */
    [[nodiscard]] int TransferFields(SAtomBase& cursor, bool reading, SMissingItem missing = SMissingItem::Absent);
};
