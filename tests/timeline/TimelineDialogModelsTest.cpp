// The small timeline dialogs without windows: the go-to answer, the fade options' check-box rules
// and stepping (with the element-edit flag and commits), and the markers dialog's rows and what OK
// writes back.
#include "TimelineFakes.h"

#include "model/SDocumentDialogs.h"
#include "timeline/SBlockPropDlgModel.h"
#include "timeline/SBlockPropertiesDlg.h"
#include "timeline/SGoToDlg.h"
#include "timeline/SMarkersDialogModel.h"

#include <gtest/gtest.h>

TEST(GoToDialogTest, OkWithoutAnEditKeepsTheTimeAndAnswersFalse)
{
    struct Case
    {
        bool ok;
        int32_t shown, entered;
        bool answer;
        int32_t time;
    };
    // The edit showed 999600 for 1000000 (whole frames): closing it untouched changes nothing.
    for (const Case& c : {Case{true, 999600, 999600, false, 1000000}, Case{true, 999600, 1323000, true, 1323000},
                          Case{false, 999600, 1323000, false, 1000000}}) {
        int32_t time = 1000000;
        EXPECT_EQ(SGoToDlgBase::Decide(c.ok, c.shown, c.entered, time), c.answer);
        EXPECT_EQ(time, c.time);
    }
}

TEST(GoToDialogTest, ADocumentWithoutWindowsAnswersFalseAndKeepsTheTime)
{
    SDocumentDialogs none;
    SGoToDlg dialog(none);
    dialog.SetPrompt("Adjust the length of the selected block:");
    dialog.time = 1000;
    EXPECT_EQ(dialog.label, "Length:");
    EXPECT_FALSE(dialog.DoModal());
    EXPECT_EQ(dialog.time, 1000);
}

namespace {

/** A sequence of three blocks of a source (A, B, C), the last without a source. */
struct FadeFixture
{
    FadeFixture()
    {
        a = AddBlock(track, source.get(), 0, 44100, 0, "A");
        b = AddBlock(track, source.get(), 44100, 44100, 44100, "B");
        c = AddBlock(track, nullptr, 88200, 44100, 0, "C");
    }
    ~FadeFixture() { BlockEditInProgress = false; }

    std::unique_ptr<SSequence> source = MakeSource(10 * 44100, "Drums");
    SSequence track;
    SElementBasic* a;
    SElementBasic* b;
    SElementBasic* c;
};

} // namespace

TEST(FadeOptionsTest, WithoutWindowsOrAnElementTheDialogAnswersFalseAndLeavesTheElement)
{
    FadeFixture f;
    SDocumentDialogs none;
    const uint32_t flags = f.b->GetFlags();
    EXPECT_FALSE(SBlockPropertiesDlg(none, f.b).DoModal());
    EXPECT_FALSE(SBlockPropertiesDlg(none, nullptr).DoModal());
    EXPECT_EQ(f.b->GetFlags(), flags);
    EXPECT_FALSE(BlockEditInProgress);
}

TEST(FadeOptionsTest, FadeOutAndSmoothFollowEachOther)
{
    FadeFixture f;
    SBlockPropDlgModel fades(f.b);
    EXPECT_TRUE(BlockEditInProgress);
    EXPECT_EQ(fades.GetCaption(), "Fade Options: B");
    fades.ClickSmooth(true);
    EXPECT_TRUE(fades.GetFadeOut());
    EXPECT_TRUE(f.b->HasBits(SElementBasic::kFadeOut | SElementBasic::kSmooth));
    fades.ClickFadeOut(false);
    EXPECT_FALSE(fades.GetSmooth());
    EXPECT_FALSE(f.b->HasBits(SElementBasic::kSmooth));
    EXPECT_FALSE(f.b->HasBits(SElementBasic::kFadeOut));
    fades.ClickFadeIn(true);
    EXPECT_TRUE(f.b->HasBits(SElementBasic::kFadeIn));
    fades.MoveFadeIn(SBlockPropDlgModel::kSliderMaximum);
    EXPECT_EQ(f.b->GetLeftFade(), 441000);
    EXPECT_EQ(SBlockPropDlgModel::FormatSeconds(fades.GetFadeInLength()), "10.0 Seconds");
    EXPECT_EQ(SBlockPropDlgModel::FormatSeconds(66150), "1.5 Seconds");

    // Without a source there is no smoothing.
    fades.Next();
    EXPECT_EQ(fades.GetElement(), f.c);
    EXPECT_FALSE(fades.CanSmooth());
    fades.ClickSmooth(true);
    EXPECT_FALSE(f.c->HasBits(SElementBasic::kSmooth));
    EXPECT_FALSE(fades.GetSmooth());
}

TEST(FadeOptionsTest, SteppingTakesEachElementUpAndTheFlagEndsWithTheDialog)
{
    FadeFixture f;
    {
        SBlockPropDlgModel fades(f.a);
        EXPECT_FALSE(fades.HasPrevious());
        EXPECT_TRUE(fades.HasNext());
        EXPECT_EQ(f.track.GetSelection(), SRange(0, 44099));
        fades.Previous();  // disabled: nothing
        EXPECT_EQ(fades.GetElement(), f.a);
        fades.MoveFadeOut(88200);
        EXPECT_TRUE(f.a->IsPending());
        fades.Next();
        EXPECT_FALSE(f.a->IsPending()) << "A's change is committed when B is taken up";
        EXPECT_EQ(f.track.GetSelection(), SRange(44100, 88199));
        EXPECT_TRUE(BlockEditInProgress);
        fades.Next();
        EXPECT_FALSE(fades.HasNext());
        fades.ClickFadeIn(true);
        fades.Close();
        EXPECT_FALSE(f.c->IsPending());
        EXPECT_TRUE(f.c->HasBits(SElementBasic::kFadeIn));
        EXPECT_FALSE(BlockEditInProgress);
    }
    {
        SBlockPropDlgModel fades(f.b);
        fades.ClickFadeIn(true);
    }  // the window closed another way: the change is still committed and the flag cleared
    EXPECT_FALSE(f.b->IsPending());
    EXPECT_FALSE(BlockEditInProgress);
}

namespace {

const std::string kVerse = "Verse";

/** A list with "Verse" at 0:30, the video's end at 0:45 and an unnamed marker at 1:00. */
struct MarkersFixture
{
    MarkersFixture()
    {
        list.SetMarker(SMarkerType::kUserMarker, 30 * 44100, &kVerse);
        list.SetMarker(SMarkerType::kVideoEnd, 45 * 44100, nullptr);
        list.SetMarker(SMarkerType::kUserMarker, 60 * 44100, nullptr);
        list.ClearModified();
    }
    /** The list as "type time name" lines. */
    std::vector<std::string> Markers()
    {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= list.GetCount(); ++i) {
            SMarkerType& e = list.SelectEntry(i);
            std::string name;
            const bool named = e.GetName(name);
            out.push_back(std::string(e.GetType() == SMarkerType::kVideoEnd ? "vidE " : "OrMk ") +
                          std::to_string(e.GetStart() / 44100) + " " + (named ? name : "-"));
        }
        return out;
    }
    SMarkers list;
};

} // namespace

TEST(MarkersDialogModelTest, RowsShowTheMarkersAndOkWithoutEditsWritesNothing)
{
    MarkersFixture f;
    SMarkersDialogModel dialog(f.list, 0);
    ASSERT_EQ(dialog.GetRows().size(), 3u);
    EXPECT_EQ(dialog.GetRows()[0].name, "Verse");
    EXPECT_TRUE(dialog.GetRows()[0].named);
    EXPECT_EQ(dialog.GetRows()[2].name, "M-" + SMarkersDialogModel::TimeText(60 * 44100));
    EXPECT_FALSE(dialog.GetRows()[2].named);
    EXPECT_FALSE(dialog.HasSelection());
    EXPECT_EQ(dialog.GetShownTime(), 0);
    ASSERT_TRUE(dialog.Accept());
    EXPECT_FALSE(f.list.IsModified());
    EXPECT_EQ(f.Markers(), (std::vector<std::string>{"OrMk 30 Verse", "vidE 45 -", "OrMk 60 -"}));
}

TEST(MarkersDialogModelTest, EditsChangeOnlyTheirMarkersAndKeepTheirKinds)
{
    MarkersFixture f;
    SMarkersDialogModel dialog(f.list, 20 * 44100);
    dialog.Select(0);
    EXPECT_EQ(dialog.GetShownName(), "Verse");
    dialog.EditTime(60 * 44100);  // a named marker keeps its name; it swaps times with the third
    dialog.Select(2);
    dialog.EditTime(30 * 44100);
    EXPECT_EQ(dialog.GetRows()[2].name, "M-" + SMarkersDialogModel::TimeText(30 * 44100));
    EXPECT_EQ(dialog.GetRows()[0].name, "Verse");
    const int32_t added = dialog.AddMarker();  // at the playhead
    EXPECT_EQ(dialog.GetSelected(), added);
    EXPECT_EQ(dialog.GetShownTime(), 20 * 44100);
    dialog.EditName("Intro");
    dialog.Select(1);
    dialog.EditName("End");
    ASSERT_TRUE(dialog.Accept());
    EXPECT_TRUE(f.list.IsModified());
    EXPECT_EQ(f.Markers(), (std::vector<std::string>{"OrMk 20 Intro", "OrMk 30 -", "vidE 45 End", "OrMk 60 Verse"}));

    // Removing a row removes only its marker; cancelling (no Accept) keeps the list.
    {
        SMarkersDialogModel second(f.list, 0);
        second.Select(1);
        second.RemoveMarker(1);
        EXPECT_FALSE(second.HasSelection());
        second.Select(0);
        second.EditName("Changed");
    }
    EXPECT_EQ(f.Markers().size(), 4u);
    SMarkersDialogModel third(f.list, 0);
    third.Select(0);  // shown: row 0; highlighted by the arrow keys: row 1
    third.RemoveMarker(1);
    EXPECT_FALSE(third.HasSelection());
    ASSERT_TRUE(third.Accept());
    EXPECT_EQ(f.Markers(), (std::vector<std::string>{"OrMk 20 Intro", "vidE 45 End", "OrMk 60 Verse"}));
}

TEST(MarkersDialogModelTest, TwoRowsAtOneTimeAreRefusedVisiblyNotDropped)
{
    MarkersFixture f;
    SMarkersDialogModel dialog(f.list, 0);
    // With the playhead at 0 both land 1 s after the current (last) marker.
    dialog.AddMarker();
    dialog.AddMarker();
    const int32_t t = 61 * 44100;
    EXPECT_EQ(dialog.GetRows()[3].time, t);
    EXPECT_EQ(dialog.GetRows()[4].time, t);
    EXPECT_EQ(dialog.GetRows()[4].name, "M-" + SMarkersDialogModel::TimeText(t));
    int32_t row = -1;
    EXPECT_EQ(dialog.Problem(&row), "Two markers are at " + SMarkersDialogModel::TimeText(t) +
                                        ". Change the time of one of them.");
    EXPECT_EQ(row, 4);
    EXPECT_FALSE(dialog.Accept());
    EXPECT_EQ(f.list.GetCount(), 3);
    dialog.Select(4);
    dialog.EditTime(0);
    EXPECT_NE(dialog.Problem(), "");
    dialog.EditTime(62 * 44100);
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(f.Markers(), (std::vector<std::string>{"OrMk 30 Verse", "vidE 45 -", "OrMk 60 -", "OrMk 61 -", "OrMk 62 -"}));

    // An empty list adds its first marker one second in.
    SMarkers empty;
    SMarkersDialogModel first(empty, -1);
    first.AddMarker();
    EXPECT_EQ(first.GetRows()[0].time, 44100);
}
