// The music finder without its window: browse levels written back into the catalogue, the typing
// pause of the search on a fake clock, the details of a cue, pick and browse mode Open, library
// messages, favourites and copying a cue from its disc.
#include "FinderFixture.h"

#include "fakes/FakeClockService.h"
#include "foundation/STextFormat.h"
#include "library/SCatalogueQueries.h"

using namespace finder_test;

namespace {

class MusicFinderTest : public FinderTest
{
protected:
    void Make(SMusicFinderDlgBase options = {}, const char* initialName = nullptr)
    {
        if (initialName) {
            initial = *Cue("Beta", initialName);
            options.cue = &initial;
        }
        finder = std::make_unique<SMusicFinderModel>(*manager, &preview, &target, options);
        finder->SetChangeCallback([this](unsigned parts) { changes.push_back(parts); });
        finder->Start();
        changes.clear();
    }

    /** The names of the listed cues in row order. */
    std::string Rows() const
    {
        std::string text;
        for (int row = 0; row < finder->List().GetRowCount(); ++row)
            text += (row ? ", " : "") + finder->List().GetText(row, kCueColumnTitle);
        return text;
    }
    template <class Rows>
    static std::string Texts(const Rows& rows)
    {
        std::string text;
        for (const auto& row : rows)
            text += (text.empty() ? "" : ", ") + row.text;
        return text;
    }
    void ClickCue(const std::string& name) { finder->ClickCueRow(finder->List().FindRowByName(name)); }
    static SNodeInfo Choice(const std::vector<SNodeInfo>& choices, const std::string& label)
    {
        for (const SNodeInfo& choice : choices)
            if (choice.label == label)
                return choice;
        ADD_FAILURE() << label;
        return {};
    }

    RecordingFinderTarget target;
    SCueInfo initial;
    std::unique_ptr<SMusicFinderModel> finder;
    std::vector<unsigned> changes;
};

} // namespace

TEST_F(MusicFinderTest, OpensOnTheCatalogueSettingsAndBrowsesDownTheCategories)
{
    manager->SetQueryScope(kScopeLocalOrCD);
    Make();
    EXPECT_EQ(finder->QueryTypeNode().label, "Music");
    EXPECT_EQ(finder->ScopeNode().value, kScopeLocalOrCD);
    EXPECT_EQ(finder->SearchLabel(), "Search On Disk and Inserted CDs");
    EXPECT_EQ(finder->FirstCategoryNode().label, "Style");
    EXPECT_EQ(Texts(finder->FirstRows()), "All (3 Style(s)), Action, Ambient, Rock");
    EXPECT_TRUE(finder->SecondRows().empty());
    EXPECT_EQ(Rows(), "Chase, Dawn, Drift, Echo, Gone");
    EXPECT_EQ(finder->StatusText(), "Cues: 5");
    EXPECT_FALSE(finder->Details().shown);

    // A style, then a value of the second category under it.
    finder->ClickFirstRow(2);
    EXPECT_EQ(Rows(), "Dawn, Drift");
    ASSERT_FALSE(finder->SecondRows().empty());
    EXPECT_EQ(finder->SecondRows()[0].text, FormatText("All (%d %s(s))", {int(finder->SecondRows().size()) - 1, finder->SecondCategoryNode().label}));
    for (size_t row = 1; row < finder->SecondRows().size(); ++row) {
        if (finder->SecondRows()[row].text == "Rain")
            finder->ClickSecondRow(int(row));
    }
    EXPECT_EQ(Rows(), "Drift");
    // The second list's "All" row shows the first row's node again.
    finder->ClickSecondRow(0);
    EXPECT_EQ(Rows(), "Dawn, Drift");

    // Another scope: read into the catalogue; the lists start again.
    finder->ClickScopeRow(finder->SelectedScopeRow() - 1);
    EXPECT_EQ(manager->GetQueryScope(), kScopeLocalMounted);
    EXPECT_EQ(Rows(), "Chase, Dawn, Drift, Gone");
    EXPECT_EQ(finder->SelectedFirstRow(), 0);
    EXPECT_TRUE(finder->SecondRows().empty());

    // Sound effects: the type goes into the catalogue, with the first category's browse mode.
    finder->ChooseQueryType(Choice(finder->QueryTypeChoices(), "Sound Effects"));
    EXPECT_EQ(manager->GetQueryType(), kQueryTypeSFX);
    EXPECT_EQ(manager->GetBrowseMode(), finder->FirstCategoryChoices().front().value);
    EXPECT_EQ(Rows(), "Boom");
}

TEST_F(MusicFinderTest, ChoosingTheCheckedItemChangesNothingAndTheSecondCategoryIsKeptByLabel)
{
    Make();
    finder->ClickFirstRow(1);
    changes.clear();
    finder->ChooseQueryType(finder->QueryTypeNode());
    finder->ChooseFirstCategory(finder->FirstCategoryNode());
    finder->ChooseSecondCategory(finder->SecondCategoryNode());
    finder->ChooseFirstCategory(SNodeInfo());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(finder->SelectedFirstRow(), 1);

    // A first category whose second choices hold the current second label keeps it.
    const std::string second = finder->SecondCategoryNode().label;
    for (const SNodeInfo& first : finder->FirstCategoryChoices()) {
        if (first.label == finder->FirstCategoryNode().label)
            continue;
        std::vector<SNodeInfo> seconds;
        manager->GetBrowseChoices(&first, seconds);
        const bool holds = std::any_of(seconds.begin(), seconds.end(), [&](const SNodeInfo& s) { return s.label == second; });
        finder->ChooseFirstCategory(first);
        EXPECT_EQ(finder->FirstCategoryNode().label, first.label);
        if (holds) {
            EXPECT_EQ(finder->SecondCategoryNode().label, second) << first.label;
            EXPECT_EQ(manager->GetBrowseMode(), finder->SecondCategoryNode().value);
        } else {
            EXPECT_EQ(manager->GetBrowseMode(), first.value) << first.label;
        }
        EXPECT_EQ(finder->SecondButtonHasArrow(), finder->SecondCategoryChoices().size() > 1);
        EXPECT_EQ(finder->SelectedFirstRow(), 0);
        EXPECT_EQ(finder->StatusText(), "Cues: 5");
    }
}

TEST_F(MusicFinderTest, TypingSearchesOncePausedAndEnterOrClearingSearchesAtOnce)
{
    FakeClockService clock;
    StFakeClock installed(clock);
    Make();
    finder->ClickFirstRow(1);

    finder->EditSearchText("c");
    clock.now = 300;
    finder->EditSearchText("calm");
    EXPECT_EQ(finder->MillisecondsToSearch(), 575);
    clock.now = 874;
    EXPECT_FALSE(finder->Poll());
    EXPECT_EQ(Rows(), "Chase");
    clock.now = 875;
    EXPECT_TRUE(finder->Poll());
    EXPECT_EQ(Rows(), "Dawn, Drift");
    EXPECT_EQ(finder->LastSearchText(), "calm");
    EXPECT_EQ(finder->SelectedFirstRow(), 0);
    EXPECT_EQ(finder->CurrentNode().kind, kNodeNone);
    clock.now = 5000;
    EXPECT_FALSE(finder->Poll());
    EXPECT_EQ(finder->MillisecondsToSearch(), -1);

    // Two words find only cues holding both; Enter searches before the pause and nothing follows.
    finder->EditSearchText("calm rain");
    finder->PressEnter();
    EXPECT_EQ(Rows(), "Drift");
    clock.now = 6000;
    EXPECT_FALSE(finder->Poll());

    // A quote mark is a letter to look for.
    finder->EditSearchText("\"slow\"");
    finder->PressEnter();
    EXPECT_EQ(Rows(), "Drift");
    finder->EditSearchText("zebra");
    finder->PressEnter();
    EXPECT_EQ(Rows(), "");

    // Clearing searches with the empty text at the next timer step: every cue of the scope.
    finder->ClearSearch();
    EXPECT_EQ(finder->SearchText(), "");
    EXPECT_TRUE(finder->Poll());
    EXPECT_EQ(Rows(), "Chase, Dawn, Drift, Echo, Gone");

    // A browse click drops a pending search.
    finder->EditSearchText("rock");
    finder->ClickFirstRow(1);
    clock.now = 10000;
    EXPECT_FALSE(finder->Poll());
    EXPECT_EQ(Rows(), "Chase");
}

TEST_F(MusicFinderTest, SearchWordsAreTrimmedAndCutAtEveryBlank)
{
    const struct
    {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {""}},
        {"   ", {""}},
        {" calm ", {"calm"}},
        {"calm rain", {"calm", "rain"}},
        {"calm  rain", {"calm", "", "rain"}},
        {"\tcalm\t", {"calm"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SMusicFinderModel::SplitWords(c.text), c.words) << "[" << c.text << "]";
}

TEST_F(MusicFinderTest, DetailsShowTheCueAndItsPreviewOnlyWhenAnotherCueIsChosen)
{
    Make();
    ClickCue("Dawn");
    const SCueDetails& d = finder->Details();
    EXPECT_TRUE(d.shown);
    EXPECT_EQ(d.group, "Dawn");
    EXPECT_EQ(d.library, "Alpha");
    EXPECT_EQ(d.format, "44k");
    EXPECT_EQ(d.location, LocationToText(kLocationLocal));
    EXPECT_EQ(d.type, "Full");
    EXPECT_EQ(d.tempo, TempoToText(60));
    EXPECT_EQ(d.instruments, "Piano, Strings");
    EXPECT_EQ(d.notes, "use for the intro");
    EXPECT_EQ(d.description, "use for the intro\n\nSoft piano at first light");
    EXPECT_TRUE(d.favorite);
    EXPECT_TRUE(d.openEnabled);
    EXPECT_EQ(d.action, 0);
    EXPECT_FALSE(d.previewFailed);
    EXPECT_EQ(d.playingFrom, LocationToText(kLocationLocal));
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Shown);

    // Clicking the selected cue again neither reads it again nor restarts its preview.
    const size_t calls = window.calls.size();
    ClickCue("Dawn");
    EXPECT_EQ(window.calls.size(), calls);

    // A tempo of no number shows its text; a cue on the mounted disc can be copied to disk.
    ClickCue("Chase");
    EXPECT_EQ(finder->Details().tempo, "Varies");
    EXPECT_EQ(finder->Details().action, 1);
    EXPECT_EQ(finder->Details().actionText, "Copy to Disk");

    // A local file that was deleted: on the library's disc, absent or mounted.
    ClickCue("Gone");
    EXPECT_EQ(finder->Details().location, LocationToText(kLocationCD));
    EXPECT_TRUE(finder->Details().previewFailed);
    EXPECT_EQ(finder->Details().previewMessage, FormatText(GetMessageText("PREVIEW_NEEDS_CD"), {"Alpha"}));
    EXPECT_EQ(preview.GetState(), SCuePreview::State::Hidden);
    EXPECT_EQ(LocationOf("Alpha", "Gone", kFormat44k), kLocationCD);
    ASSERT_TRUE(manager->SetLibraryOnline(Disc("alpha2", "ALPHA_CD"), *Library("A1")));
    ASSERT_TRUE(manager->FindCue("Alpha", "Gone")->SetLocationType(kFormat44k, kLocationLocal));
    ClickCue("Dawn");
    ClickCue("Gone");
    EXPECT_EQ(finder->Details().location, LocationToText(kLocationCDMount));

    // A click on no row clears the details and hides the player.
    finder->ClickCueRow(-1);
    EXPECT_FALSE(finder->Details().shown);
    EXPECT_EQ(finder->SelectedCue(), nullptr);
    EXPECT_EQ(window.calls.back(), "SetMovie none");
}

TEST_F(MusicFinderTest, UpDownAndHeaderClicksKeepTheSelectedCue)
{
    Make();
    ClickCue("Drift");
    finder->MoveCueSelection(+1);
    EXPECT_EQ(finder->SelectedCue()->GetName(), "Echo");
    finder->ClickHeader(kCueColumnTitle);  // now descending
    EXPECT_EQ(Rows(), "Gone, Echo, Drift, Dawn, Chase");
    EXPECT_EQ(finder->SelectedRow(), 1);
    EXPECT_EQ(finder->SelectedCue()->GetName(), "Echo");
    finder->MoveCueSelection(-1);
    EXPECT_EQ(finder->SelectedCue()->GetName(), "Gone");
    finder->MoveCueSelection(-1);  // no row above: nothing
    EXPECT_EQ(finder->SelectedCue()->GetName(), "Gone");
}

TEST_F(MusicFinderTest, FavouritesAndCopyToDiskReachTheCatalogue)
{
    Make();
    ClickCue("Dawn");
    finder->SetFavorite(false);
    EXPECT_EQ(Cue("Alpha", "Dawn")->GetAttribute("favorite"), "No");
    const std::unique_ptr<SCueInfo> mirrored = userData->FindCue("Alpha", "Dawn");
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->GetAttribute("favorite"), "No");

    ClickCue("Chase");
    ASSERT_EQ(finder->Details().action, 1);
    finder->RunAction();
    EXPECT_EQ(LocationOf("Alpha", "Chase", kFormat44k), kLocationLocal);
    EXPECT_TRUE(Exists(Location(kLocUserSoundFiles) + "chase.ovs"));
    EXPECT_EQ(finder->Details().action, 0);
    EXPECT_EQ(finder->Details().location, LocationToText(kLocationLocal));
    EXPECT_EQ(finder->SelectedCue()->GetName(), "Chase");
}

TEST_F(MusicFinderTest, OpenAddsOrInsertsInBrowseModeAndSelectClosesInPickMode)
{
    Make();
    EXPECT_TRUE(finder->ShowsAddAt());
    EXPECT_EQ(finder->InsertStart(), 44100);
    EXPECT_FALSE(finder->Open());  // nothing selected
    EXPECT_TRUE(target.opened.empty());

    ClickCue("Dawn");
    SMusicFinderModel::AddAtMemory() = true;
    EXPECT_FALSE(finder->Open());
    EXPECT_EQ(target.opened, std::vector<std::string>{"Dawn at 44100+1323000"});
    EXPECT_EQ(finder->InsertStart(), 44100 + 1323000);
    EXPECT_EQ(target.delivered, 1);

    // A failed opening leaves the fields; without add-at the cue only becomes a source.
    target.succeed = false;
    EXPECT_FALSE(finder->Open());
    EXPECT_EQ(finder->InsertStart(), 44100 + 1323000);
    EXPECT_EQ(target.delivered, 1);
    target.succeed = true;
    finder->SetAddAt(false);
    EXPECT_FALSE(SMusicFinderModel::AddAtMemory());
    EXPECT_FALSE(finder->Open());
    EXPECT_EQ(target.opened.back(), "Dawn");
    EXPECT_EQ(finder->ResultCue().GetName(), "Dawn");
    EXPECT_FALSE(finder->Selected());
    SMusicFinderModel::AddAtMemory() = true;

    // Pick mode: no add-at; Select closes with the cue, which the document then opens.
    Make({.pickMode = true, .mayAdd = false}, "Drift");
    EXPECT_FALSE(finder->ShowsAddAt());
    ASSERT_NE(finder->SelectedCue(), nullptr);
    EXPECT_EQ(finder->SelectedCue()->GetName(), "Drift");
    const size_t opened = target.opened.size();
    EXPECT_TRUE(finder->Open());
    EXPECT_TRUE(finder->Selected());
    EXPECT_EQ(finder->ResultCue().GetName(), "Drift");
    EXPECT_EQ(target.opened.size(), opened);
}

TEST_F(MusicFinderTest, LibraryMessagesReadTheListsAgainAndKeepTheSelectedCue)
{
    Make();
    ClickCue("Echo");
    // Beta's disc arrives: 10020 reaches the finder, Echo is now on the mounted disc.
    ASSERT_TRUE(manager->SetLibraryOnline(Disc("beta", "BETA_CD"), *Library("B1")));
    ASSERT_NE(finder->SelectedCue(), nullptr);
    EXPECT_EQ(finder->SelectedCue()->GetName(), "Echo");
    EXPECT_EQ(finder->Details().location, LocationToText(kLocationCDMount));
    EXPECT_FALSE(changes.empty());

    // A cue no longer listed: no selection.
    ClickCue("Echo");
    finder->ClickScopeRow(finder->SelectedScopeRow() - 1);  // on disk and mounted only
    ClickCue("Echo");
    ASSERT_NE(finder->SelectedCue(), nullptr);
    manager->SetLibraryOffline(Location(kLocUserSoundFiles));  // nothing online there: no message
    EXPECT_NE(finder->SelectedCue(), nullptr);
}

TEST_F(MusicFinderTest, NotesChangedByTheMoreInfoSheetShowEvenWhenItWasNotClosedWithOK)
{
    Make();
    ClickCue("Drift");
    EXPECT_EQ(finder->Details().description, "Rain's \"slow\" drift");
    const size_t calls = window.calls.size();
    finder->MoreInfoClosed(false);  // nothing changed: nothing read, the preview goes on
    EXPECT_EQ(window.calls.size(), calls);
    ASSERT_TRUE(Cue("Beta", "Drift")->SetUserNotes("for the rain scene"));
    finder->MoreInfoClosed(false);
    EXPECT_EQ(finder->Details().description, "for the rain scene\n\nRain's \"slow\" drift");
}
