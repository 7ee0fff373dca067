/*
 * Checks how the library core opens, builds, saves and releases its two databases, using real
 * files in a temporary program root. A test writes the catalogue files first, then calls
 * OpenDatabases, and looks at the manager and the user data it hands out. DeleteManagers ends that
 * cycle and writes the changes back, so what was saved is read from disk only afterwards. The last
 * test leaves the core aside and loads description, blocking and catalogue files directly.
 */
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "library/SLibraryBlocking.h"
#include "library/SLibraryCore.h"
#include "library/SLibraryEnabler.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const char* const kMaster = "<Libraries><Library name=\"M\" LibID=\"1\" status=\"48k\"><CDVolumeName>MDISC</CDVolumeName>"
                            "<Cue UID=\"U\" name=\"C\"><Format name=\"48k\" location=\"CD\"/></Cue></Library></Libraries>";

// Members are built in declaration order and destroyed in reverse: the locations exist before the
// preferences and the library core that refer to them, and the temporary root outlives them all.
class LibraryCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The locations have to be set before the libraries path is asked for, since the file
        // helpers below build on that path.
        locations.SetAllLocations();
        libraries = locations.GetLocation(kLocLibraries).GetFullPath();
    }
    void Write(const std::string& name, const std::string& text) const { temp.Write(Relative(name), text); }
    std::string Read(const std::string& name) const { return TempFolder::Read(libraries + name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(libraries + name); }
    // Turns a name into a path below the temporary root, as temp.Write expects. It cuts the root
    // and one separator off the libraries path: with a root of /tmp/t and libraries in
    // /tmp/t/Lib/, the name a.txl becomes Lib/a.txl.
    std::string Relative(const std::string& name) const { return libraries.substr(temp.Path().size() + 1) + name; }

    TempRoot temp;
    FakeDialogCore core;  // the message dialog and the string database
    SLocationCore locations;
    SPrefsCore prefs{locations};
    SLibraryCore libraryCore{locations, prefs};
    std::string libraries;
};

} // namespace

// The user data file is present and well formed, yet it stays unloaded as well: a missing master
// stops the whole opening. Both objects can still be asked for their state after the failure.
TEST_F(LibraryCoreTest, WithoutTheMasterNothingIsOpened)
{
    Write("UserData.txl", "<Libraries/>");
    EXPECT_FALSE(libraryCore.OpenDatabases());
    EXPECT_FALSE(libraryCore.GetLibraryUserData()->IsLoaded());
    EXPECT_FALSE(libraryCore.GetLibraryManager()->IsLoaded());
}

TEST_F(LibraryCoreTest, AMissingWorkingCatalogueIsBuiltFromTheMaster)
{
    Write("Master Libraries.TXL", kMaster);
    // The trailing slash matters, because the folder's full path is later compared with this exact
    // text.
    const std::string sounds = temp.MakeFolder("my sounds") + "/";
    Write("UserData.txl", "<Libraries><SoundFolders><DefaultSoundFolder>" + sounds +
                              "</DefaultSoundFolder><SoundFolder>" + sounds + "</SoundFolder></SoundFolders></Libraries>");
    ASSERT_TRUE(libraryCore.OpenDatabases());
    SLibraryManager* manager = libraryCore.GetLibraryManager();
    EXPECT_TRUE(Exists("Compiled Libraries.TXL"));
    ASSERT_TRUE(manager->FindCue("M", "C"));
    // The owner is the address of the user data object carried as an integer, so it is compared by
    // identity.
    EXPECT_EQ(manager->GetOwner(), reinterpret_cast<intptr_t>(libraryCore.GetLibraryUserData()));
    EXPECT_EQ(manager->GetUserData(), libraryCore.GetLibraryUserData());
    EXPECT_EQ(locations.GetLocation(kLocUserSoundFiles).GetFullPath(), sounds);

    // The manager's records mirror into the user data; both are saved when the managers go, and
    // the working catalogue never keeps a mounted CD.
    EXPECT_TRUE(manager->FindCue("M", "C")->SetFavorite(true));
    EXPECT_TRUE(manager->FindCue("M", "C")->SetLocationType(kFormat48k, kLocationCDMount));
    // From here on the manager pointer above is dangling; the remaining checks go through the core
    // or the files.
    libraryCore.DeleteManagers();
    EXPECT_EQ(libraryCore.GetLibraryManager(), nullptr);
    EXPECT_NE(Read("UserData.txl").find("favorite=\"Yes\""), std::string::npos);
    EXPECT_EQ(Read("Compiled Libraries.TXL").find("CDMount"), std::string::npos);
    EXPECT_NE(Read("Compiled Libraries.TXL").find("location=\"CD\""), std::string::npos);
}

TEST_F(LibraryCoreTest, AnExistingWorkingCatalogueIsLoadedAndAScopeIsTakenFromThePreferences)
{
    Write("Master Libraries.TXL", kMaster);
    Write("Compiled Libraries.TXL", "<Libraries><Library name=\"Compiled\" LibID=\"7\"/></Libraries>");
    prefs.GetAppPrefs().ApL3 = 6;
    ASSERT_TRUE(libraryCore.OpenDatabases());
    // LibID 7 occurs only in the working catalogue and the master has LibID 1, so finding 7 proves
    // which file was loaded.
    EXPECT_TRUE(libraryCore.GetLibraryManager()->FindLibraryByLibID("7"));
    EXPECT_EQ(libraryCore.GetLibraryManager()->GetQueryScope(), 6);
    EXPECT_EQ(libraryCore.GetLibraryUserData()->GetQueryScope(), kScopeAvailable);

    // A damaged working catalogue is reported and built again.
    libraryCore.DeleteManagers();
    // Written only after the managers are gone, because their closing save could otherwise replace
    // the damaged text.
    Write("Compiled Libraries.TXL", "<Libraries><Library");
    ASSERT_TRUE(libraryCore.OpenDatabases());
    // LibID 1 can only have come from the master, so the rebuild did not reuse the damaged file.
    EXPECT_TRUE(libraryCore.GetLibraryManager()->FindLibraryByLibID("1"));
    EXPECT_EQ(core.Keys(), std::vector<std::string>{"LIBMGR_ERR_XML_FILE_INVALID"});
}

TEST_F(LibraryCoreTest, StartupMovieIsInTheProgramFolder)
{
    SFileSpec movie;
    libraryCore.GetStartupMovieFile(movie);
    EXPECT_EQ(movie.GetName(), "Startup.mov");
    EXPECT_EQ(movie.GetFolderPath(), locations.GetLocation(kLocProgramFolder).GetFullPath());
}

TEST_F(LibraryCoreTest, DescriptionFilesAndBlockingFiles)
{
    SLibraryEnabler unread;
    EXPECT_TRUE(unread.IsValid());
    EXPECT_FALSE(unread.Load());  // no file: false, still valid
    EXPECT_TRUE(unread.IsValid());

    const std::string ovx = temp.Write("lib.ovx", "<Libraries><Library name=\"N\" LibID=\"5\"/></Libraries>");
    SLibraryEnabler enabler;
    EXPECT_TRUE(enabler.Load(SFileSpec(ovx)));
    EXPECT_TRUE(enabler.FindLibraryByLibID("5"));
    SLibraryEnabler old;
    EXPECT_FALSE(old.Load(SFileSpec(temp.Write("Tonvale - 22k.ovi", "<Libraries/>"))));
    EXPECT_FALSE(old.IsValid());
    // This same file loaded well in the enabler above, so the refusal comes from the state the
    // earlier failure left behind.
    EXPECT_FALSE(old.Load(SFileSpec(ovx)));  // stays invalid

    // Two libraries hold a cue with the same UID, but only the first carries blocking data, so the
    // lookup below shows which of them is chosen.
    SLibraryBlocking blocking(SFileSpec(temp.Write("b.blx",
        "<Libraries><Library name=\"A\"><Cue UID=\"U\" name=\"first\"><Blocking slop=\"3\"><B n=\"x\" S=\"0\" L=\"10\"/></Blocking></Cue></Library>"
        "<Library name=\"B\"><Cue UID=\"U\" name=\"second\"/></Library></Libraries>")));
    ASSERT_TRUE(blocking.Load());
    SLibraryDatabase catalogue(SFileSpec(), SCatalogueSwitches{});
    ASSERT_TRUE(catalogue.Load(SFileSpec(temp.Write("c.xml", "<Libraries><Library name=\"A\"><Cue UID=\"U\" name=\"c\"/>"
                                                                "<Cue name=\"nouid\"/></Library></Libraries>"))));
    // The catalogue calls its cue c while the blocking file says first and second, so the UID
    // makes the link and not the cue name.
    std::unique_ptr<SBlockingInfo> found = blocking.GetBlocking(*catalogue.FindCue("A", "c"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetAttribute("name"), "first");
    // The total of 10 equals the L value of the only block.
    EXPECT_DOUBLE_EQ(found->GetTotalLength(), 10.0);
    // A cue without a UID yields a null pointer, so callers must test the result before using it.
    EXPECT_FALSE(blocking.GetBlocking(*catalogue.FindCue("A", "nouid")));
}
