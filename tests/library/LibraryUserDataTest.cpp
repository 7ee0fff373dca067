/*
 * Checks the user data document and the link between it and an open catalogue. The document is
 * loaded from a path, changed in memory and reaches the disk on Save, so the tests save and load
 * again or read the raw file. Once a catalogue's owner is set to the document's address, changes
 * made through the catalogue's cue and library records are written to the document too; without an
 * owner they stay in the catalogue. The last tests reload, close or destroy one side while records
 * are still held and check what those records then answer.
 */
#include "CatalogueFixture.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryUserData.h"

#include <filesystem>

#include <unistd.h>

using namespace catalogue_test;

namespace {

class LibraryUserDataTest : public CatalogueTest
{
protected:
    SFileSpec File() const { return SFileSpec(folder / "UserData.txl"); }
};

} // namespace

TEST_F(LibraryUserDataTest, SoundFoldersRoundTripInOrder)
{
    // The object is made without a file. The path given to Load is the one a later Save without
    // arguments writes to.
    SLibraryUserData userData(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(userData.Load(File()));  // missing: a new document
    EXPECT_EQ(userData.GetQueryScope(), kScopeAvailable);
    EXPECT_EQ(userData.GetQueryType(), kQueryTypeAny);
    const SFileSpec a("/home/me/Sounds/", true), b("/media/Sfx Disk/", true);
    // Setting the list keeps it as given, while adding skips a folder already listed in the same
    // spelling. The list thus becomes a, b, a, then the one in other case, then /srv/more/: five
    // entries, as counted after the reload.
    userData.SetSoundFolders({a, b, a});  // duplicates kept
    userData.AddSoundFolder(SFileSpec("/home/me/Sounds/", true));  // present
    userData.AddSoundFolder(SFileSpec("/HOME/ME/sounds/", true));  // another folder: the case differs
    userData.AddSoundFolder(SFileSpec("/srv/more/", true));
    // The default is a listed folder as spelled: one whose name differs in case is not listed.
    userData.SetDefaultSoundFolder(SFileSpec("/MEDIA/sfx disk/", true));
    EXPECT_FALSE(userData.GetDefaultSoundFolder().IsSet());
    userData.SetDefaultSoundFolder(SFileSpec("/media/Sfx Disk/", true));
    EXPECT_EQ(userData.GetDefaultSoundFolder().GetFullPath(), "/media/Sfx Disk/");
    ASSERT_TRUE(userData.Save());

    const std::string text = TempFolder::Read(File().GetFullPath());
    EXPECT_NE(text.find("<DefaultSoundFolder>/media/Sfx Disk/</DefaultSoundFolder>"), std::string::npos) << text;

    SLibraryUserData again(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(again.Load(File()));
    std::vector<SFileSpec> folders;
    ASSERT_EQ(again.GetSoundFolders(folders), 5);
    EXPECT_EQ(folders[0].GetFullPath(), "/home/me/Sounds/");
    EXPECT_EQ(folders[1].GetFullPath(), "/media/Sfx Disk/");
    EXPECT_EQ(folders[3].GetFullPath(), "/HOME/ME/sounds/");
    EXPECT_EQ(folders[4].GetFullPath(), "/srv/more/");
    EXPECT_EQ(again.GetDefaultSoundFolder().GetFullPath(), "/media/Sfx Disk/");

    // A default outside the list is refused; saving with nothing leaves no element.
    again.SetDefaultSoundFolder(SFileSpec("/elsewhere/", true));
    // The refused folder does not leave the earlier default in force: /media/Sfx Disk/ was set
    // until now, and afterwards none is.
    EXPECT_FALSE(again.GetDefaultSoundFolder().IsSet());
    again.SetSoundFolders({});
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(TempFolder::Read(File().GetFullPath()).find("SoundFolders"), std::string::npos);
}

// The rule that a default must be listed holds when it is set, not when it is read. A default in
// the file is taken as it stands and is not added to the list, which counts only /b/.
TEST_F(LibraryUserDataTest, DefaultOutsideTheListIsKeptWhenRead)
{
    folder.Write("UserData.txl", "<Libraries><SoundFolders><DefaultSoundFolder>/a/</DefaultSoundFolder>"
                                 "<SoundFolder>/b/</SoundFolder></SoundFolders></Libraries>");
    SLibraryUserData userData(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(userData.Load(File()));
    EXPECT_EQ(userData.GetDefaultSoundFolder().GetFullPath(), "/a/");
    std::vector<SFileSpec> folders;
    EXPECT_EQ(userData.GetSoundFolders(folders), 1);
    // A file without a default leaves the default as it was.
    folder.Write("UserData.txl", "<Libraries/>");
    ASSERT_TRUE(userData.Load(File()));
    EXPECT_EQ(userData.GetDefaultSoundFolder().GetFullPath(), "/a/");
    EXPECT_EQ(userData.GetSoundFolders(folders), 0);
}

// A damaged file is moved to another name before a new document starts, so the later Save cannot
// destroy what the user might still recover. The plain "(unreadable)" name is taken already, hence
// the (1), and the earlier copy must stay as it was.
TEST_F(LibraryUserDataTest, AnUnreadableFileIsKeptAside)
{
    const std::string damaged = "<Libraries><Library name=\"Alpha\" LibID=\"L1\"><Cue name=\"Dawn\" favorite=\"Yes\">";
    folder.Write("UserData.txl", damaged);
    folder.Write("UserData (unreadable).txl", "an earlier one");
    {
        SLibraryUserData userData(SFileSpec(), SCatalogueSwitches{});
        // Load reports success here, because the caller gets a usable empty document; the message
        // key and GetSetAsideFile are what tell that something was wrong.
        ASSERT_TRUE(userData.Load(File()));  // a new, empty document
        EXPECT_EQ(userData.CountNodes("/Libraries/Library"), 0);
        EXPECT_EQ(userData.GetSetAsideFile().GetName(), "UserData (unreadable)(1).txl");
        EXPECT_TRUE(userData.FindOrAddCue("L1", "Alpha", "U3", "Dawn"));
        ASSERT_TRUE(userData.Save());
    }
    EXPECT_EQ(core.Keys(), std::vector<std::string>{"LIBMGR_ERR_XML_FILE_INVALID"});
    EXPECT_EQ(TempFolder::Read(folder / "UserData (unreadable)(1).txl"), damaged);
    EXPECT_EQ(TempFolder::Read(folder / "UserData (unreadable).txl"), "an earlier one");
    EXPECT_NE(TempFolder::Read(File().GetFullPath()).find("Dawn"), std::string::npos);
}

// When the damaged file cannot be moved aside, it stays under its own name, and the document must
// then refuse to save for good, even after the folder becomes writable.
TEST_F(LibraryUserDataTest, AnUnreadableFileThatCannotBeMovedIsNeverSavedOver)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the super-user";
    const std::string damaged = "<Libraries><Library>";
    folder.Write("UserData.txl", damaged);
    // Renaming a file needs write permission on its folder. Taking that away blocks the move but
    // still lets the file be read.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    SLibraryUserData userData(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(userData.Load(File()));
    EXPECT_FALSE(userData.GetSetAsideFile().IsSet());
    userData.SetSoundFolders({SFileSpec("/a/", true)});
    // The permission is given back before Save, so its failure can only come from the document's
    // own refusal and not from the file system.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_FALSE(userData.Save());
    EXPECT_EQ(TempFolder::Read(File().GetFullPath()), damaged);
}

TEST_F(LibraryUserDataTest, FavouritesNotesAndFormatsAreMirrored)
{
    SLibraryUserData userData(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(userData.Load(File()));
    // The owner is passed as the document's address in integer form. It has to be set before the
    // changes below, or they would not be mirrored.
    db->SetOwner(reinterpret_cast<intptr_t>(&userData));

    SCueInfo drift = Cue("Beta", "Drift");
    EXPECT_TRUE(drift.SetFavorite(true));
    EXPECT_TRUE(drift.SetUserNotes("line one\r\nline two"));
    EXPECT_EQ(drift.GetAttribute("favorite"), "Yes");
    std::unique_ptr<SCueInfo> mirror = userData.FindCue("Beta", "Drift");
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->GetAttribute("favorite"), "Yes");
    EXPECT_EQ(mirror->GetUserNotes(), "line one\r\nline two");
    // The new document had no library entry, so mirroring the first change also created one, with
    // the catalogue's library ID.
    EXPECT_EQ(mirror->GetLibID(), "L2");

    // Notes emptied, saved and read back (an element without text) can be written again.
    EXPECT_TRUE(drift.SetUserNotes(""));
    ASSERT_TRUE(userData.Save());
    ASSERT_TRUE(userData.Load(File()));
    // Saving and reloading the catalogue turns the emptied notes into an element without a text
    // node, the state in which writing notes has to work again.
    ASSERT_TRUE(db->Save(SFileSpec(folder / "saved.xml")));
    ASSERT_TRUE(db->Load(SFileSpec(folder / "saved.xml")));
    drift = Cue("Beta", "Drift");
    EXPECT_TRUE(drift.SetUserNotes("again"));
    EXPECT_EQ(drift.GetUserNotes(), "again");
    EXPECT_EQ(userData.FindCue("Beta", "Drift")->GetUserNotes(), "again");

    std::unique_ptr<SLibraryInfo> gamma = db->FindLibraryByLibID("L3");
    EXPECT_TRUE(gamma->SetInstalledFormat(kFormatUserFile));
    EXPECT_EQ(gamma->GetAttribute("status"), "User File");
    EXPECT_EQ(userData.FindLibraryByLibID("L3")->GetAttribute("status"), "User File");

    // The user-data cue hands its data back, without mirroring.
    Open(kCatalogue);
    SCueInfo fresh = Cue("Beta", "Drift");
    EXPECT_TRUE(fresh.CopyUserData(*userData.FindCue("Beta", "Drift")));
    EXPECT_EQ(fresh.GetUserNotes(), "again");
    EXPECT_EQ(fresh.GetAttribute("favorite"), "Yes");

    // Without an owner only the cue changes.
    EXPECT_TRUE(Cue("Alpha", "Chase").SetFavorite(true));
    EXPECT_FALSE(userData.FindCue("Alpha", "Chase"));
}

TEST_F(LibraryUserDataTest, RecordsFindTheirNodesAgainAfterAReload)
{
    std::vector<SCueInfo> cues;
    db->QueryCues(kCueQueryInScope, {}, cues);
    SCueInfo echo = cues.back();
    std::unique_ptr<SLibraryInfo> beta = db->FindLibraryByLibID("L2");
    // Reading the value before the reload matters: the record now holds 650 in its cache, and the
    // check for 660 later shows that the cache was dropped.
    EXPECT_EQ(echo.GetIntensity(), 650);

    // The catalogue is written anew with changed values and one cue removed, then reloaded.
    std::string changed = kCatalogue;
    // The 14 characters replaced are the 11 of the opening tag and the three digits.
    changed.replace(changed.find("<Intensity>650"), 14, "<Intensity>660");
    // The cut runs from the start of cue U7 to the end tag of its library, which removes that cue
    // alone only as long as it is the last one there.
    changed.replace(changed.find("<Cue UID=\"U7\""), changed.find("</Library>", changed.find("<Cue UID=\"U7\"")) -
                                                         changed.find("<Cue UID=\"U7\""), "");
    ASSERT_TRUE(db->Load(SFileSpec(folder.Write("changed.xml", changed))));

    EXPECT_TRUE(echo.IsValid());
    EXPECT_EQ(echo.GetIntensity(), 660);     // the cached value went with the old node
    EXPECT_EQ(echo.GetString("Style"), "Ambient");
    EXPECT_EQ(beta->GetName(), "Beta");
    EXPECT_EQ(cues[0].GetLibraryName(), "Beta");  // Chase, told from Alpha's by its library
    EXPECT_FALSE(cues[2].IsValid());              // Plain is gone: the record fails safely
    EXPECT_EQ(cues[2].GetName(), "");
    EXPECT_EQ(cues[2].GetBestFormat(), 0);
    // A record without a node answers with empty or zero values, and a setter reports false
    // instead of changing another cue.
    EXPECT_FALSE(cues[2].SetFavorite(true));

    // Closed and not reloaded: no node; the database destroyed: no database.
    db->Close();
    EXPECT_FALSE(echo.IsValid());
    EXPECT_EQ(echo.GetString("Style"), "");
    // Records may outlive their database. They must notice that it is gone and return no database,
    // not a stale pointer.
    db.reset();
    EXPECT_FALSE(echo.IsValid());
    EXPECT_EQ(echo.GetDatabase(), nullptr);
    EXPECT_EQ(beta->GetName(), "");
}

// Destroying the user data clears the catalogue's owner, so a cue record fetched earlier finds no
// mirror. Its setter still succeeds and changes the catalogue alone.
TEST_F(LibraryUserDataTest, ARecordStopsMirroringWhenTheUserDataGoes)
{
    auto userData = std::make_unique<SLibraryUserData>(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(userData->Load(File()));
    db->SetOwner(reinterpret_cast<intptr_t>(userData.get()));
    SCueInfo dawn = Cue("Alpha", "Dawn");
    EXPECT_EQ(dawn.GetMirror(), userData.get());
    userData.reset();
    EXPECT_EQ(dawn.GetMirror(), nullptr);
    EXPECT_EQ(db->GetOwner(), 0);
    EXPECT_TRUE(dawn.SetFavorite(false));
}
