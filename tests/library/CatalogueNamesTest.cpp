/*
 * Checks the conversions between the catalogue's numeric codes and its texts, and the file names
 * that carry a checksum of their title after a tilde. Each test passes literal values to free
 * functions and compares the results, with no database or fixture set up.
 */
#include "library/SCopyNames.h"
#include "library/SLibraryFormats.h"

#include <gtest/gtest.h>

TEST(CatalogueNamesTest, FormatNamesConvertBothWaysWithCase)
{
    const char* const names[] = {"Undefined", "22k", "44k", "48k", "Streaming", "User File"};
    for (int32_t code = 0; code <= 5; ++code) {
        EXPECT_EQ(FormatCodeToString(code), names[code]);
        EXPECT_EQ(StringToFormatCode(names[code]), code);
    }
    // Matching is exact in case and blanks. A text that is no format name gives 0, the same code
    // as "Undefined", so a caller can't tell the two apart.
    for (const char* other : {"22K", "user file", "", " 44k", "Undefined "})
        EXPECT_EQ(StringToFormatCode(other), 0) << other;
    EXPECT_EQ(FormatCodeToString(6), "");
    EXPECT_EQ(FormatCodeToString(-1), "");
}

TEST(CatalogueNamesTest, LocationNamesAndAvailabilityTexts)
{
    const struct { int32_t code; const char* name; const char* text; } rows[] = {
        {0, "None", "Not Available"}, {1, "Local", "Hard Drive"}, {2, "CDMount", "Mounted CD"},
        {3, "CD", "Unmounted CD"},    {4, "Internet", "Internet"}, {7, "", ""}, {-1, "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LocationCodeToString(row.code), row.name) << row.code;
        EXPECT_EQ(LocationToText(row.code), row.text) << row.code;
    }
    EXPECT_EQ(StringToLocationCode("CDMount"), 2);
    EXPECT_EQ(StringToLocationCode("cd"), 0);
    // These codes are not the query types of SetQueryType: 1 is "SFX" here, but query type 1 asks
    // for "Music".
    EXPECT_EQ(CueTypeToString(1), "SFX");
    EXPECT_EQ(CueTypeToString(3), "");
}

TEST(CatalogueNamesTest, CopyNamesCarryTheCrcOfTheTitle)
{
    const SFileSpec copy = MakeTildeCrcFileName(SFileSpec("/sounds/abc.ovs"));
    EXPECT_EQ(copy.GetFullPath(), "/sounds/abc~352441C2.ovs");
    EXPECT_EQ(MakeTildeCrcFileName(copy).GetFullPath(), copy.GetFullPath());           // applied again
    EXPECT_EQ(MakeTildeCrcFileName(SFileSpec("/sounds/abc")).GetName(), "abc~352441C2"); // no extension
    EXPECT_EQ(MakeTildeCrcFileName(SFileSpec("/sounds/", true)).GetFullPath(), "/sounds/");

    EXPECT_TRUE(IsTildeCrcName("abc~352441C2"));
    EXPECT_FALSE(IsTildeCrcName("abc~352441c2"));  // lower case
    EXPECT_FALSE(IsTildeCrcName("abc~352441C3"));  // one digit changed
    EXPECT_FALSE(IsTildeCrcName("abc"));
    EXPECT_TRUE(FileHasTildeCrcName(copy));
    // A folder is turned down although its name carries the right checksum.
    EXPECT_FALSE(FileHasTildeCrcName(SFileSpec("/sounds/abc~352441C2/", true)));

    // The cut is at the first tilde, and what follows it need not be a checksum.
    EXPECT_EQ(NamePartBeforeTilde("abc~1~2"), "abc");
    EXPECT_EQ(NamePartBeforeTilde("abc"), "abc");
    EXPECT_TRUE(FileNameHasTilde(copy));
    EXPECT_EQ(FindFileWithoutTilde(copy).GetFullPath(), "/sounds/abc.ovs");
}
