/*
 * Checks how an error code becomes the text a user reads. The code gives a string key, the key's
 * text comes from the string database, and the detail texts fill its placeholders; without a text,
 * the details themselves are the message. FakeDialogCore records each dialog in shown and returns
 * scripted answers. The fixture loads the strings before each of its tests, while the tests of
 * translated codes and of a missing database make their own dialog core.
 */
#include "fakes/FakeMessageDialog.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/xml/DUZODatabase.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// ERR_MEMORY_FULL_ERR has no entry here, which gives the case of a key without text. ERR_DISK_FULL
// has more placeholders than there are texts to fill them.
const char* const kStrings = R"(<Strings>
  <Language name="en">
    <Message name="ERR_FILE_NOT_FOUND">The file could not be found (%s).</Message>
    <Message name="ERR_GENERIC">Something went wrong (%s).</Message>
    <Message name="ERR_NOT_AN_AUDIO_FILE">This is not a sound file (error %d).</Message>
    <Message name="ERR_DISK_FULL">The disk is full %s|%s|%s|%d|%n|%p</Message>
    <Message name="QM_CANT_OPEN_PROJECT">The project could not be opened: %s [%s]</Message>
  </Language>
</Strings>
)";

class MessageDialogTest : public ::testing::Test
{
protected:
    // A failed assertion in SetUp keeps the test body from running, so no test compares messages
    // without its strings.
    void SetUp() override { ASSERT_TRUE(core.strings.LoadStringDatabase(SFileSpec(folder.Write("Data.txl", kStrings)))); }

    TempFolder folder;
    FakeDialogCore core;
};

} // namespace

TEST(KeyForErrorTest, MapsEveryCodeOfTheTable)
{
    // Codes 300 to 302 are in the table with an empty key, which differs from being absent: absent
    // codes give ERR_GENERIC, while these lead to a message made of the details alone.
    const struct { int code; const char* key; } cases[] = {
        {-2048, "ERR_NO_MOVIE_DATA_FOUND"}, {-2008, "ERR_INVALID_MEDIA"}, {-2004, "ERR_OPENING_HANDLER"},
        {-223, "ERR_INVALID_COMPRESSION_TYPE"}, {-208, "ERR_SOUND_FILE_BAD"}, {-192, "ERR_APP_RESOURCE_MISSING"},
        {-108, "ERR_MEMORY_FULL_ERR"}, {-49, "ERR_FILE_OPENED_FOR_WRITE"}, {-48, "ERR_FILE_EXISTS"},
        {-47, "ERR_FILE_BUSY"}, {-46, "ERR_VOLUME_LOCKED"}, {-45, "ERR_FILE_LOCKED"}, {-43, "ERR_FILE_NOT_FOUND"},
        {-39, "ERR_END_OF_FILE_UNEXPECTED"}, {-36, "ERR_IO_ERROR"}, {-35, "ERR_VOLUME_NOT_FOUND"},
        {-34, "ERR_DISK_FULL"}, {-20, "ERR_CANT_WRITE_TO_FILE"}, {200, "ERR_NOT_AN_AUDIO_FILE"},
        {201, "ERR_QUICKTIME_NOT_INSTALLED"}, {202, "ERR_QUICKTIME_NEEDS_UPDATING"},
        {203, "ERR_QUICKTIME_INSTALLED_INCORRECTLY"}, {204, "ERR_ACTIVEMOVIE_NOT_INSTALLED"},
        {205, "ERR_ACTIVEMOVIE_CANT_OPEN_FILE"}, {206, "ERR_ACTIVEMOVIE_CANT_SAVE"},
        {207, "ERR_ACTIVEMOVIE_CANT_COMBINE_AUDIO"}, {208, "ERR_CANT_OPEN_ONLINE_HELP"},
        {209, "ERR_CARBONLIB_TOO_OLD"}, {210, "ERR_SYSTEM_TOO_OLD"}, {300, ""}, {301, ""}, {302, ""},
        // Codes between rows and beyond the table.
        {-44, "ERR_GENERIC"}, {-42, "ERR_GENERIC"}, {-41, "ERR_GENERIC"}, {-40, "ERR_GENERIC"},
        {-38, "ERR_GENERIC"}, {-37, "ERR_GENERIC"}, {0, "ERR_GENERIC"}, {211, "ERR_GENERIC"}, {303, "ERR_GENERIC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyForError(c.code), c.key) << c.code;
}

TEST_F(MessageDialogTest, ShowErrorShowsTheCodesKeyWithTheDetailText)
{
    // The detail is the code, a blank and the four characters of the context, as in "-43 OpSq".
    // The fallback joins both texts with a blank line, and as the second is empty, "-108 SvSq"
    // ends in two line breaks. In the disk text the first %s takes the detail, the other %s and
    // the %d become empty, and %n and %p are left as they stand.
    const struct { int code; uint32_t context; const char* key; const char* detail; const char* message; } cases[] = {
        {-43, FourCC("OpSq"), "ERR_FILE_NOT_FOUND", "-43 OpSq", "The file could not be found (-43 OpSq)."},
        {-44, FourCC("SvSq"), "ERR_GENERIC", "-44 SvSq", "Something went wrong (-44 SvSq)."},
        {301, FourCC("NoHe"), "", "301 NoHe", "301 NoHe\n\n"},                       // the empty key: fallback
        {-108, FourCC("SvSq"), "ERR_MEMORY_FULL_ERR", "-108 SvSq", "-108 SvSq\n\n"},  // key without text
        {-34, FourCC("SvSq"), "ERR_DISK_FULL", "-34 SvSq", "The disk is full -34 SvSq||||%n|%p"},  // stray placeholders
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        core.shown.clear();
        EXPECT_TRUE(core.ShowError(c.code, c.context));
        ASSERT_EQ(core.shown.size(), 1u);
        EXPECT_EQ(core.shown[0].key, c.key);
        EXPECT_EQ(core.shown[0].kind, kMessageInformation);
        EXPECT_EQ(core.shown[0].text1, c.detail);
        EXPECT_EQ(core.shown[0].text2, "");
        EXPECT_EQ(core.shown[0].message, c.message);
    }
}

TEST_F(MessageDialogTest, ShowErrorTextPutsTheCodesTextIntoTheCallersMessage)
{
    // The text is filled in two steps: 200 goes into the %d of its own text, and the result
    // becomes the first text of the caller's message, with "Song.seq" as the second.
    EXPECT_TRUE(core.ShowErrorText("QM_CANT_OPEN_PROJECT", 200, "Song.seq"));
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].key, "QM_CANT_OPEN_PROJECT");
    EXPECT_EQ(core.shown[0].text1, "This is not a sound file (error 200).");
    EXPECT_EQ(core.shown[0].text2, "Song.seq");
    EXPECT_EQ(core.shown[0].message, "The project could not be opened: This is not a sound file (error 200). [Song.seq]");

    // A code text that wants a text where the code is a number still gives a message.
    core.shown.clear();
    // The code's text has a %s here, and the number is written into it without any context
    // characters, since ShowErrorText takes no context.
    EXPECT_TRUE(core.ShowErrorText("QM_CANT_OPEN_PROJECT", -43, "x"));
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].text1, "The file could not be found (-43).");
}

TEST_F(MessageDialogTest, CancelledShowsNothingOnEitherPath)
{
    // A cancel by the user is no error to report: both calls answer true without a dialog.
    EXPECT_TRUE(core.ShowError(kErrUserCancelled, FourCC("SvSq")));
    EXPECT_TRUE(core.ShowErrorText("QM_CANT_OPEN_PROJECT", kErrUserCancelled, "x"));
    EXPECT_TRUE(core.shown.empty());
}

TEST(MessageDialogTranslationTest, TranslatedCodeDecidesWhatIsShown)
{
    struct TranslatingDialog : FakeDialogCore
    {
        // Turns -2019 into a cancel and 7 into -43; other codes pass unchanged.
        int TranslateError(int code) override { return code == -2019 ? kErrUserCancelled : code == 7 ? -43 : code; }
    };
    TempFolder folder;
    TranslatingDialog dialog;
    ASSERT_TRUE(dialog.strings.LoadStringDatabase(SFileSpec(folder.Write("Data.txl", kStrings))));
    EXPECT_TRUE(dialog.ShowError(-2019, FourCC("ExpM")));
    EXPECT_TRUE(dialog.shown.empty());
    // The translated -43 selects the text, but the number put into it is the caller's 7, so the
    // user sees the code that really occurred.
    dialog.ShowErrorText("QM_CANT_OPEN_PROJECT", 7, "");
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].text1, "The file could not be found (7).");  // the code as passed in
}

TEST(MessageDialogWithoutStringsTest, EveryMessageFallsBackToItsDetails)
{
    FakeDialogCore core;
    TempFolder folder;
    EXPECT_FALSE(core.strings.LoadStringDatabase(SFileSpec(folder / "Data.txl")));  // missing: nothing shown
    EXPECT_TRUE(core.shown.empty());
    // The key has no text, so the message is the two details with a blank line between them. With
    // no answer scripted, the fake answers true.
    EXPECT_TRUE(core.ShowMessage("QM_ANYTHING", kMessageQuestion, "A", "B"));
    EXPECT_EQ(core.shown.back().message, "A\n\nB");
    // A scripted answer is handed back as the result of the next dialog.
    core.answers = {false};
    EXPECT_FALSE(core.ShowMessage("QM_ANYTHING", kMessageQuestion, "A", "B"));
}
