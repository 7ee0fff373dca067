// Updates never touch the user's own files: a package the user opens removes and replaces only in
// the program's folders, and delivers beside the user's files under free names, every entry of a
// compressed source alike. Lists are read only up to a size.
#include "transfer/LocalHttpServer.h"
#include "UpdateFixture.h"

#include "library/SCopyNames.h"
#include "library/SLibraryFormats.h"

#include <gtest/gtest.h>

using namespace update_test;
namespace fs = std::filesystem;

class UpdateUserFilesTest : public UpdateTest
{
protected:
    std::string WritePackage(const std::string& name, const std::string& list, std::vector<ZipEntry> files)
    {
        files.insert(files.begin(), ZipEntry {"updatesystem.txml", EncryptWithBuiltInKey(list)});
        TempFolder::WriteFile(downloads / name, ZipBytes(files));
        return downloads / name;
    }

    TempFolder downloads;  // where the user keeps the package
};

TEST_F(UpdateUserFilesTest, OpenedPackageLeavesTheUsersFilesAndDeliversBesideThem)
{
    const std::string projects = Location(kLocProjects);
    const std::string sounds = Location(kLocUserSoundFiles);
    const std::string news = Location(kLocNews);
    WriteFile(projects + "Mine.SEQ", "my project");
    WriteFile(projects + "Demo.SEQ", "my demo");
    WriteFile(projects + "notes.htm", "my notes");
    WriteFile(sounds + "take1.wav", "my recording");
    WriteFile(news + "old.htm", "old news");
    WriteFile(news + "stale.htm", "stale news");
    const std::string package = WritePackage("Pack.TVUP", List(
        "<Update name='remove-project'><File location='Projects' mode='Remove' type='SEQ'>Mine.SEQ</File></Update>"
        "<Update name='remove-sound'><File location='SoundFiles' mode='Remove' type='WAV'>take1.wav</File></Update>"
        "<Update name='replace-project' version='9'><File location='Projects' mode='Replace' type='SEQ'>Mine.SEQ</File>"
        "<Source local='True'>new.seq</Source></Update>"
        "<Update name='zipped'><File location='Projects' mode='Add' type='SEQ' display='True'>Demo.SEQ</File>"
        "<Source local='True' compressed='True'>demo.zip</Source></Update>"
        "<Update name='page'><File location='Projects' mode='Add' type='HTTP' display='True'>notes.htm</File>"
        "<Source local='True'>notes.htm</Source></Update>"
        "<Update name='news'><File location='News' mode='Add' type='HTTP'>old.htm</File>"
        "<Source local='True'>fresh.htm</Source></Update>"
        "<Update name='remove-news'><File location='News' mode='Remove' type='HTTP'>stale.htm</File></Update>"),
        {{"new.seq", "delivered project"},
         {"demo.zip", ZipBytes({{"Demo.SEQ", "delivered demo"}, {"Mine.SEQ", "came with the demo"},
                                {"readme.txt", "the demo's notes"}})},
         {"notes.htm", "<p>delivered notes</p>"},
         {"fresh.htm", "fresh news"}});
    UseDialogPressingUpdateNow();
    auto manager = MakeManager();

    EXPECT_TRUE(manager->OpenUpdatePackage(SFileSpec(package), nullptr));

    EXPECT_EQ(statusesAtEnd, "=Success remove-project=Discarded remove-sound=Discarded replace-project=Success "
                             "zipped=Success page=Success news=Success remove-news=Success");
    // The user's files are as they were; what was delivered lies beside them under free names.
    EXPECT_EQ(TempFolder::Read(projects + "Mine.SEQ"), "my project");
    EXPECT_EQ(TempFolder::Read(projects + "Mine 2.SEQ"), "delivered project");
    EXPECT_EQ(TempFolder::Read(projects + "Demo.SEQ"), "my demo");
    EXPECT_EQ(TempFolder::Read(projects + "Demo 2.SEQ"), "delivered demo");
    EXPECT_EQ(TempFolder::Read(projects + "notes.htm"), "my notes");
    EXPECT_EQ(TempFolder::Read(sounds + "take1.wav"), "my recording");
    EXPECT_EQ(TempFolder::Read(projects + "Mine 3.SEQ"), "came with the demo");
    EXPECT_EQ(TempFolder::Read(projects + "readme.txt"), "the demo's notes");
    EXPECT_EQ(TempFolder::ListingOf(projects), "Demo 2.SEQ Demo.SEQ Mine 2.SEQ Mine 3.SEQ Mine.SEQ notes.htm readme.txt");
    // The delivered page was shown and went; the delivered project is the one to open.
    EXPECT_EQ(windows.pages, std::vector<std::string>({"notes 2.htm: <p>delivered notes</p>"}));
    EXPECT_EQ(manager->GetProjectToOpen().GetFullPath(), projects + "Demo 2.SEQ");
    // In the program's own folders the modes work as ever.
    EXPECT_EQ(TempFolder::Read(news + "old.htm"), "fresh news");
    EXPECT_FALSE(Exists(news + "stale.htm"));
    EXPECT_TRUE(Exists(package));
}

TEST_F(UpdateUserFilesTest, LibrarySoundReplacesOnlyTheCuesOwnFile)
{
    // A file of the user's under the cue's name is kept; once the cue's own file is installed and
    // recorded, a later update replaces it.
    const SFileSpec wave = MakeTildeCrcFileName(SFileSpec(Location(kLocUserSoundFiles) + "theme.OVS"));
    WriteFile(wave.GetFullPath(), "the user's own file");
    auto manager = MakeManager(&Catalogue());
    struct Step { bool userFileGoes; const char* delivered; const char* after; };
    const Step steps[] = {
        {false, "RIFF one", "the user's own file"},
        {true, "RIFF two", "RIFF two"},
        {false, "RIFF three", "RIFF three"},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.delivered);
        if (step.userFileGoes)
            fs::remove(wave.GetFullPath());
        const std::string package = WritePackage("Cue" + std::to_string(++n) + ".tvup",
            List("<Update name='cue'><File location='SoundFiles' mode='Replace' type='WAV'>cue.wav</File>"
                 "<Source local='True' format='22k' LibID='L42' UID='C7'>cue.wav</Source></Update>"),
            {{"cue.wav", step.delivered}});
        UseDialogPressingUpdateNow();
        manager->OpenUpdatePackage(SFileSpec(package), nullptr);
        manager->Cleanup(true);  // the failed one is not tried again
        EXPECT_EQ(TempFolder::Read(wave.GetFullPath()), step.after);
    }
}

TEST_F(UpdateUserFilesTest, ListsLongerThanTheCapAreNotRead)
{
    // A list of one long text element, compressed to little.
    const std::string huge = "<Updates><Update name='n'><Message lang='en'>" +
                             std::string(size_t(SUpdateManager::kMaxListBytes), 'x') + "</Message></Update></Updates>";
    LocalHttpServer server;
    server.routes["/updatesystem.zip"] = LocalHttpServer::Route(200, ZipBytes({{"updatesystem.xml", huge}}));
    auto manager = MakeManager();
    manager->SetUpdateAddress(server.Url("/updatesystem.zip"));
    SUpdateArray updates;
    EXPECT_FALSE(manager->RefreshUpdateList(updates, false));
    EXPECT_TRUE(updates.empty());

    // A package's list alike: the package stays Failed; a list file alike.
    const std::string package = WritePackage("Huge.tvup", "", {});
    TempFolder::WriteFile(package, ZipBytes({{"updatesystem.xml", huge}}));
    ASSERT_TRUE(manager->AddUpdatesFromPackage(SFileSpec(package), false, 0));
    ASSERT_TRUE(manager->RefreshUpdateList(updates, true));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_FALSE(manager->InstallUpdate(updates[0]));
    EXPECT_EQ(updates[0].GetStatus(), kUpdateFailed);
    manager->Close();
    TempFolder::WriteFile(downloads / "huge.xml", huge);
    EXPECT_FALSE(manager->Load(SFileSpec(downloads / "huge.xml")));
    // One byte under the cap is a list like any other.
    const std::string fits = "<Updates>" + std::string(size_t(SUpdateManager::kMaxListBytes) - 20, ' ') + "</Updates>";
    TempFolder::WriteFile(downloads / "fits.xml", fits);
    EXPECT_TRUE(manager->Load(SFileSpec(downloads / "fits.xml")));
    EXPECT_TRUE(manager->WasListRead());
}
