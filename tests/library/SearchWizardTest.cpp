// The search wizard's rules over the hand-made catalogue: the catalogue's search settings kept for
// the run, the type page's choices, the list fills and their preselections going back and forth, and
// the summary's Finish with and without a document.
#include "CatalogueFixture.h"

#include "foundation/SPrefsCore.h"
#include "library/SLibraryFormats.h"
#include "library/SCorvioSheetModel.h"
#include "WizardTarget.h"

#include <functional>

using namespace catalogue_test;

namespace {

std::vector<std::string> Labels(const std::vector<SNodeData>& nodes)
{
    std::vector<std::string> labels;
    for (const SNodeData& node : nodes)
        labels.push_back(node.label);
    return labels;
}

std::vector<std::string> Names(const std::vector<SCueInfo>& cues)
{
    std::vector<std::string> names;
    for (const SCueInfo& cue : cues)
        names.push_back(cue.GetName());
    return names;
}

} // namespace

class SearchWizardTest : public CatalogueTest
{
protected:
    /** Walks to the selection page: music in scope 4, the style and keyword of those labels. */
    void WalkToCues(SCorvioSheetModel& wizard, const std::string& style, const std::string& keyword)
    {
        wizard.ScopeNext(false, false);
        wizard.ActivateStylePage();
        ASSERT_TRUE(wizard.StyleNext(Row(Labels(wizard.GetStyles()), style)));
        wizard.ActivateKeywordPage();
        ASSERT_TRUE(wizard.KeywordNext(Row(wizard.GetKeywordRows(), keyword)));
        wizard.ActivateCuePage();
    }
    static int Row(const std::vector<std::string>& rows, const std::string& text)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == text)
                return static_cast<int>(i);
        }
        return -1;
    }

    SPrefsApp prefs;
    RecordingWizardTarget target;
};

TEST_F(SearchWizardTest, TheCatalogueSearchSettingsAreTheWizardsOnlyForItsRun)
{
    db->SetQueryScope(7);
    db->SetQueryType(3);
    db->SetBrowseMode(12);
    {
        SCorvioSheetModel wizard(*db, prefs);
        EXPECT_EQ(db->GetQueryScope(), 4);
        EXPECT_EQ(db->GetQueryType(), 1);
        EXPECT_EQ(db->GetBrowseMode(), 4);
        wizard.ScopeNext(true, true);
        EXPECT_EQ(db->GetQueryScope(), 5);
        EXPECT_EQ(db->GetQueryType(), 2);
        EXPECT_FALSE(wizard.GetCue().IsValid());  // cancelled before a cue was chosen
    }
    EXPECT_EQ(db->GetQueryScope(), 7);
    EXPECT_EQ(db->GetQueryType(), 3);
    EXPECT_EQ(db->GetBrowseMode(), 12);
    // The type page's choices stay in the preferences for the next run.
    EXPECT_TRUE(prefs.ApB1);
    EXPECT_TRUE(prefs.ApB2);
    SCorvioSheetModel next(*db, prefs);
    EXPECT_TRUE(next.GetEffectsChosen());
    EXPECT_TRUE(next.GetSearchAllChosen());
}

TEST_F(SearchWizardTest, StylesAreFilledAgainOnlyWhenTheTypeOrScopeChanged)
{
    SCorvioSheetModel wizard(*db, prefs);
    wizard.ScopeNext(false, false);
    EXPECT_TRUE(wizard.ActivateStylePage());
    EXPECT_EQ(Join(Labels(wizard.GetStyles())), "Action, Ambient");
    EXPECT_EQ(wizard.GetStyleSelection(), 0) << "nothing chosen yet: the first style is offered";
    EXPECT_FALSE(wizard.StyleNext(-1));  // Next without a row stays
    ASSERT_TRUE(wizard.StyleNext(1));
    // Back to the type page and forward without a change: the list and its selection stay.
    wizard.ScopeNext(false, false);
    EXPECT_FALSE(wizard.ActivateStylePage());
    EXPECT_EQ(wizard.GetStyleSelection(), 1);
    // Sound effects: the styles of the effects.
    wizard.ScopeNext(true, false);
    EXPECT_TRUE(wizard.ActivateStylePage());
    EXPECT_EQ(Join(Labels(wizard.GetStyles())), "Explosion");
    EXPECT_EQ(wizard.GetStyleSelection(), 0) << "the chosen style is not listed: the first is offered";
}

TEST_F(SearchWizardTest, KeywordPreselection)
{
    SCorvioSheetModel wizard(*db, prefs);
    // A style with exactly one keyword: the "All" row with the count 1.
    wizard.ScopeNext(true, false);
    wizard.ActivateStylePage();
    ASSERT_TRUE(wizard.StyleNext(0));
    wizard.ActivateKeywordPage();
    EXPECT_EQ(Join(wizard.GetKeywordRows()), "All - 1 Keyword(s), Loud");
    EXPECT_EQ(wizard.GetKeywordSelection(), 0);

    // Several keywords and none chosen: nothing preselected.
    wizard.ScopeNext(false, false);
    wizard.ActivateStylePage();
    ASSERT_TRUE(wizard.StyleNext(1));  // Ambient
    wizard.ActivateKeywordPage();
    EXPECT_EQ(Join(wizard.GetKeywordRows()), "All - 3 Keyword(s), Calm, Dark, Morning");
    EXPECT_EQ(wizard.GetKeywordSelection(), -1);
    EXPECT_FALSE(wizard.KeywordNext(-1));
    // A keyword chosen before is selected again.
    ASSERT_TRUE(wizard.KeywordNext(2));
    wizard.ActivateKeywordPage();
    EXPECT_EQ(wizard.GetKeywordSelection(), 2);
    EXPECT_EQ(wizard.GetKeywordLabel(), "Dark");
    // "All" chosen before: row 0; the keyword node is the style node, and the summary says "All".
    ASSERT_TRUE(wizard.KeywordNext(0));
    EXPECT_TRUE(wizard.GetKeywordNode() == wizard.GetStyleNode());
    EXPECT_EQ(wizard.GetKeywordLabel(), "All");
    EXPECT_EQ(wizard.GetStyleLabel(), "Ambient");
    wizard.ActivateKeywordPage();
    EXPECT_EQ(wizard.GetKeywordSelection(), 0);
}

TEST_F(SearchWizardTest, CuesSortedWithoutCaseAndTheEarlierCueSelectedAgain)
{
    Open(R"(<Libraries><Library name="L" LibID="L" status="44k">
      <Cue UID="1" name="beta" type="Music"><Format name="44k" location="CD"/><Style>S</Style><Keywords><Keyword>K</Keyword></Keywords></Cue>
      <Cue UID="2" name="Alpha" type="Music"><Format name="44k" location="CD"/><Style>S</Style><Keywords><Keyword>K</Keyword><Keyword>J</Keyword></Keywords></Cue>
      <Cue UID="3" name="Gamma" type="Music"><Format name="44k" location="CD"/><Style>S</Style><Keywords><Keyword>J</Keyword></Keywords></Cue>
    </Library></Libraries>)");
    SCorvioSheetModel wizard(*db, prefs);
    WalkToCues(wizard, "S", "All - 2 Keyword(s)");
    EXPECT_EQ(Join(Names(wizard.GetCues())), "Alpha, beta, Gamma");
    EXPECT_EQ(wizard.GetCueSelection(), 0);
    ASSERT_TRUE(wizard.CueNext(1));
    EXPECT_EQ(wizard.GetCue().GetName(), "beta");

    // Back to the keywords, another keyword: the earlier cue is not among the rows, so row 0.
    ASSERT_TRUE(wizard.KeywordNext(1));  // J
    wizard.ActivateCuePage();
    EXPECT_EQ(Join(Names(wizard.GetCues())), "Alpha, Gamma");
    EXPECT_EQ(wizard.GetCueSelection(), 0);
    ASSERT_TRUE(wizard.CueNext(1));
    // Back again to "All": Gamma is among the rows and selected.
    ASSERT_TRUE(wizard.KeywordNext(0));
    wizard.ActivateCuePage();
    EXPECT_EQ(wizard.GetCueSelection(), 2);
    EXPECT_FALSE(wizard.CueNext(-1));
}

TEST_F(SearchWizardTest, ShownCueDetailsAndAMissingLocalFileLocatedOnItsDisc)
{
    bool online = true;
    SCorvioSheetModel wizard(*db, prefs, [&](const SLibraryInfo&) { return online; });
    WalkToCues(wizard, "Ambient", "Calm");
    ASSERT_EQ(Join(Names(wizard.GetCues())), "Dawn, Drift");
    const SCorvioSheetModel::SCueDetails dawn = wizard.ShowCue(0);
    EXPECT_EQ(dawn.libraryName, "Alpha");
    EXPECT_EQ(dawn.notes, "use for the intro");
    EXPECT_EQ(dawn.description, "Soft piano at first light");
    // Dawn's local file is not on disk: its library is online, so the disc is mounted.
    EXPECT_EQ(Cue("Alpha", "Dawn").GetLocationType(kFormat44k), kLocationCDMount);
    online = false;
    wizard.ShowCue(1);
    EXPECT_EQ(Cue("Beta", "Drift").GetLocationType(kFormat48k), kLocationCD);
    EXPECT_TRUE(wizard.ShowCue(5).libraryName.empty());
    EXPECT_EQ(wizard.GetCueSelection(), -1);
}

TEST_F(SearchWizardTest, FinishWithAndWithoutDocument)
{
    struct Case
    {
        const char* name;
        bool document, insert, opens;
        bool finished;
        const char* opened;
    };
    const Case cases[] = {
        {"document, insert", true, true, true, true, "Chase insert 100+200"},
        {"document, box off", true, false, true, true, "Chase open"},
        {"no document: only opened", false, true, true, true, "Chase open"},
        {"opening fails: stays", true, true, false, false, "Chase insert 100+200"},
        {"opening fails without document: stays", false, false, false, false, "Chase open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target = RecordingWizardTarget();
        target.document = c.document;
        target.opens = c.opens;
        SCorvioSheetModel wizard(*db, prefs);
        wizard.SetTarget(&target);
        WalkToCues(wizard, "Action", "Fast");
        ASSERT_TRUE(wizard.CueNext(0));
        // Chase on Alpha's disc is neither on disk nor playable: the Local one of Beta is taken.
        EXPECT_EQ(wizard.GetCue().GetLibraryName(), "Beta");
        EXPECT_EQ(wizard.ShowsInsertControls(), c.document);
        int32_t start = 0, length = 0;
        wizard.GetInsertRange(start, length);
        EXPECT_EQ(start, c.document ? 44100 : 0);
        EXPECT_EQ(wizard.Finish(c.insert, 100, 200), c.finished);
        EXPECT_EQ(Join(target.opened), c.opened);
    }
}

TEST_F(SearchWizardTest, FinishWithACueThatIsNotPlayableStays)
{
    SCorvioSheetModel wizard(*db, prefs);
    wizard.SetTarget(&target);
    WalkToCues(wizard, "Action", "Fast");
    ASSERT_TRUE(wizard.CueNext(0));
    // The local copy goes away meanwhile (formats of another installed format are not usable).
    Cue("Beta", "Chase").SetLocationType(kFormat48k, kLocationNone);
    db->FindLibraryByLibID("L1")->SetInstalledFormat(kFormat22k);
    EXPECT_FALSE(wizard.ShowsInsertControls());
    EXPECT_FALSE(wizard.Finish(true, 0, 0));
    EXPECT_TRUE(target.opened.empty());
}

TEST_F(SearchWizardTest, LibrariesChangedFillsTheListsAgain)
{
    SCorvioSheetModel wizard(*db, prefs);
    WalkToCues(wizard, "Ambient", "Dark");
    EXPECT_EQ(Join(Names(wizard.GetCues())), "Echo");
    Cue("Alpha", "Dawn").SetKeywords({"Calm", "Dark"});
    wizard.OnLibrariesChanged();
    EXPECT_EQ(Join(Names(wizard.GetCues())), "Dawn, Echo");
    EXPECT_EQ(wizard.GetCueSelection(), 0);
}
