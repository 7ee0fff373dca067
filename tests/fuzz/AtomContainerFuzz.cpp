// libFuzzer target for the atom-container reader: any bytes either fail to parse cleanly or give a
// container whose every value reads within bounds, which flattens to as many bytes (reserved fields
// cleared) and survives array edits.
#include "foundation/SAtomArray.h"
#include "foundation/SContainerInterface.h"

#include <cstdlib>

namespace {

struct AllKinds : SContainerInterface
{
    int32_t number = 0;
    std::string text;
    SRect rect;
    bool flag = false;
    SAtomHandle handle;
    double real = 0;
    uint32_t GetItem(int32_t index, SContainerField& field) override
    {
        switch (index) {
        case 1: field = &number; return FourCC("numb");
        case 2: field = &text; return FourCC("text");
        case 3: field = &rect; return FourCC("rect");
        case 4: field = &flag; return FourCC("flag");
        case 5: field = &handle; return FourCC("hndl");
        case 6: field = &real; return FourCC("real");
        default: return 0;
        }
    }
};

// Reads every child of the atom as every kind of value, then its children in turn.
void ReadEverything(SAtomParams& cursor, SAtomRef atom)
{
    cursor.SetCurrentAtom(atom);
    for (SAtomRef child : cursor.GetContainer()->Children(atom)) {
        const SAtomType type = cursor.GetContainer()->GetType(child);
        const int32_t index = cursor.GetContainer()->IndexOf(child);
        cursor.SetCurrentAtom(atom);
        (void)cursor.GetInt(type, index);
        (void)cursor.GetRange(type, index);
        (void)cursor.GetRect(type, index);
        (void)cursor.GetString(type, index);
        (void)cursor.GetHandle(type, index);
        (void)cursor.GetDouble(type, index);
        ReadEverything(cursor, child);
    }
    cursor.SetCurrentAtom(atom);
    (void)cursor.Describe();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    SAtomParams cursor;
    if (cursor.AttachFlattened(bytes) != kAtomNoErr)
        return 0;
    ReadEverything(cursor, kAtomRoot);
    // A well-formed container flattens to bytes of the same length (reserved fields written as 0),
    // and those read back to the very same bytes.
    const std::optional<SAtomBytes> flat = cursor.GetContainer()->Flatten();
    std::unique_ptr<SAtomContainer> again;
    if (!flat || flat->size() != size || SAtomContainer::Parse(*flat, again) != kAtomNoErr || again->Flatten() != flat)
        std::abort();

    AllKinds fields;
    (void)fields.ReadFromHandle(bytes);

    SAtomArray2 list;
    list.SetSorted(true);
    list.SetKeyType(FourCC("Msta"));
    list.Attach(cursor.Duplicate());
    const int32_t count = list.GetCount();
    (void)list.Describe();
    if (count > 0) {
        list.SelectAt(count);
        list.SetCurrentKey(list.FindKeyPosition(7));
        (void)list.Insert(5, nullptr, 0);
        list.SelectAt(1);
        list.RemoveCurrent();
    }
    (void)list.GetContainer()->Flatten();
    return 0;
}
