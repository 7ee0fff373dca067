// The migration of older installations found below a folder, one of them on another volume.
#include "LibraryManagerFixture.h"

using namespace library_test;

namespace {

std::vector<std::string> SoundFolders(const SLibraryUserData& userData)
{
    std::vector<SFileSpec> folders;
    userData.GetSoundFolders(folders);
    std::vector<std::string> paths;
    for (const SFileSpec& folder : folders)
        paths.push_back(folder.GetFolderPath());
    return paths;
}

} // namespace

TEST_F(LibraryManagerTest, OlderInstallationsAreMigratedWithoutLosingAnything)
{
    const std::string scan = temp.Path() + "/";
    const std::string libraries = Location(kLocLibraries);
    const std::string sounds = Location(kLocUserSoundFiles);
    // One installation on this volume, with a newer description of one library already here.
    temp.Write("Old1/Libraries/x.OVI", "x");
    temp.Write("Old1/Libraries/x.OVX", "old x");
    temp.Write("Old1/Libraries/Master Libraries.TXL", "master");
    temp.Write("Old1/Libraries/USERDATA.txl", "user");
    temp.Write("Old1/Libraries/Library Prefs", "/shared/sounds\r\n\r\nrelative/folder\r\n/old1/extra\r\n");
    temp.Write("Old1/Sound Files/a.OVS", "a");
    temp.Write("Old1/Sound Files/sub/b.ovs", "b");
    temp.Write("Old1/Sound Files/sub/a.OVS", "another a");
    temp.Write("Old1/Sound Files/sub/c.txt", "c");
    WriteFile(libraries + "x.OVX", "current x");
    // One whose folder is not spelled "Libraries": left alone.
    temp.Write("Old2/libraries/y.OVI", "y");
    // One on another volume: its sound folder is added, nothing moved.
    temp.Write("Old3/Libraries/z.OVI", "z");
    temp.Write("Old3/Libraries/Library Prefs", "/shared/sounds\n");
    temp.Write("Old3/Sound Files/d.OVS", "d");
    volumes.Add(scan + "Old3", "OTHER");
    // The current libraries folder, inside the scanned tree: never copied onto itself.
    WriteFile(libraries + "current.OVI", "current");

    const int migrated = manager->MigrateOldInstallation(SFileSpec(scan, true), nullptr);

    // Copied: x.OVI, Library Prefs and z.OVI (x.OVX kept as it was, the catalogues never);
    // moved: a.OVS and b.ovs (the second a.OVS would overwrite the first).
    EXPECT_EQ(migrated, 5);
    EXPECT_EQ(TempFolder::Read(libraries + "x.OVI"), "x");
    EXPECT_EQ(TempFolder::Read(libraries + "x.OVX"), "current x");
    EXPECT_TRUE(Exists(libraries + "z.OVI"));
    EXPECT_FALSE(Exists(libraries + "y.OVI"));
    EXPECT_FALSE(Exists(libraries + "USERDATA.txl"));
    EXPECT_FALSE(Exists(libraries + "Master Libraries.TXL"));
    EXPECT_EQ(TempFolder::Read(sounds + "a.OVS"), "a");
    EXPECT_EQ(TempFolder::Read(sounds + "b.ovs"), "b");
    EXPECT_FALSE(Exists(scan + "Old1/Sound Files/a.OVS"));
    EXPECT_EQ(TempFolder::Read(scan + "Old1/Sound Files/sub/a.OVS"), "another a");
    EXPECT_TRUE(Exists(scan + "Old1/Sound Files/sub/c.txt"));
    EXPECT_TRUE(Exists(scan + "Old3/Sound Files/d.OVS"));
    EXPECT_EQ(SoundFolders(*userData), (std::vector<std::string>{scan + "Old1/Sound Files/", "/shared/sounds/",
                                                                 "/old1/extra/", scan + "Old3/Sound Files/"}));

    // The progress: three candidate folders, two of them named "Libraries".
    ASSERT_FALSE(dialogs.boxes.empty());
    const std::vector<std::string>& calls = dialogs.boxes[0]->calls;
    EXPECT_EQ(calls[0], "SetTitle Upgrade Progress");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetRange 3"), calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "StepIt"), 2);
    EXPECT_EQ(calls.back(), "Close");

    // Nothing to migrate: 0 at once.
    EXPECT_EQ(manager->MigrateOldInstallation(SFileSpec(temp.MakeFolder("empty") + "/", true), nullptr), 0);
}
