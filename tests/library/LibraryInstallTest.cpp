// Description files, installation, removal, and cue files copied to disk and back.
#include "LibraryManagerFixture.h"

#include "library/SCopyNames.h"

using namespace library_test;

namespace {

const std::vector<int32_t> kChanged = {MSG_LIBRARIES_CHANGED};

/** A description file of one library (and more after it). */
std::string Description(const std::string& libraries)
{
    return "<Libraries>" + libraries + "</Libraries>";
}

const char* const kGamma = R"(<Library name="Gamma" LibID="G1" version="1"><CDVolumeName>GAMMA_CD</CDVolumeName>
    <Formats name="gamma22">22k</Formats><Formats name="gamma44">44k</Formats><BlockFile name="gammablk"/>
    <Cue UID="G-1" name="Rise"><Format name="22k" location="None"><CDPath>GAMMA_CD:rise</CDPath><Filename>rise</Filename></Format>
    <Format name="44k" location="None"><CDPath>GAMMA_CD:rise44</CDPath><Filename>rise44</Filename></Format></Cue></Library>)";

} // namespace

TEST_F(LibraryManagerTest, ANewerDescriptionReplacesALibraryAndKeepsWhatTheUserHad)
{
    ASSERT_TRUE(Cue("Alpha", "Dawn")->SetLocationType(kFormat44k, kLocationLocal));
    ASSERT_TRUE(Cue("Alpha", "Dawn")->SetFilePath(kFormat44k, SFileSpec(Location(kLocUserSoundFiles) + "dawn.ovs")));
    ASSERT_TRUE(Cue("Alpha", "Dawn")->SetFavorite(true));
    const auto alphaOf = [](const std::string& version, const std::string& cue) {
        return R"(<Library name="Alpha" LibID="A1" version=")" + version + R"("><CDVolumeName>ALPHA_CD</CDVolumeName>
            <Formats name="alpha22">22k</Formats><Formats name="alpha44">44k</Formats>
            <Cue UID="U1" name="Dawn"><Format name="44k" location="None"><Filename>dawn</Filename></Format></Cue>
            <Cue UID="U7" name=")" + cue + R"("><Format name="44k" location="None"><Filename>x</Filename></Format></Cue></Library>)";
    };

    // The same version changes nothing.
    const std::string same = temp.Write("same.ovx", Description(alphaOf("2", "Same")));
    std::unique_ptr<SLibraryInfo> read = manager->ReadDescriptionFile(SFileSpec(same), false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "Alpha");
    EXPECT_FALSE(Cue("Alpha", "Same"));

    // A higher version replaces the library (only the first library of the file counts); the
    // installed format, the local copy and the favourite stay.
    const std::string newer = temp.Write("newer.ovx", Description(alphaOf("3", "Newer") + kGamma));
    read = manager->ReadDescriptionFile(SFileSpec(newer), false);
    ASSERT_TRUE(read);
    EXPECT_TRUE(Cue("Alpha", "Newer"));
    EXPECT_EQ(manager->CountNodes("/Libraries/Library[@LibID='A1']"), 1);
    EXPECT_FALSE(Library("G1"));
    EXPECT_EQ(Library("A1")->GetInstalledFormat(), kFormat44k);
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationLocal);
    EXPECT_EQ(Cue("Alpha", "Dawn")->GetFilePath(kFormat44k).GetFullPath(), Location(kLocUserSoundFiles) + "dawn.ovs");
    EXPECT_EQ(Cue("Alpha", "Dawn")->GetAttribute("favorite"), "Yes");
    EXPECT_EQ(LocationOf("Alpha", "Newer", kFormat44k), kLocationCD);
}

TEST_F(LibraryManagerTest, HostileNamesInADescriptionAreRefusedAndNothingIsWrittenOutside)
{
    const std::string outside = temp.MakeFolder("outside") + "/";
    const std::string hostile[] = {
        R"(<Library name="../../outside/Evil" LibID="E1"><Formats name="evil">22k</Formats></Library>)",
        R"(<Library name="Evil" LibID="E1"><Formats name="../../outside/evil">22k</Formats></Library>)",
        R"(<Library name="Evil" LibID="E1"><Formats name="evil">22k</Formats><BlockFile name="../x">http://a/b.zip</BlockFile></Library>)",
        R"(<Library name=".." LibID="E1"><Formats name="evil">22k</Formats></Library>)",
    };
    for (const std::string& library : hostile) {
        SCOPED_TRACE(library);
        const std::string file = temp.Write("Library Enablers/evil.ovx", Description(library));
        EXPECT_FALSE(manager->ReadDescriptionFile(SFileSpec(file), true));
        EXPECT_FALSE(Library("E1"));
    }
    // A catalogue entry with such names installs and uninstalls no file outside the data folders.
    ASSERT_TRUE(Library("B1")->SetAttribute("name", "../../outside/Beta"));
    WriteFile(outside + "Beta.OVX", "keep");
    EXPECT_FALSE(manager->CopyOrDeleteLibraryFiles(*Library("B1"), kFormat22k, false));
    EXPECT_FALSE(manager->SetLibraryInstalled(*Library("B1"), kFormat22k));
    EXPECT_EQ(Library("B1")->GetInstalledFormat(), kFormatUndefined);
    EXPECT_TRUE(Exists(outside + "Beta.OVX"));
}

TEST_F(LibraryManagerTest, ADescriptionOnANewDiscIsMergedBroughtOnlineAndInstalledInTheChosenFormat)
{
    const std::string disc = Disc("gamma", "GAMMA_CD", {"rise.ovs"});
    WriteFile(disc + "Library Enablers/Gamma.ovx", Description(kGamma));
    WriteFile(disc + "Library Enablers/gamma22.OVI", "old");
    WriteFile(disc + "Library Enablers/gamma22.ICO", "icon");
    dialogs.Script(true, false, 0);  // the format: 22k
    dialogs.Script(true);            // copy the sound files to disk
    bool found = false;
    ASSERT_TRUE(manager->AddLibrariesFromLocation(SVolume(SFileSpec(disc, true)), found, nullptr));
    EXPECT_TRUE(found);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Format Gamma 22k|44k", "CopyCD Gamma"}));
    const std::unique_ptr<SLibraryInfo> gamma = Library("G1");
    ASSERT_TRUE(gamma);
    EXPECT_EQ(gamma->GetInstalledFormat(), kFormat22k);
    EXPECT_TRUE(manager->IsLibraryOnline(*gamma));
    EXPECT_EQ(messages.ids, (std::vector<int32_t>{MSG_LIBRARIES_CHANGED}));

    // The library's files of that format came to the libraries folder under the library's own
    // names (the disc spells them as it likes); its description is there.
    const std::string libraries = Location(kLocLibraries);
    EXPECT_EQ(TempFolder::Read(libraries + "gamma22.OVI"), "old");
    EXPECT_TRUE(Exists(libraries + "gamma22.ICO"));
    EXPECT_TRUE(Exists(libraries + "Gamma.OVX"));
    EXPECT_EQ(gamma->GetDescriptionPath(), libraries + "Gamma.OVX");
    // The copy to disk, both databases saved, the catalogue without CDMount on disk.
    EXPECT_EQ(LocationOf("Gamma", "Rise", kFormat22k), kLocationLocal);
    EXPECT_TRUE(Exists(Location(kLocUserSoundFiles) + "rise.ovs"));
    EXPECT_NE(TempFolder::Read(libraries + "UserData.txl").find("status=\"22k\""), std::string::npos);
    EXPECT_NE(TempFolder::Read(libraries + "Compiled Libraries.TXL").find("LibID=\"G1\""), std::string::npos);

    // An installed library is not installed again; found is set.
    EXPECT_FALSE(manager->InstallLibrary(SFileSpec(disc + "Library Enablers/", true), found, nullptr));
    EXPECT_TRUE(found);

    // Uninstalled: the files it copied go by their names; a file whose name differs only in case
    // from one it never had stays.
    WriteFile(libraries + "gamma22.blk", "the user's");
    EXPECT_TRUE(manager->UninstallLibrary(*gamma));
    EXPECT_FALSE(Exists(libraries + "Gamma.OVX"));
    EXPECT_FALSE(Exists(libraries + "gamma22.OVI"));
    EXPECT_EQ(TempFolder::Read(libraries + "gamma22.blk"), "the user's");
}

TEST_F(LibraryManagerTest, InstallingFromAnOldStyleFileTakesItsFormatAndAsksForTheTerms)
{
    const std::string folder = temp.MakeFolder("enablers") + "/";
    const std::string ovi = temp.Write("enablers/beta48.OVI", "x");
    temp.Write("enablers/Beta.BLX", "<Libraries/>");

    // Terms declined: nothing installed, nothing saved.
    dialogs.Script(false);
    bool found = false;
    EXPECT_FALSE(manager->InstallLibrary(SFileSpec(ovi), found, nullptr));
    EXPECT_TRUE(found);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"License Beta Beta terms"});
    EXPECT_EQ(Library("B1")->GetInstalledFormat(), kFormatUndefined);
    EXPECT_FALSE(Exists(Location(kLocLibraries) + "UserData.txl"));

    // Accepted: installed in 48k without a format choice; the library's BLX goes to the blocking folder.
    dialogs.shown.clear();
    dialogs.Script(true);
    EXPECT_TRUE(manager->InstallLibrary(SFileSpec(ovi), found, nullptr));
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"License Beta Beta terms", "CopyCD Beta"}));
    EXPECT_EQ(Library("B1")->GetInstalledFormat(), kFormat48k);
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat48k), kLocationCD);
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat22k), kLocationNone);
    EXPECT_TRUE(Exists(Location(kLocLibraries) + "beta48.OVI"));
    EXPECT_TRUE(Exists(Location(kLocEncoding) + "Beta.BLX"));
    EXPECT_EQ(messages.ids, kChanged);

    // Uninstalled: its files go, another library's stay, its cues are nowhere, 10012 again.
    WriteFile(Location(kLocEncoding) + "alphablk.BLX", "<Libraries/>");
    EXPECT_TRUE(manager->UninstallLibrary(*Library("B1")));
    EXPECT_FALSE(Exists(Location(kLocLibraries) + "beta48.OVI"));
    EXPECT_FALSE(Exists(Location(kLocEncoding) + "Beta.BLX"));
    EXPECT_TRUE(Exists(Location(kLocEncoding) + "alphablk.BLX"));
    EXPECT_EQ(Library("B1")->GetInstalledFormat(), kFormatUndefined);
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat48k), kLocationNone);
    EXPECT_EQ(messages.ids, (std::vector<int32_t>{MSG_LIBRARIES_CHANGED, MSG_LIBRARIES_CHANGED}));
}

TEST_F(LibraryManagerTest, ALibraryWhoseDescriptionIsMissingIsNotInstalled)
{
    ASSERT_TRUE(Library("B1")->SetDescriptionPath(SFileSpec(temp / "gone/Beta.ovx")));
    dialogs.Script(true, false, 1);  // 48k
    dialogs.Script(true);            // the terms
    bool found = false;
    EXPECT_FALSE(manager->InstallLibrary(SFileSpec(Disc("beta", "BETA_CD")), found, nullptr));
    EXPECT_TRUE(found);
    EXPECT_EQ(Library("B1")->GetInstalledFormat(), kFormatUndefined);
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat48k), kLocationNone);
    EXPECT_TRUE(messages.ids.empty());
}

TEST_F(LibraryManagerTest, CuesAreCopiedToDiskAndRemovedAgain)
{
    Disc("alpha", "ALPHA_CD", {"Cues/dawn.ovs", "Cues/dusk.ovs"});
    bool found = false;
    manager->AddLibrariesFromLocation(SVolume(std::string("ALPHA_CD")), found, nullptr);
    const std::string sounds = Location(kLocUserSoundFiles);
    ASSERT_TRUE(manager->CopyLibraryToDisk(*Library("A1"), nullptr));
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationLocal);
    EXPECT_EQ(Cue("Alpha", "Dusk")->GetFilePath(kFormat44k).GetFullPath(), sounds + "dusk.ovs");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0]->calls.front(), "SetTitle Copying Files...");
    // Everything local: nothing more to copy.
    EXPECT_TRUE(manager->CopyCuesToDisk({*Cue("Alpha", "Dawn")}, nullptr));
    EXPECT_EQ(dialogs.boxes.size(), 1u);

    // Removed: the files go, the cues are back on the mounted disc.
    EXPECT_FALSE(manager->RemoveCueLocalCopy(*Cue("Alpha", "Dawn"), nullptr));
    EXPECT_FALSE(Exists(sounds + "dawn.ovs"));
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationCDMount);
    EXPECT_TRUE(Exists(sounds + "dusk.ovs"));

    // The removal dialog offers to remove the local copies; the library is uninstalled and saved.
    dialogs.Script(true, true);
    EXPECT_TRUE(manager->RemoveLibrary(*Library("A1"), nullptr));
    EXPECT_EQ(dialogs.lastRemoveOffered, std::vector<bool>{true});
    EXPECT_FALSE(Exists(sounds + "dusk.ovs"));
    EXPECT_EQ(Library("A1")->GetInstalledFormat(), kFormatUndefined);
    EXPECT_EQ(LocationOf("Alpha", "Dusk", kFormat44k), kLocationNone);
}

TEST_F(LibraryManagerTest, RemovingALibraryKeepsItsLocalCopiesUnlessAskedAndSaysWhenADeletionFails)
{
    // Said No: nothing happens.
    dialogs.Script(false);
    EXPECT_FALSE(manager->RemoveLibrary(*Library("A1"), nullptr));
    EXPECT_EQ(Library("A1")->GetInstalledFormat(), kFormat44k);
    EXPECT_EQ(dialogs.lastRemoveOffered, std::vector<bool>{false});

    // A local copy the catalogue places outside the sound folders is never deleted; the removal
    // says it failed, but the library is uninstalled all the same.
    const std::string elsewhere = temp.Write("elsewhere/dawn.ovs", "the user's own");
    ASSERT_TRUE(Cue("Alpha", "Dawn")->SetLocationType(kFormat44k, kLocationLocal));
    ASSERT_TRUE(Cue("Alpha", "Dawn")->SetFilePath(kFormat44k, SFileSpec(elsewhere)));
    const std::string kept = Location(kLocUserSoundFiles) + "dusk.ovs";
    WriteFile(kept, "copy");
    ASSERT_TRUE(Cue("Alpha", "Dusk")->SetLocationType(kFormat44k, kLocationLocal));
    ASSERT_TRUE(Cue("Alpha", "Dusk")->SetFilePath(kFormat44k, SFileSpec(kept)));
    dialogs.Script(true, true);
    EXPECT_FALSE(manager->RemoveLibrary(*Library("A1"), nullptr));
    EXPECT_TRUE(Exists(elsewhere));
    EXPECT_FALSE(Exists(kept));
    EXPECT_EQ(Library("A1")->GetInstalledFormat(), kFormatUndefined);

    // Yes without the box: the copies stay.
    OpenCatalogue(kCatalogue);
    WriteFile(kept, "copy");
    ASSERT_TRUE(Cue("Alpha", "Dusk")->SetLocationType(kFormat44k, kLocationLocal));
    ASSERT_TRUE(Cue("Alpha", "Dusk")->SetFilePath(kFormat44k, SFileSpec(kept)));
    dialogs.Script(true, false);
    EXPECT_TRUE(manager->RemoveLibrary(*Library("A1"), nullptr));
    EXPECT_TRUE(Exists(kept));
}

TEST_F(LibraryManagerTest, AFailedCopyTakesBackOnlyWhatItWrote)
{
    // dawn is on the disc, dusk is not: the copy fails after writing dawn.
    Disc("alpha", "ALPHA_CD", {"Cues/dawn.ovs"});
    const std::string sounds = Location(kLocUserSoundFiles);
    EXPECT_FALSE(manager->CopyLibraryToDisk(*Library("A1"), nullptr));
    EXPECT_FALSE(Exists(sounds + "dawn.ovs"));
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationCDMount);

    // A file of that name that was there before stays.
    WriteFile(sounds + "dawn.ovs", "the user's own");
    EXPECT_FALSE(manager->CopyLibraryToDisk(*Library("A1"), nullptr));
    EXPECT_TRUE(Exists(sounds + "dawn.ovs"));
}

TEST_F(LibraryManagerTest, FoundSoundFilesAreRecordedWhereTheirFormatIsUsable)
{
    // A copy name of the 48k file of a cue whose library is installed in 22k: not usable.
    const SFileSpec copy = MakeTildeCrcFileName(SFileSpec(Location(kLocUserSoundFiles) + "noon48.ovs"));
    ASSERT_TRUE(Library("B1")->SetInstalledFormat(kFormat22k));
    EXPECT_TRUE(manager->UpdateCueLocations({copy}, true));
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat48k), kLocationNone);
    // Installed in 48k, the same file makes the format Local with its path.
    ASSERT_TRUE(Library("B1")->SetInstalledFormat(kFormat48k));
    EXPECT_TRUE(manager->UpdateCueLocations({copy}, true));
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat48k), kLocationLocal);
    EXPECT_EQ(Cue("Beta", "Noon")->GetFilePath(kFormat48k).GetFullPath(), copy.GetFullPath());
}
