/*
 * Checks how an object that lists its fields through GetItem is written to an atom container and
 * read back. The interface asks for items by index and gets a pointer to each field, through which
 * it reads when writing out and stores when reading in. Fields has one member of each kind, and
 * the tests compare whole objects after full, partial and malformed input.
 */
#include "foundation/SContainerInterface.h"

#include <gtest/gtest.h>

namespace {

// One field of every kind, plus an item without a field.
struct Fields : SContainerInterface
{
    int32_t number = 42;
    std::string text = "Tempo";
    SRect rect{-1, 2, 300, 400};
    bool flag = true;
    SAtomHandle handle = SAtomBytes{1, 2, 3};
    double when = 37653.75;

    uint32_t GetItem(int32_t index, SContainerField& field) override
    {
        // Indexes start at 1 and a type of 0 ends the list. Item 2 has a type but no field, so the
        // walk must pass over it and still reach 3 to 7.
        switch (index) {
        case 1: field = &number; return FourCC("numb");
        case 2: field = std::monostate(); return FourCC("none");
        case 3: field = &text; return FourCC("text");
        case 4: field = &rect; return FourCC("rect");
        case 5: field = &flag; return FourCC("flag");
        case 6: field = &handle; return FourCC("hndl");
        case 7: field = &when; return FourCC("when");
        default: return 0;
        }
    }
    void Clear()
    {
        // These values differ from the initial ones in each field, so a field that was not read
        // back shows up.
        number = 0;
        text.clear();
        rect = SRect{};
        flag = false;
        handle.reset();
        when = 0.0;
    }
};

void ExpectSame(const Fields& a, const Fields& b)
{
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.handle, b.handle);
    EXPECT_EQ(a.when, b.when);
}

}  // namespace

TEST(ContainerInterfaceTest, EveryKindSurvivesARoundTrip)
{
    Fields written;
    const std::optional<SAtomBytes> flat = written.WriteToHandle();
    ASSERT_TRUE(flat.has_value());

    Fields read;
    // A new object already equals the written one; without this the test would pass even if
    // nothing were read.
    read.Clear();
    ASSERT_EQ(read.ReadFromHandle(*flat), kAtomNoErr);
    ExpectSame(read, written);

    SAtomParams cursor;
    ASSERT_EQ(cursor.AttachFlattened(*flat), kAtomNoErr);
    EXPECT_EQ(cursor.GetContainer()->Children(kAtomRoot).size(), 6u);   // the field-less item wrote nothing
    EXPECT_EQ(cursor.GetContainer()->GetID(cursor.FindChild(FourCC("numb"), 1)), 1);
}

TEST(ContainerInterfaceTest, MissingItemsReadAbsentOrKeepTheirValue)
{
    SAtomParams only;
    ASSERT_EQ(only.Create(), kAtomNoErr);
    ASSERT_EQ(only.AddInt(FourCC("numb"), 7), kAtomNoErr);
    const SAtomBytes flat = *only.GetContainer()->Flatten();

    Fields absent;
    // By default a missing item overwrites its field: "Tempo" becomes an empty string.
    ASSERT_EQ(absent.ReadFromHandle(flat), kAtomNoErr);
    EXPECT_EQ(absent.number, 7);
    EXPECT_EQ(absent.text, "");
    EXPECT_EQ(absent.rect, SRect{});
    EXPECT_FALSE(absent.flag);
    EXPECT_FALSE(absent.handle.has_value());
    EXPECT_EQ(absent.when, 0.0);

    Fields kept;
    ASSERT_EQ(kept.ReadFromHandle(flat, SMissingItem::Keep), kAtomNoErr);
    // Keep touches only what the bytes hold, so the result is a fresh object with the number
    // changed to 7.
    Fields defaults;
    defaults.number = 7;
    ExpectSame(kept, defaults);
}

TEST(ContainerInterfaceTest, MalformedBytesLeaveEveryFieldAlone)
{
    Fields fields;
    // Ten bytes are fewer than the 12-byte container header, so parsing fails before a field can
    // be set.
    const SAtomBytes junk{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(fields.ReadFromHandle(junk), kAtomBadDataErr);
    ExpectSame(fields, Fields());
}

TEST(ContainerInterfaceTest, WritesIntoAGivenContainerWithoutOwningIt)
{
    SAtomContainer box;
    Fields fields;
    ASSERT_EQ(fields.WriteToContainer(box), kAtomNoErr);
    SAtomParams reader;
    // The container is a local object, so the cursor must not own it: disposing it would delete
    // something never allocated with new.
    reader.Attach(&box, false);
    EXPECT_EQ(reader.GetString(FourCC("text")), "Tempo");
    EXPECT_EQ(SContainerInterface().ContainerType(), FourCC("abcd"));
}
