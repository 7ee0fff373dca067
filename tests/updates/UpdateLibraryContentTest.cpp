// Library content updates: a cue's sound file recorded in the catalogue (space check, expansion
// failure, an existing file, a file that never arrived) and description files merged by version.
#include "UpdateFixture.h"

#include "library/SCopyNames.h"
#include "library/SLibraryFormats.h"

#include <gtest/gtest.h>

using namespace update_test;

// Each test hands a delivered file straight to the manager, with no download, and then compares
// three things: the update's status, the sound file folder and the catalogue. LoadUpdate turns a
// piece of list text into the update to install, and the manager it was loaded into has to do the
// installing. Catalogue() returns one object for the whole test, so what the manager records there
// is visible to the checks. The delivered files lie in a folder of their own, apart from the
// installation.
class UpdateLibraryContentTest : public UpdateTest
{
protected:
    /** The one update of a list written from the text, with the manager that holds it. */
    SUpdateInfo LoadUpdate(TestManager& manager, const std::string& update)
    {
        const std::string path = DataRoot() + "content.xml";
        WriteFile(path, List(update));
        EXPECT_TRUE(manager.Load(SFileSpec(path)));
        SUpdateArray updates;
        manager.BuildUpdateList(updates);
        // An empty list gives a default update instead of reading past the end; the caller's own
        // checks then fail.
        return updates.empty() ? SUpdateInfo() : updates.front();
    }
    std::string Destination() const
    {
        // The cue's file name in the catalogue is "theme"; its installed copy gets the name
        // derived from "theme.OVS", whatever the delivered file was called.
        return MakeTildeCrcFileName(SFileSpec(Location(kLocUserSoundFiles) + "theme.OVS")).GetFullPath();
    }

    TempFolder delivery;
};

TEST_F(UpdateLibraryContentTest, SpaceForTheExpandedFileIsCheckedFirst)
{
    const std::string delivered = delivery.Write("theme.ogg", std::string(1000000, 'o'));  // no Ogg data
    auto manager = MakeManager(&Catalogue());
    SUpdateInfo update = LoadUpdate(*manager, "<Update><File location='SoundFiles' mode='Add' type='OGG'>t.ogg</File>"
                                              "<Source format='22k' LibID='L42' UID='C7'>https://h.example/t.ogg</Source></Update>");
    // One byte short: the delivered file has 1000000 bytes and the check asks for five times that,
    // 5000000, as room for the expanded sound.
    manager->freeSpace = 4999999;
    EXPECT_FALSE(manager->InstallLibraryContent(update, SFileSpec(delivered)));
    EXPECT_EQ(core.Keys(), std::vector<std::string>({"MPMGR_OUT_OF_DISK_SPACE"}));

    // Exactly enough space passes; the expansion then fails and leaves nothing behind.
    manager->freeSpace = 5000000;
    EXPECT_FALSE(manager->InstallLibraryContent(update, SFileSpec(delivered)));
    // Keys() still holds the message of the first call, so only the last entry belongs to this
    // one.
    EXPECT_EQ(core.Keys().back(), "LIBMGR_PURCHASE_FILE_EXPANSION_ERROR");
    EXPECT_EQ(update.GetStatus(), kUpdateFailed);
    EXPECT_EQ(TempFolder::ListingOf(Location(kLocUserSoundFiles)), "");
    // The source names format 22k, so that is the entry a success would have changed; it must
    // still read as not installed.
    EXPECT_EQ(Catalogue().FindCueByUID("C7")->GetLocationType(kFormat22k), kLocationNone);
}

TEST_F(UpdateLibraryContentTest, ExistingFileIsKeptAndRecorded)
{
    // The file is put exactly where the update would install its own, with other content, so the
    // check below can tell which of the two survived.
    WriteFile(Destination(), "installed before");
    const std::string delivered = delivery.Write("cue.wav", "new sound");
    auto manager = MakeManager(&Catalogue());
    SUpdateInfo update = LoadUpdate(*manager, "<Update><File location='SoundFiles' mode='Add' type='WAV'>cue.wav</File>"
                                              "<Source LibID='L42' UID='C7'>https://h.example/cue.wav</Source></Update>");
    EXPECT_TRUE(manager->InstallLibraryContent(update, SFileSpec(delivered)));
    EXPECT_EQ(update.GetStatus(), kUpdateSuccess);
    EXPECT_EQ(TempFolder::Read(Destination()), "installed before");
    EXPECT_FALSE(Exists(delivered));  // a downloaded file goes
    // No format given: the file is the cue's "44k" file, under its copy name.
    std::unique_ptr<SCueInfo> cue = Catalogue().FindCueByUID("C7");
    EXPECT_EQ(cue->GetFilePath(kFormat44k).GetFullPath(), Destination());
}

TEST_F(UpdateLibraryContentTest, FileThatNeverArrivedIsAFailure)
{
    auto manager = MakeManager(&Catalogue());
    SUpdateInfo update = LoadUpdate(*manager, "<Update><File location='SoundFiles' mode='Add' type='WAV'>cue.wav</File>"
                                              "<Source LibID='L42' UID='C7'>https://h.example/cue.wav</Source></Update>");
    // `delivery / "cue.wav"` only builds a path; nothing was written there.
    EXPECT_FALSE(manager->InstallLibraryContent(update, SFileSpec(delivery / "cue.wav")));
    EXPECT_EQ(update.GetStatus(), kUpdateFailed);
    // A failed install must not leave the catalogue pointing to a file that does not exist.
    EXPECT_FALSE(Catalogue().FindCueByUID("C7")->GetFilePath(kFormat44k).IsSet());
}

TEST_F(UpdateLibraryContentTest, DescriptionFilesMergeByVersionAndApplyAutoOwn)
{
    auto manager = MakeManager(&Catalogue());
    // Both calls write the same file name, so the second description replaces the first on disk.
    // Only the version and the cue's name differ; the catalogue holds version 1 and the name
    // "Theme".
    const auto describe = [&](const std::string& version, const std::string& cueName) {
        return delivery.Write("Lumen.ovx", "<Libraries><Library name='Lumen' LibID='L42' version='" + version +
                                               "' autoown='44k'><Cue UID='C7' name='" + cueName + "'>"
                                               "<Format name='44k' location='None'><Filename>theme</Filename></Format>"
                                               "</Cue></Library></Libraries>");
    };
    EXPECT_TRUE(manager->MergeLibraryEnabler(SFileSpec(describe("1", "Renamed"))));
    EXPECT_EQ(Catalogue().FindCueByUID("C7")->GetName(), "Theme");  // same version: kept
    // autoown works even though the equal version left the name alone: the library goes from 22k
    // to 44k, and the cue's 44k file from no location to the CD, although the description itself
    // says 'None'.
    EXPECT_EQ(Catalogue().FindLibraryByLibID("L42")->GetInstalledFormat(), kFormat44k);
    EXPECT_EQ(Catalogue().FindCueByUID("C7")->GetLocationType(kFormat44k), kLocationCD);

    EXPECT_TRUE(manager->MergeLibraryEnabler(SFileSpec(describe("2", "Renamed"))));
    EXPECT_EQ(Catalogue().FindCueByUID("C7")->GetName(), "Renamed");
    std::vector<SLibraryInfo> libraries;
    // Still one library: the same LibID updates the existing entry instead of adding a second.
    EXPECT_EQ(Catalogue().GetLibraries(0, std::string(), libraries), 1);
}
