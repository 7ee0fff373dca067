// Online libraries with their volumes, cue files with the insert-CD request, blockings and the check
// of a sound file against its blocking.
#include "LibraryManagerFixture.h"

#include "library/SLibraryBlocking.h"
#include "fakes/MovieTestSupport.h"

using namespace library_test;

namespace {

// Tests compare these with the whole recorded message list, so order and count matter: a second
// online message for the same disc would fail. The list keeps growing during a test, which is why
// the offline checks expect both ids.
const std::vector<int32_t> kOnline = {MSG_LIBRARY_ONLINE};
const std::vector<int32_t> kOnlineOffline = {MSG_LIBRARY_ONLINE, MSG_LIBRARY_OFFLINE};

} // namespace

TEST_F(LibraryManagerTest, AMountedDiscBringsItsLibraryOnlineAndItsRemovalTakesItOffline)
{
    manager->CheckVolumes();  // takes note of what is mounted
    const std::string disc = Disc("alpha", "ALPHA_CD");
    manager->CheckVolumes();
    EXPECT_TRUE(manager->IsLibraryOnline(*Library("A1")));
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationCDMount);
    EXPECT_EQ(messages.ids, kOnline);
    EXPECT_TRUE(dialogs.shown.empty());  // an installed library is not offered again

    // The path kept from Disc() identifies the volume to take away. The library's state is looked
    // at only after another CheckVolumes.
    volumes.Remove(disc);
    manager->CheckVolumes();
    EXPECT_FALSE(manager->IsLibraryOnline(*Library("A1")));
    // An absent disc gives kLocationCD, not kLocationNone: the library stays installed, and the
    // cue is still known to be on its disc.
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationCD);
    EXPECT_EQ(messages.ids, kOnlineOffline);

    // A disc of no library: nothing goes offline, nothing is sent.
    EXPECT_FALSE(manager->SetLibraryOffline(Disc("other", "HOLIDAY")));
    EXPECT_EQ(messages.ids, kOnlineOffline);
}

TEST_F(LibraryManagerTest, BothLibrariesOfOneDiscAreTrackedAndGoOfflineTogether)
{
    const std::string disc = Disc("twin", "TWIN_CD");
    bool found = false;
    // One call on the shared disc must bring both T1 and T2 online. The expected list holds a
    // single online message, so it is sent per disc and not per library.
    EXPECT_TRUE(manager->AddLibrariesFromLocation(SVolume(SFileSpec(disc, true)), found, nullptr));
    EXPECT_TRUE(manager->IsLibraryOnline(*Library("T1")));
    EXPECT_TRUE(manager->IsLibraryOnline(*Library("T2")));
    EXPECT_EQ(LocationOf("Twin1", "Left", kFormat22k), kLocationCDMount);
    EXPECT_EQ(LocationOf("Twin2", "Right", kFormat22k), kLocationCDMount);
    EXPECT_EQ(messages.ids, kOnline);

    EXPECT_TRUE(manager->SetLibraryOffline(disc));
    EXPECT_FALSE(manager->IsLibraryOnline(*Library("T1")));
    EXPECT_FALSE(manager->IsLibraryOnline(*Library("T2")));
    EXPECT_EQ(LocationOf("Twin1", "Left", kFormat22k), kLocationCD);
    EXPECT_EQ(LocationOf("Twin2", "Right", kFormat22k), kLocationCD);
    EXPECT_EQ(messages.ids, kOnlineOffline);
}

TEST_F(LibraryManagerTest, ALibraryNotInstalledComesOnlineSilentlyAndIsOfferedForInstallation)
{
    const std::string disc = Disc("beta", "BETA_CD");
    bool found = false;
    // The result is false although found is true, so the result cannot be used to tell whether the
    // disc belongs to a library. Here the library is online but still has no installed format,
    // hence also no cue location and no message.
    EXPECT_FALSE(manager->AddLibrariesFromLocation(SVolume(SFileSpec(disc, true)), found, nullptr));
    EXPECT_TRUE(found);
    EXPECT_TRUE(manager->IsLibraryOnline(*Library("B1")));
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat22k), kLocationNone);
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Format Beta 22k|48k"});  // cancelled
    EXPECT_EQ(Library("B1")->GetInstalledFormat(), kFormatUndefined);
}

TEST_F(LibraryManagerTest, AnUnlabelledVolumeIsNeverTakenForALibraryDisc)
{
    // The internet library has an empty disc label; a fixed disk without a label is not its disc.
    bool found = false;
    EXPECT_FALSE(manager->AddLibrariesFromLocation(SVolume(SFileSpec(Disc("usb", ""), true)), found, nullptr));
    EXPECT_FALSE(found);
    EXPECT_FALSE(manager->IsLibraryOnline(*Library("W1")));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LibraryManagerTest, LocatingACueFileAsksForItsDiscUntilItIsThere)
{
    // A web address answers at once, without looking for a file.
    SFileSpec file;
    EXPECT_TRUE(manager->LocateCueFile(*Cue("Web", "Wave"), &file, true));
    EXPECT_EQ(file.GetURLString(), "http://example.invalid/cues/wave.mov");
    // With no file to fill in, the call succeeds even though Alpha's disc is absent. It also asks
    // nothing: the list checked below holds only the one request made by the call that passes a
    // file.
    EXPECT_TRUE(manager->LocateCueFile(*Cue("Alpha", "Dawn"), nullptr, true));  // has a best format

    // The disc is absent: the request is cancelled.
    EXPECT_FALSE(manager->LocateCueFile(*Cue("Alpha", "Dawn"), &file, true));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"RequestMedia Dawn copy"});

    // Retry while the disc is still absent asks again, with the box as the user left it; then the
    // disc is inserted and the cue is found on it, not copied.
    dialogs.shown.clear();
    // The first answer is OK with the copy box cleared, but no disc appears, so the search fails
    // and the request is shown again.
    dialogs.Script(true, false);
    // The callback mounts the disc while the second request is answered, so the search after that
    // dialog is the first that can find it.
    dialogs.Script(true, false, -1, [&] { Disc("alpha", "ALPHA_CD", {"Cues/dawn.ovs", "Cues/dusk.ovs"}); });
    ASSERT_TRUE(manager->LocateCueFile(*Cue("Alpha", "Dawn"), &file, true));
    // The first request shows the box ticked. The second shows it cleared, because the first
    // answer was already carried over.
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"RequestMedia Dawn copy", "RequestMedia Dawn nocopy"}));
    // HnWn follows the last answer given for the copy box: false here, true in the next test,
    // where the box is ticked.
    EXPECT_FALSE(prefs.GetAppPrefs().HnWn);
    EXPECT_EQ(file.GetFullPath(), temp / "mnt/alpha/Cues/dawn.ovs");
    // No CheckVolumes was called, so locating the cue must itself bring the library online and
    // send the message.
    EXPECT_TRUE(manager->IsLibraryOnline(*Library("A1")));
    EXPECT_EQ(messages.ids, kOnline);
    EXPECT_FALSE(Exists(Location(kLocUserSoundFiles) + "dawn.ovs"));
}

TEST_F(LibraryManagerTest, ALocatedCueIsCopiedToDiskWhenTheUserAsks)
{
    // OK with the copy box ticked; the disc is mounted during the dialog, so one request is
    // enough.
    dialogs.Script(true, true, -1, [&] { Disc("alpha", "ALPHA_CD", {"Cues/dawn.ovs"}); });
    SFileSpec file;
    ASSERT_TRUE(manager->LocateCueFile(*Cue("Alpha", "Dawn"), &file, true));
    const std::string local = Location(kLocUserSoundFiles) + "dawn.ovs";
    EXPECT_EQ(file.GetFullPath(), local);
    // The content names the file's path on the disc, which shows that the local file really came
    // from there.
    EXPECT_EQ(TempFolder::Read(local), "sound of Cues/dawn.ovs");
    // Once copied, the cue counts as local even though its disc is still mounted.
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationLocal);
    EXPECT_TRUE(prefs.GetAppPrefs().HnWn);

    // Without copying allowed the cue stays on the disc.
    ASSERT_TRUE(manager->LocateCueFile(*Cue("Alpha", "Dusk"), &file, false));
    EXPECT_EQ(LocationOf("Alpha", "Dusk", kFormat44k), kLocationCDMount);
}

TEST_F(LibraryManagerTest, BlockingsAreReadOncePerLibraryAndNeverForUserFiles)
{
    const std::string blx = Location(kLocEncoding) + "alphablk.BLX";
    // The second block starts where the first ends, at 44100, so the total is 44100 + 22050 =
    // 66150.
    WriteFile(blx, R"(<Libraries><Library name="Alpha"><Cue UID="U1" name="Dawn">
        <Blocking slop="0"><B n="a" S="0" L="44100"/><B n="b" S="44100" L="22050"/></Blocking></Cue></Library></Libraries>)");
    std::unique_ptr<SBlockingInfo> blocking = manager->GetCueBlocking(*Cue("Alpha", "Dawn"));
    ASSERT_TRUE(blocking);
    EXPECT_DOUBLE_EQ(blocking->GetTotalLength(), 66150.0);
    // With the file gone, the next lookup can succeed only from what the manager kept in memory.
    std::filesystem::remove(blx);
    EXPECT_TRUE(manager->GetCueBlocking(*Cue("Alpha", "Dawn")));  // kept from the first read
    EXPECT_FALSE(manager->GetCueBlocking(*Cue("Alpha", "Dusk")));  // in the file, no such cue

    // A user file has no blocking; nothing is fetched for it.
    EXPECT_FALSE(manager->GetCueBlocking(*Cue("User Files", "mine")));
    // Both counters cover the whole test so far, so the lookup of Dusk, which found nothing, must
    // not have gone to the internet either.
    EXPECT_EQ(internet.asked, 0);
    EXPECT_TRUE(core.shown.empty());

    // Closing the catalogue forgets the blocking files.
    manager->Close();
    OpenCatalogue(kCatalogue);
    // The blocking file was deleted above and there is no connection to fetch it again, so a
    // result here could come only from blockings that survived Close().
    internet.connected = false;
    EXPECT_FALSE(manager->GetCueBlocking(*Cue("Alpha", "Dawn")));
}

TEST_F(LibraryManagerTest, ASoundFileMatchesItsBlockingWithinTheTolerance)
{
    constexpr int64_t kFrames = 100000;
    // This write only creates the file and yields its path; the stream below replaces the content
    // in binary mode. The samples are all zero because only the frame count matters to the check.
    const std::string sound = temp.Write("cue.ovs", "");
    {
        const movietest::Bytes bytes = movietest::Wave(44100, 2, movietest::Pcm16(kFrames, [](int64_t, int) { return int16_t(0); }));
        std::ofstream(sound, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    struct Case
    {
        const char* name;
        // Kept as text so that a case can give a fractional length in the XML.
        std::string length;  // of the one block
        bool matches;
    };
    // The cases sit on both sides of the limit: a difference of 3527 frames matches and 3528 does
    // not, in either direction. For example, 100000 - 3528 = 96472 is refused.
    const Case cases[] = {
        {"equal", std::to_string(kFrames), true},
        {"3527 short", std::to_string(kFrames - 3527), true},
        {"3528 short", std::to_string(kFrames - 3528), false},
        {"3527.9 long is cut to 3527", std::to_string(kFrames + 3527) + ".9", true},
        {"3528 long", std::to_string(kFrames + 3528), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass overwrites the same b.blx, so a new SLibraryBlocking is needed to load the new
        // length.
        SLibraryBlocking file(SFileSpec(temp.Write("b.blx", "<Libraries><Library><Cue UID=\"U1\"><Blocking><B S=\"0\" L=\"" +
                                                              c.length + "\"/></Blocking></Cue></Library></Libraries>")));
        ASSERT_TRUE(file.Load());
        // The XML gives neither library nor cue a name, so the cue has to be found by its UID, U1.
        const std::unique_ptr<SBlockingInfo> blocking = file.GetBlocking(*Cue("Alpha", "Dawn"));
        ASSERT_TRUE(blocking);
        EXPECT_EQ(SLibraryManager::VerifyCueSoundFile(SFileSpec(sound), *blocking), c.matches);
    }
    // A length of 1 lies within the tolerance of an empty sound, so the false result below must
    // come from the missing file and not from a length mismatch.
    SLibraryBlocking file(SFileSpec(temp.Write("b.blx", "<Libraries><Library><Cue UID=\"U1\"><Blocking><B S=\"0\" L=\"1\"/></Blocking></Cue></Library></Libraries>")));
    ASSERT_TRUE(file.Load());
    EXPECT_FALSE(SLibraryManager::VerifyCueSoundFile(SFileSpec(temp / "missing.ovs"), *file.GetBlocking(*Cue("Alpha", "Dawn"))));
}

TEST_F(LibraryManagerTest, SavingNeverWritesAMountedDiscAndTheOnlineLibrariesComeBack)
{
    bool found = false;
    manager->AddLibrariesFromLocation(SVolume(SFileSpec(Disc("alpha", "ALPHA_CD"), true)), found, nullptr);
    ASSERT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationCDMount);
    // Saving turns the mounted location back into kLocationCD in memory too, not just in the
    // written file, as the check after it shows.
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(TempFolder::Read(Location(kLocLibraries) + "Compiled Libraries.TXL").find("CDMount"), std::string::npos);
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationCD);
    // This has to follow Save() to make the cues usable from the disc again. The disc is not
    // scanned a second time, so the manager still knows which libraries are online.
    manager->MarkOnlineLibrariesAvailable();
    EXPECT_EQ(LocationOf("Alpha", "Dawn", kFormat44k), kLocationCDMount);
}
