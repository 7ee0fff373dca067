// Running updates end to end: a server list served on 127.0.0.1 installed into a temporary
// installation, update packages with their inner updates, hostile lists, a cancelled download.
#include "transfer/LocalHttpServer.h"
#include "transfer/OggFixtures.h"
#include "UpdateFixture.h"

#include "fakes/RecordingProgressBox.h"
#include "library/SCopyNames.h"
#include "library/SLibraryFormats.h"

#include <gtest/gtest.h>

using namespace update_test;
namespace fs = std::filesystem;

namespace {

/** The names in the data root the update system may have made for itself (private folders). */
std::string PrivateFoldersIn(const std::string& folder)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".update-", 0) == 0 || name.rfind(".extract-", 0) == 0)
            names += name + " ";
    }
    return names;
}

std::string OggBytes()
{
    TempFolder scratch;
    EXPECT_TRUE(WriteOgg(scratch / "t.ogg", 22050, 2, 22050));
    return TempFolder::Read(scratch / "t.ogg");
}

} // namespace

class UpdateRunTest : public UpdateTest
{
protected:
    std::string Url(const std::string& path) const { return server.Url(path); }
    /** Serves the list (and extra entries) as the server list archive. */
    void ServeList(const std::string& list, std::vector<ZipEntry> extra = {})
    {
        extra.insert(extra.begin(), ZipEntry {"updatesystem.xml", list});
        server.routes["/updatesystem.zip"] = LocalHttpServer::Route(200, ZipBytes(extra));
    }
    std::unique_ptr<TestManager> ServerManager()
    {
        auto manager = MakeManager(&Catalogue());
        manager->SetUpdateAddress(Url("/updatesystem.zip"));
        return manager;
    }

    LocalHttpServer server;
};

TEST_F(UpdateRunTest, ServerListInstallsFilesPagesProjectsAndCatalogueContent)
{
    WriteFile(Location(kLocExporters) + "preset.xml", "old preset");
    const std::string ovx = R"(<Libraries><Library name="Nova" LibID="L99" version="1" status="Undefined">
        <Cue UID="N1" name="Star"><Format name="44k" location="None"><Filename>star</Filename></Format></Cue></Library></Libraries>)";
    server.routes["/files/today.htm"] = LocalHttpServer::Route(200, "<p>News</p>");
    server.routes["/files/preset.xml"] = LocalHttpServer::Route(200, "<Preset><Version>2</Version></Preset>");
    server.routes["/files/Demo.enc"] = LocalHttpServer::Route(200, EncryptWithBuiltInKey("<Sequence name=\"Demo\"/>"));
    server.routes["/files/theme.ogg"] = LocalHttpServer::Route(200, OggBytes());
    server.routes["/files/Nova.ovx"] = LocalHttpServer::Route(200, ovx);
    ServeList(List(
        "<Update name='news'><File location='News' mode='Add' type='HTTP' display='True'>today.htm</File>"
        "<Source>" + Url("/files/today.htm") + "</Source></Update>"
        "<Update name='export' version='6' restart='True'><File location='Exporters' mode='Replace' type='HTTP'>preset.xml</File>"
        "<Source>" + Url("/files/preset.xml") + "</Source></Update>"
        "<Update name='project'><File location='Projects' mode='Add' type='SEQ' display='True'>Demo.seq</File>"
        "<Source encrypted='True'>" + Url("/files/Demo.enc") + "</Source></Update>"
        "<Update name='cue' rebuilddb='True'><File location='SoundFiles' mode='Add' type='OGG'>theme.ogg</File>"
        "<Source format='22k' LibID='L42' UID='C7'>" + Url("/files/theme.ogg") + "</Source></Update>"
        "<Update name='library' mergedb='True'><File location='Libraries' mode='Add' type='XML'>Nova.ovx</File>"
        "<Source>" + Url("/files/Nova.ovx") + "</Source></Update>"
        "<Update name='missing'><File location='News' mode='Add' type='HTTP'>gone.htm</File>"
        "<Source>" + Url("/files/gone.htm") + "</Source></Update>"
        "<Update name='note'><Message lang='en' title='A note'>Read me</Message></Update>"),
        {{"Data.def", "<AppDefaults><UpdateURL>http://elsewhere.example/</UpdateURL></AppDefaults>"}});
    UseDialogPressingUpdateNow();
    auto manager = ServerManager();

    EXPECT_TRUE(manager->RunUpdateDialog(nullptr));

    EXPECT_EQ(statusesAtEnd, "news=Success export=Success project=Success cue=Success library=Success "
                             "missing=Failed note=Success");
    EXPECT_EQ(windows.pages, std::vector<std::string>({"today.htm: <p>News</p>"}));
    EXPECT_FALSE(Exists(Location(kLocNews) + "today.htm"));  // a page goes once it was shown
    EXPECT_EQ(TempFolder::Read(Location(kLocExporters) + "preset.xml"), "<Preset><Version>2</Version></Preset>");
    EXPECT_EQ(TempFolder::ListingOf(Location(kLocExporters)), "preset.xml");
    EXPECT_EQ(TempFolder::Read(Location(kLocProjects) + "Demo.seq"), "<Sequence name=\"Demo\"/>");
    EXPECT_EQ(manager->GetProjectToOpen().GetFullPath(), Location(kLocProjects) + "Demo.seq");
    EXPECT_EQ(manager->rebuilds, 1);
    EXPECT_EQ(view.boxes.size(), 1u);  // the run ended with a failure

    // The catalogue: the cue's sound file recorded, the delivered library merged.
    const SFileSpec wave = MakeTildeCrcFileName(SFileSpec(Location(kLocUserSoundFiles) + "theme.OVS"));
    EXPECT_EQ(TempFolder::Read(wave.GetFullPath()).substr(0, 4), "RIFF");
    std::unique_ptr<SCueInfo> cue = Catalogue().FindCueByUID("C7");
    ASSERT_TRUE(cue);
    EXPECT_EQ(cue->GetFilePath(kFormat22k).GetFullPath(), wave.GetFullPath());
    EXPECT_EQ(cue->GetLocationType(kFormat22k), kLocationLocal);
    ASSERT_TRUE(Catalogue().FindLibraryByLibID("L99"));

    // Only the list was taken from the archive; the server list and its folder are gone.
    EXPECT_FALSE(Exists(DataRoot() + "Data.def"));
    EXPECT_FALSE(Exists(DataRoot() + "updatesystem.xml"));
    manager.reset();
    EXPECT_EQ(PrivateFoldersIn(DataRoot()), "");
    EXPECT_EQ(prefs.GetAppPrefs().GetUpdateCounter(), 6);
    EXPECT_DOUBLE_EQ(prefs.GetAppPrefs().GetLastUpdateCheck(), 45000.5);
    EXPECT_DOUBLE_EQ(prefs.GetAppPrefs().GetNextUpdateReminder(), 45030.5);
    const std::vector<std::string> keys = core.Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "UPDMGR_OPEN_DELIVERED_PROJECT"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "UPDMGR_RESTART_RECOMMENDED"), keys.end());
}

TEST_F(UpdateRunTest, DeliveredProjectIsNotOpenedWithoutConsent)
{
    server.routes["/files/Demo.seq"] = LocalHttpServer::Route(200, "<Sequence/>");
    ServeList(List("<Update name='project'><File location='Projects' mode='Add' type='SEQ' display='True'>Demo.seq</File>"
                   "<Source>" + Url("/files/Demo.seq") + "</Source></Update>"));
    core.defaultAnswer = false;
    UseDialogPressingUpdateNow();
    auto manager = ServerManager();
    manager->RunUpdateDialog(nullptr);
    EXPECT_TRUE(Exists(Location(kLocProjects) + "Demo.seq"));
    EXPECT_FALSE(manager->GetProjectToOpen().IsSet());
}

TEST_F(UpdateRunTest, HostileServerListWritesAndDeletesNothingOutside)
{
    TempFolder outside;
    const std::string victim = outside.Write("victim/keep.txt", "mine");
    server.routes["/files/page.htm"] = LocalHttpServer::Route(200, "page");
    const std::string page = "<Source>" + Url("/files/page.htm") + "</Source>";
    ServeList(List(
        "<Update name='up'><File location='News' mode='Add' type='HTTP'>../escape.htm</File>" + page + "</Update>"
        "<Update name='back'><File location='News' mode='Add' type='HTTP'>..\\..\\escape.htm</File>" + page + "</Update>"
        "<Update name='abs'><File location='News' mode='Add' type='HTTP'>" + outside.Path() + "/abs.htm</File>" + page + "</Update>"
        "<Update name='sub'><File location='News' mode='Add' type='HTTP'>sub/x.htm</File>" + page + "</Update>"
        "<Update name='program'><File location='InstallDir' mode='Add' type='BIN'>tunara-pro</File>" + page + "</Update>"
        "<Update name='find'><File location='Find' mode='Replace' type='BIN'>Data.txl</File>" + page + "</Update>"
        "<Update name='sourcename'><File location='News' mode='Add' type='HTTP'/><Source>" + Url("/files/..") + "</Source></Update>"
        "<Update name='localfile'><File location='News' mode='Add' type='HTTP'>got.htm</File>"
        "<Source local='True'>keep.txt</Source><LocalPath>" + outside.Path() + "/victim/</LocalPath></Update>"
        "<Update name='rejectedlocal' platform='MAC'><File location='News' mode='Add' type='HTTP'>keep.txt</File>"
        "<Source local='True'>keep.txt</Source><LocalPath>" + outside.Path() + "/victim/</LocalPath></Update>"
        "<Update name='cleanup'><File location='News' mode='Add' type='HTTP'>fine.htm</File>" + page +
        "<CleanupPath>" + outside.Path() + "/victim/</CleanupPath><CleanupFile>" + victim + "</CleanupFile></Update>"));
    UseDialogPressingUpdateNow();
    auto manager = ServerManager();
    manager->RunUpdateDialog(nullptr);
    manager->Cleanup(true);
    manager.reset();

    EXPECT_EQ(statusesAtEnd, "up=Discarded back=Discarded abs=Discarded sub=Discarded program=Discarded find=Discarded "
                             "sourcename=Discarded localfile=Discarded rejectedlocal=Discarded cleanup=Success");
    EXPECT_EQ(TempFolder::ListingOf(Location(kLocNews)), "fine.htm");
    EXPECT_EQ(TempFolder::Read(victim), "mine");
    EXPECT_EQ(outside.Listing(), "victim");
    EXPECT_FALSE(Exists(DataRoot() + "escape.htm"));
    EXPECT_FALSE(Exists(fs::path(DataRoot()).parent_path().parent_path() / "escape.htm"));
}

TEST_F(UpdateRunTest, CompressedUpdateBringsEveryEntryOfItsArchive)
{
    // A page arrives with its pictures and its style sheet, and a library with its several files;
    // the page goes once it was shown, what came with it stays. An archive with a name that would
    // leave the folder, or without the entry the update names, installs nothing at all.
    server.routes["/files/page.zip"] = LocalHttpServer::Route(200, ZipBytes(
        {{"logo.png", "picture"}, {"today.htm", "<img src='logo.png'>"}, {"look.css", "p {}"}}));
    server.routes["/files/nova.zip"] = LocalHttpServer::Route(200, ZipBytes(
        {{"Nova.ovx", "new description"}, {"Nova.txt", "notes"}, {"Nova-cues.xml", "cues"}}));
    server.routes["/files/hostile.zip"] = LocalHttpServer::Route(200, ZipBytes(
        {{"other.htm", "page"}, {"pic.png", "picture"}, {"../escape.png", "outside"}}));
    server.routes["/files/unnamed.zip"] = LocalHttpServer::Route(200, ZipBytes({{"stray.png", "picture"}}));
    const auto update = [this](const std::string& name, const std::string& location, const std::string& file,
                               const std::string& archive) {
        return "<Update name='" + name + "'><File location='" + location + "' mode='Add' type='HTTP' display='True'>" +
               file + "</File><Source compressed='True'>" + Url("/files/" + archive) + "</Source></Update>";
    };
    ServeList(List(update("page", "News", "today.htm", "page.zip") +
                   "<Update name='library'><File location='Libraries' mode='Add' type='XML'>Nova.ovx</File>"
                   "<Source compressed='True'>" + Url("/files/nova.zip") + "</Source></Update>" +
                   update("hostile", "News", "other.htm", "hostile.zip") +
                   update("unnamed", "News", "missing.htm", "unnamed.zip")));
    UseDialogPressingUpdateNow();
    auto manager = ServerManager();

    manager->RunUpdateDialog(nullptr);

    EXPECT_EQ(statusesAtEnd, "page=Success library=Success hostile=Failed unnamed=Failed");
    EXPECT_EQ(windows.pages, std::vector<std::string>({"today.htm: <img src='logo.png'>"}));
    EXPECT_EQ(TempFolder::ListingOf(Location(kLocNews)), "logo.png look.css");
    EXPECT_EQ(TempFolder::Read(Location(kLocNews) + "logo.png"), "picture");
    EXPECT_EQ(TempFolder::ListingOf(Location(kLocLibraries)), "Compiled Libraries.TXL Nova-cues.xml Nova.ovx Nova.txt");
    EXPECT_EQ(TempFolder::Read(Location(kLocLibraries) + "Nova.ovx"), "new description");
    EXPECT_EQ(TempFolder::Read(Location(kLocLibraries) + "Nova-cues.xml"), "cues");
    EXPECT_FALSE(Exists(DataRoot() + "escape.png"));
    EXPECT_FALSE(Exists(fs::path(Location(kLocNews)).parent_path().parent_path() / "escape.png"));
    manager.reset();
    EXPECT_EQ(PrivateFoldersIn(DataRoot()), "");
}

TEST_F(UpdateRunTest, ServerArchiveWithHostileEntriesGivesNoList)
{
    server.routes["/updatesystem.zip"] =
        LocalHttpServer::Route(200, ZipBytes({{"updatesystem.xml", List("")}, {"../outside.txt", "x"}}));
    auto manager = ServerManager();
    SUpdateArray updates;
    EXPECT_FALSE(manager->RefreshUpdateList(updates, false));
    EXPECT_FALSE(Exists(fs::path(DataRoot()).parent_path() / "outside.txt"));
    EXPECT_EQ(PrivateFoldersIn(DataRoot()), "");
}

TEST_F(UpdateRunTest, CancelledDownloadLeavesTheInstalledFileWhole)
{
    WriteFile(Location(kLocExporters) + "preset.xml", "old preset");
    server.routes["/files/preset.xml"] = LocalHttpServer::Route(200, std::string(200000, 'n'));
    ServeList(List("<Update name='export' version='2'><File location='Exporters' mode='Replace' type='HTTP'>preset.xml</File>"
                   "<Source>" + Url("/files/preset.xml") + "</Source></Update>"));
    auto manager = ServerManager();
    SUpdateArray updates;
    ASSERT_TRUE(manager->RefreshUpdateList(updates, false));
    ASSERT_EQ(updates.size(), 1u);
    RecordingProgressBox progress;
    progress.cancelAtPos = 0;  // the user cancels at the first report
    manager->SetProgress(&progress);
    EXPECT_FALSE(manager->InstallUpdate(updates[0]));
    EXPECT_EQ(updates[0].GetStatus(), kUpdateFailed);
    EXPECT_EQ(TempFolder::Read(Location(kLocExporters) + "preset.xml"), "old preset");
    EXPECT_EQ(TempFolder::ListingOf(Location(kLocExporters)), "preset.xml");
    EXPECT_EQ(prefs.GetAppPrefs().GetUpdateCounter(), 0);
}

TEST_F(UpdateRunTest, PlainServerListWaitingInTheDataRootIsUsedWithoutDownloadAndDeletedOnClose)
{
    WriteFile(DataRoot() + "updatesystem.xml", List("<Update name='note'><Message lang='en'>hi</Message></Update>"));
    auto manager = MakeManager();
    manager->SetUpdateAddress(Url("/nothing-here.zip"));
    SUpdateArray updates;
    ASSERT_TRUE(manager->RefreshUpdateList(updates, false));
    EXPECT_EQ(updates.size(), 1u);
    manager->Cleanup(false);
    EXPECT_FALSE(Exists(DataRoot() + "updatesystem.xml"));
}

TEST_F(UpdateRunTest, FailedDownloadOfTheFirstOfTwoUpdates)
{
    server.routes["/files/b.htm"] = LocalHttpServer::Route(200, "b");
    ServeList(List("<Update name='a'><File location='News' mode='Add' type='HTTP'>a.htm</File><Source>" +
                   Url("/files/a.htm") + "</Source></Update><Update name='b'><File location='News' mode='Add' type='HTTP'>"
                   "b.htm</File><Source>" + Url("/files/b.htm") + "</Source></Update>"));
    auto manager = ServerManager();
    SUpdateArray updates;
    ASSERT_TRUE(manager->RefreshUpdateList(updates, false));
    EXPECT_TRUE(manager->ProcessUpdates(updates));  // the last one's result
    EXPECT_EQ(OpenStatuses(*manager), "a=Failed b=Success");
}
