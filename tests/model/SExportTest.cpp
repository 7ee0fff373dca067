// Export planning and execution: names from the template, the items of each way of cutting, the
// dialog's description, and real WAV files written and read back.
#include "ModelTestFixtures.h"
#include "SequenceManagerFixtures.h"

#include "fakes/MovieProbe.h"
#include "fakes/ScriptedFileDialogs.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SampleTime.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SExport.h"
#include "model/SExportJob.h"
#include "model/SExportHost.h"
#include "model/SSequenceDocument.h"
#include "media/SVolumeEnvelope.h"
#include "platform/fs/SSpecialFolders.h"
#include "platform/movie/CMovieExport.h"
#include "platform/movie/CMovieRenderer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ScriptedExportHost : public SExportHost
{
public:
    int RunExportDialog(SSequenceDocument&, SExportSettings& settings) override
    {
        ++dialogs;
        settings = chosen;
        return answer;
    }
    void InsertExportedFilesIntoHost(const SExportSettings&, const std::vector<SFileSpec>& files) override
    {
        handedOver.push_back({});
        for (const SFileSpec& f : files)
            handedOver.back().push_back(f.GetName());
    }

    SExportSettings chosen;
    int answer = kExport;
    int dialogs = 0;
    std::vector<std::vector<std::string>> handedOver;  // the names of each hand-off
};

struct ExportCore : FakeDialogCore
{
    ExportCore() { Provide<SExportHost>(host); }
    ScriptedExportHost host;
};

/** A document over a new soundtrack, with the program's message texts. */
class ExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media.started);
        core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
        doc.CreateSequence();
        DisplayFrameRate = 30;
    }
    void TearDown() override { DisplayFrameRate = kDefaultFrameRate; }

    SSequence& Sequence() { return *doc.GetSequence(); }
    /** A source of the generated sound file (frames at 44100). */
    SSequence* Open(const std::string& name, int64_t frames)
    {
        SSequence* source = nullptr;
        EXPECT_EQ(parts.Manager().OpenSourceFile(nullptr, SFileSpec(WriteSound(folder, name, frames)), SSequence::kListed,
                                                 source),
                  0);
        return source;
    }
    std::vector<std::pair<std::string, SRange>> Plan(int32_t segmenting)
    {
        SExportJob job(doc.Exporter());
        job.BuildItems(segmenting);
        std::vector<std::pair<std::string, SRange>> plan;
        for (const SExportItem& item : job.Items())
            plan.emplace_back(item.name, item.range);
        return plan;
    }

    /** The soundtrack's range as the movie toolbox renders it at the rate, 16-bit stereo. */
    std::vector<int16_t> Rendered(const SRange& range, int32_t rate)
    {
        SMovieEdit movie;
        movie.CreateEmptyMovie();
        EXPECT_EQ(doc.BuildSoundtrackMovie(movie), 0);
        EXPECT_EQ(movie.TrimToRange(range), 0);
        CMovieRenderer renderer(*movie.GetMovie(), rate);
        const int64_t frames = renderer.FrameAt(movie.GetDuration());
        std::vector<int16_t> out(size_t(frames) * 2);
        renderer.Render16(0, int32_t(frames), out.data());
        return out;
    }

    ExportCore core;
    ManagerParts parts{core};
    MediaLayerOn media;
    TempFolder folder;
    SSequenceDocument doc{parts.Links()};
};

int32_t At(int32_t minutes, int32_t seconds, int32_t frames30)
{
    return minutes * kSamplesPerMinute + seconds * kSamplesPerSecond + frames30 * 1470;
}

TEST(ExportNamingTest, TemplatesFillTheirTokens)
{
    struct Case
    {
        const char* templateText;
        const char* source;
        const char* block;
        const char* expected;
    };
    for (const Case& c : {
             Case{"", "Drive", "Verse", "Drive - Verse [01;02;15]"},
             Case{"#sn_#bn", "Drive", "Verse", "Drive_Verse"},
             Case{"#Sn_#SN", "Drive", "Verse", "#Sn_Drive"},           // mixed case stays
             Case{"#SN", "", "Verse", "Source Name"},
             Case{"#BN", "Drive", "", "Block Name"},
             Case{"#SN", "#BN", "Verse", "Verse"},                    // a later token in a value is filled too
             Case{"#DM#DS#DF", "a", "b", "000304"},
             Case{"[#SM;#sm]", "a", "b", "[01;01]"},
         }) {
        SCOPED_TRACE(c.templateText);
        SExportNaming naming(c.templateText);
        naming.SetSourceName(c.source);
        naming.SetBlockName(c.block);
        naming.SetStart(1, 2, 15);
        naming.SetDuration(0, 3, 4);
        EXPECT_EQ(BuildExportName(naming), c.expected);
    }
    EXPECT_EQ(BuildExportName(SExportNaming("x"), "#BN!"), "Block Name!");  // the override wins
    EXPECT_TRUE(SExportNaming::IsValidTemplate("#SN - #BN"));
    for (const char* bad : {"a/b", "a\\b", "a:b", "a*", "a?", "\"a\"", "<a>", "a|b"})
        EXPECT_FALSE(SExportNaming::IsValidTemplate(bad)) << bad;
    EXPECT_EQ(CleanExportFileName("Take 1.5"), "Take 1_5");
    EXPECT_EQ(CleanExportFileName("../AC/DC: \"Live\"\n"), "___AC_DC_ _Live__");
}

TEST_F(ExportTest, SegmentNamesComeFromTheElementAndStayPlainFileNames)
{
    SSequence* source = Open("a.wav", 441000);
    Sequence().SetName("Main Title");
    AddBlock(Sequence(), source, At(1, 2, 15), 88200, 0, "Verse");
    AddBlock(Sequence(), source, kSamplesPerHour + At(2, 0, 0), 44100, 0, "");
    AddBlock(Sequence(), source, At(5, 0, 0), 44100, 0, "Bridge 2.5/../x:y");

    // A block without an adaptive layer has no source name; an unnamed one takes the sequence's.
    EXPECT_EQ(doc.SegmentExportName(At(1, 2, 15), 88200), "Source Name - Verse [01;02;15]");
    EXPECT_EQ(doc.SegmentExportName(kSamplesPerHour + At(2, 0, 0), 44100), "Source Name - Main Title [02;00;00]");
    EXPECT_EQ(doc.SegmentExportName(At(5, 0, 0), 44100), "Source Name - Bridge 2_5____x_y [05;00;00]");

    // Frames never reach the frame rate: at 24 frames per second 44088 samples would be frame 24.
    DisplayFrameRate = 24;
    EXPECT_EQ(doc.SegmentExportName(At(1, 2, 15), 44099), "Source Name - Verse [01;02;12]");
    SExportNaming naming;
    EXPECT_EQ(BuildExportName(naming, "#DF"), "00");
    parts.prefs.GetUserPrefs().SetExportNameTemplate("#DS;#DF");
    EXPECT_EQ(doc.SegmentExportName(At(1, 2, 15), 44099), "00;23");
}

TEST_F(ExportTest, FullNameFallsBackToTheVideoThenTheFirstElement)
{
    SSequence* source = Open("a.wav", 44100);
    AddBlock(Sequence(), source, 0, 44100, 0, "Opening v1.2");
    EXPECT_EQ(doc.FullExportName(), "Opening v1_2");
    const SFileSpec avi(folder / "Holiday.Clip.avi");
    ASSERT_EQ(doc.ImportMovie(&avi), 0);
    EXPECT_EQ(doc.FullExportName(), "Holiday_Clip");
    Sequence().SetName("Final: Cut");
    EXPECT_EQ(doc.FullExportName(), "Final_ Cut");
}

TEST_F(ExportTest, ItemsOfEachWayOfCutting)
{
    SSequence* source = Open("a.wav", 441000);
    AddBlock(Sequence(), source, 0, 1000, 0, "A");
    AddBlock(Sequence(), source, 1000, 2000, 0, "B");     // touches A
    AddBlock(Sequence(), source, 3001, 500, 0, "C");      // one sample of silence before it
    const int32_t length = Sequence().GetDuration();
    ASSERT_EQ(length, 3501);

    // The whole soundtrack, exactly: not one sample more.
    auto full = Plan(SExportSettings::kFull);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].second.first, 0);
    EXPECT_EQ(full[0].second.last, length - 1);

    auto blocks = Plan(SExportSettings::kAtBlocks);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].second.first, 3001);
    EXPECT_EQ(blocks[2].second.last, 3500);
    EXPECT_EQ(blocks[1].first, "Source Name - B [00;00;00]");

    auto silence = Plan(SExportSettings::kAtSilence);
    ASSERT_EQ(silence.size(), 2u);
    EXPECT_EQ(silence[0].second.first, 0);
    EXPECT_EQ(silence[0].second.last, 2999);
    EXPECT_EQ(silence[1].second.first, 3001);
    EXPECT_EQ(silence[1].second.last, 3500);

    // A selection gives a file only when longer than a tenth of a second.
    Sequence().Select(SRange(100, 100 + 4410 - 1), false, false);
    EXPECT_TRUE(Plan(SExportSettings::kSelection).empty());
    Sequence().Select(SRange(100, 100 + 4411 - 1), false, false);
    auto selection = Plan(SExportSettings::kSelection);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].second.GetLength(), 4411);
}

TEST_F(ExportTest, DescriptionFollowsTheSettings)
{
    SSequence* source = Open("a.wav", 441000);
    AddBlock(Sequence(), source, 0, 44100, 0, "A");
    SExportSettings settings;
    settings.quality = SExportSettings::kQuality48k;
    const std::string hint = GetMessageText("EXPORT_PRESS_ADVANCED_MESSAGE");
    ASSERT_FALSE(hint.empty());

    EXPECT_EQ(doc.DescribeExport(settings),
              "The complete soundtrack will be exported as one file: 48k Wave.\n" + hint);

    settings.kind = SExportSettings::kSegments;
    settings.segmenting = SExportSettings::kSelection;
    EXPECT_EQ(doc.DescribeExport(settings), "No files will be created with the current settings");
    settings.segmenting = SExportSettings::kAtBlocks;
    EXPECT_EQ(doc.DescribeExport(settings),
              "One file will be exported as 48k Wave:\nSource Name - A [00;00;00] (00:01:00)\n" + hint);
    AddBlock(Sequence(), source, 44100, 88200, 0, "B");
    settings.quality = SExportSettings::kQuality22k;
    EXPECT_EQ(doc.DescribeExport(settings),
              "2 files will be exported, each as 22k Wave:\nSource Name - A [00;00;00] (00:01:00)\n"
              "Source Name - B [00;01;00] (00:02:00)\n" + hint);

    settings.kind = SExportSettings::kMovieAndSoundtrack;
    const SFileSpec avi(folder / "clip.avi");
    ASSERT_EQ(doc.ImportMovie(&avi), 0);
    EXPECT_EQ(doc.DescribeExport(settings),
              "The soundtrack will be exported together with the movie Windows media compatible as 22k AVI.");
}

/** The frames of a WAV file and its format. */
struct WaveRead
{
    int rate = 0;
    int channels = 0;
    int format = 0;
    std::vector<int16_t> frames;
};

WaveRead ReadWave(const std::string& path)
{
    WaveRead w;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return w;
    w.rate = info.samplerate;
    w.channels = info.channels;
    w.format = info.format;
    w.frames.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_short(file, w.frames.data(), info.frames);
    sf_close(file);
    return w;
}

std::vector<std::string> FilesIn(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ExportTest, BlocksGoIntoOneChosenFolderAndASecondExportGetsNumberedNames)
{
    SSequence* a = Open("a.wav", 200000);
    SSequence* b = Open("b.wav", 200000);
    AddBlock(Sequence(), a, 0, 30000, 0, "One");
    AddBlock(Sequence(), b, 30000, 20000, 5000, "Two");
    AddBlock(Sequence(), a, 60000, 10000, 1000, "Three");
    const std::string out = folder / "out";
    fs::create_directories(out);
    ScriptedFileDialogs dialogs;
    dialogs.Answer(out);
    dialogs.Answer(out);
    core.host.chosen.kind = SExportSettings::kSegments;
    core.host.chosen.segmenting = SExportSettings::kAtBlocks;
    core.host.chosen.quality = SExportSettings::kQuality48k;

    doc.DoCommand(kDocExport);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, SFileDialogRequest::kFolder);
    EXPECT_EQ(dialogs.requests[0].title, "Select a folder to save the sound file(s):");
    const std::vector<std::string> first = {"Source Name - One [00;00;00].wav", "Source Name - Three [00;01;10].wav",
                                            "Source Name - Two [00;00;20].wav"};
    EXPECT_EQ(FilesIn(out), first);
    ASSERT_EQ(core.host.handedOver.size(), 1u);
    EXPECT_EQ(core.host.handedOver[0].size(), 3u);
    EXPECT_TRUE(doc.GetExportFiles().empty());

    // Each file holds its block, rendered at 48000 Hz, sample for sample.
    for (const SElementBasic* e : {Sequence().GetElement(1), Sequence().GetElement(2), Sequence().GetElement(3)}) {
        const std::string name = doc.SegmentExportName(e->first, e->GetLength());
        SCOPED_TRACE(name);
        const WaveRead w = ReadWave(out + "/" + name + ".wav");
        EXPECT_EQ(w.rate, 48000);
        EXPECT_EQ(w.channels, 2);
        EXPECT_EQ(w.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(w.frames, Rendered(*e, 48000));
    }

    doc.DoCommand(kDocExport);
    EXPECT_EQ(dialogs.requests.size(), 2u);
    std::vector<std::string> both = first;
    for (const std::string& name : first)
        both.push_back(name.substr(0, name.size() - 4) + "(1).wav");
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FilesIn(out), both);
}

TEST_F(ExportTest, OneSegmentOrAnAdvancedExportAsksForEachFile)
{
    SSequence* a = Open("a.wav", 200000);
    AddBlock(Sequence(), a, 0, 30000, 0, "One");
    ScriptedFileDialogs dialogs;
    dialogs.Answer(folder / "mine.wav");
    core.host.chosen.kind = SExportSettings::kSegments;
    core.host.chosen.segmenting = SExportSettings::kAtBlocks;
    core.host.chosen.quality = SExportSettings::kQuality22k;
    doc.Export();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, SFileDialogRequest::kSave);
    const WaveRead w = ReadWave(folder / "mine.wav");
    EXPECT_EQ(w.rate, 22050);
    EXPECT_EQ(w.frames.size(), size_t(15000) * 2);
    EXPECT_EQ(core.host.handedOver, (std::vector<std::vector<std::string>>{{"mine.wav"}}));

    // A cancelled dialog ends quietly: nothing written, nothing reported, an empty hand-off.
    doc.Export();
    EXPECT_TRUE(core.shown.empty());
    ASSERT_EQ(core.host.handedOver.size(), 2u);
    EXPECT_TRUE(core.host.handedOver[1].empty());

    // Cancel in the export dialog: nothing at all.
    core.host.answer = SExportHost::kCancel;
    doc.Export();
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(core.host.handedOver.size(), 2u);
}

TEST_F(ExportTest, TheFileIsWrittenUnderTheNameChosenBesideOneOfAnotherCase)
{
    SSequence* a = Open("a.wav", 200000);
    AddBlock(Sequence(), a, 0, 30000, 0, "One");
    const std::string other = folder.Write("mine.wav", "the user's own file");
    ScriptedFileDialogs dialogs;
    dialogs.Answer(folder / "Mine.wav");
    core.host.chosen.kind = SExportSettings::kSegments;
    core.host.chosen.segmenting = SExportSettings::kAtBlocks;
    core.host.chosen.quality = SExportSettings::kQuality22k;
    doc.Export();
    EXPECT_EQ(TempFolder::Read(other), "the user's own file");
    EXPECT_EQ(ReadWave(folder / "Mine.wav").frames.size(), size_t(15000) * 2);
    EXPECT_EQ(core.host.handedOver, (std::vector<std::vector<std::string>>{{"Mine.wav"}}));
}

TEST_F(ExportTest, AFailedItemIsReportedAndStopsTheExport)
{
    SSequence* a = Open("a.wav", 200000);
    AddBlock(Sequence(), a, 0, 30000, 0, "One");
    AddBlock(Sequence(), a, 30000, 30000, 0, "Two");
    ScriptedFileDialogs dialogs;
    dialogs.Answer(folder / "no such folder");
    core.host.chosen.kind = SExportSettings::kSegments;
    core.host.chosen.segmenting = SExportSettings::kAtBlocks;
    doc.Export();
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_NE(core.shown[0].text1.find("exPc"), std::string::npos);
    EXPECT_TRUE(core.host.handedOver.empty());
    EXPECT_FALSE(fs::exists(folder / "no such folder"));
}

TEST_F(ExportTest, ASourceCutAfterItOpenedFailsTheExportByItsNameAndKeepsTheOldFile)
{
    // The sound file loses its end after it was opened (cut, or a failing disk): the export stops
    // with a message naming it, never writing silence for what is missing, and the file chosen to
    // be replaced keeps its old bytes.
    SSequence* a = Open("a.wav", 200000);
    AddBlock(Sequence(), a, 0, 150000, 0, "One");
    const std::string source = a->GetFile().GetFullPath();
    fs::resize_file(source, 44 + 40000 * 4);
    const std::string target = folder.Write("mine.wav", std::string("old"));
    ScriptedFileDialogs dialogs;
    dialogs.Answer(target);
    core.host.chosen.kind = SExportSettings::kSegments;
    core.host.chosen.segmenting = SExportSettings::kAtBlocks;
    doc.Export();
    ASSERT_EQ(core.Keys(), std::vector<std::string>{"ERR_SOURCE_CUT"});
    EXPECT_NE(core.shown[0].message.find("\"" + source + "\" could not be read to its end"), std::string::npos)
        << core.shown[0].message;
    EXPECT_EQ(TempFolder::Read(target), "old");
    EXPECT_TRUE(core.host.handedOver.empty());
}

/** Files named "Temporary Soundtrack..." in the program's private temporary folder. */
std::vector<std::string> TemporarySoundtracks()
{
    SFileSpec probe;
    if (probe.SetToTempFile("probe") != 0)
        return {"no temporary folder"};
    std::vector<std::string> found;
    for (const std::string& name : FilesIn(probe.GetFolderPath()))
        if (name.rfind("Temporary Soundtrack", 0) == 0)
            found.push_back(name);
    fs::remove(probe.GetFullPath());
    return found;
}

TEST_F(ExportTest, MovieAndSoundtrackJoinsTheVideoWithTheNewSound)
{
    if (!movietest::HaveProgram("ffmpeg") || !movietest::HaveProgram("ffprobe"))
        GTEST_SKIP() << "no ffmpeg";
    SSequence* a = Open("a.wav", 200000);
    AddBlock(Sequence(), a, 0, 150000, 0, "One");  // longer than the video
    core.host.chosen.kind = SExportSettings::kMovieAndSoundtrack;
    ScriptedFileDialogs dialogs;
    SFileChooser::ForgetChosenFiles();
    // The first movie is suggested in the movies folder, the next where the last one was saved;
    // never beside the reference video (which may lie in the program's own folder).
    std::string suggestedFolder = fsys::MoviesFolder() + "/";

    struct Case
    {
        const char* reference;
        const char* sound;
        const char* output;
        const char* dialogTitle;
        int16_t videoVolume;  // the video's own (mono) sound, in percent
    };
    // A movie the media layer opens, and one it leaves to the stand-in player: their own (mono)
    // sound left out, and heard.
    for (const Case& c : {Case{"ref.mp4", "aac", "joined.mov", "Save the MOV", 0},
                          Case{"ref.avi", "pcm_s16le", "joined.avi", "Save the Movie", 0},
                          Case{"heard.mp4", "aac", "heard.mov", "Save the MOV", 100},
                          Case{"heard.avi", "pcm_s16le", "joined-heard.avi", "Save the Movie", 100}}) {
        SCOPED_TRACE(c.reference);
        const SFileSpec video(folder / c.reference);
        ASSERT_TRUE(movieprobe::MakeVideo(video.GetFullPath(), 2, c.sound));
        doc.ClearVideo();
        ASSERT_EQ(doc.ImportMovie(&video), 0);
        doc.SetMovieAudioVolume(c.videoVolume);
        // The description says the soundtrack is cut to the movie when the movie's length is known.
        const bool cutSaid = doc.DescribeExport(core.host.chosen).find("the soundtrack is cut there") != std::string::npos;
        EXPECT_EQ(cutSaid, std::string(c.reference).ends_with(".mp4")) << doc.DescribeExport(core.host.chosen);
        dialogs.requests.clear();
        dialogs.Answer(folder / c.output);
        doc.Export();
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].title, c.dialogTitle);
        EXPECT_EQ(SFileSpec(dialogs.requests[0].startFile).GetFolderPath(), suggestedFolder);
        suggestedFolder = folder.Path() + "/";
        EXPECT_TRUE(core.shown.empty()) << core.shown[0].text1;
        const std::string out = folder / c.output;
        EXPECT_EQ(movieprobe::Streams(out), "mpeg4,video\npcm_s16le,audio\n");
        EXPECT_EQ(movieprobe::PicturePackets(out), movieprobe::PicturePackets(video.GetFullPath()));
        // The soundtrack cut to the video's 2 seconds: alone when the video's sound is at 0 %;
        // at 100 % with the video's sound added at full level, mono on both sides, as it plays.
        const std::string pcm = movieprobe::Pcm(out);
        ASSERT_EQ(pcm.size(), size_t(88200) * 4);
        const std::vector<int16_t> soundtrack = Rendered(SRange(0, 88199), 44100);
        if (c.videoVolume == 0) {
            EXPECT_EQ(pcm.compare(0, pcm.size(), reinterpret_cast<const char*>(soundtrack.data()), soundtrack.size() * 2), 0);
        } else {
            const std::string own = movieprobe::Pcm(video.GetFullPath());  // mono, 2 s and the codec's padding
            ASSERT_GE(own.size(), size_t(88200) * 2);
            ASSERT_LT(own.size(), size_t(88200) * 4);
            const auto at = [](const std::string& bytes, size_t i) {
                return int(int16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
            };
            int worst = 0;
            size_t worstAt = 0;
            for (size_t i = 0; i < size_t(88200) * 2; ++i) {
                const int expected = std::clamp(soundtrack[i] + at(own, i / 2), -32768, 32767);
                if (std::abs(at(pcm, i) - expected) > worst) {
                    worst = std::abs(at(pcm, i) - expected);
                    worstAt = i;
                }
            }
            EXPECT_LE(worst, 2) << "sample " << worstAt;
        }
        EXPECT_TRUE(TemporarySoundtracks().empty());
        EXPECT_TRUE(core.host.handedOver.back().empty());  // the movie is not handed to the host
    }

    // A cancelled save dialog: no movie, no message, no temporary file.
    dialogs.Answer("");
    doc.Export();
    EXPECT_FALSE(fs::exists(folder / "joined(1).avi"));
    EXPECT_TRUE(core.shown.empty());
    EXPECT_TRUE(TemporarySoundtracks().empty());
}

} // namespace

namespace {

// The mixer as it was before it walked the ramps in stretches: for every frame, a search for the
// ramp in force and its factor from the frame's movie time. The new mixer must give the same bits.
float PerFrameRampFactor(const std::vector<CVolumeRamp>& ramps, double movieTime)
{
    auto it = std::upper_bound(ramps.begin(), ramps.end(), movieTime,
                               [](double t, const CVolumeRamp& r) { return t < double(r.start); });
    if (it == ramps.begin())
        return 1.0f;
    --it;
    if (movieTime >= double(it->start + it->duration) || it->duration <= 0)
        return 1.0f;
    const double f = (movieTime - double(it->start)) / double(it->duration);
    return float(it->from + (it->to - it->from) * f);
}

/** The whole movie mixed frame by frame as the mixer did: each enabled sound track's own sound
    (rendered alone at unit gain without its envelope) times the track's gain and ramp factor, added
    up in track order and made 16-bit. */
std::vector<int16_t> PerFrameMix(CMovie& movie, int32_t rate)
{
    const int16_t movieVolume = movie.Volume();
    std::vector<float> mix;
    int64_t frames = 0;
    {
        CMovieRenderer whole(movie, rate);
        frames = whole.FrameAt(movie.Duration());
        mix.assign(size_t(frames) * 2, 0.0f);
    }
    for (int i = 1; i <= movie.CountTracks(); ++i) {
        CTrack* track = movie.GetIndTrack(i);
        if (!track->IsEnabled() || !track->Media() || track->Media()->Type() != kSoundMediaType || track->Volume() <= 0)
            continue;
        const float gain = float(track->Volume()) / 256.0f * float(movieVolume) / 256.0f;
        const std::vector<CVolumeRamp> ramps = [&] {
            std::vector<CVolumeRamp> r = VolumeEnvelopeOf(*track);
            std::sort(r.begin(), r.end(), [](const CVolumeRamp& a, const CVolumeRamp& b) { return a.start < b.start; });
            return r;
        }();
        const int16_t trackVolume = track->Volume();
        track->SetVolume(256);
        movie.SetVolume(256);
        SetVolumeEnvelopeHook(nullptr);
        std::vector<float> own(size_t(frames) * 2);
        CMovieRenderer(movie, rate, track).Render(0, int32_t(frames), own.data());
        SetVolumeEnvelopeHook(&VolumeEnvelopeOf);
        track->SetVolume(trackVolume);
        movie.SetVolume(movieVolume);
        const double step = double(movie.TimeScale()) / rate;
        for (int64_t f = 0; f < frames; ++f) {
            const float g = ramps.empty() ? gain : gain * PerFrameRampFactor(ramps, double(f) * step);
            mix[size_t(2 * f)] += own[size_t(2 * f)] * g;
            mix[size_t(2 * f + 1)] += own[size_t(2 * f + 1)] * g;
        }
    }
    std::vector<int16_t> out(mix.size());
    ConvertToInt16(mix.data(), mix.size(), out.data());
    return out;
}

}  // namespace

// Three sources crossfading into each other under a volume envelope at a soundtrack volume of 80 %
// (sound loud enough to clip where the crossfades add up):
// what the mixer renders, in blocks of any size, and what the export writes are the per-frame
// mix's bits, at the soundtrack's rate and at another.
TEST_F(ExportTest, TheMixIsThePerFrameMixBitForBit)
{
    const int32_t block = 6 * 44100;   // fades of 1.5 seconds at either end, the envelope between
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder.Write("loud " + std::to_string(i) + ".wav",
                                              movietest::Wave(44100, 2, movietest::Pcm16(2 * block, [i](int64_t f, int c) {
                                                  uint32_t x = uint32_t(f * 2654435761u) ^ uint32_t(c * 40503 + i * 977);
                                                  x ^= x >> 13;
                                                  x *= 0x5bd1e995u;
                                                  return int16_t(int32_t(x >> 16) - 32768);
                                              })));
        SSequence* source = nullptr;
        ASSERT_EQ(parts.Manager().OpenSourceFile(nullptr, SFileSpec(path), SSequence::kListed, source), 0);
        std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(source, SRange(block / 2, block / 2 + block - 1));
        e->SBitFlags::SetBits(SElementBasic::kFadeIn | SElementBasic::kFadeOut | (i < 2 ? SElementBasic::kSmooth : 0), true);
        Sequence().InsertElement(std::move(e), i * block);
    }
    SMarkers& envelope = doc.GetVolumePoints();
    envelope.SetVolumePoints(true);
    for (int i = 0; i < 12; ++i)
        envelope.SetMarker(FourCC("OrMk"), 1 + i * 44100 * 3 / 2 + i * 377, nullptr)->SetValues(i % 2 ? 200 : 120, -1);
    doc.SetSoundtrackVolume(80);

    SMovieEdit movie;
    movie.CreateEmptyMovie();
    ASSERT_EQ(doc.BuildSoundtrackMovie(movie), 0);
    CMovie& soundtrack = *movie.GetMovie();
    int envelopeRamps = 0;
    for (int i = 1; i <= soundtrack.CountTracks(); ++i)
        for (const CVolumeRamp& r : VolumeEnvelopeOf(*soundtrack.GetIndTrack(i)))
            envelopeRamps += r.from > 0 && r.to > 0 && r.from != r.to ? 1 : 0;   // between volume points
    ASSERT_GT(envelopeRamps, 3) << "the soundtrack has no envelope to test";

    for (const int32_t rate : {44100, 22050}) {
        SCOPED_TRACE(rate);
        const std::vector<int16_t> expected = PerFrameMix(soundtrack, rate);
        ASSERT_GT(expected.size(), size_t(18 * rate));
        for (const int32_t size : {16384, 1000, 1}) {
            CMovieRenderer renderer(soundtrack, rate);
            std::vector<int16_t> rendered(expected.size());
            const int64_t frames = int64_t(expected.size() / 2);
            // One-frame blocks over a stretch around the first crossfade only (the whole is slow),
            // read on from what comes before it (another position would seek the resampler).
            const int64_t from = size == 1 ? renderer.FrameAt(int64_t(block - 4410) * soundtrack.TimeScale() / 44100) : 0;
            const int64_t to = size == 1 ? from + rate / 5 : frames;
            if (from > 0)
                renderer.Render16(0, int32_t(from), rendered.data());
            for (int64_t f = from; f < to; f += size)
                renderer.Render16(f, int32_t(std::min<int64_t>(size, to - f)), rendered.data() + 2 * f);
            EXPECT_TRUE(std::equal(rendered.begin() + 2 * from, rendered.begin() + 2 * to, expected.begin() + 2 * from))
                << "blocks of " << size;
        }
    }

    std::string target = folder / "mix.wav";
    ASSERT_EQ(ConvertMovieToFile(soundtrack, nullptr, target, MovieType("WAVE"), 0, nullptr), 0);
    EXPECT_EQ(ReadWave(target).frames, PerFrameMix(soundtrack, 44100));
}
