#include "platform/audio/CAudioOutput.h"
#include "platform/cd/CCdioControl.h"
#include "platform/cd/CCueSheet.h"

#include "fakes/CdImage.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <csignal>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

// Track 1 audio of 750 sectors, track 2 data, track 3 audio of 38 sectors.
const CdImage kMixedDisc({{true, 750}, {false, 160}, {true, 38}});

struct Event
{
    int32_t status;
    int32_t sector;
};

class RecordingEvents final : public CCdEvents
{
public:
    void OnCdProgress(int32_t status, int32_t sector) override { events.push_back({status, sector}); }
    void OnCdEnded() override { ++ended; }

    std::vector<Event> events;
    int ended = 0;
};

/** The WAV file an extraction writes: a plain 16-bit stereo 44100 Hz file holding the sectors. */
std::string WavOf(const std::vector<uint8_t>& pcm)
{
    const movietest::Bytes wav = movietest::Wave(44100, 2, pcm);
    return std::string(wav.begin(), wav.end());
}

/** Pumps until the extraction ends. */
void PumpToEnd(CCdControl& control)
{
    for (int pumps = 0; control.IsExtracting() && pumps < 100000; ++pumps) {
        control.Pump();
    }
}

/** Pumps until an event arrives (a Pump waits only briefly for the reads). */
void PumpToEvent(CCdControl& control, const RecordingEvents& recorded)
{
    const size_t before = recorded.events.size();
    for (int pumps = 0; control.IsExtracting() && recorded.events.size() == before && pumps < 100000; ++pumps) {
        control.Pump();
    }
}

class CCdioControlTest : public ::testing::Test
{
protected:
    void SetUp() override { control.SetEvents(&recorded); }

    TempFolder folder;
    std::string cue = kMixedDisc.Write(folder.Path());
    CCdioControl control{{cue}, false};
    RecordingEvents recorded;
};

} // namespace

TEST(CCdioControlDrivesTest, ImagesFollowTheDevicesAndDescribeThemselves)
{
    TempFolder folder;
    const std::string cue = kMixedDisc.Write(folder.Path());
    CCdioControl control({cue, folder / "missing.cue"}, false);
    ASSERT_EQ(control.DriveCount(), 2);
    EXPECT_EQ(control.DriveName(0), cue);
    EXPECT_EQ(control.DriveDescription(0), "Disc image");
    EXPECT_EQ(control.DriveName(2), "");
    EXPECT_FALSE(control.SelectDrive(2));

    EXPECT_FALSE(control.SelectDrive(1));  // a missing image is a drive without a disc
    EXPECT_FALSE(control.IsReady());
    EXPECT_FALSE(control.IsDiscPresent());
    EXPECT_EQ(control.TrackCount(), 0);
    EXPECT_FALSE(control.Extract(1, folder / "x.wav"));
    EXPECT_EQ(control.ErrorNumber(), kErrCdNoDisc);

    ::setenv("TUNARA_CD_IMAGES", ("/a.cue::" + cue).c_str(), 1);
    EXPECT_EQ(CCdioControl::ImagesFromEnvironment(), (std::vector<std::string>{"/a.cue", cue}));
    ::unsetenv("TUNARA_CD_IMAGES");
    EXPECT_TRUE(CCdioControl::ImagesFromEnvironment().empty());
}

TEST_F(CCdioControlTest, ListsTracksWithLengthsStartsAndKinds)
{
    CCdioControl& images = control;
    ASSERT_TRUE(images.SelectDrive(0));
    EXPECT_TRUE(images.IsReady());
    EXPECT_TRUE(images.IsDiscPresent());
    EXPECT_FALSE(images.HasCarefulReads());
    ASSERT_EQ(images.TrackCount(), 3);
    EXPECT_EQ(images.TrackLength(1), 750);
    EXPECT_EQ(images.TrackLength(3), 38);
    EXPECT_EQ(images.TrackStart(1), 0);
    EXPECT_EQ(images.TrackStart(3), kMixedDisc.TrackStart(2));
    EXPECT_TRUE(images.IsAudioTrack(1));
    EXPECT_FALSE(images.IsAudioTrack(2));
    EXPECT_TRUE(images.IsAudioTrack(3));
    for (int16_t outside : {0, 4, -1}) {
        EXPECT_FALSE(images.IsAudioTrack(outside));
        EXPECT_EQ(images.TrackLength(outside), 0);
        EXPECT_EQ(images.TrackStart(outside), -1);
    }
}

// The WAV holds the header and the track's bytes exactly, in either read mode; progress runs
// forward and the end reports the sector after the last one.
TEST_F(CCdioControlTest, ExtractsATrackByteExact)
{
    ASSERT_TRUE(control.SelectDrive(0));
    for (int16_t mode : {kCdReadPlain, kCdReadCareful}) {
        SCOPED_TRACE(mode);
        recorded = {};
        const std::string wav = folder / ("track1-" + std::to_string(mode) + ".wav");
        control.SetReadMode(mode);
        ASSERT_TRUE(control.Extract(1, wav));
        EXPECT_TRUE(control.IsExtracting());
        EXPECT_FALSE(control.SelectDrive(0));  // not while extracting
        PumpToEnd(control);  // 750 sectors in chunks of 150
        EXPECT_EQ(recorded.ended, 1);
        ASSERT_EQ(recorded.events.size(), 5u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(IsCdProgressStatus(recorded.events[i].status));
            EXPECT_NE(recorded.events[i].status, kCdStatusFinished);
            EXPECT_EQ(recorded.events[i].sector, int32_t(150 * (i + 1)));
        }
        EXPECT_EQ(recorded.events.back().status, kCdStatusFinished);
        EXPECT_EQ(recorded.events.back().sector, 750);
        EXPECT_EQ(control.ErrorNumber(), 0);
        EXPECT_TRUE(TempFolder::Read(wav) == WavOf(kMixedDisc.TrackBytes(0)));
    }
    // A short track after a data track: one chunk, its end the image's last sector plus one.
    recorded = {};
    ASSERT_TRUE(control.Extract(3, folder / "track3.wav"));
    PumpToEnd(control);
    ASSERT_EQ(recorded.events.size(), 1u);
    EXPECT_EQ(recorded.events[0].sector, kMixedDisc.TrackStart(2) + 38);
    EXPECT_TRUE(TempFolder::Read(folder / "track3.wav") == WavOf(kMixedDisc.TrackBytes(2)));
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue track1-0.wav track1-3.wav track3.wav");
}

// An aborted extraction ends at the next chunk and leaves the destination as it was: absent, or
// the file the user agreed to replace.
TEST_F(CCdioControlTest, AbortLeavesNoPartialFile)
{
    ASSERT_TRUE(control.SelectDrive(0));
    const std::string kept = folder.Write("kept.wav", "old sound");
    for (const std::string& wav : {folder / "new.wav", kept}) {
        recorded = {};
        ASSERT_TRUE(control.Extract(1, wav));
        PumpToEvent(control, recorded);
        control.Abort();
        control.Pump();
        EXPECT_FALSE(control.IsExtracting());
        EXPECT_EQ(recorded.ended, 1);
        EXPECT_EQ(recorded.events.size(), 1u);
    }
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue kept.wav");
    EXPECT_EQ(TempFolder::Read(kept), "old sound");

    // Destroying the control mid-extraction deletes the unfinished file too.
    {
        CCdioControl dropped({cue}, false);
        ASSERT_TRUE(dropped.SelectDrive(0));
        RecordingEvents droppedEvents;
        dropped.SetEvents(&droppedEvents);
        ASSERT_TRUE(dropped.Extract(1, folder / "dropped.wav"));
        PumpToEvent(dropped, droppedEvents);
        EXPECT_TRUE(dropped.IsExtracting());
    }
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue kept.wav");
}

TEST_F(CCdioControlTest, FailuresReportAnErrorAndLeaveNoFile)
{
    ASSERT_TRUE(control.SelectDrive(0));

    EXPECT_FALSE(control.Extract(2, folder / "data.wav"));  // a data track
    EXPECT_EQ(control.ErrorNumber(), kErrCdNoSuchTrack);
    EXPECT_FALSE(control.ErrorText().empty());

    const std::string locked = folder.MakeFolder("locked");
    ::chmod(locked.c_str(), 0500);
    if (::access(locked.c_str(), W_OK) != 0) {  // root writes anyway
        EXPECT_FALSE(control.Extract(1, locked + "/t.wav"));
        EXPECT_EQ(control.ErrorNumber(), kErrCdWrite);
    }
    EXPECT_FALSE(control.IsExtracting());

    // The file system refuses the file's growth half-way (a file size limit, as a full disk would).
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 300 * CdImage::kSectorBytes;
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    ASSERT_TRUE(control.Extract(1, folder / "full.wav"));
    PumpToEnd(control);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(recorded.ended, 1);
    ASSERT_EQ(recorded.events.size(), 2u);  // the first chunk went in, the second did not
    EXPECT_EQ(recorded.events.back().status, kCdStatusWriteError);
    EXPECT_EQ(recorded.events.back().sector, 150);
    EXPECT_EQ(control.ErrorNumber(), kErrCdWrite);
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue locked");

    // The image loses the end of track 1's sound while it is read (an image cut short from the
    // start is refused when the drive is selected). Plain reads stop with an error event and the
    // end; careful reads patch what they cannot read, finish, and report it. The reads run at most
    // two chunks ahead of the pumps, so the cut lies ahead of them. Plain reads are cut once the
    // first chunk arrived: the drive has been read by then, at most three chunks of it.
    const auto cutWhileReading = [&](const std::string& wav, bool afterFirstChunk) {
        std::filesystem::resize_file(folder / "disc.bin", int64_t(kMixedDisc.TrackStart(2) + 38) * CdImage::kSectorBytes);
        ASSERT_TRUE(control.SelectDrive(0));
        ASSERT_TRUE(control.Extract(1, wav));
        if (afterFirstChunk) {
            PumpToEvent(control, recorded);
            ASSERT_EQ(recorded.events.size(), 1u);
            ASSERT_EQ(recorded.events[0].status, kCdStatusReading);
        }
        std::filesystem::resize_file(folder / "disc.bin", 600 * CdImage::kSectorBytes);
    };
    recorded = {};
    control.SetReadMode(kCdReadPlain);
    cutWhileReading(folder / "cut.wav", true);
    PumpToEnd(control);
    EXPECT_EQ(recorded.ended, 1);
    ASSERT_FALSE(recorded.events.empty());
    EXPECT_EQ(recorded.events.back().status, kCdStatusReadError);
    EXPECT_EQ(control.ErrorNumber(), kErrCdRead);
    EXPECT_FALSE(std::filesystem::exists(folder / "cut.wav"));

    recorded = {};
    control.SetReadMode(kCdReadCareful);
    cutWhileReading(folder / "patched.wav", false);
    PumpToEnd(control);
    EXPECT_EQ(recorded.ended, 1);
    ASSERT_GE(recorded.events.size(), 2u);
    EXPECT_EQ(recorded.events.back().status, kCdStatusFinished);
    EXPECT_EQ(control.ErrorNumber(), kErrCdSkipped);
    EXPECT_EQ(TempFolder::Read(folder / "patched.wav").size(), 44u + 750 * 2352);
    EXPECT_EQ(TempFolder::ListingOf(locked), "");
}

// The preview plays the track's sound through the output, then silence; Stop stops the output.
TEST_F(CCdioControlTest, PreviewFeedsTheSoundOutput)
{
    CVirtualAudioOutput output;
    StAudioOutput installed(output);
    output.keepTaken = true;
    ASSERT_TRUE(control.SelectDrive(0));
    EXPECT_FALSE(control.Play(2));
    EXPECT_FALSE(output.IsRunning());
    ASSERT_TRUE(control.Play(3));
    EXPECT_TRUE(output.IsRunning());
    output.Advance(38 * 588 + 100);
    const std::vector<uint8_t> bytes = kMixedDisc.TrackBytes(2);
    ASSERT_EQ(output.taken.size(), size_t(38 * 588 + 100) * 2);
    EXPECT_EQ(std::memcmp(output.taken.data(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(output.taken.back(), 0);
    EXPECT_TRUE(control.Stop());
    EXPECT_FALSE(output.IsRunning());
    EXPECT_FALSE(control.Stop());
}

// Sheets the CD library would misread (or crash on) are refused before it sees them; the plain
// forms of real sheets pass.
TEST(CueSheetCheckTest, RefusesWhatTheLibraryCannotTake)
{
    const std::string head = "FILE \"disc.bin\" BINARY\n";
    const std::string one = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    const struct
    {
        std::string text;
        bool accepted;
    } cases[] = {
        {head + one, true},
        {"REM made by hand\r\nCATALOG 0000000000000\r\nTITLE \"A b\"\r\n" + head + one, true},
        {head + "  TRACK 01 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n    INDEX 02 00:01:00\n"
                "  TRACK 02 MODE1/2352\n    FLAGS DCP\n    INDEX 00 00:03:00\n    INDEX 01 00:05:00\n    POSTGAP 00:02:00\n",
         true},
        {head + "  TRACK 99 AUDIO\n    INDEX 01 00:00:00\n", false},  // the 62-byte sheet that crashed
        {head + "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n", false},
        {head + one + "  TRACK 03 AUDIO\n    INDEX 01 00:05:00\n", false},
        {head + one + "  TRACK 1 AUDIO\n    INDEX 01 00:05:00\n", false},
        {head + "  TRACK 001 AUDIO\n    INDEX 01 00:00:00\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 09 00:00:00\n", false},  // started track 1 at sector -150
        {head + "  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 02 00:01:00\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n", false},
        {head + "  TRACK 01 AUDIO\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 01 00:10:00\n  TRACK 02 AUDIO\n    INDEX 01 00:06:00\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    INDEX 02 00:00:00\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 01 00:00:75\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 01 00:60:00\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 01 -1:00:00\n", false},
        {head + "  TRACK 01 AUDIO\n    INDEX 01 00:00\n", false},
        {head + "  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n", false},
        {head + head + one, false},
        {one + head, false},
        {"FILE \"disc.bin\" WAVE\n" + one, false},
        {"FILE \"disc.bin BINARY\n" + one, false},
        {head + one + "CDTEXTFILE \"x\"\n", false},
        {"REM " + std::string(252, 'x') + "\n" + head + one, false},  // longer than the library's line
        {"REM " + std::string(251, 'x') + "\n" + head + one, true},
        {head + std::string("  TRACK 01 AUDIO\n\0    INDEX 01 00:00:00\n", 38), false},
        {"", false},
        {head, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CCueSheet sheet;
        std::string why;
        EXPECT_EQ(ParseCueSheet(c.text, sheet, &why), c.accepted) << why;
        EXPECT_EQ(why.empty(), c.accepted);
    }
    CCueSheet large;
    EXPECT_FALSE(ParseCueSheet(head + one + std::string(size_t(kCueSheetMaxBytes), ' '), large));

    // Every track starts inside the data file, which is no larger than a disc.
    CCueSheet two;
    ASSERT_TRUE(ParseCueSheet(head + one + "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n", two));
    EXPECT_TRUE(FitsCueData(two, 151));
    EXPECT_FALSE(FitsCueData(two, 150));
    EXPECT_FALSE(FitsCueData(two, 0));
    EXPECT_FALSE(FitsCueData(two, int64_t(101) * 60 * 75));

    EXPECT_EQ(CueDataPath("/a/x.cue"), "/a/x.bin");
    EXPECT_EQ(CueDataPath("/a/x.CUE"), "/a/x.BIN");
    EXPECT_EQ(CueDataPath("/a/x.Cue"), "");
    EXPECT_EQ(CueDataPath("/a/x.iso"), "");
}

// The hostile sheets reach the control as images: it refuses them without crashing, and never waits
// on a pipe named as a sheet or data file.
TEST(CueSheetCheckTest, TheControlRefusesHostileImages)
{
    TempFolder folder;
    folder.Write("disc.bin", std::string(2352 * 200, '\0'));
    const auto imageWith = [&](const std::string& text) {
        const std::string cue = folder.Write("disc.cue", text);
        CCdioControl control({cue}, false);
        return control.SelectDrive(0) && control.TrackCount() > 0;
    };
    EXPECT_TRUE(imageWith("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
    const std::string firstTrack99 = "FILE \"disc.bin\" BINARY\n  TRACK 99 AUDIO\n    INDEX 01 00:00:00\n";
    ASSERT_EQ(firstTrack99.size(), 62u);
    EXPECT_FALSE(imageWith(firstTrack99));
    const std::string firstIndex09 = "FILE \"disc.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    TITLE \"Track one\"\r\n"
                                     "    INDEX 09 00:00:00\r\n";
    EXPECT_FALSE(imageWith(firstIndex09));
    EXPECT_FALSE(imageWith("FILE \"other.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
    EXPECT_FALSE(imageWith("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:03:00\n"));  // past the end

    // A pipe as the data file or as the sheet.
    CCueSheet sheet;
    int64_t sectors = 0;
    std::string why;
    ASSERT_TRUE(imageWith("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
    std::filesystem::remove(folder / "disc.bin");
    ASSERT_EQ(::mkfifo((folder / "disc.bin").c_str(), 0600), 0);
    EXPECT_FALSE(CheckCueSheet(folder / "disc.cue", sheet, sectors, &why));
    EXPECT_FALSE(why.empty());
    ASSERT_EQ(::mkfifo((folder / "pipe.cue").c_str(), 0600), 0);
    EXPECT_FALSE(CheckCueSheet(folder / "pipe.cue", sheet, sectors));
    CCdioControl pipes({folder / "disc.cue", folder / "pipe.cue", folder / "none.iso"}, false);
    for (int16_t drive = 0; drive < 3; ++drive) {
        EXPECT_FALSE(pipes.SelectDrive(drive));
    }
}

// The CD library refuses every sheet with a POSTGAP, which the check lets through: the copy it is
// given leaves them out, so such an image opens, its tracks where the data file holds them.
TEST(CueSheetCheckTest, ASheetWithPostgapsOpensWithItsTracksAsTheDataFileHoldsThem)
{
    TempFolder folder;
    folder.Write("disc.bin", std::string(2352 * 600, '\0'));
    const auto tracksOf = [&](const std::string& text) {
        const std::string cue = folder.Write("disc.cue", text);
        CCdioControl control({cue}, false);
        std::vector<std::pair<int32_t, int32_t>> tracks;  // start, length
        if (control.SelectDrive(0)) {
            for (int16_t track = 1; track <= control.TrackCount(); ++track)
                tracks.emplace_back(control.TrackStart(track), control.TrackLength(track));
        }
        return tracks;
    };
    const std::string head = "FILE \"disc.bin\" BINARY\n";
    const std::string one = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    const std::string two = "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n";
    const auto plain = tracksOf(head + one + two);
    ASSERT_EQ(plain.size(), 2u);
    const std::string sheets[] = {
        head + one + "    POSTGAP 00:02:00\n" + two,
        head + one + two + "    POSTGAP 00:01:00\n",
        head + one + "\tPOSTGAP 00:02:00\r\n" + two + "    POSTGAP 00:00:10",  // tab, CRLF, no last newline
    };
    for (const std::string& sheet : sheets) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(tracksOf(sheet), plain);
    }
}

// The names of an image may lead elsewhere once it passed its check (a folder others can rename
// in): the library reads the sheet and the data file as they were checked, and never waits on a
// pipe put in place of the data file.
TEST(CueSheetCheckTest, TheLibraryReadsTheImageAsChecked)
{
    TempFolder folder;
    const std::string cue = kMixedDisc.Write(folder.Path());
    const std::string bin = folder / "disc.bin";
    // What a rename puts in their place: a sheet of one track over a data file of other bytes.
    const CdImage other({{true, 948}});
    const std::string otherCue = other.Write(folder.Path(), "other");
    CCdioControl control({cue}, false);
    RecordingEvents recorded;
    control.SetEvents(&recorded);
    const auto swapIn = [&](const std::string& sheet, const std::string& data) {
        std::filesystem::rename(folder / "disc.cue", folder / "checked.cue");
        std::filesystem::rename(bin, folder / "checked.bin");
        std::filesystem::copy_file(sheet, folder / "disc.cue");
        std::filesystem::rename(data, bin);
    };
    const auto swapBack = [&] {
        std::filesystem::remove(folder / "disc.cue");
        std::filesystem::remove(bin);
        std::filesystem::rename(folder / "checked.cue", folder / "disc.cue");
        std::filesystem::rename(folder / "checked.bin", bin);
    };
    control.SetAfterImageCheck([&] {
        std::filesystem::copy_file(folder / "other.bin", folder / "swapped.bin");
        swapIn(otherCue, folder / "swapped.bin");
    });
    ASSERT_TRUE(control.SelectDrive(0));
    ASSERT_EQ(control.TrackCount(), 3);
    EXPECT_EQ(control.TrackStart(3), kMixedDisc.TrackStart(2));
    swapBack();
    control.SetReadMode(kCdReadPlain);
    ASSERT_TRUE(control.Extract(3, folder / "track3.wav"));
    PumpToEnd(control);
    swapBack();
    EXPECT_EQ(control.ErrorNumber(), 0);
    EXPECT_TRUE(TempFolder::Read(folder / "track3.wav") == WavOf(kMixedDisc.TrackBytes(2)));

    // A pipe in place of the data file: a watcher reports (and lets go) whoever opens it.
    std::atomic<bool> watching{true};
    std::atomic<bool> pipeOpened{false};
    std::thread watcher([&] {
        while (watching) {
            // A writer's open that does not wait succeeds on a pipe only while it has a reader.
            const int fd = ::open(bin.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat info{};
            if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
                pipeOpened = true;
            }
            if (fd >= 0) {
                ::close(fd);
            }
            std::this_thread::yield();
        }
    });
    control.SetAfterImageCheck([&] {
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        swapIn(folder / "checked.cue", folder / "pipe");
    });
    const bool selected = control.SelectDrive(0);
    watching = false;
    watcher.join();
    EXPECT_TRUE(selected);
    EXPECT_EQ(control.TrackCount(), 3);
    EXPECT_FALSE(pipeOpened);
}

// Abort ends the extraction at once even while a sector read does not return: the reads run on a
// thread of their own, which ends by itself once its read returns.
TEST_F(CCdioControlTest, AbortActsAtOnceWhileTheDriveStalls)
{
    ASSERT_TRUE(control.SelectDrive(0));
    control.SetSectorPause(std::chrono::milliseconds(1500));
    ASSERT_TRUE(control.Extract(1, folder / "stalled.wav"));
    const auto started = std::chrono::steady_clock::now();
    control.Pump();  // nothing was read yet: the pump comes back without waiting for the drive
    EXPECT_TRUE(control.IsExtracting());
    EXPECT_TRUE(recorded.events.empty());
    control.Abort();
    control.Pump();
    EXPECT_FALSE(control.IsExtracting());
    EXPECT_EQ(recorded.ended, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue");
}
