// The more-info sheet's rules (notes written once when changed, credits with the library's as
// fallback, the agreement) and the preview player's states over a recording window.
#include "FinderFixture.h"

#include "foundation/STextFormat.h"
#include "library/SMoreInfo.h"

using namespace finder_test;

namespace {

using Credits = SMoreInfo::Credits;

class MoreInfoTest : public FinderTest
{
};

using CuePreviewPlayerTest = FinderTest;

} // namespace

TEST_F(MoreInfoTest, CreditsAndAgreementFallBackToTheLibrary)
{
    SMoreInfo dawn(*Cue("Alpha", "Dawn"));
    EXPECT_EQ(dawn.Caption(), "Additional \"Dawn\" Properties");
    EXPECT_EQ(dawn.Company(), "Alpha Music");
    EXPECT_EQ(dawn.Composers(), (Credits{{"Ann \"Keys\" O'Hara", "Guild"}, {"Bo", "Union"}}));
    EXPECT_EQ(dawn.Publishers(), (Credits{{"Alpha Publishing", "Society"}}));
    EXPECT_EQ(dawn.Agreement(), "Alpha terms");

    // A cue with composers of its own shows only them; its own agreement wins.
    SMoreInfo drift(*Cue("Beta", "Drift"));
    EXPECT_EQ(drift.Composers(), (Credits{{"Cy", "Own"}}));
    EXPECT_TRUE(drift.Publishers().empty());
    EXPECT_EQ(drift.Company(), "");
    EXPECT_EQ(drift.Agreement(), "Drift terms");
    // A caption placeholder in the name is text.
    ASSERT_TRUE(Cue("Beta", "Echo")->SetAttribute("name", "100% %s"));
    EXPECT_EQ(SMoreInfo(*Cue("Beta", "100% %s")).Caption(), "Additional \"100% %s\" Properties");
}

TEST_F(MoreInfoTest, NotesAreWrittenOnceWhenChangedAndStayAfterTheSheetCloses)
{
    manager->MarkSaved();
    {
        SMoreInfo sheet(*Cue("Alpha", "Dawn"));
        EXPECT_EQ(sheet.ActivateNotes(), "use for the intro");
        EXPECT_FALSE(sheet.LeaveNotes("use for the intro"));
        EXPECT_FALSE(manager->IsModified());

        EXPECT_TRUE(sheet.LeaveNotes("use for the outro"));
        EXPECT_FALSE(sheet.LeaveNotes("use for the outro"));  // the loaded text took the new value
    }
    // The sheet is gone (closed either way): the notes stay, mirrored into the user data.
    EXPECT_EQ(Cue("Alpha", "Dawn")->GetUserNotes(), "use for the outro");
    EXPECT_EQ(userData->FindCue("Alpha", "Dawn")->GetUserNotes(), "use for the outro");
    SMoreInfo again(*Cue("Alpha", "Dawn"));
    EXPECT_EQ(again.ActivateNotes(), "use for the outro");
}

TEST_F(CuePreviewPlayerTest, ASecondCueReleasesTheFirstAndAFailureHidesThePlayerUntilTheNextGoodCue)
{
    std::string message;
    EXPECT_TRUE(preview.Play(*Cue("Alpha", "Dawn"), message));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"SetMovie none", "SetMovie", "Raise"}));
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Shown);
    SMovieEdit* first = window.shown;
    ASSERT_TRUE(first);

    // The transport: play, toggle to stopped, play again.
    EXPECT_TRUE(preview.PlayFromCurrent());
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Playing);
    EXPECT_FALSE(preview.TogglePlay());
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Shown);
    EXPECT_TRUE(preview.TogglePlay());

    // The next cue: the window lets go of the first movie before the second is opened.
    window.calls.clear();
    EXPECT_TRUE(preview.Play(*Cue("Beta", "Drift"), message));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"SetMovie none", "SetMovie", "Raise"}));
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Shown);

    // No preview: hidden, the text given, the transport ignored.
    window.calls.clear();
    EXPECT_FALSE(preview.Play(*Cue("Beta", "Echo"), message));
    EXPECT_EQ(message, FormatText(GetMessageText("PREVIEW_NEEDS_CD"), {"Beta"}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"SetMovie none", "Hide", "SetMovie none"}));
    EXPECT_EQ(window.shown, nullptr);
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Hidden);
    EXPECT_FALSE(preview.TogglePlay());
    EXPECT_FALSE(preview.PlayFromCurrent());

    // A good cue shows the player again; Stop releases the movie out of the window.
    EXPECT_TRUE(preview.Play(*Cue("Alpha", "Dawn"), message));
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Shown);
    preview.Stop();
    EXPECT_EQ(window.shown, nullptr);
    EXPECT_EQ(preview.GetMovie(), nullptr);
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Hidden);
}

TEST_F(CuePreviewPlayerTest, WithoutAWindowEveryRequestIsIgnored)
{
    SCuePreview alone(locations, prefs, nullptr, nullptr, &internet);
    std::string message;
    EXPECT_TRUE(alone.Play(*Cue("Alpha", "Dawn"), message));
    EXPECT_FALSE(alone.HasWindow());
    EXPECT_EQ(alone.GetState(), SCuePreview::State::Hidden);
    EXPECT_FALSE(alone.TogglePlay());
    alone.Hide();
    alone.Service();
}
