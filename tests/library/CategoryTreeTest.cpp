/*
 * Checks the two-level category tree, the XPath queries behind it, the browse menus that choose
 * its mode, and the tempo texts. The database holds the browse mode, query type and scope, so a
 * test sets these before asking for nodes or choices. GetChildNodes starts from a null parent; a
 * node it returns is passed back as the parent of the next level, until cues are reached.
 * GetBrowseChoices walks its menus in the same way, from a null parent down through query type,
 * scope and first category.
 */
#include "CatalogueFixture.h"

using namespace catalogue_test;

namespace {

class CategoryTreeTest : public CatalogueTest
{
protected:
    // The labels are joined in list order, so comparing with the expected text also checks the
    // sorting and that nothing is listed twice.
    std::string Labels(const std::vector<SNodeData>& nodes)
    {
        std::vector<std::string> labels;
        for (const SNodeData& node : nodes)
            labels.push_back(node.label);
        return Join(labels);
    }
    std::string Cues(const std::vector<SNodeData>& nodes)
    {
        std::vector<SCueInfo> cues;
        for (const SNodeData& node : nodes) {
            // A wrong kind is reported but does not stop the loop, so the node still shows up in
            // the text compared by the caller.
            EXPECT_EQ(node.kind, kNodeCue);
            cues.push_back(node.cue);
        }
        return Describe(cues);
    }
    /** The node of that label in the list. */
    static SNodeData Pick(const std::vector<SNodeData>& nodes, const std::string& label)
    {
        for (const SNodeData& node : nodes) {
            if (node.label == label)
                return node;
        }
        // The failure is recorded without ending the test. The caller goes on with a default node,
        // so later mismatches in the same row may just follow from this one.
        ADD_FAILURE() << "no node " << label;
        return {};
    }
};

} // namespace

TEST_F(CategoryTreeTest, EveryBrowseModeListsItsTwoLevelsAndTheirCues)
{
    // Music in scope 4: Dawn, Chase (U1, folded to Beta's), Plain, Drift, Echo.
    const struct {
        // Traced for mode 4: the styles are Action and Ambient; Ambient holds the keywords Calm,
        // Dark and Morning; Calm then narrows its three cues to Dawn and Drift. Folding works on
        // the result of each query: in mode 2 Action gives Chase@Beta, but under Alpha only that
        // library's copy matches, so Chase@Alpha appears. Plain is in no row, though it is among
        // the top-level cues.
        int32_t mode;
        const char* first;      // first-level values
        const char* pick;       // one of them
        const char* second;     // the second-level values under it
        const char* cuesOfPick; // the cues of the first-level node
        const char* pick2;      // one second-level value
        const char* cuesOfPair; // the cues of that second-level node
    } rows[] = {
        {1, "Action, Ambient", "Ambient", "Calm, Moderate Activity, Energetic", "Dawn@Alpha, Drift@Beta, Echo@Beta", "Energetic", "Echo@Beta"},
        {2, "Action, Ambient", "Action", "Alpha, Beta", "Chase@Beta", "Alpha", "Chase@Alpha"},
        {3, "Action, Ambient", "Ambient", "Piano, Strings", "Dawn@Alpha, Drift@Beta, Echo@Beta", "Strings", "Dawn@Alpha, Drift@Beta"},
        {4, "Action, Ambient", "Ambient", "Calm, Dark, Morning", "Dawn@Alpha, Drift@Beta, Echo@Beta", "Calm", "Dawn@Alpha, Drift@Beta"},
        {5, "Calm, Moderate Activity, Energetic, Very Intense", "Very Intense", "Action", "Chase@Beta", "Action", "Chase@Beta"},
        {6, "Calm, Moderate Activity, Energetic, Very Intense", "Very Intense", "Alpha, Beta", "Chase@Beta", "Alpha", "Chase@Alpha"},
        {7, "Calm, Moderate Activity, Energetic, Very Intense", "Very Intense", "Brass, Drums", "Chase@Beta", "Brass", "Chase@Beta"},
        {8, "Calm, Moderate Activity, Energetic, Very Intense", "Calm", "Calm, Morning", "Dawn@Alpha", "Morning", "Dawn@Alpha"},
        {9, "Alpha, Beta", "Beta", "Action, Ambient", "Chase@Beta, Drift@Beta, Echo@Beta", "Ambient", "Drift@Beta, Echo@Beta"},
        {10, "Alpha, Beta", "Beta", "Moderate Activity, Energetic, Very Intense", "Chase@Beta, Drift@Beta, Echo@Beta", "Energetic", "Echo@Beta"},
        {11, "Alpha, Beta", "Alpha", "Drums, Piano, Strings", "Dawn@Alpha, Chase@Alpha", "Piano", "Dawn@Alpha"},
        {12, "Alpha, Beta", "Alpha", "Calm, Dark, Fast, Morning", "Dawn@Alpha, Chase@Alpha", "Fast", "Chase@Alpha"},
        {13, "Brass, Drums, Piano, Strings", "Piano", "Ambient", "Dawn@Alpha, Echo@Beta", "Ambient", "Dawn@Alpha, Echo@Beta"},
        {14, "Brass, Drums, Piano, Strings", "Drums", "Very Intense", "Chase@Beta", "Very Intense", "Chase@Beta"},
        {15, "Brass, Drums, Piano, Strings", "Strings", "Alpha, Beta", "Dawn@Alpha, Drift@Beta", "Beta", "Drift@Beta"},
        {16, "Brass, Drums, Piano, Strings", "Drums", "Brass, Drums", "Chase@Beta", "Brass", "Chase@Beta"},
        {17, "Brass, Drums, Piano, Strings", "Strings", "Calm, Morning", "Dawn@Alpha, Drift@Beta", "Calm", "Dawn@Alpha, Drift@Beta"},
        {18, "Calm, Dark, Fast, Morning", "Dark", "Fast", "Chase@Beta, Echo@Beta", "Fast", "Chase@Beta"},
        {19, "Calm, Dark, Fast, Morning", "Calm", "Ambient", "Dawn@Alpha, Drift@Beta", "Ambient", "Dawn@Alpha, Drift@Beta"},
        {20, "Calm, Dark, Fast, Morning", "Dark", "Energetic, Very Intense", "Chase@Beta, Echo@Beta", "Energetic", "Echo@Beta"},
        {21, "Calm, Dark, Fast, Morning", "Calm", "Alpha, Beta", "Dawn@Alpha, Drift@Beta", "Beta", "Drift@Beta"},
        {22, "Calm, Dark, Fast, Morning", "Morning", "Piano, Strings", "Dawn@Alpha", "Piano", "Dawn@Alpha"},
    };
    std::vector<SNodeData> top, second, cues;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        db->SetBrowseMode(row.mode);
        db->GetChildNodes(nullptr, top, false);
        EXPECT_EQ(Labels(top), row.first);
        const SNodeData first = Pick(top, row.pick);
        EXPECT_EQ(first.value, "");
        db->GetChildNodes(&first, second, false);
        EXPECT_EQ(Labels(second), row.second);
        db->GetChildNodes(&first, cues, true);
        EXPECT_EQ(Cues(cues), row.cuesOfPick);
        const SNodeData pair = Pick(second, row.pick2);
        // The second-level node keeps its own name in label and the first-level name in value, so
        // it carries both conditions by itself and needs no link to its parent.
        EXPECT_EQ(pair.value, row.pick);
        // A second-level node gives its cues whether cues are asked for or not.
        for (bool wanted : {false, true}) {
            const int count = db->GetChildNodes(&pair, cues, wanted);
            EXPECT_EQ(count, static_cast<int>(cues.size()));
            EXPECT_EQ(Cues(cues), row.cuesOfPair);
            // Cue nodes carry the second-level name in value. The empty check keeps cues[0] from
            // being read when the list has no entries.
            EXPECT_EQ(cues.empty() ? std::string() : cues[0].value, cues.empty() ? "" : row.pick2);
        }
    }
}

TEST_F(CategoryTreeTest, TheQueriesBehindTheNodes)
{
    // The outer brackets make the scope a single term, so a category condition can be joined to it
    // with "and". The queries are compared as exact text, down to the missing space before "and".
    const std::string scope = "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or "
                              "Format[@location = \"CD\"])and @type = \"Music\")";
    db->SetBrowseMode(4);
    EXPECT_EQ(db->GetChildNodesQuery(nullptr, false), "/Libraries/Library/Cue[" + scope + "]/Style");
    EXPECT_EQ(db->GetChildNodesQuery(nullptr, true), "/Libraries/Library/Cue[" + scope + "]");
    SNodeData style;
    style.Set(kNodeStyle, "R&B \"new\"", "", SCueInfo());
    // The label contains double quotes, so the literal is put in single quotes. The ampersand
    // stays as it is because this is XPath text and not XML.
    EXPECT_EQ(db->GetChildNodesQuery(&style, false),
              "/Libraries/Library/Cue[" + scope + " and Style = 'R&B \"new\"']/Keywords/Keyword");
    db->SetBrowseMode(9);
    // The cue condition is nested inside the library step, so a library is listed only if it has
    // at least one cue in scope with a Style.
    EXPECT_EQ(db->GetChildNodesQuery(nullptr, false), "/Libraries/Library[Cue[" + scope + " and Style]]");
    SNodeData keyword;
    keyword.Set(kNodeKeywordUnderCategory, "Fast", "Dark", SCueInfo());
    db->SetBrowseMode(18);
    // The value Dark is the first level and the label Fast the second. Both must occur in the same
    // Keywords element, and the query selects cues even though they were not asked for.
    EXPECT_EQ(db->GetChildNodesQuery(&keyword, false),
              "/Libraries/Library/Cue[" + scope + " and Keywords[Keyword = \"Dark\" and Keyword = \"Fast\"]]");
    db->SetQueryScope(0);
    EXPECT_EQ(db->GetChildNodesQuery(nullptr, false), "");
}

TEST_F(CategoryTreeTest, TopCuesOddKindsAndScopeTwo)
{
    std::vector<SNodeData> nodes;
    EXPECT_EQ(db->GetChildNodes(nullptr, nodes, true), 5);
    // Plain is listed here because the query for top-level cues sets no condition on Style. Chase
    // appears once, as Beta's copy.
    EXPECT_EQ(Cues(nodes), "Chase@Beta, Dawn@Alpha, Plain@Gamma, Drift@Beta, Echo@Beta");

    db->SetBrowseMode(4);
    SNodeData stray;
    stray.Set(kNodeLibrary, "Alpha", "", SCueInfo());
    EXPECT_EQ(db->GetChildNodes(&stray, nodes, true), 0);  // a kind the mode does not have
    // Modes run from 1 to 22, so 23 lies just past the end and gives no nodes.
    db->SetBrowseMode(23);
    EXPECT_EQ(db->GetChildNodes(nullptr, nodes, false), 0);

    // Scope 2 becomes 3 for good: cues located Local or CDMount (Echo is on a mounted CD).
    db->SetQueryScope(kScopeLocal);
    db->SetBrowseMode(4);
    EXPECT_EQ(db->GetChildNodes(nullptr, nodes, true), 5);
    EXPECT_EQ(Cues(nodes), "Chase@Beta, Dawn@Alpha, Plain@Gamma, Drift@Beta, Echo@Beta");
    EXPECT_EQ(db->GetQueryScope(), kScopeLocalMounted);
}

TEST_F(CategoryTreeTest, BrowseMenusOfEachLevel)
{
    std::vector<SNodeInfo> choices;
    EXPECT_EQ(db->GetBrowseChoices(nullptr, choices), 3);
    EXPECT_EQ(choices[2].label, "My Sound Files");
    EXPECT_EQ(choices[2].value, kQueryTypeUserFile);

    SNodeInfo parent;
    // The parent's level decides which menu comes next, and its value decides what that menu
    // offers; here a query type leads to its scopes.
    parent.Set(kLevelQueryType, "", kQueryTypeMusic, true);
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 5);
    EXPECT_EQ(choices[0].value, kScopeAvailable);
    parent.value = kQueryTypeUserFile;
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 4);
    parent.value = 9;
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 0);

    // First categories of music: 22 entries, 5 offered, every mode once.
    parent.Set(kLevelScope, "", kScopeLocalOrCD, true);
    // The modes form five groups by first category: 1 to 4, 5 to 8, 9 to 12, 13 to 17 and 18 to
    // 22, which makes 4 + 4 + 4 + 5 + 5 = 22.
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 22);
    std::set<int32_t> modes;
    int offered = 0;
    for (const SNodeInfo& choice : choices) {
        modes.insert(choice.value);
        offered += choice.offered;
        EXPECT_EQ(choice.level, kLevelFirstCategory);
        EXPECT_FALSE(choice.label.empty());
    }
    // A set drops duplicates, so 22 distinct values from 22 entries mean that no mode occurs
    // twice.
    EXPECT_EQ(modes.size(), 22u);
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(choices[8].label, "Library");

    // Second categories share the first category; sound effects and user files have fewer.
    parent.Set(kLevelFirstCategory, "", 13, true);
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 5);
    // Parent mode 13 opens the group 13 to 17, so the fifth choice is 17.
    EXPECT_EQ(choices[4].value, 17);
    db->SetQueryType(kQueryTypeSFX);
    // The menus also depend on the query type set in the database. Mode 13 has no second
    // categories for sound effects, while mode 9 below has one.
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 0);
    parent.value = 9;
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 1);
    EXPECT_EQ(choices[0].label, "Effect Type");
    parent.level = kLevelScope;
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 3);
    db->SetQueryType(kQueryTypeUserFile);
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 1);
    EXPECT_EQ(choices[0].value, 18);
    db->SetQueryType(7);
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 0);
    parent.level = 5;
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 0);
}

TEST_F(CategoryTreeTest, HiddenAllScopeAndCDWording)
{
    // 11 is the length of "<Libraries>", so the root tag is swapped for itself plus the extra
    // element. If the tag were not found, replace would throw std::out_of_range.
    Open(std::string(kCatalogue).replace(std::string(kCatalogue).find("<Libraries>"), 11,
                                         "<Libraries><HideCorvioAllScope>True</HideCorvioAllScope>"),
         SCatalogueSwitches{false, true});
    std::vector<SNodeInfo> choices;
    SNodeInfo parent;
    parent.Set(kLevelQueryType, "", kQueryTypeMusic, true);
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 4);
    EXPECT_EQ(choices[0].value, kScopeLocalMounted);
    parent.value = kQueryTypeUserFile;
    EXPECT_EQ(db->GetBrowseChoices(&parent, choices), 4);
    EXPECT_EQ(choices[0].value, kScopeAvailable);  // user files still start with all

    parent.Set(kLevelScope, "", kScopeLocalOrCD, true);
    db->GetBrowseChoices(&parent, choices);
    // The first-category entries lie in mode order, so mode 9 is at index 8. These four modes
    // start with the library, whose label now reads CD.
    for (int32_t mode = 9; mode <= 12; ++mode)
        EXPECT_EQ(choices[static_cast<size_t>(mode - 1)].label, "CD");
    parent.Set(kLevelFirstCategory, "", 5, true);
    db->GetBrowseChoices(&parent, choices);
    // Below mode 5 the second entry is mode 6, which lists libraries as its second level, so the
    // CD wording must reach this menu too.
    EXPECT_EQ(choices[1].label, "CD");
}

TEST(NodeDataTest, EqualityIgnoresTheCue)
{
    SNodeData a, b;
    a.Set(kNodeCue, "Dawn", "Ambient", SCueInfo());
    b = a;
    EXPECT_TRUE(a == b);
    // The comparison is case-sensitive: "ambient" differs from "Ambient". The kind is changed
    // separately below, with the texts equal again.
    b.value = "ambient";
    EXPECT_FALSE(a == b);
    b = a;
    b.kind = kNodeStyle;
    EXPECT_FALSE(a == b);
}

TEST(TempoTextTest, BandsAndTheSafeFormatter)
{
    TempFolder folder;
    // TempoToText is given just the number, so the strings must be loaded into this core before
    // the first call, and the core must live until the last.
    FakeDialogCore core;
    core.strings.LoadStringDatabase(SFileSpec(folder.Write("Data.txl", R"(<Strings><Language name="en">
      <Message name="MF_TEMPO_NOSPECIFIC">none %d</Message>
      <Message name="MF_TEMPO_VERY_SLOW">very slow %d</Message>
      <Message name="MF_TEMPO_SLOW">slow %s %s %n</Message>
      <Message name="MF_TEMPO_MEDIUM">medium %d</Message>
      <Message name="MF_TEMPO_FAST">fast %5.1f%%</Message>
      <Message name="MF_TEMPO_VERYFAST">very fast %d</Message>
    </Language></Strings>)")));
    // The rows sit on the band edges: up to 1 gives the "none" text, 2 to 19 gives empty text, 20
    // to 50 is very slow, 51 is already slow, and 125 and 126 part medium from fast.
    const struct { int32_t tempo; const char* text; } rows[] = {
        {-3, "none -3"}, {0, "none 0"}, {1, "none 1"}, {2, ""}, {19, ""}, {20, "very slow 20"}, {50, "very slow 50"},
        {51, "slow 51  %n"},  // a text with more or other placeholders is still filled safely
        {125, "medium 125"}, {126, "fast 126.0%"}, {231, "very fast 231"},
    };
    // For 51 the first %s takes the number, the second has nothing left and becomes empty, and %n
    // stays as plain text; printf would instead expect a pointer to write through. For 126, %5.1f
    // turns the whole number into 126.0 and %% into one percent sign.
    for (const auto& row : rows)
        EXPECT_EQ(TempoToText(row.tempo), row.text) << row.tempo;
}
