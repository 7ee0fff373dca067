// Update packages: picked up from the update-packages folder, installed with their inner updates in
// the same run, cleaned up afterwards; and the reminder dates of the periodic server check.
#include "UpdateFixture.h"

#include "library/SCopyNames.h"
#include "library/SLibraryFormats.h"

#include <gtest/gtest.h>

using namespace update_test;
namespace fs = std::filesystem;

namespace {

std::string WaveBytes()
{
    return std::string("RIFF") + std::string(40, '\0') + "sound";
}

} // namespace

class UpdatePackageTest : public UpdateTest
{
protected:
    /** A package in the update-packages folder holding an encrypted list and the files. */
    std::string WritePackage(const std::string& name, const std::string& list, std::vector<ZipEntry> files)
    {
        files.insert(files.begin(), ZipEntry {"updatesystem.txml", EncryptWithBuiltInKey(list)});
        const std::string path = Location(kLocUpdatePacks) + name;
        WriteFile(path, ZipBytes(files));
        return path;
    }
};

TEST_F(UpdatePackageTest, PackageInstallsItsInnerUpdatesInTheSameRunAndIsCleanedUp)
{
    TempFolder outside;
    const std::string victim = outside.Write("victim/keep.txt", "mine");
    const std::string package = WritePackage("Lumen Pack.tvup", List(
        "<Update name='wav'><File location='SoundFiles' mode='Add' type='WAV'>cue.wav</File>"
        "<Source local='True' LibID='L42' UID='C7'>cue.wav</Source>"
        "<CleanupPath>" + outside.Path() + "/victim/</CleanupPath><CleanupFile>" + victim + "</CleanupFile></Update>"
        "<Update name='readme'><File location='News' mode='Add' type='HTTP' display='True'>readme.htm</File>"
        "<Source local='True'>readme.htm</Source></Update>"
        "<Update name='escape'><File location='News' mode='Add' type='HTTP'>../../escaped.htm</File>"
        "<Source local='True'>readme.htm</Source></Update>"
        "<Update name='program'><File location='InstallDir' mode='Add' type='BIN'>tunara-pro</File>"
        "<Source local='True'>readme.htm</Source></Update>"),
        {{"cue.wav", WaveBytes()}, {"readme.htm", "<p>Read me</p>"}});
    auto manager = MakeManager(&Catalogue());
    ASSERT_TRUE(manager->AddUpdatesFromPackage(SFileSpec(package), true, kFormat22k));
    UseDialogPressingUpdateNow();

    EXPECT_TRUE(manager->CheckForUpdates(nullptr));

    EXPECT_EQ(windows.dialogRuns, std::vector<bool>({false}));  // one run, on the local list
    EXPECT_EQ(statusesAtEnd, "=Success wav=Success readme=Success escape=Discarded program=Discarded");
    const SFileSpec wave = MakeTildeCrcFileName(SFileSpec(Location(kLocUserSoundFiles) + "theme.OVS"));
    EXPECT_EQ(TempFolder::Read(wave.GetFullPath()), WaveBytes());
    std::unique_ptr<SCueInfo> cue = Catalogue().FindCueByUID("C7");
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->GetFilePath(kFormat22k).GetFullPath(), wave.GetFullPath());  // the package's format
    EXPECT_EQ(windows.pages, std::vector<std::string>({"readme.htm: <p>Read me</p>"}));

    // The finished local list went with its package and extraction folder; nothing outside moved.
    EXPECT_FALSE(Exists(DataRoot() + SUpdateManager::kLocalListName));
    EXPECT_FALSE(Exists(package));
    EXPECT_EQ(TempFolder::Read(victim), "mine");
    EXPECT_FALSE(Exists(fs::path(DataRoot()).parent_path() / "escaped.htm"));
    manager.reset();
    for (const auto& entry : fs::directory_iterator(DataRoot()))
        EXPECT_NE(entry.path().filename().string().rfind(".extract-", 0), 0u) << entry.path();
}

TEST_F(UpdatePackageTest, ScanAddsOnlyPackagesNotYetListed)
{
    const std::string list = List("<Update name='n'><Message lang='en'>m</Message></Update>");
    const std::string first = WritePackage("One.TVUP", list, {});
    WritePackage("two.tvup", list, {});
    WriteFile(Location(kLocUpdatePacks) + "notes.txt", "not a package");
    auto manager = MakeManager();
    ASSERT_TRUE(manager->AddUpdatesFromPackage(SFileSpec(first), true, 0));

    EXPECT_EQ(manager->ScanUpdatePackages(), 1);
    manager->Close();
    std::unique_ptr<TestManager> reader = MakeManager();
    reader->Load(reader->GetLocalListFile());
    SUpdateArray updates;
    ASSERT_EQ(reader->BuildUpdateList(updates), 2);
    EXPECT_EQ(updates[1].GetFileName(), "two.tvup");
    EXPECT_EQ(updates[1].GetCleanupFile().GetFullPath(), Location(kLocUpdatePacks) + "two.tvup");
    EXPECT_EQ(updates[1].GetFileMode(), kUpdateModeInstall);
    EXPECT_EQ(updates[1].GetLocalPath().GetFolderPath(), Location(kLocUpdatePacks));
}

TEST_F(UpdatePackageTest, PackageWithoutListStaysFailedAndIsTriedAgainLater)
{
    const std::string path = Location(kLocUpdatePacks) + "Empty.tvup";
    WriteFile(path, ZipBytes({{"readme.htm", "x"}}));
    auto manager = MakeManager();
    ASSERT_TRUE(manager->AddUpdatesFromPackage(SFileSpec(path), false, 0));
    SUpdateArray updates;
    ASSERT_TRUE(manager->RefreshUpdateList(updates, true));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FALSE(manager->InstallUpdate(updates[0]));
    EXPECT_EQ(updates[0].GetStatus(), kUpdateFailed);
    manager->Close();

    ASSERT_TRUE(manager->RefreshUpdateList(updates, true));  // read anew: tried again
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].GetStatus(), kUpdateReady);
    EXPECT_TRUE(Exists(path));
}

TEST_F(UpdatePackageTest, ReminderDates)
{
    constexpr double kNow = 45000.5;
    struct Case
    {
        const char* what;
        bool reminder;
        bool weekly;
        double last, next;
        bool ok;            // the answer to the question
        bool dialogResult;
        const char* asked;  // the key of the question, or "" when none
        bool result;
        double storedNext, storedLast;
    };
    const Case cases[] = {
        {"reminder off", false, false, 0, 0, true, true, "", false, 0, 0},
        {"first start, Cancel", true, false, 0, 0, false, true, "UPDMGR_REQUEST_UPDATE_NOW_FIRSTTIME", false, kNow + 30, 0},
        {"first start weekly, Cancel", true, true, 0, 0, false, true, "UPDMGR_REQUEST_UPDATE_NOW_FIRSTTIME", false, kNow + 7, 0},
        {"due exactly now", true, false, 44000, kNow, true, true, "", false, kNow, 44000},
        {"not yet due", true, false, 44000, kNow + 1, true, true, "", false, kNow + 1, 44000},
        {"months old, Cancel", true, false, 44000, 44100, false, true, "UPDMGR_REQUEST_UPDATE_NOW", false, 44130, 44000},
        {"due, OK, dialog OK", true, false, 44000, 44100, true, true, "UPDMGR_REQUEST_UPDATE_NOW", true, kNow + 30, kNow},
        {"due, OK, dialog Cancel", true, true, 44000, 44100, true, false, "UPDMGR_REQUEST_UPDATE_NOW", false, 44107, 44000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.shown.clear();
        core.answers = {c.ok};
        windows.dialog = [&](SUpdateManager&, bool) { return c.dialogResult; };
        prefs.GetUserPrefs().SetFlags(0);
        prefs.GetUserPrefs().SetUpdateReminder(c.reminder);
        prefs.GetUserPrefs().SetUpdateReminderWeekly(c.weekly);
        prefs.GetAppPrefs().SetLastUpdateCheck(c.last);
        prefs.GetAppPrefs().SetNextUpdateReminder(c.next);
        auto manager = MakeManager();
        manager->now = kNow;
        EXPECT_EQ(manager->CheckForUpdatesOnStartup(nullptr), c.result);
        EXPECT_EQ(core.shown.empty() ? std::string() : core.shown.front().key, c.asked);
        EXPECT_DOUBLE_EQ(prefs.GetAppPrefs().GetNextUpdateReminder(), c.storedNext);
        EXPECT_DOUBLE_EQ(prefs.GetAppPrefs().GetLastUpdateCheck(), c.storedLast);
    }
}
