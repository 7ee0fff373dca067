// The movie toolbox: RIFF sound in place, the movie model and its edits, mixing and WAV export.
#include "fakes/MovieTestSupport.h"

#include "platform/movie/CComponents.h"
#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieErrors.h"
#include "platform/movie/CMovieExport.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CRiffSound.h"
#include "platform/movie/CSampleDescription.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <string>
#include <vector>

using namespace movietest;
namespace fs = std::filesystem;

namespace {

// A ramp that tells every frame apart: left = frame, right = -frame (modulo 16 bits).
int16_t Ramp(int64_t frame, int channel)
{
    const int16_t v = int16_t(frame & 0x7FFF);
    return channel == 0 ? v : int16_t(-v);
}

std::unique_ptr<CMovie> Open(const std::string& path, int* code = nullptr)
{
    std::unique_ptr<CMovie> movie;
    const int err = NewMovieFromFile(path, kNewMovieActive, movie);
    if (code)
        *code = err;
    return movie;
}

std::vector<int16_t> ReadWave(const std::string& path, SF_INFO& info)
{
    info = SF_INFO{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<int16_t> frames;
    if (!f)
        return frames;
    frames.resize(size_t(info.frames * info.channels));
    sf_readf_short(f, frames.data(), info.frames);
    sf_close(f);
    return frames;
}

}  // namespace

// --- RIFF sound in place -----------------------------------------------------------------------------

struct RiffCase
{
    const char* name;
    Bytes bytes;
    int code;            // expected result of opening
    int32_t mediaScale;  // when opened
    int64_t frames;
};

TEST(MovieRiffSoundTest, OpensSoundFilesInPlaceAndRefusesBrokenOnes)
{
    const Bytes pcm = Pcm16(1000, Ramp);
    const Bytes fmt = FormatBody(1, 2, 44100, 16);
    // As a writer that streams leaves it: the RIFF and data sizes never filled in.
    Bytes streamed = Riff({{"fmt ", fmt}, {"data", pcm, 0}});
    std::fill_n(streamed.begin() + 4, 4, uint8_t(0));
    const RiffCase cases[] = {
        {"fmt then data", Riff({{"fmt ", fmt}, {"data", pcm}}), 0, 44100, 1000},
        {"data before fmt", Riff({{"data", pcm}, {"fmt ", fmt}}), 0, 44100, 1000},
        {"a list chunk between", Riff({{"fmt ", fmt}, {"LIST", Bytes(30, 'x')}, {"data", pcm}}), 0, 44100, 1000},
        {"an odd chunk with its pad byte", Riff({{"fmt ", fmt}, {"junk", Bytes(7, 'x')}, {"data", pcm}}), 0, 44100, 1000},
        {"22050 Hz", Riff({{"fmt ", FormatBody(1, 2, 22050, 16)}, {"data", pcm}}), 0, 22050, 1000},
        {"96000 Hz does not overflow", Riff({{"fmt ", FormatBody(1, 2, 96000, 16)}, {"data", pcm}}), 0, 96000, 1000},
        {"mono 8-bit", Riff({{"fmt ", FormatBody(1, 1, 8000, 8)}, {"data", Bytes(500, 128)}}), 0, 8000, 500},
        {"data longer than the file is cut", Riff({{"fmt ", fmt}, {"data", pcm, 1 << 30}}), 0, 44100, 1000},
        {"RIFF and data sizes 0: the data runs to the end", streamed, 0, 44100, 1000},
        {"1000 Hz, the lowest rate", Riff({{"fmt ", FormatBody(1, 2, 1000, 16)}, {"data", pcm}}), 0, 1000, 1000},
        {"999 Hz", Riff({{"fmt ", FormatBody(1, 2, 999, 16)}, {"data", pcm}}), kErrMovieSoundFormat, 0, 0},
        {"no data chunk", Riff({{"fmt ", fmt}, {"LIST", Bytes(4, 'x')}}), kMovieBadDataErr, 0, 0},
        {"no fmt chunk", Riff({{"data", pcm}}), kMovieBadDataErr, 0, 0},
        {"a chunk size that would wrap", Riff({{"fmt ", fmt}, {"huge", Bytes(8, 0), 0xFFFFFFF8}, {"data", pcm}}),
         kMovieBadDataErr, 0, 0},
        {"a short fmt chunk", Riff({{"fmt ", Bytes(8, 0)}, {"data", pcm}}), kMovieBadDataErr, 0, 0},
        {"no channels", Riff({{"fmt ", FormatBody(1, 0, 44100, 16)}, {"data", pcm}}), kErrMovieFrameSizeZero, 0, 0},
        {"4 bits per sample", Riff({{"fmt ", FormatBody(1, 2, 44100, 4)}, {"data", pcm}}), kErrMovieFrameSizeZero, 0, 0},
        {"float sound", Riff({{"fmt ", FormatBody(3, 2, 44100, 32)}, {"data", pcm}}), 0, 44100, 500},
        // Not read in place, but FFmpeg reads it (as 16-bit frames).
        {"12-bit sound", Riff({{"fmt ", FormatBody(1, 2, 44100, 12)}, {"data", pcm}}), 0, 44100, 1000},
        {"an encoding no reader knows", Riff({{"fmt ", FormatBody(0x1234, 2, 44100, 16)}, {"data", pcm}}),
         kErrMovieSoundFormat, 0, 0},
    };
    TempFolder folder;
    for (const RiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        int code = 0;
        auto movie = Open(folder.Write("case.wav", c.bytes), &code);
        ASSERT_EQ(code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(movie, nullptr);
            continue;
        }
        ASSERT_EQ(movie->CountTracks(), 1);
        const CTrack* track = movie->GetIndTrack(1);
        EXPECT_EQ(track->Media()->Type(), kSoundMediaType);
        EXPECT_EQ(track->Media()->TimeScale(), c.mediaScale);
        EXPECT_EQ(track->Media()->Duration(), c.frames);
        EXPECT_EQ(track->Volume(), 256);
        EXPECT_TRUE(track->IsEnabled());
        CSoundFormat format;
        ASSERT_TRUE(ParseSoundDescription(track->Media()->SampleDescription(1), format));
        EXPECT_EQ(format.sampleRate, double(c.mediaScale));
    }
}

TEST(MovieRiffSoundTest, RefersToTheDataChunkIn11264ByteReferences)
{
    TempFolder folder;
    // One byte more than a reference holds: a full reference and one of a single byte (no frame).
    Bytes data = Pcm16(2816, Ramp);
    data.push_back(0x55);
    auto movie = Open(folder.Write("a.ovs", Riff({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", data}})));
    ASSERT_NE(movie, nullptr);
    const CMedia* media = movie->GetIndTrack(1)->Media();
    ASSERT_EQ(media->Runs().size(), 1u);
    const CSampleRun& run = media->Runs()[0];
    EXPECT_EQ(run.kind, CSampleRun::Kind::FileBytes);
    EXPECT_EQ(run.offset, 44);
    EXPECT_EQ(run.bytes, 11265);
    EXPECT_EQ(run.CountReferences(), 2);
    EXPECT_EQ(media->Duration(), 2816);
    EXPECT_EQ(movie->Duration(), 2816);
}

TEST(MovieRiffSoundTest, MissingFileIsFileNotFound)
{
    int code = 0;
    EXPECT_EQ(Open("/nonexistent/folder/x.ovs", &code), nullptr);
    EXPECT_EQ(code, kMovieFileNotFoundErr);
}

// --- user data and the model ----------------------------------------------------------------------------

TEST(MovieModelTest, UserDataItemsAreNumberedPerType)
{
    CUserData data;
    const COSType a = MovieType("marK"), b = MovieType("sVer");
    data.Add(a, {1});
    data.Add(b, {2});
    data.Add(a, {3});
    EXPECT_EQ(data.Count(a), 2);
    CBytes out;
    ASSERT_EQ(data.Get(a, 2, out), 0);
    EXPECT_EQ(out, CBytes{3});
    EXPECT_EQ(data.Get(a, 3, out), kMovieUserDataItemNotFoundErr);
    EXPECT_EQ(data.Set(b, 1, {9}), 0);             // replaces
    EXPECT_EQ(data.Set(MovieType("new "), 1, {7}), 0);  // adds
    EXPECT_EQ(data.Set(MovieType("new "), 3, {7}), kMovieUserDataItemNotFoundErr);
    EXPECT_EQ(data.Remove(a, 1), 0);
    ASSERT_EQ(data.Get(a, 1, out), 0);
    EXPECT_EQ(out, CBytes{3});
    EXPECT_EQ(data.Remove(a, 2), kMovieUserDataItemNotFoundErr);
}

TEST(MovieModelTest, ScaleTimeRoundsIn64Bits)
{
    EXPECT_EQ(MovieScaleTime(2646001, 600, 44100), 36000);
    EXPECT_EQ(MovieScaleTime(3, 22050, 44100), 2);            // 1.5 rounds away from zero
    EXPECT_EQ(MovieScaleTime(int64_t(1) << 40, 48000, 44100), int64_t(1196747349960));
    EXPECT_EQ(MovieScaleTime(-3, 1, 2), -2);
}

// A movie with one memory sound track of `frames` frames of Ramp (no file needed).
static CTrack* AddMemorySound(CMovie& movie, int64_t frames, int32_t rate = 44100, int16_t volume = 256,
                              int16_t (*value)(int64_t, int) = Ramp)
{
    CTrack* track = movie.NewTrack(0, 0, volume);
    CMedia* media = track->NewMedia(kSoundMediaType, rate, CDataRef::InMemory());
    const int desc = media->AddSampleDescription(MakeSoundDescription(2, 16, uint32_t(rate)));
    int64_t at = 0;
    EXPECT_EQ(media->AddSample(Pcm16(frames, value), 1, desc, int32_t(frames), 0, &at), 0);
    EXPECT_EQ(track->InsertMedia(0, 0, frames), 0);
    return track;
}

TEST(MovieModelTest, TrackEditsSplitInsertAndDelete)
{
    CMovie movie(44100);
    CTrack* track = AddMemorySound(movie, 1000);
    EXPECT_EQ(track->InsertEmptySegment(400, 100), 0);
    EXPECT_EQ(track->Edits(), (std::vector<CEdit>{{400, 0}, {100, -1}, {600, 400}}));
    EXPECT_EQ(track->TrackTimeToMediaTime(450), -1);
    EXPECT_EQ(track->TrackTimeToMediaTime(500), 400);
    EXPECT_EQ(track->DeleteSegment(350, 200), 0);
    EXPECT_EQ(track->Edits(), (std::vector<CEdit>{{350, 0}, {550, 450}}));
    EXPECT_EQ(track->InsertMedia(2000, 0, 10), 0);  // past the end: an empty edit first
    EXPECT_EQ(track->Edits().back(), (CEdit{10, 0}));
    EXPECT_EQ(track->Duration(), 2010);
    EXPECT_EQ(track->DeleteSegment(5000, 10), 0);   // past the end: nothing
    EXPECT_EQ(track->Duration(), 2010);
}

// The media time of every unit of the track's time, -1 in empty edits.
static std::vector<int64_t> Units(const CTrack& track)
{
    std::vector<int64_t> units;
    for (const CEdit& e : track.Edits())
        for (int64_t u = 0; u < e.duration; ++u)
            units.push_back(e.mediaTime < 0 ? -1 : e.mediaTime + u);
    return units;
}

TEST(MovieModelTest, EditListMatchesATrackKeptUnitByUnit)
{
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        CMovie movie(44100);
        CTrack* track = AddMemorySound(movie, 1000);
        std::vector<int64_t> units = Units(*track);
        for (int step = 0; step < 400; ++step) {
            const int64_t size = int64_t(units.size());
            // Mostly appends at the end, as a project builds its movie; else anywhere, or past it.
            const int64_t t = random() % 3 == 0 ? int64_t(random() % uint32_t(size + 40)) : size;
            const int64_t d = 1 + random() % 30;
            switch (random() % 4) {
            case 0:
            case 1: {
                const int64_t m = random() % 900;
                ASSERT_EQ(track->InsertMedia(t, m, d), 0);
                units.resize(std::max(units.size(), size_t(t)), -1);
                for (int64_t u = d - 1; u >= 0; --u)
                    units.insert(units.begin() + t, m + u);
                break;
            }
            case 2:
                ASSERT_EQ(track->InsertEmptySegment(t, d), 0);
                units.resize(std::max(units.size(), size_t(t)), -1);
                units.insert(units.begin() + t, size_t(d), -1);
                break;
            default:
                ASSERT_EQ(track->DeleteSegment(t, d), 0);
                if (t < int64_t(units.size()))
                    units.erase(units.begin() + t, units.begin() + std::min<int64_t>(int64_t(units.size()), t + d));
                break;
            }
            ASSERT_EQ(Units(*track), units) << "step " << step;
            int64_t total = 0;
            for (const CEdit& e : track->Edits())
                total += e.duration;
            ASSERT_EQ(track->Duration(), total) << "step " << step;
        }
    }

    // Edits set from outside may last nothing: a time at the end then lands in front of such an edit.
    CMovie movie(44100);
    CTrack* track = AddMemorySound(movie, 100);
    track->SetEdits({{100, 0}, {0, -1}});
    EXPECT_EQ(track->Duration(), 100);
    ASSERT_EQ(track->InsertMedia(100, 0, 10), 0);
    EXPECT_EQ(track->Edits(), (std::vector<CEdit>{{100, 0}, {10, 0}, {0, -1}}));
    EXPECT_EQ(track->Duration(), 110);
    ASSERT_EQ(track->DeleteSegment(50, 20), 0);
    EXPECT_EQ(track->Duration(), 90);
}

TEST(MovieModelTest, MovieEditsMoveEveryTrack)
{
    CMovie source(44100);
    AddMemorySound(source, 1000);
    CMovie dest(44100);
    CTrack* other = AddMemorySound(dest, 500);
    // Inserting moves the other track's later material; the source track becomes a new track.
    ASSERT_EQ(dest.InsertSegment(source, 100, 300, 200), 0);
    ASSERT_EQ(dest.CountTracks(), 2);
    EXPECT_EQ(other->Edits(), (std::vector<CEdit>{{200, 0}, {300, -1}, {300, 200}}));
    const CTrack* copy = dest.GetIndTrack(2);
    EXPECT_EQ(copy->Edits(), (std::vector<CEdit>{{200, -1}, {300, copy->TrackTimeToMediaTime(200)}}));
    // A second insert from the same source goes into the same copy, sharing its samples.
    ASSERT_EQ(dest.InsertSegment(source, 0, 50, 0), 0);
    EXPECT_EQ(dest.CountTracks(), 2);
    EXPECT_EQ(dest.Duration(), 850);
    // Pasting adds tracks beside the others without moving them.
    ASSERT_EQ(dest.Paste(source, 0), 0);
    EXPECT_EQ(dest.CountTracks(), 3);
    EXPECT_EQ(dest.GetIndTrack(3)->Duration(), 1000);
    EXPECT_EQ(other->Duration(), 850);
    // Deleting takes the range out of every track.
    ASSERT_EQ(dest.DeleteSegment(0, 50), 0);
    EXPECT_EQ(other->Duration(), 800);
    EXPECT_EQ(dest.GetIndTrack(3)->Duration(), 950);
}

TEST(MovieModelTest, EditBoundariesAndTimeScaleChanges)
{
    CMovie movie(44100);
    CTrack* track = AddMemorySound(movie, 3000);
    track->DeleteSegment(1000, 1);
    track->InsertEmptySegment(1000, 1);  // three edits: 0..999, 1000, 1001..2999
    EXPECT_EQ(movie.NextEditTime(500, false), 1000);
    EXPECT_EQ(movie.NextEditTime(1000, false), 1001);
    EXPECT_EQ(movie.NextEditTime(1000, true), 1000);
    EXPECT_EQ(movie.NextEditTime(2999, false), 3000);
    EXPECT_EQ(movie.NextEditTime(3000, false), -1);
    // 600 then 48000: boundaries move to the nearest 1/600 second (the one-sample edit goes),
    // without drift.
    movie.SetTimeScale(600);
    EXPECT_EQ(movie.Duration(), 41);
    movie.SetTimeScale(48000);
    EXPECT_EQ(movie.Duration(), 3280);
    EXPECT_EQ(track->Edits().size(), 2u);
    EXPECT_EQ(track->EditStart(1), 1120);
}

TEST(MovieModelTest, DisposingATrackDropsReferencesToIt)
{
    CMovie movie(600);
    CTrack* sound = movie.NewTrack(0, 0, 256);
    CTrack* text = movie.NewTrack(0, 0, 0);
    EXPECT_EQ(sound->AddReference(text, kChapterTrackRefType), 1);
    EXPECT_EQ(sound->GetReference(kChapterTrackRefType, 1), text);
    EXPECT_EQ(movie.DisposeTrack(text), 0);
    EXPECT_EQ(sound->CountReferences(kChapterTrackRefType), 0);
    EXPECT_EQ(sound->GetReference(kChapterTrackRefType, 1), nullptr);
}

// --- mixing and export ------------------------------------------------------------------------------------

TEST(MovieRenderTest, MixesEnabledSoundTracksWithTheirVolumes)
{
    CMovie movie(44100);
    AddMemorySound(movie, 100, 44100, 256, [](int64_t, int) { return int16_t(1000); });
    AddMemorySound(movie, 100, 44100, 128, [](int64_t, int) { return int16_t(600); });
    CTrack* muted = AddMemorySound(movie, 100, 44100, 256, [](int64_t, int) { return int16_t(5000); });
    muted->SetEnabled(false);
    movie.GetIndTrack(2)->InsertEmptySegment(0, 50);  // starts 50 frames late
    CMovieRenderer renderer(movie, 44100);
    std::vector<int16_t> out(320);
    renderer.Render16(0, 160, out.data());
    EXPECT_EQ(out[2 * 10], 1000);
    EXPECT_EQ(out[2 * 60], 1300);
    EXPECT_EQ(out[2 * 120], 300);
    EXPECT_EQ(out[2 * 155 + 1], 0);
}

TEST(MovieRenderTest, SoundOfAnotherRateIsResampled)
{
    CMovie movie(44100);
    AddMemorySound(movie, 22050, 22050, 256, [](int64_t, int c) { return int16_t(c == 0 ? 8000 : -4000); });
    EXPECT_EQ(movie.Duration(), 44100);
    CMovieRenderer renderer(movie, 44100);
    std::vector<int16_t> out(2 * 44100);
    renderer.Render16(0, 44100, out.data());
    for (int f : {1000, 22050, 40000}) {
        EXPECT_NEAR(out[size_t(2 * f)], 8000, 8) << f;
        EXPECT_NEAR(out[size_t(2 * f + 1)], -4000, 8) << f;
    }
}

// A rate the resampler cannot be set up for: that track is silent, the others still play, and
// nothing is read through the resampler that was never made.
TEST(MovieRenderTest, ATrackWhoseResamplerCannotBeSetUpIsSilent)
{
    CMovie movie(44100);
    AddMemorySound(movie, 1 << 16, 1 << 30, 256, [](int64_t, int) { return int16_t(8000); });
    AddMemorySound(movie, 100, 44100, 256, [](int64_t, int) { return int16_t(500); });
    CMovieRenderer renderer(movie, 44100);
    std::vector<int16_t> out(2 * 4, -1);
    renderer.Render16(0, 4, out.data());
    EXPECT_EQ(out, std::vector<int16_t>(2 * 4, 500));
}

// A 220.5 Hz tone, left at full and right at half amplitude: smooth enough that a resampled copy
// can be checked against the tone itself.
int16_t Tone(int64_t frame, int channel)
{
    return int16_t(std::lround(std::sin(2 * M_PI * 220.5 * double(frame) / 44100.0) * (channel == 0 ? 16000 : 8000)));
}

TEST(MovieExportTest, WritesWaveAtEachQualityRate)
{
    TempFolder folder;
    auto ramp = Open(folder.Write("ramp.ovs", Wave(44100, 2, Pcm16(44100, Ramp))));
    auto tone = Open(folder.Write("tone.ovs", Wave(44100, 2, Pcm16(44100, Tone))));
    ASSERT_NE(ramp, nullptr);
    ASSERT_NE(tone, nullptr);
    for (uint32_t rate : {22050u, 44100u, 48000u}) {
        SCOPED_TRACE(rate);
        CComponent wave = FindNextComponent(nullptr, {kMovieExportType, MovieType("WAVE"), MovieType("soun"),
                                                      kCanMovieExportFiles, kCanMovieExportFiles});
        ASSERT_NE(wave, nullptr);
        auto exporter = OpenComponent(wave);
        ASSERT_NE(exporter, nullptr);
        CBytes twos = MakeSoundDescriptionOfFormat(MovieType("twos"), 2, 16, rate);
        ASSERT_EQ(static_cast<CMovieExporter&>(*exporter).SetSampleDescription(twos, kSoundMediaType), 0);
        CMovie& movie = rate == 44100 ? *ramp : *tone;
        std::string target = folder / "out " + std::to_string(rate) + ".wav";
        ASSERT_EQ(ConvertMovieToFile(movie, nullptr, target, MovieType("WAVE"), 0, exporter.get()), 0);
        SF_INFO info;
        const std::vector<int16_t> frames = ReadWave(target, info);
        EXPECT_EQ(info.samplerate, int(rate));
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        ASSERT_EQ(info.frames, int64_t(rate));  // one second
        if (rate == 44100) {
            // Same rate: every sample as it is in the file.
            for (int64_t f : {0, 1, 12345, 44099}) {
                EXPECT_EQ(frames[size_t(2 * f)], Ramp(f, 0));
                EXPECT_EQ(frames[size_t(2 * f + 1)], Ramp(f, 1));
            }
            continue;
        }
        // Another rate: the tone where the output's frames fall.
        for (int64_t f = 1000; f < int64_t(rate) - 1000; f += 997) {
            const double phase = 2 * M_PI * 220.5 * double(f) / double(rate);
            EXPECT_NEAR(frames[size_t(2 * f)], std::sin(phase) * 16000, 80) << f;
            EXPECT_NEAR(frames[size_t(2 * f + 1)], std::sin(phase) * 8000, 40) << f;
        }
    }
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST(MovieExportTest, MonoExportHasEveryFrameOnceInOrder)
{
    // Frames are rendered in blocks and written in larger buffers: mono frames, half as long, must
    // still follow one another across both (here over a few buffers and a part of one).
    TempFolder folder;
    const int64_t frames = 600000;
    auto tone = Open(folder.Write("tone.ovs", Wave(44100, 2, Pcm16(frames, Tone))));
    ASSERT_NE(tone, nullptr);
    CComponent wave = FindNextComponent(nullptr, {kMovieExportType, MovieType("WAVE"), MovieType("soun"),
                                                  kCanMovieExportFiles, kCanMovieExportFiles});
    ASSERT_NE(wave, nullptr);
    auto exporter = OpenComponent(wave);
    ASSERT_NE(exporter, nullptr);
    CBytes mono = MakeSoundDescriptionOfFormat(MovieType("twos"), 1, 16, 44100);
    ASSERT_EQ(static_cast<CMovieExporter&>(*exporter).SetSampleDescription(mono, kSoundMediaType), 0);
    std::string target = folder / "mono.wav";
    ASSERT_EQ(ConvertMovieToFile(*tone, nullptr, target, MovieType("WAVE"), 0, exporter.get()), 0);
    SF_INFO info;
    const std::vector<int16_t> out = ReadWave(target, info);
    EXPECT_EQ(info.channels, 1);
    ASSERT_EQ(info.frames, frames);
    ASSERT_EQ(out.size(), size_t(frames));
    int64_t wrong = 0;
    for (int64_t f = 0; f < frames; ++f)
        wrong += out[size_t(f)] != int16_t((Tone(f, 0) + Tone(f, 1)) / 2);
    EXPECT_EQ(wrong, 0);
}

TEST(MovieExportTest, CancelledExportLeavesTheOldFile)
{
    TempFolder folder;
    auto movie = Open(folder.Write("src.ovs", Wave(44100, 2, Pcm16(100000, Ramp))));
    ASSERT_NE(movie, nullptr);
    std::string target = folder.Write("old.wav", Bytes{'o', 'l', 'd'});
    movie->SetProgressProc([](CMovie*, int message, int, int32_t, intptr_t) {
        return message == kMovieProgressUpdate ? kMovieCancelledErr : 0;
    }, 0);
    EXPECT_EQ(ConvertMovieToFile(*movie, nullptr, target, MovieType("WAVE"), 0, nullptr), kMovieCancelledErr);
    EXPECT_EQ(std::filesystem::file_size(target), 3u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 2);
}

TEST(MovieExportTest, AnExportOverAFileTheMovieReadsWritesNothing)
{
    // Its own sound file (read in place), or a second name of it: refused before anything is written.
    TempFolder folder;
    const std::string source = folder.Write("src.wav", Wave(44100, 2, Pcm16(1000, Ramp)));
    const std::string original = TempFolder::Read(source);
    std::filesystem::create_symlink(source, folder / "link.wav");
    auto movie = Open(source);
    ASSERT_NE(movie, nullptr);
    for (std::string target : {source, folder / "link.wav"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(ConvertMovieToFile(*movie, nullptr, target, MovieType("WAVE"), 0, nullptr), kErrMovieSoundInTarget);
    }
    EXPECT_TRUE(TempFolder::Read(source) == original);
    EXPECT_EQ(folder.Listing(), "link.wav src.wav");
}

TEST(MovieExportTest, FailedWriteLeavesTheOldFile)
{
    // The frames are written on a thread of their own while the next are rendered: a write that
    // fails half-way (here past the process's file size limit) still ends the export with a write
    // error, and the old file stays as it was.
    TempFolder folder;
    auto movie = Open(folder.Write("src.ovs", Wave(44100, 2, Pcm16(441000, Ramp))));
    ASSERT_NE(movie, nullptr);
    std::string target = folder.Write("old.wav", Bytes{'o', 'l', 'd'});
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limited = unlimited;
    limited.rlim_cur = 300 * 1024;  // a few blocks into the 1.7 MB the export writes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = ConvertMovieToFile(*movie, nullptr, target, MovieType("WAVE"), 0, nullptr);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(result, kErrMovieWrite);
    EXPECT_EQ(std::filesystem::file_size(target), 3u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 2);
}

TEST(MovieExportTest, ASourceCutOrGoneFailsEveryWriteOfItsSoundAndNamesIt)
{
    // The sound file shrinks (or goes) after the movie was opened: each writer that would copy its
    // frames fails with the file's name instead of writing silence, and the file written over
    // stays as it was.
    enum class Change { CutBeforeTheWrite, CutWhileExporting, Removed };
    enum class Writer { SelfContained, WaveExport, IntoMemory };
    const Change changes[] = {Change::CutBeforeTheWrite, Change::CutWhileExporting, Change::Removed};
    for (const Change change : changes) {
        for (const Writer writer : {Writer::SelfContained, Writer::WaveExport, Writer::IntoMemory}) {
            if (change == Change::CutWhileExporting && writer != Writer::WaveExport)
                continue;  // only the export reports progress, where the test cuts the file
            SCOPED_TRACE(int(change) * 10 + int(writer));
            TempFolder folder;
            const std::string source = folder.Write("src.ovs", Wave(44100, 2, Pcm16(200000, Ramp)));
            auto movie = Open(source);
            ASSERT_NE(movie, nullptr);
            std::string target = folder.Write(writer == Writer::SelfContained ? "old.mov" : "old.wav", Bytes{'o', 'l', 'd'});
            auto cut = [&] {
                if (change == Change::Removed)
                    std::filesystem::remove(source);
                else
                    std::filesystem::resize_file(source, 44 + 50000 * 4);  // a quarter of the frames left
            };
            if (change == Change::CutWhileExporting) {
                movie->SetProgressProc([&](CMovie*, int message, int, int32_t, intptr_t) {
                    if (message == kMovieProgressUpdate && std::filesystem::file_size(source) > 44 + 50000 * 4)
                        cut();
                    return 0;
                }, 0);
            } else {
                cut();
            }
            std::string unreadable;
            int result = 0;
            switch (writer) {
            case Writer::SelfContained: result = FlattenMovieFile(*movie, target, {}, &unreadable); break;
            case Writer::WaveExport:
                result = ConvertMovieToFile(*movie, nullptr, target, MovieType("WAVE"), 0, nullptr, &unreadable);
                break;
            case Writer::IntoMemory: {
                CBytes bytes;
                result = PutMovieIntoTypedHandle(*movie, nullptr, MovieType("snd "), bytes, 0, movie->Duration(), 0,
                                                 nullptr, &unreadable);
                break;
            }
            }
            EXPECT_EQ(result, kErrMovieSourceCut);
            EXPECT_EQ(unreadable, source);
            EXPECT_EQ(TempFolder::Read(target), "old");
            EXPECT_EQ(folder.Listing(), change == Change::Removed ? fs::path(target).filename().string()
                                                                  : "old" + fs::path(target).extension().string() + " src.ovs")
                << "nothing left beside it";
        }
    }
}

TEST(MovieExportTest, AWholeSourceLeavesNothingToReport)
{
    // The renderer tells a whole read from a cut one: playing past a track's end is no failure.
    TempFolder folder;
    auto movie = Open(folder.Write("src.ovs", Wave(44100, 2, Pcm16(1000, Ramp))));
    ASSERT_NE(movie, nullptr);
    CMovieRenderer renderer(*movie, 22050);
    std::vector<int16_t> out(4000 * 2);
    renderer.Render16(0, 4000, out.data());
    EXPECT_EQ(renderer.Unreadable(), "");
    std::string target = folder / "out.wav", unreadable = "?";
    EXPECT_EQ(ConvertMovieToFile(*movie, nullptr, target, MovieType("WAVE"), 0, nullptr, &unreadable), 0);
    EXPECT_EQ(unreadable, "");
}

TEST(MovieExportTest, SoundIntoMemoryHasAHeaderThenFrames)
{
    CMovie movie(44100);
    AddMemorySound(movie, 1000);
    CComponent snd = FindNextComponent(nullptr, {kMovieExportType, MovieType("snd "), MovieType("soun"),
                                                 kCanMovieExportToHandle, kCanMovieExportToHandle});
    ASSERT_NE(snd, nullptr);
    auto exporter = OpenComponent(snd);
    CBytes out;
    ASSERT_EQ(PutMovieIntoTypedHandle(movie, nullptr, MovieType("snd "), out, 100, 200, 0, exporter.get()), 0);
    ASSERT_EQ(out.size(), kSoundHandleHeaderSize + 200 * 4);
    const uint8_t* first = out.data() + kSoundHandleHeaderSize;
    EXPECT_EQ(int16_t(first[0] | (first[1] << 8)), Ramp(100, 0));
    EXPECT_EQ(int16_t(first[2] | (first[3] << 8)), Ramp(100, 1));
}
