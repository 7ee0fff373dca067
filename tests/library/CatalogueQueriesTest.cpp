/*
 * Checks how the library database turns query kinds, scopes and category filters into XPath texts,
 * and which cues, libraries and values those texts then select. The tests run on the fixture's
 * catalogue or on a small one passed to Open, which replaces the database and with it the scope
 * and type set so far. One group compares the built texts character by character; the others run
 * the queries and compare names in their expected order. The last tests write to second databases,
 * which get mirror records or imported copies.
 */
#include "CatalogueFixture.h"
#include "fakes/FakeVolumeTable.h"
#include "library/SCopyNames.h"
#include "library/SLibraryFormats.h"

using namespace catalogue_test;

namespace {

class CatalogueQueriesTest : public CatalogueTest
{
protected:
    // Runs a query and gives its cues as one "name@library" text, so a single comparison covers
    // selection, order and duplicates. It also checks that the returned count agrees with the
    // filled vector. Scope and type come from what the test last set on db.
    std::string Query(int32_t kind, const std::vector<std::string>& arguments = {})
    {
        std::vector<SCueInfo> cues;
        const int count = db->QueryCues(kind, arguments, cues);
        EXPECT_EQ(count, static_cast<int>(cues.size()));
        return Describe(cues);
    }
};

// The predicate of scope 4 with the music type. Tests that set neither expect it, so a newly
// opened database must start with these two. The missing blank before "and" belongs to the
// expected text, since the comparison is exact.
const std::string kScope4Music =
    "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or Format[@location = \"CD\"])and @type = \"Music\")";

} // namespace

TEST_F(CatalogueQueriesTest, ScopePredicatesAreTheTemplatesTexts)
{
    // Types 1, 2 and 3 add a clause for Music, SFX and UserFile. Type 0 and the unknown type 4 add
    // none, so their rows for scope 4 are the same.
    const struct { int32_t scope; int32_t type; const char* predicate; } rows[] = {
        {1, 1, "((Format[@location != \"None\" and @location != \"Internet\"] or @active=\"Yes\" )and @type = \"Music\")"},
        {2, 2, "((Format[@location = \"Local\"])and @type = \"SFX\")"},
        {3, 3, "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"])and @type = \"UserFile\")"},
        {4, 1, "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or Format[@location = \"CD\"])and @type = \"Music\")"},
        {4, 0, "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or Format[@location = \"CD\"]))"},
        {4, 4, "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or Format[@location = \"CD\"]))"},
        {5, 1, "(Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or Format[@location = \"CD\"] or "
               "(Format[@location = \"Internet\"] and @active=\"Yes\" )) and @type = \"Music\""},
        {6, 1, "(Format[@location = \"Internet\"] and @active=\"Yes\" and @type = \"Music\")"},
        {7, 1, "(@favorite = \"Yes\"and @type = \"Music\")"},
        {8, 0, "(UserNotes[ string-length(.) != 0 ])"},
        {9, 1, "(Format[@location = \"None\"]and @type = \"Music\")"},
    };
    for (const auto& row : rows) {
        db->SetQueryScope(row.scope);
        db->SetQueryType(row.type);
        // The input holds the placeholder twice and only the first is replaced. Text inserted
        // ahead of the real placeholder could therefore take the scope predicate in its place.
        EXPECT_EQ(db->ExpandQueryScope("a[|QueryScope|]b|QueryScope|"), std::string("a[") + row.predicate + "]b|QueryScope|")
            << row.scope << "/" << row.type;
    }
    // Scopes run from 1 to 9. Outside them a template with the placeholder becomes an empty text,
    // which selects nothing, while a text without the placeholder passes unchanged.
    for (int32_t scope : {0, 10}) {
        db->SetQueryScope(scope);
        EXPECT_EQ(db->ExpandQueryScope("a[|QueryScope|]"), "");
        EXPECT_EQ(db->ExpandQueryScope("no placeholder"), "no placeholder");
    }
}

TEST_F(CatalogueQueriesTest, CueQueryTextsAreTheTemplatesTexts)
{
    const std::string l = "/Libraries/Library";
    // Kinds 0, 2, 3, 5, 8 and 25 leave the scope out and look at the whole catalogue; the other
    // kinds with a text include it. Band names become number ranges: "Intense" gives 800 to 899,
    // and the unknown "Nonsense" gives 0 to 1. Words of kind 7 are put in capitals, and translate
    // does the same to the element text they are compared with. An unknown kind or a missing
    // argument gives an empty text.
    const struct { int32_t kind; std::vector<std::string> arguments; std::string text; } rows[] = {
        {0, {}, l + "/Cue"},
        {1, {}, l + "/Cue[" + kScope4Music + "]"},
        {2, {"U1"}, l + "/Cue[@UID=\"U1\"]"},
        {3, {}, l + "/Cue[ Format[ @location = \"CDMount\" ] ]"},
        {5, {}, l + "/Cue[@favorite=\"Yes\"]"},
        {6, {}, l + "/Cue[" + kScope4Music + " and @favorite=\"Yes\"]"},
        {7, {"soft", "Light"}, l + "/Cue[" + kScope4Music +
             " and *[contains(translate(.,\"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"),\"SOFT\")] and "
             "*[contains(translate(.,\"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"),\"LIGHT\")]]"},
        {8, {"Dawn"}, l + "/Cue[@name=\"Dawn\"]"},
        {9, {"Calm", "Dark"}, l + "/Cue[" + kScope4Music + " and Keywords[Keyword = \"Calm\" and Keyword = \"Dark\"]]"},
        {10, {"Jazz"}, l + "/Cue[" + kScope4Music + " and Style = \"Jazz\"]"},
        {11, {"Calm"}, l + "/Cue[" + kScope4Music + " and Intensity >= 1 and Intensity <= 399]"},
        {12, {"Beta"}, "//Library[@name=\"Beta\"]/Cue[" + kScope4Music + "]"},
        {13, {"Piano"}, l + "/Cue[" + kScope4Music + " and Instruments[Instrument = \"Piano\"]]"},
        {14, {"Piano", "Drums"}, l + "/Cue[" + kScope4Music + " and Instruments[Instrument = \"Piano\" and Instrument = \"Drums\"]]"},
        {15, {"Jazz", "Intense"}, l + "/Cue[" + kScope4Music + " and Style = \"Jazz\" and (Intensity >= 800 and Intensity <= 899)]"},
        {16, {"Jazz", "Piano"}, l + "/Cue[" + kScope4Music + " and Style = \"Jazz\" and Instruments[Instrument = \"Piano\"]]"},
        {17, {"Jazz", "Dark"}, l + "/Cue[" + kScope4Music + " and Style = \"Jazz\" and Keywords[Keyword = \"Dark\"]]"},
        {18, {"Beta", "Jazz"}, l + "[@name=\"Beta\"]/Cue[" + kScope4Music + " and Style = \"Jazz\"]"},
        {19, {"Beta", "Nonsense"}, l + "[@name=\"Beta\"]/Cue[" + kScope4Music + " and (Intensity >= 0 and Intensity <= 1)]"},
        {20, {"Beta", "Piano"}, l + "[@name=\"Beta\"]/Cue[" + kScope4Music + " and Instruments[Instrument = \"Piano\"]]"},
        {21, {"Beta", "Dark"}, l + "[@name=\"Beta\"]/Cue[" + kScope4Music + " and Keywords[Keyword = \"Dark\"]]"},
        {22, {"Piano", "Energetic"}, l + "/Cue[" + kScope4Music + " and Instruments[Instrument = \"Piano\"] and (Intensity >= 600 and Intensity <= 699)]"},
        {23, {"Dark", "Very Intense"}, l + "/Cue[" + kScope4Music + " and Keywords[Keyword = \"Dark\"] and (Intensity >= 900 and Intensity <= 1000)]"},
        {24, {"Dark", "Piano"}, l + "/Cue[" + kScope4Music + " and Keywords[Keyword = \"Dark\"] and Instruments[Instrument = \"Piano\"]]"},
        {25, {"a", "b"}, l + "/Cue[ Format[ Filename = \"a\" or Filename = \"b\" ]]"},
        {4, {}, ""},
        {26, {}, ""},
        {15, {"Jazz"}, ""},  // too few arguments
    };
    for (const auto& row : rows)
        EXPECT_EQ(db->BuildCueQuery(row.kind, row.arguments), row.text) << row.kind;
    // The free function leaves the placeholder in its text; the row of kind 7 above shows the form
    // with the scope filled in.
    EXPECT_EQ(BuildTextQuery({}), "/Libraries/Library/Cue[|QueryScope| and ]");
}

TEST_F(CatalogueQueriesTest, LibraryScopesSelectTheirLibraries)
{
    // For a category scope the placeholder turns into a nested Cue test, so a library is selected
    // as soon as one of its cues is in scope and has the value. Scope 1 looks at the library's own
    // status instead.
    const std::string cuePredicate = "Cue[" + kScope4Music + " and Style = \"Action\"]";
    EXPECT_EQ(db->ExpandLibraryScope(5, "/Libraries/Library[|QueryScope|]", "Action"),
              "/Libraries/Library[" + cuePredicate + "]");
    EXPECT_EQ(db->ExpandLibraryScope(1, "/Libraries/Library[|QueryScope|]", ""),
              "/Libraries/Library[@status = \"22k\" or @status = \"44k\" or @status = \"48k\" or @status = \"User File\"]");

    // From scope 3 on, a library needs a fitting music cue. Gamma drops out because Plain has no
    // categories, and User Files because its cues are not music. For "Very Intense" both Alpha and
    // Beta qualify through their Chase at 950; "Brass" is only on Beta's.
    const struct { int32_t scope; const char* value; const char* names; } rows[] = {
        {0, "", "Alpha, Beta, Gamma, User Files"},
        {1, "", "Alpha, Beta, Gamma, User Files"},
        {2, "", ""},
        {3, "", "Alpha, Beta"},          // a music cue in scope with a Style
        {4, "", "Alpha, Beta"},
        {5, "Ambient", "Alpha, Beta"},
        {6, "Brass", "Beta"},
        {7, "Very Intense", "Alpha, Beta"},
        {8, "Morning", "Alpha"},
        {9, "", ""},
    };
    for (const auto& row : rows) {
        std::vector<SLibraryInfo> libraries;
        // The names come in a sorted set, the records in a vector. One expected text serves both
        // because the catalogue's libraries already stand in alphabetical order.
        std::set<std::string> names;
        db->GetLibraries(row.scope, row.value, libraries);
        db->GetLibraryNames(row.scope, row.value, names);
        std::vector<std::string> listed;
        for (const SLibraryInfo& library : libraries)
            listed.push_back(library.GetName());
        EXPECT_EQ(Join(listed), row.names) << row.scope;
        EXPECT_EQ(Join(names), row.names) << row.scope;
    }
}

TEST_F(CatalogueQueriesTest, FoldedQueriesKeepTheBestCueOfEachUID)
{
    // U1 lies on Alpha's CD and locally in Beta: the local one stays. Cues without a UID stay distinct.
    EXPECT_EQ(Query(1), "Chase@Beta, Dawn@Alpha, Plain@Gamma, Drift@Beta, Echo@Beta");
    // Kind 0 neither folds nor looks at scope or type: both Chases, the sound effect, the
    // unavailable cue and the user files all appear, in document order.
    EXPECT_EQ(Query(0), "Dawn@Alpha, Chase@Alpha, Boom@Alpha, Chase@Beta, Drift@Beta, Echo@Beta, Stream@Beta, "
                        "Gone@Beta, Plain@Gamma, My Take@User Files, Other Take@User Files");
    EXPECT_EQ(Query(2, {"U1"}), "Chase@Alpha, Chase@Beta");   // not folded
    EXPECT_EQ(Query(3), "Echo@Beta");
    EXPECT_EQ(Query(5), "Dawn@Alpha");
    EXPECT_EQ(Query(6), "Dawn@Alpha");
    // Looking up by name folds too: both Chases have the UID U1, so only Beta's local one is left.
    EXPECT_EQ(Query(8, {"Chase"}), "Chase@Beta");
    EXPECT_EQ(Query(12, {"Beta"}), "Chase@Beta, Drift@Beta, Echo@Beta");  // not folded, document order
    // File names are matched without scope or folding, so both cues with the file name "chase" are
    // listed.
    EXPECT_EQ(Query(25, {"chase", "plain"}), "Chase@Alpha, Chase@Beta, Plain@Gamma");

    // Scope and type stay set on the database until changed, so each step from here on builds on
    // the ones before it.
    db->SetQueryScope(kScopeWithInternet);
    EXPECT_EQ(Query(1), "Chase@Beta, Dawn@Alpha, Plain@Gamma, Stream@Beta, Drift@Beta, Echo@Beta");  // "u2" after "U7"
    db->SetQueryScope(kScopeUnavailable);
    EXPECT_EQ(Query(1), "Gone@Beta");
    db->SetQueryScope(kScopeUserNotes);
    EXPECT_EQ(Query(1), "Dawn@Alpha");
    // The type has to change as well: under the music type no scope would list the user files.
    db->SetQueryType(kQueryTypeUserFile);
    db->SetQueryScope(kScopeLocalMounted);
    EXPECT_EQ(Query(1), "My Take@User Files, Other Take@User Files");  // UID "0" all stay
    // With an unknown scope, kind 1 has an empty query text and finds nothing. Kind 0 still starts
    // with Dawn, although the type is still that of user files.
    for (int32_t scope : {0, 10}) {
        db->SetQueryScope(scope);
        EXPECT_EQ(Query(1), "");
        EXPECT_EQ(Query(0).substr(0, 10), "Dawn@Alpha");
    }
}

TEST_F(CatalogueQueriesTest, FoldingOrdersByUIDTextThenKeepsSharedUIDsInDocumentOrder)
{
    std::string xml = "<Libraries><Library name=\"L\" LibID=\"1\" status=\"48k\">";
    // The cues are named c1 to c8 in this order, so c1 and c7 share the UID "9", while c3 has an
    // empty UID, c5 has "0" and c8 has no UID attribute at all.
    for (const char* uid : {"9", "a", "", "10", "0", "B", "9", "NONE"}) {
        static int n = 0;
        // "NONE" is only a marker of this test: it leaves the attribute out, which is a different
        // case from UID="".
        const std::string attribute = std::string(uid) == "NONE" ? "" : std::string(" UID=\"") + uid + "\"";
        xml += "<Cue" + attribute + " name=\"c" + std::to_string(++n) + "\" type=\"Music\">"
               "<Format name=\"48k\" location=\"CD\"/></Cue>";
    }
    Open(xml + "</Library></Libraries>");
    // "10" before "9", capitals before small letters; the second "9" is no better than the first.
    EXPECT_EQ(Query(1), "c4@L, c1@L, c6@L, c2@L, c3@L, c5@L, c8@L");

    // The same catalogue with folding switched off: c7 is back, and the cues keep document order
    // instead of being sorted by UID.
    Open(xml + "</Library></Libraries>", SCatalogueSwitches{true, false});
    EXPECT_EQ(Query(1), "c1@L, c2@L, c3@L, c4@L, c5@L, c6@L, c7@L, c8@L");  // duplicates shown
}

TEST_F(CatalogueQueriesTest, ChoosingTheBestCueTestsEachPlaceOnItsOwn)
{
    // Best format Local but not playable (library not installed) gives way to a playable one on CD.
    Open("<Libraries><Library name=\"A\" LibID=\"1\" status=\"Undefined\"><Cue UID=\"X\" name=\"C\">"
         "<Format name=\"48k\" location=\"Local\"/></Cue></Library>"
         "<Library name=\"B\" LibID=\"2\" status=\"48k\"><Cue UID=\"X\" name=\"C\">"
         "<Format name=\"48k\" location=\"CD\"/></Cue></Library>"
         "<Library name=\"C\" LibID=\"3\" status=\"48k\"><Cue UID=\"X\" name=\"C\">"
         "<Format name=\"48k\" location=\"CD\"/></Cue></Library></Libraries>");
    // These cues have no type attribute, so a query with the music clause would miss them. Kind 0
    // has no such clause and gives A, B and C in document order.
    std::vector<SCueInfo> all;
    db->QueryCues(0, {}, all);
    // A is Local, but its library's status is "Undefined", so it counts as not playable. B and C
    // are equal, both playable from CD, and the earlier one wins.
    EXPECT_EQ(ChooseBestCue(all).GetLibraryName(), "B");
    EXPECT_EQ(ChooseBestCue({all[1], all[2]}).GetLibraryName(), "B");  // of equals the earlier
    // With nothing to choose from, the result is an invalid cue rather than an error.
    EXPECT_FALSE(ChooseBestCue({}).IsValid());

    // Not on disk and playable: the best instance of the UID; otherwise the cue itself.
    EXPECT_EQ(db->GetBestInstanceOfCue(all[0]).GetLibraryName(), "B");
    EXPECT_EQ(db->FindCueByUID("X")->GetLibraryName(), "B");
    // An empty UID finds nothing, just like an unknown one.
    EXPECT_FALSE(db->FindCueByUID(""));
    EXPECT_FALSE(db->FindCueByUID("Y"));
}

TEST_F(CatalogueQueriesTest, CueLookupsByNameUIDAndFile)
{
    EXPECT_EQ(db->FindCueByUID("U1")->GetLibraryName(), "Beta");  // the first is on a CD of a 44k library
    EXPECT_EQ(db->FindCueByUID("U3")->GetName(), "Dawn");
    // A user file keeps itself: UID "0" names no cue of its own.
    EXPECT_EQ(db->FindCueByUID("0")->GetName(), "My Take");
    EXPECT_EQ(db->GetBestInstanceOfCue(Cue("User Files", "Other Take")).GetName(), "Other Take");
    // On disk and playable, or alone with its UID: the cue itself.
    EXPECT_EQ(db->GetBestInstanceOfCue(Cue("Alpha", "Dawn")).GetLibraryName(), "Alpha");
    EXPECT_EQ(db->GetBestInstanceOfCue(Cue("Beta", "Gone")).GetName(), "Gone");
    // Cues without a UID are never swapped for one another.
    EXPECT_EQ(db->GetBestInstanceOfCue(Cue("Beta", "Echo")).GetName(), "Echo");

    // Library and name are both required and must belong together: Dawn exists, but not in Beta.
    EXPECT_FALSE(db->FindCue("", "Dawn"));
    EXPECT_FALSE(db->FindCue("Alpha", ""));
    EXPECT_FALSE(db->FindCue("Beta", "Dawn"));

    SCueInfo found;
    // Alpha and Beta both have a cue with this file name; the lookup gives Beta's local one, not
    // Alpha's on CD, though Alpha comes first in the document.
    EXPECT_TRUE(db->FindCueByFileName("chase", found));
    EXPECT_EQ(found.GetLibraryName(), "Beta");
    // Only the title goes into the lookup, so the folder "/x/" doesn't matter. The title is
    // "sunrise", a tilde and its checksum; the cue is found by the part before the tilde because
    // the checksum fits.
    const std::string copyName = MakeTildeCrcFileName(SFileSpec("/x/sunrise.ovs")).GetTitle();
    EXPECT_TRUE(db->FindCueByFileName(copyName, found));
    EXPECT_EQ(found.GetName(), "Dawn");
    EXPECT_FALSE(db->FindCueByFileName("sunrise~00000000", found));  // not a copy name
    EXPECT_FALSE(db->FindCueByFileName("missing", found));
    // The variable held Dawn from the successful lookup. A failed lookup must not leave that cue
    // behind for a caller who ignores the result.
    EXPECT_FALSE(found.IsValid());
    EXPECT_FALSE(db->FindCueByFileName("", found));
}

TEST_F(CatalogueQueriesTest, SearchWordsMatchChildTextInAnyCase)
{
    // Every word must occur in the text of some child element of the cue, but not necessarily the
    // same one. The word `'s "sl` needs care because an XPath 1.0 literal can't contain its own
    // quote character, so no single literal can hold both kinds. An empty word is contained in
    // every text and so matches each cue in scope that has a child element, while an empty list of
    // words finds nothing.
    const struct { std::vector<std::string> words; const char* cues; } rows[] = {
        {{"piano"}, "Dawn@Alpha, Echo@Beta"},
        {{"SOFT", "light"}, "Dawn@Alpha"},
        {{"calm"}, "Dawn@Alpha, Drift@Beta"},        // a keyword, through the Keywords element
        {{"dawn"}, ""},                              // the name is an attribute
        {{"rain's"}, "Drift@Beta"},                  // an apostrophe
        {{"\"slow\""}, "Drift@Beta"},                // double quotes
        {{"'s \"sl"}, "Drift@Beta"},                 // both
        {{"\") or (\""}, ""},                        // cannot break out of the literal
        {{"'] | //Cue | x['"}, ""},
        {{"|QueryScope|"}, ""},                      // the placeholder's text is only a word
        {{""}, "Chase@Beta, Dawn@Alpha, Plain@Gamma, Drift@Beta, Echo@Beta"},
        {{}, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Query(kCueQueryText, row.words), row.cues) << Join(row.words);
}

TEST_F(CatalogueQueriesTest, ValuesWithQuotesNeverChangeWhatIsSelected)
{
    // Library name, LibID, volume label, format name, UID, cue name and file name each contain
    // quotes, most of them of both kinds. The second library is named like the scope placeholder.
    Open("<Libraries><Library name='Bob \"B\" O&apos;Neil' LibID='x\"1' status='48k'>"
         "<CDVolumeName>Dad's \"disc\"</CDVolumeName><Formats name='o\"k'>48k</Formats>"
         "<Cue UID='q\"1' name='It&apos;s \"it\"' type='Music'><Format name='48k' location='Local'>"
         "<Filename>f'\"</Filename></Format><Style>R&amp;B \"x\"</Style></Cue></Library>"
         "<Library name='|QueryScope|' LibID='2' status='48k'><Cue UID='Z' name='z' type='Music'>"
         "<Format name='48k' location='Local'/></Cue></Library></Libraries>");
    const std::string library = "Bob \"B\" O'Neil";
    EXPECT_EQ(db->FindLibraryByLibID("x\"1")->GetName(), library);
    EXPECT_EQ(db->FindLibraryByFormat("o\"k")->GetName(), library);
    EXPECT_EQ(db->FindCueByUID("q\"1")->GetName(), "It's \"it\"");
    EXPECT_TRUE(db->FindCue(library, "It's \"it\""));
    SCueInfo cue;
    EXPECT_TRUE(db->FindCueByFileName("f'\"", cue));
    EXPECT_EQ(Query(12, {library}), "It's \"it\"@" + library);
    EXPECT_EQ(Query(10, {"R&B \"x\""}), "It's \"it\"@" + library);
    // The name stands before the real placeholder in this query's text. As only the first
    // placeholder is replaced, the scope has to go in before the name does; otherwise the
    // predicate would land inside the name.
    EXPECT_EQ(Query(12, {"|QueryScope|"}), "z@|QueryScope|");
    // If the quote ended the literal early, the rest would add every cue to the selection. Taken
    // as a plain name it fits no library.
    EXPECT_EQ(Query(12, {"x\"] | //Cue | //Library[@name=\"y"}), "");
    EXPECT_FALSE(db->FindLibraryByLibID("\" or \"\"=\""));

    FakeVolumeTable volumes;
    // The table gives the temporary folder a volume label, which is what gets compared with the
    // library's CDVolumeName; here it contains both kinds of quotes.
    volumes.Add(folder.MakeFolder("disc"), "Dad's \"disc\"", SVolumeKind::kCD);
    const SVolume disc(SFileSpec(folder / "disc/", true));
    EXPECT_EQ(db->CountLibrariesOnVolume(disc), 1);
    EXPECT_TRUE(db->HasLibraryOnVolume(disc));
}

TEST_F(CatalogueQueriesTest, LibrariesOnAVolume)
{
    // A and B share a label, and Web has an empty CDVolumeName element, so that it can meet the
    // volume without a label below.
    Open("<Libraries><Library name='A' LibID='1'><CDVolumeName>DISC</CDVolumeName></Library>"
         "<Library name='Web' LibID='2'><CDVolumeName/></Library>"
         "<Library name='B' LibID='3'><CDVolumeName>DISC</CDVolumeName></Library></Libraries>");
    FakeVolumeTable volumes;
    volumes.Add(folder.MakeFolder("disc"), "DISC", SVolumeKind::kCD);
    volumes.Add(folder.MakeFolder("plain"), "", SVolumeKind::kFixed);
    const SVolume disc(SFileSpec(folder / "disc/", true));
    const SVolume plain(SFileSpec(folder / "plain/", true));
    std::vector<SLibraryInfo> libraries;
    EXPECT_EQ(db->CountLibrariesOnVolume(disc), 2);
    // Of several libraries on the volume, the single lookup gives the first in document order.
    EXPECT_EQ(db->FindLibraryOnVolume(disc)->GetName(), "A");
    EXPECT_EQ(db->GetLibrariesOnVolume(disc, libraries), 2);
    EXPECT_EQ(libraries[1].GetName(), "B");
    // An unlabelled volume counts nothing, though a lookup finds the library with an empty label.
    EXPECT_EQ(db->CountLibrariesOnVolume(plain), 0);
    EXPECT_EQ(db->FindLibraryOnVolume(plain)->GetName(), "Web");
    // Listing follows the lookup, not the count: it also matches the empty label and gives one
    // library.
    EXPECT_EQ(db->GetLibrariesOnVolume(plain, libraries), 1);
}

TEST_F(CatalogueQueriesTest, CategoryValueListsOfTheScope)
{
    std::set<std::string> texts;
    // The filter number means something else in each list. For keywords 1 to 5 are keyword, style,
    // intensity band, instrument and library; for styles 1 to 4 are library, band, instrument and
    // keyword; for instruments 1 to 5 are instrument, style, band, keyword and library. "Calm" is
    // both a keyword and a band: under keyword filter 3 it is the band, met by Dawn at 120, which
    // gives Calm and Morning. Boom's "Loud" never appears, as it is no music cue.
    const struct { const char* list; int32_t filter; const char* value; const char* texts; } rows[] = {
        {"keywords", 0, "", "Calm, Dark, Fast, Morning"},
        {"keywords", 1, "Dark", "Fast"},              // the filter keyword is left out
        {"keywords", 2, "Ambient", "Calm, Dark, Morning"},
        {"keywords", 3, "Calm", "Calm, Morning"},
        {"keywords", 4, "Strings", "Calm, Morning"},
        {"keywords", 5, "Alpha", "Calm, Dark, Fast, Morning"},
        {"styles", 0, "", "Action, Ambient"},
        {"styles", 1, "Beta", "Action, Ambient"},
        {"styles", 2, "Very Intense", "Action"},
        {"styles", 3, "Piano", "Ambient"},
        {"styles", 4, "Calm", "Ambient"},
        {"instruments", 0, "", "Brass, Drums, Piano, Strings"},
        {"instruments", 1, "Drums", "Brass, Drums"},   // the filter instrument stays
        {"instruments", 2, "Ambient", "Piano, Strings"},
        {"instruments", 3, "Very Intense", "Brass, Drums"},
        {"instruments", 4, "Morning", "Piano, Strings"},
        {"instruments", 5, "Alpha", "Drums, Piano, Strings"},
    };
    for (const auto& row : rows) {
        const std::string list = row.list;
        const int count = list == "keywords" ? db->GetKeywords(row.filter, row.value, texts)
                          : list == "styles" ? db->GetStyles(row.filter, row.value, texts)
                                             : db->GetInstruments(row.filter, row.value, texts);
        EXPECT_EQ(Join(texts), row.texts) << row.list << " " << row.filter;
        EXPECT_EQ(count, static_cast<int>(texts.size()));
    }
    texts = {"kept"};
    EXPECT_EQ(db->GetStyles(7, "", texts), 0);
    EXPECT_EQ(Join(texts), "kept");  // an unknown filter leaves the set as it was

    std::vector<std::string> bands;
    // The music cues in scope have the intensities 120, 950, 450 and 650, which fall into four
    // bands. A vector holds them because band order is not alphabetical.
    EXPECT_EQ(db->GetIntensities(0, "", bands), 4);
    EXPECT_EQ(Join(bands), "Calm, Moderate Activity, Energetic, Very Intense");
    // Filter 4 is the library here. Beta has 950, 450 and 650, so "Calm" drops out.
    EXPECT_EQ(db->GetIntensities(4, "Beta", bands), 3);
    EXPECT_EQ(Join(bands), "Moderate Activity, Energetic, Very Intense");
    // Unlike the set in the style lookup above, the vector is emptied when the filter gives no
    // list.
    EXPECT_EQ(db->GetIntensities(5, "", bands), 0);
    EXPECT_TRUE(bands.empty());

    // Intensities of 0 or empty add no band; bands come in band order.
    Open("<Libraries><Library name='L' LibID='1'>"
         "<Cue UID='1' type='Music'><Format name='48k' location='Local'/><Intensity>950</Intensity></Cue>"
         "<Cue UID='2' type='Music'><Format name='48k' location='Local'/><Intensity>0</Intensity></Cue>"
         "<Cue UID='3' type='Music'><Format name='48k' location='Local'/><Intensity/></Cue>"
         "<Cue UID='4' type='Music'><Format name='48k' location='Local'/><Intensity>120</Intensity></Cue>"
         "<Cue UID='5' type='Music'><Format name='48k' location='Local'/><Intensity>450</Intensity></Cue>"
         "</Library></Libraries>");
    EXPECT_EQ(db->GetIntensities(0, "", bands), 3);
    EXPECT_EQ(Join(bands), "Calm, Moderate Activity, Very Intense");
}

TEST(IntensityBandsTest, NamesAndRanges)
{
    // The rows sit on the band edges: 399 is still "Calm" and 400 is the next band. Zero and
    // negative values have no band, while the last one is open upwards, so 5000 gets its name
    // although IntensityNameToMax gives 1000.
    const struct { int32_t intensity; const char* band; } rows[] = {
        {0, ""}, {-5, ""}, {1, "Calm"}, {399, "Calm"}, {400, "Moderate Activity"}, {599, "Moderate Activity"},
        {600, "Energetic"}, {700, "Very Energetic"}, {899, "Intense"}, {900, "Very Intense"}, {5000, "Very Intense"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IntensityToName(row.intensity), row.band) << row.intensity;
    EXPECT_EQ(IntensityNameToMin("Energetic"), 600);
    EXPECT_EQ(IntensityNameToMax("Very Intense"), 1000);
    // Band names are matched with case. An unknown one gives the range 0 to 1, the same that
    // "Nonsense" gets in the query texts.
    EXPECT_EQ(IntensityNameToMin("energetic"), 0);
    EXPECT_EQ(IntensityNameToMax("energetic"), 1);
}

TEST_F(CatalogueQueriesTest, PairQueriesLeaveEmptyTextsOut)
{
    std::vector<SCueInfo> cues;
    // Both Chases fit with 950, but they share U1 and fold into one.
    EXPECT_EQ(db->QueryCuesByPair(15, "Action", "Very Intense", cues), 1);
    // The empty style is dropped, not searched for. That leaves one argument where kind 15 needs
    // two, so no query is built.
    EXPECT_EQ(db->QueryCuesByPair(15, "", "Very Intense", cues), 0);  // one argument for a pair kind
    EXPECT_EQ(db->QueryCuesBy(10, "Ambient", cues), 3);
    // Kind 0 takes no argument, and the empty text adds none, so all cues are counted: 3 in Alpha,
    // 5 in Beta, 1 in Gamma and 2 in User Files.
    EXPECT_EQ(db->QueryCuesBy(0, "", cues), 11);
}

TEST_F(CatalogueQueriesTest, FindOrAddBuildsTheMirrorRecords)
{
    SLibraryDatabase userData(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(userData.CreateNew("Libraries"));
    // The target is empty, so this adds both the library and the cue. The mirror takes over LibID,
    // library name and the empty UID, but its format is "User File" instead of the 48k of the
    // source.
    std::unique_ptr<SCueInfo> mirror = userData.FindOrAddCueFor(Cue("Beta", "Drift"));
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->GetLibID(), "L2");
    EXPECT_EQ(mirror->GetLibraryName(), "Beta");
    EXPECT_EQ(mirror->GetUID(), "");
    EXPECT_EQ(mirror->GetAttribute("name", "Format"), "User File");
    // Found again, not added twice; the library is found by LibID alone.
    userData.FindOrAddCue("L2", "Renamed", "", "Drift");
    // With an empty UID the cue is recognised by its name, so the second call adds nothing.
    EXPECT_EQ(userData.CountNodes("/Libraries/Library"), 1);
    EXPECT_EQ(userData.CountNodes("/Libraries/Library/Cue"), 1);
    // L9 does not exist yet, and a library without a name is not added. An invalid cue likewise
    // gets no mirror.
    EXPECT_FALSE(userData.FindOrAddLibrary("L9", ""));
    EXPECT_FALSE(userData.FindOrAddCueFor(SCueInfo()));

    // "/Libraries" is made under the document's root when missing.
    SLibraryDatabase other(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(other.CreateNew("Root"));
    EXPECT_TRUE(other.FindOrAddCue("1", "Lib", "U", "Cue"));
    EXPECT_EQ(other.CountNodes("/Root/Libraries/Library/Cue[@UID=\"U\"]/Format[@name=\"User File\"]"), 1);
}

TEST_F(CatalogueQueriesTest, ImportCopiesLibrariesAndRecords)
{
    SLibraryDatabase target(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(target.CreateNew("Libraries"));
    EXPECT_TRUE(target.ImportLibrary(*db->FindLibraryByLibID("L3")));
    // The cue arrives together with its library, including the nested format and its file path.
    EXPECT_EQ(target.FindCue("Gamma", "Plain")->GetFilePath(kFormat22k).GetFullPath(), "/music/plain.ovs");
    // This record belongs to the target database, so the import below adds Alpha's cue to the
    // copied Gamma, not to the source catalogue.
    std::unique_ptr<SLibraryInfo> gamma = target.FindLibraryByLibID("L3");
    EXPECT_TRUE(ImportRecord(*gamma, Cue("Alpha", "Dawn")));
    // Reading the intensity back shows that child elements are copied along with the cue's
    // attributes.
    EXPECT_EQ(gamma->FindCueByUID("U3")->GetIntensity(), 120);
    // Invalid records are refused with false, for a single cue as well as for a whole library.
    EXPECT_FALSE(ImportRecord(*gamma, SCueInfo()));
    EXPECT_FALSE(target.ImportLibrary(SLibraryInfo()));
}
