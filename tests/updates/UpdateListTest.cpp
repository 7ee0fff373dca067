// The update list format, its records, storage (plain and encrypted), destinations and the
// evaluation of which updates apply.
#include "UpdateFixture.h"

#include "foundation/SStringDatabase.h"
#include "transfer/SFileDecrypt.h"

#include <gtest/gtest.h>

using namespace update_test;

TEST(UpdateCodes, TextsMapToCodesWithCaseAndBack)
{
    struct Case { int32_t (*from)(const std::string&); std::string text; int32_t code; };
    const Case cases[] = {
        {UpdateStatusFromString, "Ready", kUpdateReady},        {UpdateStatusFromString, "ready", 0},
        {UpdateStatusFromString, "", 0},                        {UpdateStatusFromString, "Discarded", kUpdateDiscarded},
        {UpdateLocationFromString, "UpdatePackages", 10},      {UpdateLocationFromString, "soundfiles", 0},
        {UpdateModeFromString, "Install", kUpdateModeInstall}, {UpdateModeFromString, "Delete", 0},
        {UpdateTypeFromString, "TVUP", kUpdateTypeTVUP},       {UpdateTypeFromString, "BIN", 4},
        {UpdateTypeFromString, "", 0},                          {UpdateTypeFromString, "ZIP", 0},
        {UpdatePlatformFromString, "WIN", 2},                   {UpdatePlatformFromString, "PC", 0},
        {UpdateProductFromString, "KD", 3},                     {UpdateNumberFromString, "12abc", 12},
        {UpdateNumberFromString, "abc", 0},                     {UpdateNumberFromString, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from(c.text), c.code) << c.text;
    EXPECT_EQ(UpdateStatusToString(kUpdateFailed), "Failed");
    EXPECT_EQ(UpdateStatusToString(0), "");
    EXPECT_EQ(UpdateTypeToString(3), "");  // the unused code
    EXPECT_EQ(UpdateLocationToString(99), "");
    EXPECT_TRUE(UpdateBoolFromString("True"));
    EXPECT_FALSE(UpdateBoolFromString("TRUE"));
    EXPECT_EQ(UpdateBoolToString(false), "False");
}

TEST(UpdateCodes, PlainFileNames)
{
    for (const char* bad : {"", ".", "..", "../x", "a/b", "..\\x", "C:x", "/abs", "a\nb"})
        EXPECT_FALSE(IsPlainUpdateFileName(bad)) << bad;
    for (const char* good : {"Theme.ogg", "..x", "News 1.htm", "a..b"})
        EXPECT_TRUE(IsPlainUpdateFileName(good)) << good;
}

TEST_F(UpdateTest, RecordsReadTheirItemsByTheListRules)
{
    CurrentLanguage = 1;
    const std::string path = DataRoot() + "records.xml";
    WriteFile(path, List(R"(
        <Update name="Named" version="12abc" status="ready"><Message lang="de" title="Titel">Text</Message></Update>
        <Update version="abc"><File>plain.htm</File><Message lang="en" title="English">Details</Message></Update>
        <Update><Source>https://host.example/dir/Theme.ogg</Source></Update>
        <Update><File location="Libraries" mode="Add" type="OGG" display="True">f</File></Update>)"));
    auto manager = MakeManager();
    ASSERT_TRUE(manager->Load(SFileSpec(path)));
    SUpdateArray updates;
    ASSERT_EQ(manager->BuildUpdateList(updates), 4);

    EXPECT_EQ(updates[0].GetTitle(), "Named");  // the "de" title is not the current language's
    EXPECT_EQ(updates[0].GetMessage(), "No additional information");
    EXPECT_EQ(updates[0].GetVersion(), 12);
    EXPECT_EQ(updates[0].GetStatus(), 0);
    EXPECT_EQ(updates[1].GetTitle(), "English");
    EXPECT_EQ(updates[1].GetMessage(), "Details");
    EXPECT_EQ(updates[1].GetVersion(), 0);
    EXPECT_EQ(updates[2].GetTitle(), "Library Update");
    EXPECT_EQ(updates[2].GetFileName(), "Theme.ogg");
    EXPECT_EQ(updates[3].GetTitle(), "f");
    EXPECT_EQ(updates[3].GetIconIndex(), 2);
    EXPECT_TRUE(updates[3].IsDisplay());
    EXPECT_EQ(updates[3].GetFileType(), kUpdateTypeOGG);

    SUpdateInfo copy = updates[1];
    copy.SetStatus(kUpdateSuccess);
    EXPECT_EQ(updates[1].GetStatus(), kUpdateSuccess);
}

TEST_F(UpdateTest, EncryptedListRoundTripsWithoutPlainCopies)
{
    const std::string path = DataRoot() + "Lists/Master Updates.TXML";
    std::filesystem::create_directories(DataRoot() + "Lists");
    {
        auto manager = MakeManager();
        ASSERT_TRUE(manager->Load(SFileSpec(path)));  // missing: a new empty list
        SUpdateArray none;
        EXPECT_EQ(manager->BuildUpdateList(none), 0);
        xercesc::DOMElement* element = manager->AddElement("Update", manager->SelectSingleNode("/Updates"));
        SUpdateInfo(manager.get(), element).SetAttribute("name", "Geheim");
        SUpdateInfo(manager.get(), element).SetStatus(kUpdateReady);
        ASSERT_TRUE(manager->Save());
    }
    EXPECT_EQ(TempFolder::ListingOf(DataRoot() + "Lists"), "Master Updates.TXML");
    const std::string bytes = TempFolder::Read(path);
    EXPECT_EQ(bytes.size() % 16, 0u);
    EXPECT_EQ(bytes.find("Geheim"), std::string::npos);

    // The file processor reads what the list wrote: one format.
    const std::string plain = DataRoot() + "plain.xml";
    SFileDecrypt decrypt {SFileSpec(path), SFileSpec(plain)};
    ASSERT_TRUE(decrypt.Open() && decrypt.Process());
    decrypt.Close();
    EXPECT_NE(TempFolder::Read(plain).find("name=\"Geheim\""), std::string::npos);

    // Read back; an unchanged list saved again is written again, whole.
    auto manager = MakeManager();
    ASSERT_TRUE(manager->Load(SFileSpec(path)));
    EXPECT_EQ(StatusesOf(path), "Geheim=Ready");
    std::filesystem::remove(path);
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(StatusesOf(path), "Geheim=Ready");
    EXPECT_EQ(TempFolder::ListingOf(DataRoot() + "Lists"), "Master Updates.TXML");

    // Saved under a name that differs only in case: a file of that name, beside the other.
    ASSERT_TRUE(manager->Save(SFileSpec(DataRoot() + "Lists/Master Updates.txml")));
    EXPECT_EQ(TempFolder::ListingOf(DataRoot() + "Lists"), "Master Updates.TXML Master Updates.txml");
}

TEST_F(UpdateTest, ListThatDoesNotDecryptIsRefusedAndLeftAlone)
{
    const std::string path = DataRoot() + "broken.txml";
    WriteFile(path, "not a multiple of sixteen");
    auto manager = MakeManager();
    EXPECT_FALSE(manager->Load(SFileSpec(path)));
    EXPECT_EQ(TempFolder::Read(path), "not a multiple of sixteen");
}

TEST_F(UpdateTest, DestinationsStayInsideTheirLocationFolders)
{
    const std::string path = DataRoot() + "dest.xml";
    WriteFile(path, List(R"(
        <Update name="ok"><File location="News">today.htm</File></Update>
        <Update name="up"><File location="News">../today.htm</File></Update>
        <Update name="back"><File location="News">..\..\today.htm</File></Update>
        <Update name="abs"><File location="News">/etc/passwd</File></Update>
        <Update name="dots"><File location="News">..</File></Update>
        <Update name="install"><File location="InstallDir">tunara-pro</File></Update>
        <Update name="find"><File location="Find">Data.txl</File></Update>
        <Update name="docs"><File location="Documentation">manual.pdf</File></Update>
        <Update name="none"><File>today.htm</File></Update>
        <Update name="fromsource"><File location="Projects"/><Source>https://h.example/a/Demo.seq</Source></Update>)"));
    auto manager = MakeManager();
    ASSERT_TRUE(manager->Load(SFileSpec(path)));
    SUpdateArray updates;
    manager->BuildUpdateList(updates);
    std::string set;
    for (const SUpdateInfo& update : updates) {
        if (manager->GetDestination(update).IsSet())
            set += update.GetAttribute("name") + " ";
    }
    EXPECT_EQ(set, "ok fromsource ");
    EXPECT_EQ(manager->GetDestination(updates[0]).GetFullPath(), Location(kLocNews) + "today.htm");
    EXPECT_EQ(manager->GetDestination(updates[9]).GetFullPath(), Location(kLocProjects) + "Demo.seq");
}

TEST_F(UpdateTest, EvaluationDecidesWhichUpdatesApply)
{
    prefs.GetAppPrefs().SetUpdateCounter(5);
    WriteFile(Location(kLocNews) + "present.htm", "old");
    WriteFile(Location(kLocNews) + "v7.xml", "<Doc><Version>7</Version></Doc>");
    WriteFile(Location(kLocNews) + "noversion.xml", "<Doc/>");
    const std::string web = "<Source>https://h.example/f.bin</Source>";
    const std::string path = DataRoot() + "eval.xml";
    // name = the expected outcome: R(eady), D(iscarded), S(uccess), F(ailed) and whether it stays.
    WriteFile(path, List(
        "<Update name='v5' version='5'><Message lang='en'>m</Message></Update>"
        "<Update name='v6' version='6'><Message lang='en'>m</Message></Update>"
        "<Update name='mac' platform='MAC'><Message lang='en'>m</Message></Update>"
        "<Update name='pc' platform='PC'><Message lang='en'>m</Message></Update>"
        "<Update name='fc' product='FC'><Message lang='en'>m</Message></Update>"
        "<Update name='tag'><producttag>X</producttag><Message lang='en'>m</Message></Update>"
        "<Update name='de' lang='de'><Message lang='en'>m</Message></Update>"
        "<Update name='neither'/>"
        "<Update name='replace-present-noversion'><File location='News' mode='Replace' type='HTTP'>present.htm</File>" + web + "</Update>"
        "<Update name='replace-present-v6' version='6'><File location='News' mode='Replace' type='HTTP'>present.htm</File>" + web + "</Update>"
        "<Update name='replace-missing'><File location='News' mode='Replace' type='HTTP'>missing.htm</File>" + web + "</Update>"
        "<Update name='add-xml-current'><File location='News' mode='Add' type='XML'>v7.xml</File><NewVersion>7</NewVersion>" + web + "</Update>"
        "<Update name='add-xml-newer'><File location='News' mode='Add' type='XML'>v7.xml</File><NewVersion>8</NewVersion>" + web + "</Update>"
        "<Update name='add-xml-unversioned'><File location='News' mode='Add' type='XML'>noversion.xml</File><NewVersion>8</NewVersion>" + web + "</Update>"
        "<Update name='update-missing'><File location='News' mode='Update' type='HTTP'>missing.htm</File>" + web + "</Update>"
        "<Update name='remove-present'><File location='News' mode='Remove'>present.htm</File></Update>"
        "<Update name='remove-missing'><File location='News' mode='Remove'>missing.htm</File></Update>"
        "<Update name='nomode'><File location='News'>missing.htm</File>" + web + "</Update>"
        "<Update name='install'><File location='UpdatePackages' mode='Install' type='TVUP'>p.tvup</File>" + web + "</Update>"
        "<Update name='failed-needed' status='Failed'><Message lang='en'>m</Message></Update>"
        "<Update name='failed-rejected' status='Failed' platform='MAC'><Message lang='en'>m</Message></Update>"
        "<Update name='success' status='Success' platform='MAC'/>"
        "<Update name='discarded' status='Discarded'><Message lang='en'>m</Message></Update>"
        "<Update name='local-from-server'><File location='News' mode='Add' type='HTTP'>new.htm</File><Source local='True'>new.htm</Source><LocalPath>/tmp</LocalPath></Update>"
        "<Update name='source-is-a-path'><File location='News' mode='Add' type='HTTP'>new.htm</File><Source>/home/user/secret.txt</Source></Update>"));
    auto manager = MakeManager();
    ASSERT_TRUE(manager->Load(SFileSpec(path)));
    SUpdateArray updates;
    manager->BuildUpdateList(updates);
    EXPECT_TRUE(manager->EvaluateUpdates(updates));
    std::string kept;
    for (const SUpdateInfo& update : updates)
        kept += update.GetAttribute("name") + "=" + update.GetAttribute("status") + " ";
    EXPECT_EQ(kept, "v6=Ready pc=Ready replace-present-v6=Ready replace-missing=Ready add-xml-newer=Ready "
                    "add-xml-unversioned=Ready remove-present=Ready install=Ready failed-needed=Failed success=Success ");
    ASSERT_TRUE(manager->Save());
    const std::string saved = " " + StatusesOf(path) + " ";
    for (const char* name : {"v5", "mac", "fc", "tag", "de", "neither", "replace-present-noversion", "add-xml-current",
                             "update-missing", "remove-missing", "nomode", "failed-rejected", "discarded",
                             "local-from-server", "source-is-a-path"})
        EXPECT_NE(saved.find(std::string(" ") + name + "=Discarded "), std::string::npos) << name;
}
