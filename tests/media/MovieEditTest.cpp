// Movie edits: ranges inserted, removed and trimmed track by track, clips sharing sound tracks,
// edit ranges, locked tracks, and sound pulled back out of an edited movie sample by sample.
#include "fakes/MovieTestSupport.h"

#include "foundation/SFourCharCode.h"
#include "media/SMediaLayer.h"
#include "media/SMovieEdit.h"
#include "media/SSoundPackage.h"
#include "media/STrack.h"
#include "media/SWaveDisplayPackage.h"

#include <gtest/gtest.h>

using namespace movietest;

namespace {

int16_t SourceA(int64_t f, int channel)
{
    return int16_t(channel == 0 ? f & 0x3FFF : -(f & 0x3FFF));
}

int16_t SourceB(int64_t f, int channel)
{
    return int16_t(channel == 0 ? 0x2000 + (f & 0xFFF) : -0x1000 - (f & 0x7FF));
}

struct MediaLayerStarted
{
    MediaLayerStarted() { StartQuickTime(false, 0, false); }
    ~MediaLayerStarted() { StopQuickTime(); }
};

// Two source files opened as movies, and an empty document movie.
struct EditFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ(a.OpenFromFile(SFileSpec(folder.Write("A.ovs", Wave(44100, 2, Pcm16(44100, SourceA))))), 0);
        ASSERT_EQ(b.OpenFromFile(SFileSpec(folder.Write("B.ovs", Wave(44100, 2, Pcm16(30000, SourceB))))), 0);
        doc.CreateEmptyMovie();
    }

    std::vector<CEdit> Edits(int track) const { return doc.GetMovie()->GetIndTrack(track)->Edits(); }

    MediaLayerStarted started;
    TempFolder folder;
    SMovie a, b;
    SMovieEdit doc;
};

}  // namespace

TEST_F(EditFixture, RangesGoInAndOutTrackByTrack)
{
    SMovieClip first(SRange(0, 9999), &a);
    ASSERT_EQ(first.InsertInto(doc, 0), 0);
    EXPECT_EQ(first.GetTargetTrackId(), -1);
    ASSERT_EQ(SMovieClip(SRange(5000, 14999), &b).InsertInto(doc, 10000), 0);
    ASSERT_EQ(doc.CountTracks(), 2);
    EXPECT_EQ(Edits(1), (std::vector<CEdit>{{10000, 0}}));
    // The document's media refer to the sources' samples from their own start.
    EXPECT_EQ(Edits(2), (std::vector<CEdit>{{10000, -1}, {10000, 0}}));

    // A range of A in the middle goes into A's track; B's track gets empty time there.
    ASSERT_EQ(SMovieClip(SRange(20000, 20999), &a).InsertInto(doc, 5000), 0);
    EXPECT_EQ(doc.CountTracks(), 2);
    EXPECT_EQ(Edits(1), (std::vector<CEdit>{{5000, 0}, {1000, 10000}, {5000, 5000}}));
    EXPECT_EQ(Edits(2), (std::vector<CEdit>{{5000, -1}, {1000, -1}, {5000, -1}, {10000, 0}}));
    EXPECT_EQ(doc.GetDuration(), 21000);
    SSoundPackage package;
    ASSERT_EQ(doc.GetSoundSamples(SRange(4999, 6000), package, nullptr), 1002);
    EXPECT_EQ(package.GetFrames()[0], SourceA(4999, 0));
    EXPECT_EQ(package.GetFrames()[2], SourceA(20000, 0));
    EXPECT_EQ(package.GetFrames()[2 * 1001], SourceA(5000, 0));

    ASSERT_EQ(doc.DeleteRange(SRange(5000, 5999)), 0);
    EXPECT_EQ(Edits(1), (std::vector<CEdit>{{5000, 0}, {5000, 5000}}));
    EXPECT_EQ(Edits(2), (std::vector<CEdit>{{5000, -1}, {5000, -1}, {10000, 0}}));

    ASSERT_EQ(doc.TrimToRange(SRange(2000, 14999)), 0);
    EXPECT_EQ(doc.GetDuration(), 13000);
    EXPECT_EQ(Edits(1), (std::vector<CEdit>{{3000, 2000}, {5000, 5000}}));
    EXPECT_EQ(Edits(2), (std::vector<CEdit>{{3000, -1}, {5000, -1}, {5000, 0}}));

    // From 0 only the tail goes.
    ASSERT_EQ(doc.TrimToRange(SRange(0, 9999)), 0);
    EXPECT_EQ(doc.GetDuration(), 10000);
    EXPECT_EQ(Edits(1), (std::vector<CEdit>{{3000, 2000}, {5000, 5000}}));

    // Pasting a whole movie adds its tracks beside these, from the time on.
    ASSERT_EQ(doc.PasteMovieAt(b, 500), 0);
    EXPECT_EQ(doc.CountTracks(), 3);
    EXPECT_EQ(Edits(3), (std::vector<CEdit>{{500, -1}, {30000, 0}}));
    EXPECT_EQ(doc.GetMovie()->SelectionStart(), 500);
}

TEST_F(EditFixture, EditRangesAndBoundaries)
{
    for (auto [first, at] : {std::pair{0, 0}, {5000, 1000}, {100, 2000}})
        ASSERT_EQ(SMovieClip(SRange(first, first + 999), &a).InsertInto(doc, at), 0);
    ASSERT_EQ(doc.CountTracks(), 1);
    SRange range;
    EXPECT_EQ(doc.GetEditRangeAt(1500, range), SRange(1000, 1999));
    EXPECT_EQ(doc.GetEditRangeAt(1000, range), SRange(1000, 1999));
    EXPECT_EQ(doc.GetEditRangeAt(3500, range).GetLength(), 0);  // past the last edit
    EXPECT_EQ(doc.GetNextEditTime(2500), 3000);
    EXPECT_EQ(doc.GetNextEditTime(3000), -1);
    SMovieWrapper none;
    EXPECT_FALSE(none.GetEditRangeAt(10, range).IsValid());
}

// Clips of one format share a sound track while each starts after the track's end; an overlapping
// clip gets a track of its own. The sound pulled back is the sources' samples, mixed where they meet.
TEST_F(EditFixture, SoundClipsShareTracksAndSoundAsTheirSources)
{
    SMovieClip one(SRange(0, 9999), &a), two(SRange(5000, 14999), &b), three(SRange(20000, 20999), &a);
    ASSERT_EQ(one.InsertSoundInto(doc, 0, -1), 0);
    ASSERT_EQ(two.InsertSoundInto(doc, 10000, -1), 0);
    ASSERT_EQ(three.InsertSoundInto(doc, 15000, -1), 0);
    EXPECT_EQ(one.GetTargetTrackId(), two.GetTargetTrackId());
    EXPECT_NE(three.GetTargetTrackId(), one.GetTargetTrackId());
    EXPECT_EQ(doc.CountTracksOfType(FourCC("soun")), 2);
    EXPECT_EQ(SMovieClip(SRange(0, 9), nullptr).InsertSoundInto(doc, 0, -1), 1);

    SSoundPackage package;
    ASSERT_EQ(doc.GetSoundSamples(SRange(0, 19999), package, nullptr), 20000);
    const int16_t* frames = package.GetFrames();
    ASSERT_NE(frames, nullptr);
    int wrong = 0;
    for (int32_t t = 0; t < 20000; ++t) {
        for (int c = 0; c < 2; ++c) {
            int expected = t < 10000 ? SourceA(t, c) : SourceB(t - 5000, c);
            if (t >= 15000 && t < 16000)
                expected += SourceA(t + 5000, c);
            wrong += frames[2 * t + c] != expected;
        }
    }
    EXPECT_EQ(wrong, 0);

    // One track alone.
    const STrack second(doc.GetMovie()->GetTrack(uint32_t(three.GetTargetTrackId())));
    ASSERT_EQ(doc.GetSoundSamples(SRange(15500, 15509), package, &second), 10);
    EXPECT_EQ(package.GetFrames()[0], SourceA(20500, 0));
}

TEST_F(EditFixture, PulledSoundKeepsItsMarginsInTheBuffer)
{
    SSoundPackage package;
    ASSERT_EQ(a.GetSoundSamples(SRange(50, 1049), package, nullptr), 1000);
    EXPECT_EQ(package.GetByteOffset(), 84 + 200);  // pulled from 0: the margin is cut there
    EXPECT_EQ(package.GetFrames()[0], SourceA(50, 0));
    ASSERT_EQ(a.GetSoundSamples(SRange(44000, 44999), package, nullptr), 100);  // cut at the end
    EXPECT_EQ(package.GetByteOffset(), 84 + 400);
    EXPECT_EQ(package.GetFrames()[2 * 99 + 1], SourceA(44099, 1));
    EXPECT_EQ(a.GetSoundSamples(SRange(44100, 44200), package, nullptr), 0);
}

TEST_F(EditFixture, KeepingOnlyTheSound)
{
    CMovie* movie = a.GetMovie();
    AddTrackMedia(movie, FourCC("text"), -1, kPlacementMemory);
    AddTrackMedia(movie, FourCC("soun"), -1, kPlacementMemory);
    AddTrackMedia(movie, FourCC("vide"), -1, kPlacementMemory);
    a.SetTracksOfTypeLocked(FourCC("soun"), true);
    a.DeleteTracksLocked(false);
    a.SetTracksOfTypeLocked(0, false);
    ASSERT_EQ(a.CountTracks(), 2);
    for (int i = 1; i <= 2; ++i) {
        const STrack track(movie->GetIndTrack(i));
        EXPECT_EQ(track.GetMediaType(), FourCC("soun"));
        EXPECT_FALSE(track.IsLocked());
    }
}

// The overview of a movie, read as a source sequence reads it: through the pulled sound.
TEST_F(EditFixture, OverviewOfAMovieHoldsItsPeaks)
{
    struct MovieSound : SSoundSampleSource
    {
        explicit MovieSound(const SMovieWrapper& source) : movie(source) {}
        int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override
        {
            return movie.GetSoundSamples(range, package, nullptr);
        }
        const SMovieWrapper& movie;
    } sound(b);
    SWaveDisplayPackage overview;
    overview.Build(sound, SRange(0, 29999));
    ASSERT_EQ(overview.GetFrameCount(), 301);
    for (int32_t f : {0, 41, 299}) {
        SCOPED_TRACE(f);
        int16_t high = 0, low = 0;
        for (int32_t i = f * 100; i < f * 100 + 100; ++i) {
            high = std::max(high, SourceB(i, 0));
            low = std::min(low, SourceB(i, 1));
        }
        EXPECT_EQ(overview.GetFrame(f).ch1Max, high / 32768.0f);
        EXPECT_EQ(overview.GetFrame(f).ch2Min, low / 32768.0f);
    }
}
