#include "shell/SImportCD.h"

#include "model/SSequence.h"
#include "platform/cd/CCdioControl.h"
#include "shell/STonvaleCore.h"

#include "fakes/CdImage.h"
#include "fakes/FakeCdControl.h"
#include "fakes/FakeVolumeTable.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <deque>
#include <filesystem>

namespace {

class RecordingView final : public SRipperDlgView
{
public:
    bool AskRetry(const std::string& text) override
    {
        asked.push_back(text);
        if (retries.empty())
            return false;
        const bool retry = retries.front();
        retries.pop_front();
        return retry;
    }
    void ShowExclamation(const std::string& text) override { shown.push_back(text); }
    void Refresh() override { ++refreshes; }
    void EndDialog(bool ok) override { ended.push_back(ok); }

    std::deque<bool> retries;  // answers to coming questions; none left: Cancel
    std::vector<std::string> asked;
    std::vector<std::string> shown;
    std::vector<bool> ended;
    int refreshes = 0;
};

using Track = FakeCdControl::Track;

FakeCdControl::Drive AudioDrive(const std::string& name, std::vector<Track> tracks = {{true, 750, 0}, {true, 38, 750}})
{
    FakeCdControl::Drive drive;
    drive.name = name;
    drive.tracks = std::move(tracks);
    return drive;
}

class SRipperDlgTest : public ::testing::Test
{
protected:
    /** Opens the dialog on the drives; clears the calls made so far. */
    void Open(std::vector<FakeCdControl::Drive> drives)
    {
        cd.drives = std::move(drives);
        ASSERT_TRUE(dialog.Open());
        cd.calls.clear();
    }
    /** Chooses the destination and starts importing the selected track. */
    void StartImport(const std::string& file = "/music/Track.wav")
    {
        files.Answer(file);
        dialog.Import();
    }

    FakeCdControl cd;
    RecordingView view;
    SRipperDlg dialog{cd, view};
    ScriptedFileDialogs files;
    FakeVolumeTable volumes;
};

} // namespace

TEST(SRipperDlgTextTest, TrackTimeAndSizeTexts)
{
    struct Case
    {
        int32_t sectors;
        const char* time;
        const char* size;
    };
    for (const Case& c : {Case{750, "0:10   ", "1.68   "}, Case{38, "0:01   ", "0.09   "}, Case{37, "0:00   ", "0.08   "},
                          Case{0, "0:00   ", "0.00   "}, Case{75 * 61 * 60, "61:00   ", "615.72   "}}) {
        SCOPED_TRACE(c.sectors);
        EXPECT_EQ(SRipperDlg::PlayTimeText(c.sectors), c.time);
        EXPECT_EQ(SRipperDlg::SizeText(c.sectors), c.size);
    }
    EXPECT_EQ(SRipperDlg::TrackText(7), "  7   ");
    EXPECT_EQ(SRipperDlg::TrackText(12), " 12   ");
}

// The search takes the first drive that opens, answers, holds a disc and an audio track; the drive
// list names every drive.
TEST_F(SRipperDlgTest, OpeningFindsTheFirstDriveWithAnAudioDisc)
{
    FakeCdControl::Drive closed = AudioDrive("/dev/sr0");
    closed.opens = false;
    FakeCdControl::Drive empty = AudioDrive("/dev/sr1");
    empty.disc = false;
    FakeCdControl::Drive data = AudioDrive("/dev/sr2", {{false, 900, 0}});
    cd.drives = {closed, empty, data, AudioDrive("/dev/sr3"), AudioDrive("/dev/sr4")};
    ASSERT_TRUE(dialog.Open());
    EXPECT_TRUE(dialog.IsInitialised());
    EXPECT_EQ(dialog.DriveTexts(), (std::vector<std::string>{"/dev/sr0: Fake drive", "/dev/sr1: Fake drive",
                                                             "/dev/sr2: Fake drive", "/dev/sr3: Fake drive",
                                                             "/dev/sr4: Fake drive"}));
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"select 0", "select 1", "select 2", "select 3"}));
    EXPECT_EQ(dialog.SelectedDrive(), 3);
    EXPECT_TRUE(view.asked.empty());
    EXPECT_EQ(dialog.Rows(), (std::vector<SRipperRow>{{1, {"  1   ", "0:10   ", "1.68   "}},
                                                      {2, {"  2   ", "0:01   ", "0.09   "}}}));
    EXPECT_EQ(dialog.SelectedRow(), 0);
    EXPECT_EQ(dialog.SelectedTrack(), 1);
    EXPECT_TRUE(dialog.TracksEnabled());
    EXPECT_TRUE(dialog.DriveListVisible());
    EXPECT_FALSE(dialog.ProgressVisible());
    EXPECT_EQ(dialog.CancelText(), "&Cancel");
}

TEST_F(SRipperDlgTest, WithoutAnAudioDiscItAsksUntilCancelled)
{
    cd.drives = {AudioDrive("/dev/sr0", {{false, 900, 0}})};
    view.retries = {true, true};
    EXPECT_FALSE(dialog.Open());
    EXPECT_EQ(view.asked, std::vector<std::string>(3, "Please insert an audio CD."));

    // A disc arrives while the question is up: Retry finds it.
    cd.drives = {AudioDrive("/dev/sr0")};
    cd.drives[0].ready = false;
    struct Arrive final : SRipperDlgView
    {
        FakeCdControl& cd;
        explicit Arrive(FakeCdControl& c) : cd(c) {}
        bool AskRetry(const std::string&) override { return cd.drives[0].ready = true; }
        void ShowExclamation(const std::string&) override {}
        void Refresh() override {}
        void EndDialog(bool) override {}
    } arrive(cd);
    SRipperDlg third(cd, arrive);
    EXPECT_TRUE(third.Open());
    EXPECT_EQ(third.Rows().size(), 2u);
}

// A disc whose first track holds data: rows keep their own track numbers, so the row chosen is
// the track previewed and extracted.
TEST_F(SRipperDlgTest, DataTrackFirstKeepsRowsOnTheirTracks)
{
    Open({AudioDrive("/dev/sr0", {{false, 900, 0}, {true, 750, 900}, {false, 10, 1650}, {true, 38, 1660}})});
    ASSERT_EQ(dialog.Rows().size(), 2u);
    EXPECT_EQ(dialog.Rows()[0].track, 2);
    EXPECT_EQ(dialog.Rows()[1].track, 4);
    EXPECT_EQ(dialog.SelectedTrack(), 2);
    dialog.SelectRow(1);
    EXPECT_EQ(dialog.SelectedTrack(), 4);
    dialog.Preview();
    StartImport();
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"play 4", "stop", "mode 3", "extract 4 /music/Track.wav"}));
    EXPECT_EQ(files.requests.back().startFile.substr(files.requests.back().startFile.rfind('/') + 1), "Track 4.wav");
    EXPECT_EQ(files.requests.back().title, "Save CD Track As");
}

// A control that places a track before the disc's first sector (a hostile image's first index)
// lists it as no track, and a progress sector outside the track never moves the bar outside 0-100.
TEST_F(SRipperDlgTest, TracksOutsideTheDiscAreNotListed)
{
    Open({AudioDrive("/dev/sr0", {{true, 750, -150}, {true, 38, 750}, {true, 0, 788}, {true, INT32_MAX, 900}})});
    ASSERT_EQ(dialog.Rows().size(), 1u);
    EXPECT_EQ(dialog.Rows()[0].track, 2);
    StartImport();
    for (const int32_t sector : {700, 1000, INT32_MIN}) {
        cd.Progress(kCdStatusReading, sector);
        EXPECT_GE(dialog.Progress(), 0);
        EXPECT_LE(dialog.Progress(), 100);
    }
}

TEST_F(SRipperDlgTest, DataOnlyAndNotReadyDrivesDisableTheTracks)
{
    FakeCdControl::Drive data = AudioDrive("/dev/sr1", {{false, 900, 0}});
    FakeCdControl::Drive gone = AudioDrive("/dev/sr2");
    gone.ready = false;
    Open({AudioDrive("/dev/sr0"), data, gone});

    dialog.ChooseDrive(1);
    EXPECT_EQ(dialog.Rows(), (std::vector<SRipperRow>{{0, {"", "(Data Disc)", ""}}}));
    EXPECT_FALSE(dialog.TracksEnabled());
    EXPECT_EQ(dialog.SelectedTrack(), 0);
    dialog.Preview();
    dialog.DoubleClickRow(0);
    StartImport();
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"select 1"}));  // nothing played or extracted
    EXPECT_TRUE(files.requests.empty());

    // A drive that does not answer: asked until Cancel, then "(Not Ready)".
    view.retries = {true};
    dialog.ChooseDrive(2);
    EXPECT_EQ(view.asked, std::vector<std::string>(2, "Drive not ready."));
    EXPECT_EQ(dialog.Rows(), (std::vector<SRipperRow>{{0, {"", "(Not Ready)", ""}}}));
    EXPECT_FALSE(dialog.TracksEnabled());

    dialog.ChooseDrive(0);
    EXPECT_TRUE(dialog.TracksEnabled());
    EXPECT_EQ(dialog.SelectedTrack(), 1);
}

TEST_F(SRipperDlgTest, PreviewStopsOnSelectionStopAndCancel)
{
    Open({AudioDrive("/dev/sr0")});
    dialog.Preview();
    EXPECT_TRUE(dialog.IsPreviewing());
    dialog.Preview();  // a new preview stops the running one first
    dialog.SelectRow(1);
    EXPECT_FALSE(dialog.IsPreviewing());
    EXPECT_EQ(dialog.SelectedTrack(), 2);
    dialog.StopPreview();  // nothing plays: no stop
    dialog.DoubleClickRow(0);
    EXPECT_TRUE(dialog.IsPreviewing());
    dialog.DoubleClickRow(-1);  // no row: the preview stops, nothing plays
    EXPECT_EQ(dialog.SelectedTrack(), 0);
    EXPECT_FALSE(dialog.IsPreviewing());
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"play 1", "stop", "play 1", "stop", "play 1", "stop"}));

    cd.calls.clear();
    dialog.SelectRow(0);
    dialog.Preview();
    dialog.Cancel();
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"play 1", "stop"}));
    EXPECT_EQ(view.ended, std::vector<bool>{false});
}

TEST_F(SRipperDlgTest, FreeSpaceDecidesWhetherTheImportStarts)
{
    TempFolder disk;
    Open({AudioDrive("/dev/sr0")});
    const uint64_t needed = 750ull * 2352 + 44;
    volumes.Add(disk.Path(), "Disk", SVolumeKind::kFixed, needed - 1);
    StartImport(disk / "t.wav");
    EXPECT_EQ(view.shown, std::vector<std::string>{"Insufficient disk space on " + disk.Path() +
                                                   "/ drive for the selected track."});
    EXPECT_TRUE(cd.calls.empty());
    EXPECT_TRUE(dialog.TracksEnabled());

    volumes.SetFree(disk.Path(), needed);
    StartImport(disk / "t.wav");
    ASSERT_EQ(cd.calls.size(), 2u);
    cd.End();
    cd.calls.clear();

    volumes.SetFree(disk.Path(), 5ull << 30);  // more than 4 GB
    cd.drives[0].tracks[0].length = 400000;
    StartImport(disk / "t.wav");
    EXPECT_EQ(cd.calls.size(), 2u);
    cd.End();

    files.Answer("");  // the save dialog cancelled: nothing happens
    cd.calls.clear();
    dialog.Import();
    EXPECT_TRUE(cd.calls.empty());
}

// Progress moves the bar; the end of a whole track ends the dialog with OK, an error shown first
// when one was reported; careful reads are asked for when the drive offers them.
TEST_F(SRipperDlgTest, CompleteExtractionEndsWithOk)
{
    cd.careful = true;
    Open({AudioDrive("/dev/sr0", {{true, 38, 0}, {true, 750, 1000}})});
    dialog.SelectRow(1);
    StartImport("/music/two.wav");
    EXPECT_EQ(cd.calls, (std::vector<std::string>{"mode 0", "extract 2 /music/two.wav"}));
    EXPECT_FALSE(dialog.TracksEnabled());
    EXPECT_FALSE(dialog.DriveListVisible());
    EXPECT_TRUE(dialog.ProgressVisible());
    EXPECT_EQ(dialog.CancelText(), "Abort");
    cd.Progress(kCdStatusCareful, 1300);
    EXPECT_EQ(dialog.Progress(), 40);
    cd.Progress(kCdStatusSkipped, 1300);
    cd.error = kErrCdSkipped;
    cd.errorText = "Sectors could not be read exactly";
    cd.Progress(kCdStatusSkipped, 1300);
    cd.Progress(kCdStatusFinished, 1750);
    EXPECT_EQ(dialog.Progress(), 100);
    cd.End();
    EXPECT_EQ(view.shown, std::vector<std::string>{"Error #-30704 (Sectors could not be read exactly) occurred during "
                                                   "audio extraction. Please check the result."});
    EXPECT_EQ(view.ended, std::vector<bool>{true});
    EXPECT_EQ(dialog.Destination(), "/music/two.wav");
}

TEST_F(SRipperDlgTest, AbortAndFailureReturnToIdle)
{
    Open({AudioDrive("/dev/sr0")});
    StartImport();
    cd.Progress(kCdStatusReading, 150);
    dialog.Cancel();  // Abort: the dialog waits for the end
    EXPECT_EQ(cd.calls.back(), "abort");
    EXPECT_TRUE(view.ended.empty());
    EXPECT_TRUE(dialog.ProgressVisible());
    cd.Progress(kCdStatusReading, 300);  // late progress after the abort is ignored
    cd.End();
    EXPECT_TRUE(view.shown.empty());  // no error, no message
    EXPECT_TRUE(view.ended.empty());
    EXPECT_TRUE(dialog.TracksEnabled());
    EXPECT_TRUE(dialog.DriveListVisible());
    EXPECT_FALSE(dialog.ProgressVisible());
    EXPECT_EQ(dialog.CancelText(), "Cancel");

    // A read error stops the extraction short: the message, then idle again.
    StartImport();
    cd.error = kErrCdRead;
    cd.errorText = "Sectors could not be read";
    cd.Progress(kCdStatusReadError, 200);
    cd.End();
    EXPECT_EQ(view.shown, std::vector<std::string>{
                              "Audio extraction was unable to complete due to error #-30703 (Sectors could not be read)."});
    EXPECT_TRUE(dialog.TracksEnabled());

    // An extraction that cannot start reports at once instead of waiting for events that never come.
    view.shown.clear();
    cd.extractStarts = false;
    cd.error = kErrCdWrite;
    cd.errorText = "The file could not be written";
    StartImport();
    EXPECT_EQ(view.shown.size(), 1u);
    EXPECT_TRUE(dialog.TracksEnabled());
    EXPECT_FALSE(dialog.ProgressVisible());

    // The close box aborts a running extraction and cancels the dialog.
    cd.extractStarts = true;
    StartImport();
    dialog.Close();
    EXPECT_EQ(cd.calls.back(), "abort");
    EXPECT_EQ(view.ended, std::vector<bool>{false});
}

// The dialog over the real control and a BIN/CUE image made here: a disc whose first track holds
// data, the second track written byte-exact, an aborted import leaving nothing behind.
TEST(SRipperDlgImageTest, ImportsTheChosenTrackOfADataFirstImage)
{
    TempFolder folder;
    const CdImage image({{false, 300}, {true, 750}, {true, 38}});
    CCdioControl control({image.Write(folder.Path())}, false);
    RecordingView view;
    SRipperDlg dialog(control, view);
    ScriptedFileDialogs files;
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.Rows(), (std::vector<SRipperRow>{{2, {"  2   ", "0:10   ", "1.68   "}},
                                                      {3, {"  3   ", "0:01   ", "0.09   "}}}));
    dialog.SelectRow(1);

    files.Answer(folder / "aborted.wav");
    dialog.Import();
    dialog.Cancel();
    while (dialog.NeedsPump())
        dialog.Pump();
    EXPECT_TRUE(view.ended.empty());
    EXPECT_TRUE(dialog.TracksEnabled());
    EXPECT_EQ(folder.Listing(), "disc.bin disc.cue");

    files.Answer(folder / "Track 3.wav");
    dialog.Import();
    int pumps = 0;
    while (dialog.NeedsPump() && ++pumps < 100)
        dialog.Pump();
    EXPECT_EQ(view.ended, std::vector<bool>{true});
    EXPECT_TRUE(view.shown.empty());
    const std::vector<uint8_t> pcm = image.TrackBytes(2);
    const std::string wav = TempFolder::Read(dialog.Destination());
    ASSERT_EQ(wav.size(), 44 + pcm.size());
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_TRUE(wav.substr(44) == std::string(pcm.begin(), pcm.end()));
    EXPECT_EQ(folder.Listing(), "Track 3.wav disc.bin disc.cue");
}

// The command opens the extracted WAV as a source listed in the Blocks window; a dialog that
// ended without a file opens nothing.
TEST(ImportCDCommandTest, TheExtractedTrackOpensAsAListedSource)
{
    TempRoot root;
    STonvaleCore core;
    ASSERT_EQ(core.StartStage2(), 0);
    const CdImage image({{true, 300}});
    CCdioControl control({image.Write(root.Path())}, false);
    ASSERT_TRUE(control.SelectDrive(0));
    const std::string wav = root / "Imported.wav";
    ASSERT_TRUE(control.Extract(1, wav));
    while (control.IsExtracting())
        control.Pump();

    SSequenceManager& sources = core.GetSequenceManagerCore().GetSequenceManager();
    EXPECT_EQ(RunImportCDTrack(core.GetMovieEngineCore(), sources, [] { return std::string(); }), 0);
    EXPECT_EQ(sources.GetCount(), 0);
    EXPECT_EQ(RunImportCDTrack(core.GetMovieEngineCore(), sources, [&] { return wav; }), 0);
    const SSequence* source = sources.FindSourceByFile(SFileSpec(wav));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->HasBits(SSequence::kListed));
    core.Shutdown();
}
