/*
 * Checks how message texts are loaded from an XML file and looked up by key. The lookup test owns
 * a database directly, while the loading tests go through FakeDialogCore, whose strings answer the
 * free function GetMessageText and whose shown list records the dialogs. Together they cover a
 * good file, a missing one, a damaged one and the one in the program folder.
 */
#include "fakes/FakeMessageDialog.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SProductStrings.h"
#include "foundation/SStringDatabase.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// QM_ESCAPED puts a backslash and a letter into the file, while QM_LINES holds a real line feed;
// the two are converted differently. QM_ABOUT exists in both languages, so an answer from the
// wrong one would show.
const char* const kStrings = "<Strings>\n"
    "  <Language name=\"en\">\n"
    "    <Message name=\"QM_ABOUT\">#PRODUCT# #VERSION# for #PLATFORM#</Message>\n"
    "    <Message name=\"QM_HASH\">Track #3 of #PRODUCT</Message>\n"
    "    <Message name=\"QM_PLAIN\">Nothing to replace</Message>\n"
    "    <Message name=\"QM_ESCAPED\">First\\r\\nSecond</Message>\n"
    "    <Message name=\"QM_LINES\">One\nTwo</Message>\n"
    "    <Message name=\"QM_COMMENTED\"><!-- wording pending -->Visible</Message>\n"
    "  </Language>\n"
    "  <Language name=\"de\">\n"
    "    <Message name=\"QM_ABOUT\">Über #PRODUCT#</Message>\n"
    "    <Message name=\"QM_ONLY_GERMAN\">Nur deutsch</Message>\n"
    "  </Language>\n"
    "</Strings>\n";

} // namespace

TEST(StringDatabaseTest, AnswersEnglishMessagesByKey)
{
    TempFolder folder;
    SStringDatabase strings;
    ASSERT_TRUE(strings.Load(SFileSpec(folder.Write("Data.txl", kStrings))));
    // The expected text is a std::string because the version is only known at run time. A key
    // found only in German gives an empty text: there is no fallback to another language.
    const struct { const char* key; std::string expected; } cases[] = {
        {"QM_ABOUT", "Tunara Pro " + SAppInfo().GetVersionString() + " for " + GetPlatformName()},
        {"QM_HASH", "Track #3 of #PRODUCT"},          // a "#" without a marker stays
        {"QM_PLAIN", "Nothing to replace"},
        {"QM_ESCAPED", "First\nSecond"},              // the escape becomes one line feed
        {"QM_LINES", "One\r\nTwo"},                   // a bare line feed becomes a pair
        {"QM_COMMENTED", "Visible"},
        {"QM_ONLY_GERMAN", ""},
        {"QM_MISSING", ""},
        {"QM_\"QUOTED\"", ""},
        {"QM_ABOUT\"] | //Message[@name=\"QM_PLAIN", ""},  // a key cannot change the query
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strings.GetMessage(c.key), c.expected) << c.key;
    EXPECT_FALSE(SAppInfo().GetVersionString().empty());  // so "#VERSION#" above really was replaced
    // Arguments without a placeholder to take them are dropped.
    EXPECT_EQ(strings.FormatMessage("QM_PLAIN", "a", "b"), "Nothing to replace");
}

TEST(StringDatabaseTest, LanguageNamesAndCodes)
{
    // Codes start at 1 and 0 stands for an unknown name. The comparison is case-sensitive, so "EN"
    // is unknown.
    const struct { const char* name; int code; } cases[] = {{"en", 1}, {"de", 2}, {"EN", 0}, {"fr", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageCodeFromName(c.name), c.code) << c.name;
    EXPECT_EQ(LanguageNameFromCode(1), "en");
    EXPECT_EQ(LanguageNameFromCode(2), "de");
    EXPECT_EQ(LanguageNameFromCode(0), "");
    EXPECT_EQ(LanguageNameFromCode(3), "");
}

TEST(StringDatabaseTest, MissingFileLeavesEveryKeyEmptySilently)
{
    FakeDialogCore core;
    TempFolder folder;
    EXPECT_FALSE(core.strings.LoadStringDatabase(SFileSpec(folder / "Data.txl")));
    // Loading fails, yet a database object is there afterwards, so lookups give empty texts
    // without a dialog.
    ASSERT_NE(core.strings.GetStringDatabase(), nullptr);
    EXPECT_EQ(GetMessageText("QM_ABOUT"), "");
    EXPECT_TRUE(core.shown.empty());
}

TEST(StringDatabaseTest, DamagedFileIsReportedOnceThroughItsOwnFallback)
{
    FakeDialogCore core;
    TempFolder folder;
    const std::string path = folder.Write("Data.txl", "<Strings>\n<Language name=\"en\">\n<Message name=\"A\">x</Mess>\n");
    EXPECT_FALSE(core.strings.LoadStringDatabase(SFileSpec(path)));
    // ASSERT stops the test here when nothing was shown, before shown[0] is read.
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].key, "LIBMGR_ERR_XML_FILE_INVALID");
    EXPECT_EQ(core.shown[0].kind, kMessageInformation);
    EXPECT_NE(core.shown[0].text1.find("Data.txl"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(core.shown[0].text2.rfind("Severe Error: ", 0), 0u) << core.shown[0].text2;
    EXPECT_NE(core.shown[0].text2.find(" on line 3 at character "), std::string::npos) << core.shown[0].text2;
    // The lookup made while the problem was shown found the database closed: the plain fallback.
    EXPECT_EQ(core.shown[0].message, core.shown[0].text1 + "\n\n" + core.shown[0].text2);
    // Message A stands before the damage in the file, but nothing of a damaged file is kept.
    EXPECT_EQ(GetMessageText("A"), "");
}

TEST(StringDatabaseTest, ProgramFolderHoldsTheShippedStrings)
{
    FakeDialogCore core;
    ASSERT_TRUE(core.strings.LoadStringDatabase()) << "Data.txl is laid into the program folder by the build";
    EXPECT_TRUE(core.shown.empty());
    // Failures show the shipped wording with the detail filled in, never the bare fallback.
    for (int code : {-43, -34, -108, 200, 201, 208, 12345}) {
        core.ShowError(code, FourCC("OpSq"));
        const std::string detail = std::to_string(code) + " OpSq";
        // The bare fallback is the first text, a blank line and the second text, which would leave
        // just the detail and two line feeds here.
        EXPECT_NE(core.shown.back().message, detail + "\n\n") << code;
        EXPECT_NE(core.shown.back().message.find(detail), std::string::npos) << code;
        // A leftover "#" would mean that a marker was not replaced.
        EXPECT_EQ(core.shown.back().message.find('#'), std::string::npos) << code;
    }
}
