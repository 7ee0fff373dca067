// The library windows' rules over the manager's test catalogue: the five dialogs' result mapping,
// the Libraries page's rows and commands, the properties sheet's copy state and the Folders page's
// fill, apply and refusals.
#include "LibraryManagerFixture.h"

#include "fakes/FakeWindow.h"
#include "fakes/TestCore.h"
#include "foundation/SStringDatabase.h"
#include "library/SCuePreviewBase.h"
#include "library/SFoldersPage.h"
#include "library/SLibrariesPage.h"
#include "library/SLibraryDialogRules.h"
#include "library/SLibraryDialogs.h"
#include "library/SLibraryProperties.h"

using namespace library_test;
using namespace library_dialogs;

namespace {

class RecordingPreview final : public SCuePreviewBase
{
public:
    RecordingPreview(SLocationCore& locations, SPrefsCore& prefs) : SCuePreviewBase(locations, prefs, nullptr) {}
    ~RecordingPreview() override { Stop(); }
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void Stop() override
    {
        calls.push_back("Stop");
        SCuePreviewBase::Stop();
    }
    std::vector<std::string> calls;
};

template <class Rows, class Field>
std::string JoinRows(const Rows& rows, Field field)
{
    std::string text;
    for (const auto& row : rows)
        text += (text.empty() ? "" : ", ") + field(row);
    return text;
}

} // namespace

class LibraryPagesTest : public LibraryManagerTest
{
protected:
    void SetUp() override
    {
        core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
        LibraryManagerTest::SetUp();
    }
    /** Alpha's disc with both cue files, brought online. */
    void InsertAlpha()
    {
        Disc("alpha", "ALPHA_CD", {"Cues/dawn.ovs", "Cues/dusk.ovs"});
        bool found = false;
        manager->AddLibrariesFromLocation(SVolume(std::string("ALPHA_CD")), found, nullptr);
        ASSERT_TRUE(found);
    }
};

// --- the five dialogs ------------------------------------------------------------------------------

TEST_F(LibraryPagesTest, DialogResultsFollowWhatTheUserLeft)
{
    SRequestMediaDlgBase media;
    media.m_cue = *Cue("Alpha", "Dawn");
    media.m_copyToDisk = true;
    EXPECT_EQ(RequestMediaPrompt(media), "Please insert the \"Alpha\" CD into your drive.");
    EXPECT_FALSE(FinishRequestMedia(media, false, false));  // cancelled: the flag keeps its value
    EXPECT_TRUE(media.m_copyToDisk);
    EXPECT_TRUE(FinishRequestMedia(media, true, false));
    EXPECT_FALSE(media.m_copyToDisk);

    struct RemoveCase
    {
        bool offered, yes, checked, result, removeFiles;
    };
    for (const RemoveCase& c : {RemoveCase{true, true, true, true, true}, RemoveCase{true, true, false, true, false},
                                RemoveCase{false, true, true, true, false}, RemoveCase{true, false, true, false, false}}) {
        SLibraryRemoveDlgBase remove;
        remove.m_libraryName = "Alpha";
        remove.m_hasLocalCopies = c.offered;
        EXPECT_EQ(ShowsRemoveFilesBox(remove), c.offered);
        EXPECT_EQ(FinishLibraryRemove(remove, c.yes, c.checked), c.result);
        EXPECT_EQ(remove.m_removeLocalCopies, c.removeFiles) << c.offered << c.yes << c.checked;
    }

    SLibraryFormatDlgBase format;
    format.m_libraryName = "Beta";
    format.m_formatNames = {"22k", "48k"};
    EXPECT_EQ(FormatChoices(format), (std::vector<std::string>{"Beta 22k", "Beta 48k"}));
    format.m_formatNames = {"a", "b", "c", "d", "e", "f"};
    EXPECT_EQ(FormatChoices(format).size(), 4u);
    EXPECT_FALSE(FinishLibraryFormat(format, false, 2));
    EXPECT_EQ(format.m_chosenIndex, -1);
    EXPECT_TRUE(FinishLibraryFormat(format, true, 3));
    EXPECT_EQ(format.m_chosenIndex, 3);

    SLicenseAgreementDlgBase terms;
    EXPECT_FALSE(FinishLicenseAgreement(terms, false));
    EXPECT_EQ(LicenseCloseButtonText(terms), "Decline");
    terms.m_acceptRequired = false;  // view mode: closing in any way is true
    EXPECT_TRUE(FinishLicenseAgreement(terms, false));
    EXPECT_FALSE(ShowsAccept(terms));
    EXPECT_EQ(LicenseCloseButtonText(terms), "Close");
}

TEST(LibraryDialogsTest, EachDialogRunsThroughTheProgramsDialogsOverTheGivenOrItsOwnParent)
{
    // Records which dialog ran over which window, and answers OK to all.
    struct RecordingDialogs final : TestCore, SLibraryDialogs
    {
        RecordingDialogs() { Provide<SLibraryDialogs>(*this); }
        std::vector<std::pair<std::string, SWindowRef>> ran;
        bool Record(const char* name, const SCrossPlatformDlg& dialog)
        {
            ran.emplace_back(name, dialog.m_parent);
            return true;
        }
        bool RunRequestMedia(SRequestMediaDlgBase& d) override { return Record("media", d); }
        bool RunLibraryCopyCD(SLibraryCopyCDDlgBase& d) override { return Record("copy", d); }
        bool RunLibraryRemove(SLibraryRemoveDlgBase& d) override { return Record("remove", d); }
        bool RunLibraryFormat(SLibraryFormatDlgBase& d) override { return Record("format", d); }
        bool RunLicenseAgreement(SLicenseAgreementDlgBase& d) override { return Record("terms", d); }
        std::unique_ptr<SProgressBoxBase> MakeProgressBox(SWindowRef, bool) override { return nullptr; }
    };
    FakeWindow own;
    FakeWindow given;
    SRequestMediaDlg media;
    SLibraryCopyCDDlg copy;
    SLibraryRemoveDlg remove;
    SLibraryFormatDlg format;
    SLicenseAgreementDlg terms;
    SCrossPlatformDlg* const dialogs[] = {&media, &copy, &remove, &format, &terms};
    // Without the program's windows every dialog is cancelled.
    for (SCrossPlatformDlg* dialog : dialogs)
        EXPECT_FALSE(dialog->DoModal());
    RecordingDialogs program;
    for (SCrossPlatformDlg* dialog : dialogs) {
        dialog->m_parent = own.Ref();
        EXPECT_TRUE(dialog->DoModal());
        EXPECT_TRUE(dialog->DoModal(given.Ref()));
    }
    const std::vector<std::pair<std::string, SWindowRef>> expected = {
        {"media", own.Ref()},  {"media", given.Ref()},  {"copy", own.Ref()},   {"copy", given.Ref()},
        {"remove", own.Ref()}, {"remove", given.Ref()}, {"format", own.Ref()}, {"format", given.Ref()},
        {"terms", own.Ref()},  {"terms", given.Ref()}};
    EXPECT_EQ(program.ran, expected);
}

// --- the Libraries page ----------------------------------------------------------------------------

TEST_F(LibraryPagesTest, LibrariesPageRows)
{
    OpenCatalogue([] {
        std::string text = kCatalogue;
        // A library without cues, installed.
        Replace(text, "</Libraries>", "<Library name=\"Empty\" LibID=\"E1\" status=\"48k\"/></Libraries>");
        return text;
    }());
    Cue("Alpha", "Dawn")->SetLocationType(kFormat44k, kLocationLocal);
    InsertAlpha();
    SLibrariesPage page(*manager);
    page.Refill();
    EXPECT_EQ(JoinRows(page.GetRows(), [](const auto& row) { return row.text + ":" + row.copied + ":" + std::to_string(row.image); }),
              "Alpha (44k):Partially:2, Beta:No:3, Empty (48k):Yes:3, Twin1 (22k):No:3, Twin2 (22k):No:3, User Files:Yes:3, "
              "Web:No:3");
    EXPECT_EQ(page.GetCurrentRow(), -1);
    EXPECT_FALSE(page.CanShowProperties());
    // The permanent User Files library can be selected and opened, not removed.
    page.SelectRow(5);
    EXPECT_TRUE(page.CanShowProperties());
    EXPECT_FALSE(page.CanRemove());
    EXPECT_FALSE(page.Remove(nullptr));
    EXPECT_TRUE(dialogs.shown.empty());
    page.SelectRow(0);
    EXPECT_TRUE(page.CanRemove());
    EXPECT_EQ(page.PropertiesTitle(), "Alpha Properties");
}

TEST_F(LibraryPagesTest, LibrariesPageReselectsTheVeryLibraryAndHearsChanges)
{
    SLibrariesPage page(*manager);
    int refills = 0;
    page.SetRefilled([&] { ++refills; });
    page.Refill();
    page.SelectRow(3);  // Twin2 (22k)
    // The library is renamed while its sheet is open: the list order changes.
    Library("T2")->SetAttribute("name", "Aaa");
    page.Refill("Twin1");
    EXPECT_EQ(page.GetCurrentLibrary()->GetName(), "Twin1");  // not the first row beginning with it
    page.Refill("Aaa");
    EXPECT_EQ(page.GetCurrentRow(), 0);

    // A broadcast that the libraries changed fills the rows again.
    refills = 0;
    core.Broadcast(MSG_LIBRARIES_CHANGED, 0);
    core.DispatchAll();
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(page.GetCurrentRow(), -1);
}

TEST_F(LibraryPagesTest, LibrariesPageRemoveAsksAndFillsAgain)
{
    SLibrariesPage page(*manager);
    page.Refill();
    page.SelectRow(2);  // Twin1
    EXPECT_FALSE(page.Remove(nullptr));  // the user says No
    EXPECT_EQ(page.GetCurrentRow(), 2);
    dialogs.Script(true);
    EXPECT_TRUE(page.Remove(nullptr));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Remove Twin1", "Remove Twin1"}));
    EXPECT_EQ(page.GetCurrentRow(), -1);
    // Every library of the catalogue is listed: the removed one stays, no longer installed.
    EXPECT_EQ(JoinRows(page.GetRows(), [](const auto& row) { return row.text; }),
              "Alpha (44k), Beta, Twin1, Twin2 (22k), User Files, Web");
    // The window gives the user's order; byte order is the default.
    page.SetTextOrder([](const std::string& a, const std::string& b) { return a > b; });
    page.Refill();
    EXPECT_EQ(page.GetRows().front().text, "Web");
}

// --- the properties sheet --------------------------------------------------------------------------

TEST_F(LibraryPagesTest, PropertiesCopyAndRemoveKeepTheCounts)
{
    InsertAlpha();
    RecordingPreview preview{locations, prefs};
    SLibraryPropertiesPage page(*manager, *Library("A1"), &preview);
    EXPECT_EQ(page.GetCountLine(), "X Selections in library");
    EXPECT_EQ(page.GetNameLine(), "Alpha (44k)");
    page.Fill();
    EXPECT_EQ(page.GetCountLine(), "2 selections in library, 0 copied to drive");
    EXPECT_EQ(JoinRows(page.GetRows(), [](const auto& row) { return row.cue.GetName() + ":" + row.copied + ":" + std::to_string(row.image); }),
              "Dawn:No:2, Dusk:No:2");

    // Left on a cue that is not local copies it.
    page.Select({0});
    EXPECT_TRUE(page.CanCopy());
    EXPECT_FALSE(page.CanRemove());
    page.LeftOrRight(nullptr);
    EXPECT_EQ(page.GetCountLine(), "2 selections in library, 1 copied to drive");
    EXPECT_EQ(page.GetRows()[0].copied, "Yes");
    EXPECT_EQ(page.GetRows()[0].image, 1);
    // Copying both, one already local: it is not counted twice.
    page.Select({0, 1});
    EXPECT_TRUE(page.Copy(nullptr));
    EXPECT_EQ(page.GetCountLine(), "2 selections in library, 2 copied to drive");
    // Left again removes: the first selected row's cue is local, so both copies go.
    const std::string sounds = Location(kLocUserSoundFiles);
    ASSERT_TRUE(Exists(sounds + "dawn.ovs"));
    EXPECT_TRUE(page.CanRemove());
    page.LeftOrRight(nullptr);
    EXPECT_FALSE(Exists(sounds + "dawn.ovs"));
    EXPECT_FALSE(Exists(sounds + "dusk.ovs"));
    EXPECT_EQ(page.GetCountLine(), "2 selections in library, 0 copied to drive");
    EXPECT_NE(std::find(preview.calls.begin(), preview.calls.end(), "Stop"), preview.calls.end());

    // Nothing selected (a click below the rows): no buttons, the player hidden, no note.
    preview.calls.clear();
    page.Select({});
    EXPECT_FALSE(page.CanCopy());
    EXPECT_FALSE(page.CanRemove());
    EXPECT_TRUE(page.GetNote().empty());
    EXPECT_EQ(preview.calls, std::vector<std::string>{"Hide"});
    page.LeftOrRight(nullptr);  // nothing happens
    EXPECT_EQ(page.GetCountLine(), "2 selections in library, 0 copied to drive");
}

TEST_F(LibraryPagesTest, PropertiesNeverRemoveTheUsersOwnFile)
{
    // The user's own file lies in one of the sound folders, where the manager would delete it.
    WriteFile(temp.Path() + "/mine.wav", "my own recording");
    userData->AddSoundFolder(SFileSpec(temp.Path(), true));
    SLibraryPropertiesPage page(*manager, *Library("0"));
    page.Fill();
    page.Select({0});
    EXPECT_FALSE(page.CanRemove());
    EXPECT_FALSE(page.CanCopy());
    page.LeftOrRight(nullptr);
    EXPECT_TRUE(page.Remove(nullptr));
    EXPECT_TRUE(Exists(temp.Path() + "/mine.wav"));
    EXPECT_EQ(page.GetCountLine(), "1 selections in library, 1 copied to drive");
}

TEST_F(LibraryPagesTest, PropertiesRefillWhenADiscArrivesAndShowThePreviewNote)
{
    RecordingPreview preview{locations, prefs};
    SLibraryPropertiesPage page(*manager, *Library("A1"), &preview);
    page.Fill();
    ASSERT_EQ(page.GetRows()[0].image, 3);  // playable from its absent disc
    page.Select({0});
    EXPECT_FALSE(page.GetNote().empty());  // the disc is needed
    EXPECT_FALSE(page.CanCopy());          // on an absent disc: not available
    int changes = 0;
    page.SetChanged([&] { ++changes; });
    InsertAlpha();  // 10020 at once
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(page.GetSelection().empty());
    EXPECT_EQ(page.GetRows()[0].image, 2);
    page.Select({0});
    EXPECT_TRUE(page.CanCopy());
}

// --- the Folders page ------------------------------------------------------------------------------

class FoldersPageTest : public LibraryPagesTest
{
protected:
    SFileSpec Folder(const std::string& name) { return SFileSpec(temp.MakeFolder(name) + "/", true); }
    std::string Rows(const SFoldersPage& page)
    {
        return JoinRows(page.GetRows(), [&](const SFoldersPage::SRow& row) {
            std::string text = row.common ? "common" : SFoldersPage::RowText(row).substr(temp.Path().size() + 1);
            return text + (row.destination ? "*" : "");
        });
    }
};

TEST_F(FoldersPageTest, FillGivesOneRowPerFolderAndExactlyOneDestination)
{
    const SFileSpec a = Folder("a"), b = Folder("b");
    struct Case
    {
        const char* name;
        std::vector<SFileSpec> folders;
        SFileSpec defaultFolder;
        const char* rows;
    };
    const SFileSpec upperB = Folder("B");
    const Case cases[] = {
        {"no default: common", {a, b}, SFileSpec(), "common*, a/, b/"},
        {"the default's row", {a, b}, b, "common, a/, b/*"},
        {"duplicates are one row", {b, a, b}, b, "common, b/*, a/"},
        {"a name in another case is another folder", {b, a, upperB}, upperB, "common, b/, a/, B/*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        userData->SetSoundFolders(c.folders);
        userData->SetDefaultSoundFolder(c.defaultFolder);
        SFoldersPage page(*userData, locations, *manager);
        page.Fill();
        EXPECT_EQ(Rows(page), c.rows);
    }
    // A stored default that is not among the sound folders: the common row is the destination.
    SFoldersPage page(*userData, locations, *manager);
    userData->SetSoundFolders({a});
    WriteFile(Location(kLocLibraries) + "UserData.txl",
              "<Libraries><SoundFolders><DefaultSoundFolder>" + b.GetFolderPath() + "</DefaultSoundFolder><SoundFolder>" +
                  a.GetFolderPath() + "</SoundFolder></SoundFolders></Libraries>");
    ASSERT_TRUE(userData->Load());
    page.Fill();
    EXPECT_EQ(Rows(page), "common*, a/");
}

TEST_F(FoldersPageTest, AddRemoveAndDestinationAppliedWhenThePageIsLeft)
{
    const SFileSpec a = Folder("a");
    userData->SetSoundFolders({a});
    userData->SetDefaultSoundFolder(a);
    SFoldersPage page(*userData, locations, *manager);
    page.Fill();
    EXPECT_EQ(page.GetDataRootPath(), Location(kLocDataRoot));

    // Refusals, each with its message and no change.
    EXPECT_EQ(page.Add(SFileSpec(temp.Path() + "/a", true)).messageKey, "QM_FOLDER_ALREADY_EXISTS");
    const std::string disc = Disc("alpha", "ALPHA_CD");
    EXPECT_EQ(page.Add(SFileSpec(disc + "Cues/", true)).messageKey, "QM_CANT_BE_CDROM_PATH");
    EXPECT_EQ(page.Remove(0).messageKey, "LIBMGR_CANNOT_REMOVE_COMMON_SOUND_FOLDER");
    EXPECT_EQ(page.Remove(1).messageKey, "LIBMGR_CANNOT_REMOVE_TARGET_SOUND_FOLDER");
    EXPECT_FALSE(page.IsChanged());
    // A disc without a label is no library disc, though a library names no disc.
    const std::string blank = temp.MakeFolder("mnt/blank") + "/";
    volumes.Add(blank, "", SVolumeKind::kCD);
    EXPECT_TRUE(page.Add(SFileSpec(blank, true)).done);
    EXPECT_TRUE(page.IsChanged());
    EXPECT_TRUE(page.Remove(2).done);

    // Folders whose names differ only in case are two folders here.
    const SFileSpec upperA = Folder("A");
    EXPECT_TRUE(page.Add(upperA).done);
    EXPECT_EQ(Rows(page), "common, a/*, A/");
    EXPECT_TRUE(page.Remove(2).done);

    const SFileSpec b = Folder("b");
    EXPECT_TRUE(page.Add(b).done);
    const SFoldersPage::SResult moved = page.SetDestination(2);
    EXPECT_EQ(moved.text, "Newly copied sound file will now be placed in:\n\n" + b.GetFolderPath());
    EXPECT_EQ(Rows(page), "common, a/, b/*");
    page.Apply();
    EXPECT_EQ(locations.GetLocation(kLocUserSoundFiles).GetFolderPath(), b.GetFolderPath());
    EXPECT_EQ(userData->GetDefaultSoundFolder().GetFolderPath(), b.GetFolderPath());
    // Another page and back: the rows read the applied state.
    page.Fill();
    EXPECT_EQ(Rows(page), "common, a/, b/*");

    // The common row as destination: the data root's sound folder receives copies, no default.
    page.SetDestination(0);
    page.Apply();
    EXPECT_EQ(locations.GetLocation(kLocUserSoundFiles).GetFolderPath(), Location(kLocSoundFiles));
    EXPECT_FALSE(userData->GetDefaultSoundFolder().IsSet());
    std::vector<SFileSpec> folders;
    EXPECT_EQ(userData->GetSoundFolders(folders), 2);
}
