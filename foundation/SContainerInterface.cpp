/*
 * Moves an object's listed fields to and from atoms. The handle and container methods set up a
 * cursor and pass it to TransferFields, which asks GetItem for items 1, 2, 3 and so on and gives
 * each non-null field to ReadField or WriteField. The kind of pointer in the variant selects the
 * atom accessor, so one list of items serves both directions.
 */
#include "foundation/SContainerInterface.h"

namespace {

int ReadField(const SAtomBase& cursor, uint32_t code, const SContainerField& field, SMissingItem missing)
{
    // Has to come before the getters, which would overwrite the field with the absent value of its
    // kind.
    if (missing == SMissingItem::Keep && cursor.FindChild(code, 1) == 0)
        return kAtomNoErr;
    std::visit(SOverload{
                   [](std::monostate) {},
                   [&](int32_t* f) { *f = cursor.GetInt(code); },
                   [&](std::string* f) { *f = cursor.GetString(code); },
                   [&](SRect* f) { *f = cursor.GetRect(code); },
                   [&](bool* f) { *f = cursor.GetBool(code); },
                   [&](SAtomHandle* f) { *f = cursor.GetHandle(code); },
                   [&](double* f) { *f = cursor.GetDouble(code); },
               },
               field);
    return kAtomNoErr;
}

int WriteField(SAtomBase& cursor, uint32_t code, const SContainerField& field)
{
    // An empty handle writes no atom and still counts as success, so reading back with Keep leaves
    // the target's old handle in place.
    return std::visit(SOverload{
                          [](std::monostate) { return int(kAtomNoErr); },
                          [&](int32_t* f) { return cursor.AddInt(code, *f); },
                          [&](std::string* f) { return cursor.AddString(code, *f); },
                          [&](SRect* f) { return cursor.AddRect(code, *f); },
                          [&](bool* f) { return cursor.AddBool(code, *f); },
                          [&](SAtomHandle* f) { return *f ? cursor.AddHandle(code, &**f) : int(kAtomNoErr); },
                          [&](double* f) { return cursor.AddDouble(code, *f); },
                      },
                      field);
}

bool IsNull(const SContainerField& field)
{
    return std::visit(SOverload{[](std::monostate) { return true; }, [](auto* f) { return f == nullptr; }}, field);
}

}  // namespace

uint32_t SContainerInterface::GetItem(int32_t, SContainerField& field)
{
    field = std::monostate();
    return 0;
}

int SContainerInterface::TransferFields(SAtomBase& cursor, bool reading, SMissingItem missing)
{
    for (int32_t index = 1;; ++index) {
        // Made anew for each item, so a GetItem that leaves it alone yields monostate and not the
        // previous item's address.
        SContainerField field;
        const uint32_t code = GetItem(index, field);
        // A gap in the numbering answered with 0 hides the items after it; an item to be skipped
        // needs a nonzero code and no field.
        if (code == 0)
            return kAtomNoErr;
        if (IsNull(field))
            continue;   // an item without a field is skipped both ways
        // Only a write can fail here. The first failure ends the loop, and nothing here removes
        // the items already written.
        const int result = reading ? ReadField(cursor, code, field, missing) : WriteField(cursor, code, field);
        if (result != kAtomNoErr)
            return result;
    }
}

std::optional<SAtomBytes> SContainerInterface::WriteToHandle()
{
    SAtomParams cursor;
    (void)cursor.Create();
    if (TransferFields(cursor, false) != kAtomNoErr)
        return std::nullopt;
    return cursor.GetContainer()->Flatten();
}

int SContainerInterface::WriteToContainer(SAtomContainer& container)
{
    SAtomParams cursor;
    cursor.Attach(&container, false);
    return TransferFields(cursor, false);
}

int SContainerInterface::ReadFromHandle(std::span<const uint8_t> bytes, SMissingItem missing)
{
    SAtomParams cursor;
    const int result = cursor.AttachFlattened(bytes);
    if (result != kAtomNoErr)
        return result;
    return TransferFields(cursor, true, missing);
}
