/*
 * Checks what cue, library and blocking records read from the XML catalogue and write back to it.
 * A test either uses the fixture's ready catalogue or passes its own XML to Open, then fetches
 * records through Cue or db and compares what they report. The records share one catalogue, so a
 * write through one record can be checked by fetching another for the same cue or library. Open
 * and Load put new contents in place, which is why records are fetched again after them.
 */
#include "CatalogueFixture.h"
#include "fakes/FakeVolumeTable.h"
#include "library/SBlockingInfo.h"
#include "library/SLibraryFormats.h"

using namespace catalogue_test;

namespace {

/** A catalogue of one library (installed format given) with one cue whose formats lie where given. */
std::string OneCue(const std::string& status, const std::string& formats)
{
    // Both arguments are pasted in unescaped, so they must already be valid XML. The tests rely on
    // the fixed names: Cue("L", "C") finds the cue, and a volume labelled DISC counts as the
    // library's CD.
    return "<Libraries><Library name=\"L\" LibID=\"1\" status=\"" + status +
           "\"><CDVolumeName>DISC</CDVolumeName><Cue UID=\"X\" name=\"C\">" + formats + "</Cue></Library></Libraries>";
}

std::string Format(const char* name, const char* location)
{
    return std::string("<Format name=\"") + name + "\" location=\"" + location + "\"/>";
}

class CatalogueRecordsTest : public CatalogueTest
{
};

} // namespace

TEST_F(CatalogueRecordsTest, BestFormatsFollowWhereTheFilesLie)
{
    // Formats are 1 for 22k, 2 for 44k, 3 for 48k, 4 for Streaming, 5 for User File and 0 for
    // none. The three flags follow the best format, not the whole list: with Streaming plus 22k on
    // an unmounted CD the best is 1, so the cue is playable but not available, although streaming
    // alone would make it available. The preview differs there, taking 4 over the unmounted CD.
    const struct {
        const char* name;
        std::string formats;
        int32_t best, preview;
        bool onDisk, playable, available;
    } rows[] = {
        {"user file beats a mounted CD", Format("User File", "Local") + Format("48k", "CDMount"), 5, 5, true, true, true},
        {"local 44k beats 48k on CD", Format("48k", "CD") + Format("44k", "Local"), 2, 2, true, true, true},
        {"mounted before unmounted", Format("22k", "CDMount") + Format("48k", "CD"), 1, 1, true, true, true},
        {"CD before streaming, preview streams", Format("Streaming", "Internet") + Format("22k", "CD"), 1, 4, false, true, false},
        {"user file not local is skipped", Format("User File", "CD") + Format("48k", "CD"), 3, 3, false, true, false},
        {"streaming only", Format("Streaming", "Internet"), 4, 4, false, false, true},
        {"nothing available", Format("48k", "None") + Format("22k", "None"), 0, 0, false, false, false},
        {"first element of a name counts", Format("44k", "None") + Format("44k", "Local"), 0, 0, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(OneCue("User File", row.formats));  // every format usable
        const SCueInfo cue = Cue("L", "C");
        EXPECT_EQ(cue.GetBestFormat(), row.best);
        EXPECT_EQ(cue.GetBestPreviewFormat(), row.preview);
        EXPECT_EQ(cue.IsOnDisk(), row.onDisk);
        EXPECT_EQ(cue.IsPlayable(), row.playable);
        EXPECT_EQ(cue.IsAvailable(), row.available);
    }
}

TEST_F(CatalogueRecordsTest, UsabilityFollowsTheInstalledFormat)
{
    // A format is usable up to the installed one: with 22k installed, 1 passes and 2 does not. The
    // cue carries just a 22k element, yet 2 passes under User File, so the answer comes from the
    // library's status and not from the formats present.
    const struct { const char* status; int32_t format; bool usable; } rows[] = {
        {"User File", 2, true}, {"User File", 0, true}, {"22k", 2, false}, {"22k", 1, true},
        {"Undefined", 1, false}, {"", 0, false},
    };
    for (const auto& row : rows) {
        Open(OneCue(row.status, Format("22k", "Local")));
        EXPECT_EQ(Cue("L", "C").IsUsable(row.format), row.usable) << row.status << " " << row.format;
    }
    // A cue without library is never usable.
    Open("<Libraries><Cue name=\"C\"/></Libraries>");
    // The cue sits directly under the root, so it is selected by path; the fixture's Cue needs a
    // library name.
    SCueInfo orphan(db.get(), db->SelectSingleNode("/Libraries/Cue"));
    EXPECT_FALSE(orphan.IsUsable(1));
    EXPECT_FALSE(orphan.GetLibrary());
}

TEST_F(CatalogueRecordsTest, CueReadsItsElementsAndItsLibrary)
{
    SCueInfo dawn = Cue("Alpha", "Dawn");
    EXPECT_EQ(dawn.GetUID(), "U3");
    EXPECT_EQ(dawn.GetLibID(), "L1");
    EXPECT_EQ(dawn.GetCDVolumeName(), "ALPHA_CD");
    EXPECT_EQ(dawn.GetGroupType(), "Full");
    EXPECT_EQ(dawn.GetIntensity(), 120);
    EXPECT_EQ(dawn.GetLocationType(kFormat44k), kLocationLocal);
    EXPECT_EQ(dawn.GetLocationType(kFormat48k), kLocationNone);
    EXPECT_EQ(dawn.GetFilePath(kFormat44k).GetFullPath(), "/music/sunrise.ovs");
    EXPECT_EQ(dawn.GetFormatFileName(kFormat44k), "sunrise");
    EXPECT_EQ(dawn.GetUserNotes(), "use for the intro");
    EXPECT_EQ(dawn.GetLibrary()->GetName(), "Alpha");

    // A mounted CD format is found on its CD path.
    EXPECT_EQ(Cue("Beta", "Echo").GetFilePath(kFormat48k).GetFullPath(), "/media/BETA_CD/echo.ovs");

    // The file name is cut at its first dot; a name no format carries gives 0.
    EXPECT_EQ(dawn.GetFormatOfFile("sunrise.alt.ovs"), kFormat44k);
    // The folder plays no part in the match: the catalogue has /music/sunrise.ovs, and
    // /x/sunrise.ovs still gives 44k.
    EXPECT_EQ(dawn.GetFormatOfFileSpec(SFileSpec("/x/sunrise.ovs")), kFormat44k);
    EXPECT_EQ(dawn.GetFormatOfFile("dusk.ovs"), 0);
    EXPECT_TRUE(dawn.IsFileUsable(SFileSpec("/x/sunrise.ovs")));

    EXPECT_TRUE(dawn.IsSameCue(Cue("Alpha", "Dawn")));
    // Both cues are named Chase and share a UID, so neither of these is enough to make two records
    // the same cue.
    EXPECT_FALSE(Cue("Alpha", "Chase").IsSameCue(Cue("Beta", "Chase")));
}

TEST_F(CatalogueRecordsTest, LocationWritesAndFilePaths)
{
    SCueInfo chase = Cue("Alpha", "Chase");
    // This read has to come before the write below, because it fills the cache that
    // SetLocationType must drop. Without it a stale best format would go unnoticed.
    EXPECT_EQ(chase.GetBestFormat(), kFormat44k);
    EXPECT_TRUE(chase.SetLocationType(kFormat44k, kLocationLocal));  // forgets the cached best format
    EXPECT_TRUE(chase.IsOnDisk());
    // A number that is no known location is still accepted, and the attribute then reads as empty.
    EXPECT_TRUE(chase.SetLocationType(kFormat44k, 9));
    EXPECT_EQ(chase.GetAttribute("location", "Format"), "");
    EXPECT_FALSE(chase.SetLocationType(kFormat48k, kLocationLocal));  // no such format

    // FilePath: added when missing, filled when present but empty.
    EXPECT_TRUE(chase.SetFilePath(kFormat44k, SFileSpec("/copies/chase~1.ovs")));
    EXPECT_EQ(chase.CountNodes("Format/FilePath"), 1);
    Open(OneCue("44k", "<Format name=\"44k\" location=\"Local\"><FilePath/></Format>"));
    SCueInfo cue = Cue("L", "C");
    EXPECT_TRUE(cue.SetFilePath(kFormat44k, SFileSpec("/copies/c.ovs")));
    // The count stays 1 because the empty element is filled in place; adding a second one beside
    // it would give 2.
    EXPECT_EQ(cue.CountNodes("Format/FilePath"), 1);
    EXPECT_EQ(cue.GetFilePath(kFormat44k).GetFullPath(), "/copies/c.ovs");
    EXPECT_FALSE(cue.SetFilePath(kFormat22k, SFileSpec("/copies/c.ovs")));

    // Mounted CD formats become unmounted; a library's cues become available and back.
    Open(OneCue("48k", Format("22k", "CDMount") + Format("48k", "CDMount") + Format("User File", "Local")));
    cue = Cue("L", "C");
    cue.MarkCDFormatsUnmounted();
    EXPECT_EQ(cue.GetLocationType(kFormat22k), kLocationCD);
    EXPECT_EQ(cue.GetLocationType(kFormat48k), kLocationCD);
    EXPECT_EQ(cue.GetLocationType(kFormatUserFile), kLocationLocal);
    std::unique_ptr<SLibraryInfo> library = cue.GetLibrary();
    EXPECT_TRUE(library->SetCuesAvailable(true));
    // The cue is fetched anew, so the location comes from the catalogue and not from anything the
    // older record has cached.
    EXPECT_EQ(Cue("L", "C").GetLocationType(kFormat48k), kLocationCDMount);
    EXPECT_TRUE(library->SetCueFormatState(kFormat48k, kLocationNone));
    EXPECT_EQ(Cue("L", "C").GetLocationType(kFormat48k), kLocationNone);
}

TEST_F(CatalogueRecordsTest, UpdateLocationAsksForTheLibraryCD)
{
    FakeVolumeTable volumes;
    const std::string disc = folder.MakeFolder("disc");
    // A local file wins, then a mounted volume with the library's CD name, then the unmounted CD.
    // An Undefined status overrides the disc: the last row ends at None although DISC is mounted.
    const struct { const char* status; bool local; bool mounted; int32_t location; } rows[] = {
        {"48k", true, false, kLocationLocal},
        {"48k", false, true, kLocationCDMount},
        {"48k", false, false, kLocationCD},
        {"Undefined", false, true, kLocationNone},
    };
    for (const auto& row : rows) {
        // The table outlives each row, so the disc of the row before must go first. Otherwise the
        // third row would still find it and give CDMount instead of CD.
        volumes.Remove(disc);
        if (row.mounted)
            volumes.Add(disc, "DISC", SVolumeKind::kCD);
        Open(OneCue(row.status, Format("48k", "CD")));
        SCueInfo cue = Cue("L", "C");
        cue.UpdateLocation(row.local);
        EXPECT_EQ(Cue("L", "C").GetLocationType(kFormat48k), row.location) << row.status << row.local << row.mounted;
    }
}

TEST_F(CatalogueRecordsTest, LibraryReadsItsElements)
{
    std::unique_ptr<SLibraryInfo> alpha = db->FindLibraryByLibID("L1");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetName(), "Alpha");
    EXPECT_EQ(alpha->GetDescription(), "Alpha library");
    EXPECT_EQ(alpha->GetInstalledFormat(), kFormat44k);
    EXPECT_TRUE(alpha->IsRemovable());
    EXPECT_FALSE(db->FindLibraryByLibID("0")->IsRemovable());
    EXPECT_EQ(alpha->GetFormatFileBase(kFormat22k), "alpha22");
    EXPECT_EQ(alpha->GetFormatFileBase(0), "alpha44");  // the installed format
    EXPECT_EQ(alpha->GetFormatFileBase(kFormat48k), "");
    EXPECT_EQ(alpha->GetBlockFileName(), "alphablk");
    EXPECT_EQ(alpha->GetDescriptionPath(), "/media/ALPHA_CD/Library Enablers/alpha.ovx");
    EXPECT_EQ(alpha->FindCueByUID("U1")->GetName(), "Chase");
    // Drift exists in Beta, so this shows that the search stays within the library's own cues.
    EXPECT_FALSE(alpha->FindCueByName("Drift"));
    std::vector<SCueInfo> cues;
    EXPECT_EQ(alpha->GetCues(cues), 3);
    // The filter is an XPath relative to the library element; it keeps one of the three cues.
    EXPECT_EQ(alpha->GetCues(cues, "Cue[@type=\"SFX\"]"), 1);

    // A missing status reads as Undefined; taking the preferred format resets it.
    Open("<Libraries><Library name=\"Old\" LibID=\"9\"><PreferredFormat>22k</PreferredFormat></Library>"
         "<Library name=\"New\" LibID=\"8\"/></Libraries>");
    std::unique_ptr<SLibraryInfo> old = db->FindLibraryByLibID("9");
    EXPECT_EQ(old->GetInstalledFormat(), kFormatUndefined);
    // Taking returns the stored choice once and leaves Undefined behind, so the same preference is
    // not applied a second time.
    EXPECT_EQ(old->TakePreferredFormat(), kFormat22k);
    EXPECT_EQ(old->GetString("PreferredFormat"), "Undefined");
    EXPECT_TRUE(old->SetDescription("first"));
    // Emptying the text and going through a save and load leaves an element with no text inside.
    // The next SetDescription has to cope with that, not just with replacing text that is there.
    EXPECT_TRUE(old->SetDescription(""));
    ASSERT_TRUE(db->Save(SFileSpec(folder / "saved.xml")));  // an empty element without text
    ASSERT_TRUE(db->Load(SFileSpec(folder / "saved.xml")));
    // Load has replaced the catalogue contents, so the library is looked up again before it is
    // written to.
    old = db->FindLibraryByLibID("9");
    EXPECT_TRUE(old->SetDescription("again"));
    EXPECT_EQ(db->FindLibraryByLibID("9")->GetDescription(), "again");
    std::unique_ptr<SLibraryInfo> fresh = db->FindLibraryByLibID("8");
    EXPECT_EQ(fresh->TakePreferredFormat(), kFormatUndefined);
    EXPECT_EQ(fresh->GetString("PreferredFormat"), "Undefined");
    EXPECT_TRUE(fresh->SetDescriptionPath(SFileSpec("/libs/new.ovx")));
    EXPECT_EQ(fresh->GetDescriptionPath(), "/libs/new.ovx");
}

TEST_F(CatalogueRecordsTest, AgreementsAndCreditsFallBackToTheLibrary)
{
    EXPECT_EQ(Cue("Alpha", "Dawn").GetLicenseAgreement(), "Shared terms");  // through the shared reference
    EXPECT_EQ(Cue("Beta", "Drift").GetLicenseAgreement(), "Beta terms");
    Open("<Libraries><LicenseAgreement name=\"A\">a</LicenseAgreement><Library name=\"L\" LibID=\"1\">"
         "<LicenseAgreement/><LicenseAgreementRef>Missing</LicenseAgreementRef>"
         "<Cue name=\"C\"><LicenseAgreement>own</LicenseAgreement></Cue><Cue name=\"D\"/></Library></Libraries>");
    EXPECT_EQ(Cue("L", "C").GetLicenseAgreement(), "own");
    // D has no agreement, its library's element is empty and the reference names no shared
    // agreement. The result is empty text, not the unrelated agreement A.
    EXPECT_EQ(Cue("L", "D").GetLicenseAgreement(), "");

    Open(kCatalogue);
    std::vector<std::pair<std::string, std::string>> credits;
    // The library's composers, found again by names holding both quote marks.
    EXPECT_EQ(Cue("Alpha", "Dawn").GetCredits("Composer", credits), 2);
    // An XPath 1.0 string literal cannot contain its own quote mark, so a name with both kinds
    // fits into no single literal.
    EXPECT_EQ(credits[0], std::make_pair(std::string("Ann \"Keys\" O'Hara"), std::string("Guild")));
    EXPECT_EQ(credits[1], std::make_pair(std::string("Bo"), std::string("Union")));
    EXPECT_EQ(Cue("Beta", "Chase").GetCredits("Composer", credits), 1);  // its own
    // Entry 0 held Ann's credit before this call, so reading "Own" here shows that the list is
    // refilled and not appended to.
    EXPECT_EQ(credits[0].second, "Own");
    EXPECT_EQ(Cue("Beta", "Chase").GetCredits("Publisher", credits), 0);
    EXPECT_EQ(Cue("Alpha", "Dawn").GetCompany(), "Alpha Music");
}

TEST_F(CatalogueRecordsTest, KeywordsAreReplacedInOrder)
{
    SCueInfo dawn = Cue("Alpha", "Dawn");
    EXPECT_TRUE(dawn.SetKeywords({"One", "Two \"quoted\""}));
    std::vector<std::string> words;
    dawn.GetStringList("Keywords/Keyword", words);
    EXPECT_EQ(words, (std::vector<std::string>{"One", "Two \"quoted\""}));
    EXPECT_EQ(dawn.CountNodes("Keywords"), 1);
    // A word with a line break (or a character XML cannot hold) is refused, and the list stays.
    for (const char* bad : {"Three\nFour", "Three\r", "Bell\x07"}) {
        // The good word comes first on purpose: the call is all or nothing, so "Fine" must not be
        // stored when the word after it is refused.
        EXPECT_FALSE(dawn.SetKeywords({"Fine", bad}));
        dawn.GetStringList("Keywords/Keyword", words);
        EXPECT_EQ(words, (std::vector<std::string>{"One", "Two \"quoted\""}));
    }
    EXPECT_TRUE(dawn.SetType(kCueTypeSFX));
    EXPECT_EQ(dawn.GetAttribute("type"), "SFX");
    // As with locations, an unknown type number succeeds and leaves the attribute reading as
    // empty.
    EXPECT_TRUE(dawn.SetType(7));
    EXPECT_EQ(dawn.GetAttribute("type"), "");
}

TEST_F(CatalogueRecordsTest, BlockingReadsBlocksAndTheirWords)
{
    const SBlockingInfo blocking(db.get(), Cue("Alpha", "Dawn").GetNode());
    EXPECT_DOUBLE_EQ(blocking.GetTotalLength(), 132300.0);
    std::vector<SBlockInfo> blocks;
    ASSERT_EQ(blocking.GetBlocks(blocks), 2);
    EXPECT_EQ(blocks[1].GetAttribute("n"), "b");
    // Follow words are indexed from 0. Block b has two, 1 and 3, and an index past the last gives
    // 0.
    EXPECT_EQ(blocks[1].GetFollowWord(0), 1);
    EXPECT_EQ(blocks[1].GetFollowWord(1), 3);
    EXPECT_EQ(blocks[1].GetFollowWord(2), 0);
    EXPECT_EQ(blocking.GetBlock(1)->GetLong("F"), 1);
    EXPECT_FALSE(blocking.GetBlock(3));
    EXPECT_DOUBLE_EQ(SBlockingInfo(db.get(), Cue("Alpha", "Chase").GetNode()).GetTotalLength(), 0.0);
}
