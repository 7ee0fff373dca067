// The library manager's test bed: a temporary program root with its numbered folders and the
// preferences the manager is given, a fake volume table in which folders under the temporary folder
// stand for mounted discs, scripted dialogs, a connection test the test switches, a listener that
// hears the library messages, and a working catalogue with the user data it mirrors into.
#pragma once

#include "fakes/FakeMessageDialog.h"
#include "fakes/FakeVolumeTable.h"
#include "fakes/ScriptedLibraryDialogs.h"
#include "fakes/TempFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageListener.h"
#include "foundation/SPrefsCore.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace library_test {

class FakeInternet final : public SInternetBase
{
public:
    bool connected = true;
    int asked = 0;
    bool IsConnected() override
    {
        ++asked;
        return connected;
    }
    bool OpenURL(const std::string&) override { return false; }
};

/** Hears the library messages. */
class MessageLog final : public SMessageListener
{
public:
    std::vector<int32_t> ids;
    bool HandleLibrariesChanged() override { return Heard(MSG_LIBRARIES_CHANGED); }
    bool HandleLibraryOnline() override { return Heard(MSG_LIBRARY_ONLINE); }
    bool HandleLibraryOffline() override { return Heard(MSG_LIBRARY_OFFLINE); }

private:
    bool Heard(int32_t id)
    {
        ids.push_back(id);
        return true;
    }
};

// Alpha: installed in 44k from the disc ALPHA_CD. Beta: not installed, on BETA_CD, with terms.
// Twin1 and Twin2: both on TWIN_CD. Web: an internet library. User Files: LibID 0.
inline const char* const kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Libraries>
  <Library name="Alpha" LibID="A1" status="44k" version="2">
    <CDVolumeName>ALPHA_CD</CDVolumeName>
    <Formats name="alpha22">22k</Formats>
    <Formats name="alpha44">44k</Formats>
    <BlockFile name="alphablk">@BLOCK@</BlockFile>
    <Cue UID="U1" name="Dawn" type="Music">
      <Format name="44k" location="CD"><CDPath>ALPHA_CD:Cues:dawn</CDPath><Filename>dawn</Filename></Format>
    </Cue>
    <Cue UID="U2" name="Dusk" type="Music">
      <Format name="44k" location="CD"><CDPath>ALPHA_CD:Cues:dusk</CDPath><Filename>dusk</Filename></Format>
    </Cue>
  </Library>
  <Library name="Beta" LibID="B1" status="Undefined">
    <CDVolumeName>BETA_CD</CDVolumeName>
    <Formats name="beta22">22k</Formats>
    <Formats name="beta48">48k</Formats>
    <LicenseAgreement>Beta terms</LicenseAgreement>
    <Cue UID="U3" name="Noon" type="Music">
      <Format name="22k" location="None"><CDPath>BETA_CD:Cues:noon</CDPath><Filename>noon</Filename></Format>
      <Format name="48k" location="None"><CDPath>BETA_CD:Cues:noon48</CDPath><Filename>noon48</Filename></Format>
    </Cue>
  </Library>
  <Library name="Twin1" LibID="T1" status="22k">
    <CDVolumeName>TWIN_CD</CDVolumeName>
    <Formats name="twin1">22k</Formats>
    <Cue UID="U4" name="Left"><Format name="22k" location="CD"><CDPath>TWIN_CD:left</CDPath><Filename>left</Filename></Format></Cue>
  </Library>
  <Library name="Twin2" LibID="T2" status="22k">
    <CDVolumeName>TWIN_CD</CDVolumeName>
    <Formats name="twin2">22k</Formats>
    <Cue UID="U5" name="Right"><Format name="22k" location="CD"><CDPath>TWIN_CD:right</CDPath><Filename>right</Filename></Format></Cue>
  </Library>
  <Library name="Web" LibID="W1" status="Streaming">
    <CDVolumeName></CDVolumeName>
    <Formats name="web">Streaming</Formats>
    <Cue UID="U6" name="Wave"><Format name="Streaming" location="Internet"><FilePath>http://example.invalid/cues/wave.mov</FilePath><Filename>wave</Filename></Format></Cue>
  </Library>
  <Library name="User Files" LibID="0" status="User File" permanent="1">
    <Cue UID="0" name="mine"><Format name="User File" location="Local"><FilePath>@ROOT@/mine.wav</FilePath></Format></Cue>
  </Library>
</Libraries>
)";

class LibraryManagerTest : public ::testing::Test
{
protected:
    LibraryManagerTest() : root(temp.Path())
    {
        locations.SetAllLocations();
        core.Provide<SLibraryDialogs>(dialogs);
        volumes.Add(temp.Path(), "");
    }

    void SetUp() override { OpenCatalogue(kCatalogue); }

    /** Opens the catalogue text (with @ROOT@ the temporary folder and @BLOCK@ the blocking
        address) as the working catalogue, mirrored into empty user data. */
    void OpenCatalogue(std::string text)
    {
        Replace(text, "@ROOT@", temp.Path());
        Replace(text, "@BLOCK@", blockAddress);
        manager = std::make_unique<SLibraryManager>(locations, prefs, SFileSpec(), SCatalogueSwitches{});
        userData = std::make_unique<SLibraryUserData>(SFileSpec(Location(kLocLibraries) + "UserData.txl"), SCatalogueSwitches{});
        ASSERT_TRUE(userData->Load());
        manager->SetUserData(userData.get());
        manager->SetInternet(internet);
        const std::string file = Location(kLocLibraries) + "Compiled Libraries.TXL";
        WriteFile(file, text);
        ASSERT_TRUE(manager->Load(SFileSpec(file)));
        manager->SetOwner(reinterpret_cast<intptr_t>(userData.get()));
    }

    /** A disc: a folder standing for a mounted volume with the label, its files written. */
    std::string Disc(const std::string& name, const std::string& label, const std::vector<std::string>& files = {})
    {
        const std::string folder = temp.MakeFolder("mnt/" + name) + "/";
        for (const std::string& file : files)
            WriteFile(folder + file, "sound of " + file);
        volumes.Add(folder, label, SVolumeKind::kCD);
        return folder;
    }

    std::string Location(int index) const { return locations.GetLocation(index).GetFolderPath(); }

    std::unique_ptr<SCueInfo> Cue(const std::string& library, const std::string& name)
    {
        return manager->FindCue(library, name);
    }
    std::unique_ptr<SLibraryInfo> Library(const std::string& libId) { return manager->FindLibraryByLibID(libId); }
    /** The cue's location of the format, read through a fresh record. */
    int32_t LocationOf(const std::string& library, const std::string& cue, int32_t format)
    {
        const std::unique_ptr<SCueInfo> record = Cue(library, cue);
        return record ? record->GetLocationType(format) : -1;
    }

    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    /** Writes a file at an absolute path, making its folders. */
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    TempFolder temp;
    TempRoot root;
    FakeDialogCore core;  // the message dialog and the string database
    SLocationCore locations;
    SPrefsCore prefs{locations};
    FakeVolumeTable volumes;
    ScriptedLibraryDialogs dialogs;
    FakeInternet internet;
    MessageLog messages;
    std::string blockAddress = "http://example.invalid/alphablk.zip";
    std::unique_ptr<SLibraryUserData> userData;
    std::unique_ptr<SLibraryManager> manager;
};

} // namespace library_test
