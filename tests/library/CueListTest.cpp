// The cue list's rows: pictures by where a cue lies, sorting by each column without regard to case
// with ties by name, header clicks that keep the selected cue, and the column widths.
#include "CatalogueFixture.h"
#include "library/GeneratedCatalogue.h"

#include "library/SCueList.h"

#include <numeric>
#include <tuple>

using namespace catalogue_test;

namespace {

// The beta library comes first and its cues are out of name order, so document order matches none
// of the sorts tested. Bravo's type is split by a CDATA section yet must read as "Full", and it
// has no intensity. Foxtrot's intensity has a leading blank and must still count as 700.
const char* const kListCatalogue = R"(<Libraries>
  <Library name="beta" LibID="B" status="44k">
    <Cue name="delta" UID="1"><Format name="44k" location="Local"/><GroupType>Loop</GroupType><Intensity>500</Intensity></Cue>
    <Cue name="Alpha" UID="2"><Format name="44k" location="CDMount"/><GroupType>full</GroupType><Intensity>500</Intensity></Cue>
    <Cue name="Écho" UID="3"><Format name="44k" location="CD"/><GroupType>Full</GroupType><Intensity>100</Intensity></Cue>
  </Library>
  <Library name="Alpha" LibID="A" status="22k">
    <Cue name="charlie" UID="4"><Format name="44k" location="CD"/><GroupType>Sting</GroupType><Intensity>900</Intensity></Cue>
    <Cue name="Bravo" UID="5"><Format name="Streaming" location="Internet"/><GroupType>F<![CDATA[ull]]></GroupType></Cue>
    <Cue name="Foxtrot" UID="6"><Format name="44k" location="None"/><GroupType>Full</GroupType><Intensity> 700</Intensity></Cue>
  </Library>
</Libraries>)";

/** The rows the column must sort into, worked out from records read afresh: folded keys, ties by
    folded name, equal keys in vector order. */
std::vector<int> ExpectedOrder(const std::vector<SCueInfo>& cues, int column, bool ascending)
{
    // Only the field of the tested column varies. The other leading field is the same for all
    // cues, so comparison falls through to the folded name. For the title column both leading
    // fields are constant and the name alone decides.
    std::vector<std::tuple<std::string, int32_t, std::string>> keys;
    for (const SCueInfo& cue : cues)
        keys.emplace_back(column == kCueColumnLibrary ? FoldForSort(cue.GetLibraryName())
                          : column == kCueColumnType  ? FoldForSort(cue.GetGroupType())
                                                      : std::string(),
                          column == kCueColumnIntensity ? cue.GetIntensity() : 0, FoldForSort(cue.GetName()));
    std::vector<int> order(cues.size());
    std::iota(order.begin(), order.end(), 0);
    // Descending swaps the operands instead of reversing the finished order, so cues with equal
    // keys keep vector order both ways: twins at 11 and 12 come out as 11, 12 whether the sort
    // goes up or down.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return ascending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
    });
    return order;
}

class CueListTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        Open(kListCatalogue);
        db->QueryCues(kCueQueryAll, {}, cues);
        // The list gets the vector's address. Tests later change the vector in place and call only
        // Refresh, so it must stay alive and in place while the list uses it.
        list.SetCues(&cues);
    }
    std::string Column(int column) const
    {
        std::string text;
        for (int row = 0; row < list.GetRowCount(); ++row)
            text += (row ? "," : "") + list.GetText(row, column);
        return text;
    }
    std::vector<SCueInfo> cues;
    SCueList list;
};

} // namespace

TEST_F(CueListTest, EachRowShowsWhereItsCueCanBeHad)
{
    // Local 1, mounted disc 2 (on disk), absent disc of the installed format 3 (playable),
    // internet 5 (available), absent disc of a format not installed and nowhere 6.
    const std::map<std::string, int> expected = {{"delta", 1}, {"Alpha", 2}, {"Écho", 3}, {"charlie", 6},
                                                 {"Bravo", 5}, {"Foxtrot", 6}};
    ASSERT_EQ(list.GetRowCount(), 6);
    // Pictures are looked up by title, so this check doesn't depend on row order. charlie and Écho
    // both lie on an absent CD in 44k; they differ because charlie's library has status 22k.
    for (int row = 0; row < list.GetRowCount(); ++row)
        EXPECT_EQ(list.GetImage(row), expected.at(list.GetText(row, kCueColumnTitle))) << list.GetText(row, 0);
    // Rows run from 0 to 5, so 6 is the first one past the end and has no picture.
    EXPECT_EQ(list.GetImage(6), 0);
    EXPECT_EQ(list.GetCueAt(-1), nullptr);
    EXPECT_EQ(list.GetText(0, kCueColumnIntensity), IntensityToName(500));
}

TEST_F(CueListTest, SortsEveryColumnBothWaysWithoutRegardToCaseAndTiesByName)
{
    const struct
    {
        int column;
        std::string ascending;  // titles in row order
    } cases[] = {
        {kCueColumnTitle, "Alpha,Bravo,charlie,delta,Écho,Foxtrot"},
        {kCueColumnLibrary, "Bravo,charlie,Foxtrot,Alpha,delta,Écho"},
        {kCueColumnType, "Alpha,Bravo,Écho,Foxtrot,delta,charlie"},
        {kCueColumnIntensity, "Bravo,Écho,Alpha,delta,Foxtrot,charlie"},
    };
    for (const auto& c : cases) {
        list.ClickHeader(c.column, -1);
        // Clicking the column already sorted by flips its direction, while a new column starts
        // ascending. The list starts on titles ascending, so the first click there turns it to
        // descending and a second is needed.
        if (!list.IsAscending())
            list.ClickHeader(c.column, -1);
        EXPECT_EQ(Column(kCueColumnTitle), c.ascending) << c.column;
        list.ClickHeader(c.column, -1);
        EXPECT_FALSE(list.IsAscending());
        std::string reversed;
        // Reading from the bottom row up must give the ascending text again. That holds exactly
        // because no two cues here share a name, so no keys are fully equal.
        for (int row = list.GetRowCount() - 1; row >= 0; --row)
            reversed += list.GetText(row, kCueColumnTitle) + (row ? "," : "");
        EXPECT_EQ(reversed, c.ascending) << c.column << " descending";
    }
}

TEST_F(CueListTest, HeaderClicksKeepTheSelectedCueAndLookupsFindRows)
{
    // The sort column is counted from one and its sign gives the direction: 1 is titles ascending,
    // -1 titles descending, 4 intensity ascending. Counting from zero would leave the first column
    // without a sign.
    EXPECT_EQ(list.GetSortColumn(), 1);
    const int delta = list.FindRowByName("delta");
    ASSERT_EQ(delta, 3);
    // ClickHeader takes the selected row and returns the row where the same cue lies after
    // sorting. Of six rows, row 3 ascending becomes 5 - 3 = 2.
    EXPECT_EQ(list.ClickHeader(kCueColumnTitle, delta), 2);  // descending: delta is third
    EXPECT_EQ(list.GetSortColumn(), -1);
    EXPECT_EQ(list.GetText(2, kCueColumnTitle), "delta");
    EXPECT_EQ(list.ClickHeader(kCueColumnIntensity, -1), -1);  // no selection stays none
    EXPECT_EQ(list.GetSortColumn(), 4);

    EXPECT_EQ(list.FindRowByName("DELTA"), -1);  // exact names only
    EXPECT_EQ(list.GetText(list.FindRowOfCue(Cue("Alpha", "charlie")), kCueColumnLibrary), "Alpha");
    EXPECT_EQ(list.FindRowOfCue(SCueInfo()), -1);
    EXPECT_EQ(list.RowOfIndex(99), -1);

    // A vector refilled to the same size is sorted afresh; an empty one lists nothing.
    list.ClickHeader(kCueColumnTitle, -1);
    // Reversing changes neither the vector's address nor its size, so the rows come out right only
    // if Refresh rebuilds the order instead of reusing the old indexes.
    std::reverse(cues.begin(), cues.end());
    list.Refresh();
    EXPECT_EQ(Column(kCueColumnTitle), "Alpha,Bravo,charlie,delta,Écho,Foxtrot");
    cues.clear();
    list.Refresh();
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.ClickHeader(kCueColumnType, 0), -1);
}

TEST_F(CueListTest, ASortAfterTheCatalogueChangedReadsTheNewValues)
{
    list.ClickHeader(kCueColumnType, -1);
    ASSERT_EQ(list.GetText(5, kCueColumnTitle), "charlie");  // "Sting" last
    // These writes go through cues looked up separately, not through the vector's elements. The
    // list must still pick them up: "Action" sorts before "Full", and 42 puts delta between Bravo,
    // without a number, and Écho at 100.
    ASSERT_TRUE(Cue("Alpha", "charlie").SetString("Action", "GroupType"));
    ASSERT_TRUE(Cue("beta", "delta").SetString("42", "Intensity"));
    list.Refresh();
    EXPECT_EQ(list.GetText(0, kCueColumnTitle), "charlie");
    list.ClickHeader(kCueColumnIntensity, -1);
    EXPECT_EQ(Column(kCueColumnTitle), "Bravo,delta,Écho,Alpha,Foxtrot,charlie");

    // Cues outside the catalogue's library list are read from their records.
    Open(R"(<Libraries><Extra><Cue name="b"><GroupType>Z</GroupType></Cue><Cue name="a"><GroupType>Y</GroupType></Cue></Extra></Libraries>)");
    std::vector<SCueInfo> loose;
    for (const char* name : {"b", "a"})
        loose.emplace_back(db.get(), db->SelectSingleNode(std::string("/Libraries/Extra/Cue[@name=\"") + name + "\"]"));
    SCueList other;
    // The column is chosen before there are cues and must still apply once they arrive. Type Y
    // sorts before Z, so "a", second in the vector, takes row 0.
    other.SetSortColumn(kCueColumnType + 1);
    other.SetCues(&loose);
    EXPECT_EQ(other.GetText(0, kCueColumnTitle), "a");
}

TEST_F(CueListTest, SortsAGeneratedCatalogueAsItsRecordsSayAfterEveryKindOfWrite)
{
    Open(MakeCatalogue(12, 25));
    auto query = [&] {
        db->QueryCues(kCueQueryAll, {}, cues);
        list.SetCues(&cues);
    };
    // Rows are compared as vector indexes, so cues must hold the same cues in the same order as a
    // fresh query. After a step that adds or removes cues, call query() first. A failed ASSERT in
    // here leaves only the lambda, and the test goes on.
    auto check = [&](const std::string& when) {
        std::vector<SCueInfo> truth;  // every value read from the document now
        db->QueryCues(kCueQueryAll, {}, truth);
        ASSERT_EQ(truth.size(), cues.size()) << when;
        for (int column = 0; column < kCueColumnCount; ++column) {
            for (int sign : {1, -1}) {
                list.SetSortColumn(sign * (column + 1));
                list.Refresh();
                std::vector<int> rows;
                for (int row = 0; row < list.GetRowCount(); ++row)
                    rows.push_back(list.IndexAtRow(row));
                EXPECT_EQ(rows, ExpectedOrder(truth, column, sign > 0)) << when << ", column " << column << (sign > 0 ? " up" : " down");
            }
        }
    };
    query();
    // The steps below index the vector directly, up to cues[60], so it must be large enough.
    ASSERT_GT(cues.size(), 200u);
    check("fresh");

    // Within cues: names in other cases and with accents, equal names, types, numbers that are odd
    // or no numbers, a favourite.
    ASSERT_TRUE(cues[3].SetAttribute("name", "ÉCLAT"));
    ASSERT_TRUE(cues[7].SetAttribute("name", "eclat"));
    ASSERT_TRUE(cues[11].SetAttribute("name", cues[12].GetName()));
    const char* const types[] = {"Sting", "loop", "LOOP", "Ärger", "", "full "};
    for (size_t i = 0; i < std::size(types); ++i)
        ASSERT_TRUE(cues[20 + i].SetString(types[i], "GroupType"));
    // What the odd texts count as isn't fixed here. The expected order uses GetIntensity too, so
    // the list only has to agree with the records.
    const char* const intensities[] = {" -5", "abc", "99999999999", "+7x", "500"};
    for (size_t i = 0; i < std::size(intensities); ++i)
        ASSERT_TRUE(cues[30 + i].SetString(intensities[i], "Intensity"));
    ASSERT_TRUE(cues[5].SetFavorite(true, true));
    // Checked before query(), so the new values must show through the cue objects the list already
    // had.
    check("after writes within cues");
    query();
    check("fresh records after writes within cues");

    // Within libraries: a cue added and one removed, a library renamed.
    xercesc::DOMNode* library = db->SelectSingleNode("/Libraries/Library[@name = \"Library 004\"]");
    ASSERT_TRUE(library);
    xercesc::DOMElement* added = db->AddElementWithAttribute("Cue", "name", "Aardvark", library);
    ASSERT_TRUE(added);
    DUZOBase(db.get(), db->AddElementWithAttribute("Format", "name", "44k", added)).SetAttribute("location", "Local");
    db->AddTextElement("GroupType", "Aaa", added);
    db->AddTextElement("Intensity", "1", added);
    // From here cues[60] stands for a removed node, and the vector lacks the added cue, so query()
    // must run before the next check.
    ASSERT_TRUE(db->RemoveNode(cues[60].GetNode()));
    ASSERT_TRUE(DUZOBase(db.get(), library).SetAttribute("name", "aaa library"));
    query();
    check("after cues added and removed and a library renamed");

    // The list of libraries: one added, one removed.
    ASSERT_TRUE(db->AddElementWithAttribute("Library", "name", "Zeta", db->GetDocument()->getDocumentElement()));
    ASSERT_TRUE(cues[0].SetAttribute("name", "zzz"));
    check("after a library was added");
    ASSERT_TRUE(db->RemoveNode(db->SelectSingleNode("/Libraries/Library[@name = \"Library 007\"]")));
    query();
    check("after a library was removed");
}

TEST(CueListColumns, TitlesAndSharesOfTheWidth)
{
    EXPECT_EQ(SCueList::ColumnTitle(kCueColumnLibrary, false), "Library");
    EXPECT_EQ(SCueList::ColumnTitle(kCueColumnLibrary, true), "CD");
    EXPECT_EQ(SCueList::ColumnWidths(504, 0), (std::vector<int>{165, 135, 100, 100}));
    // The second argument is taken off the width first: 520 - 16 = 504, the same room as above.
    // When nothing is left, as with 2 - 16, the widths stop at 0 instead of going negative.
    EXPECT_EQ(SCueList::ColumnWidths(520, 16), (std::vector<int>{165, 135, 100, 100}));
    EXPECT_EQ(SCueList::ColumnWidths(2, 16), (std::vector<int>{0, 0, 0, 0}));
    // One letter may fold to two, as Æ and ß do. The multiplication sign lies among the accented
    // letters in Latin-1 but is no letter, so it must stay as it is.
    EXPECT_EQ(FoldForSort("ÉCHO Zed Æsir ß ×"), "echo zed aesir ss ×");
}
