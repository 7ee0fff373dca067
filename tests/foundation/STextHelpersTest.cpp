/*
 * Covers small helpers that do not depend on each other: a CRC-32 with its hex form, the product
 * identity, text joining and copying, a handle that owns or only views its data, and wait cursor
 * hooks. Each test builds its own data, and the hooks are removed before their test ends.
 */
#include "foundation/SCrc32.h"
#include "foundation/SHandleWrapper.h"
#include "foundation/SProductStrings.h"
#include "foundation/STextHelpers.h"
#include "foundation/SWaitCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc32Test, StandardCrcAndHexForm)
{
    uint32_t crc = 0xFFFFFFFF;
    EXPECT_TRUE(UpdateCrc32(crc, "abc"));
    // The expected values are standard CRC-32 results with the final inversion already applied.
    // The variable is both start value and result, so each check resets it to all ones.
    EXPECT_EQ(crc, 0x352441C2u);
    EXPECT_EQ(FormatHex32(crc), "352441C2");

    crc = 0xFFFFFFFF;
    EXPECT_TRUE(UpdateCrc32(crc, "123456789"));
    EXPECT_EQ(crc, 0xCBF43926u);

    crc = 0xFFFFFFFF;
    // Empty input returns false and leaves the start value untouched.
    EXPECT_FALSE(UpdateCrc32(crc, ""));
    EXPECT_EQ(crc, 0xFFFFFFFFu);

    crc = 0xFFFFFFFF;
    // The explicit length keeps the zero byte and what follows; a plain literal would end at the
    // zero.
    EXPECT_TRUE(UpdateCrc32(crc, std::string("a\0\xff", 3)));  // every byte counts
    EXPECT_NE(crc, 0xFFFFFFFFu);

    EXPECT_EQ(FormatHex32(10), "0000000A");
    EXPECT_EQ(FormatHex32(0xABCDEF01), "ABCDEF01");
}

TEST(ProductStringsTest, Identity)
{
    // The string database test spells out the same name, so the two must change together.
    EXPECT_EQ(GetProductName(), "Tunara Pro");
    EXPECT_EQ(GetProductCode(), "TNP");
    EXPECT_EQ(GetPlatformName(), "Windows");
    EXPECT_EQ(GetPlatformCode(), "WIN");
}

TEST(TextHelpersTest, JoinConcatAndNumbers)
{
    EXPECT_EQ(JoinStrings({"a", "b"}, ", "), "a, b");
    EXPECT_EQ(JoinStrings({}, ", "), "");
    EXPECT_EQ(JoinStrings({"one"}, ", "), "one");
    EXPECT_EQ(ConcatCStrings("Tunara", " Pro"), "Tunara Pro");
    EXPECT_EQ(ConcatCString("text", nullptr), "text");
    EXPECT_EQ(ConcatCString("text", "s"), "texts");
    EXPECT_EQ(FormatNumber(-42), "-42");
    std::string target = "old";
    // Comparing addresses shows that the target itself is returned, not a copy.
    EXPECT_EQ(&AssignCString(target, "new"), &target);
    EXPECT_EQ(target, "new");
}

TEST(TextHelpersTest, FieldsAndBuffersStopAtZeroAndAtTheirSize)
{
    EXPECT_EQ(MakeCStringFromField(std::string("name\0junk", 9)), "name");
    std::string target;
    AssignCStringFromBuffer(target, "ab\0cd", 5);
    EXPECT_EQ(target, "ab");
    // There is no zero among the first three characters, so the size ends the copy.
    AssignCStringFromBuffer(target, "abcdef", 3);
    EXPECT_EQ(target, "abc");

    // Filled with a known character, so that bytes the copy leaves alone can be told apart.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CopyStringToBuffer("hi", buffer, sizeof buffer, 0), 2u);
    EXPECT_EQ(std::string(buffer, 4), "hixx");  // no terminator written
    EXPECT_EQ(CopyStringToBuffer("longer text", buffer, sizeof buffer, 0), 4u);
    EXPECT_EQ(std::string(buffer, 4), "long");
    // The last argument limits the number of characters copied; 0 in the calls above sets no
    // limit.
    EXPECT_EQ(CopyStringToBuffer("abc", buffer, sizeof buffer, 1), 1u);

    std::string text = "abc";
    EXPECT_TRUE(SetCharAtOneBased(text, 1, 'X'));
    EXPECT_TRUE(SetCharAtOneBased(text, 3, 'Z'));
    EXPECT_EQ(text, "XbZ");
    EXPECT_FALSE(SetCharAtOneBased(text, 4, '!'));  // past the text
    EXPECT_FALSE(SetCharAtOneBased(text, 0, '!'));
    EXPECT_EQ(text, "XbZ");
}

TEST(HandleWrapperTest, OwnsOrLooks)
{
    SHandleBytes foreign(8, 1);
    {
        SHandle look(&foreign, false);
        EXPECT_EQ(look.GetCount(), 8u);
    }
    EXPECT_EQ(foreign.size(), 8u);  // still valid: a viewer only forgets

    SBufferShorts owned;
    owned.Allocate(3);
    owned.SetValue(2, -5);
    EXPECT_EQ(owned.GetValue(2), -5);
    EXPECT_TRUE(owned.OwnsHandle());
    owned.DisposeHandle();
    owned.DisposeHandle();  // the second does nothing (a double dispose would trip the sanitizer)
    EXPECT_FALSE(owned.HasHandle());

    owned.Allocate(2);
    owned.SetHandle(&foreign, false);  // the owned one is disposed first
    SBufferShorts moved(std::move(owned));
    // The move hands over the pointer and the ownership as they are, so the new wrapper still only
    // views the foreign bytes.
    EXPECT_EQ(moved.GetHandle(), &foreign);
    EXPECT_FALSE(owned.HasHandle());
    // Allocating replaces the view by data of its own, and the next move passes that ownership on.
    moved.Allocate(1);
    SBufferShorts target;
    target = std::move(moved);
    EXPECT_TRUE(target.OwnsHandle());
    EXPECT_EQ(target.GetCount(), 1u);
}

TEST(WaitCursorTest, HooksRunAroundTheGuardsLifetime)
{
    int depth = 0;
    int most = 0;
    {
        // Must be declared before the cursors: locals are destroyed in reverse order, so both
        // cursors still find the second hook and bring the depth back to 0.
        const StWaitCursorHooks installed([&] { most = std::max(most, ++depth); }, [&] { --depth; });
        SWaitCursor outer;
        SWaitCursor inner;
        EXPECT_EQ(depth, 2);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(most, 2);
    SWaitCursor quiet;  // the hooks are gone with their guard
}

}  // namespace
