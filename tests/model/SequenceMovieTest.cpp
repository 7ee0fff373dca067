// A soundtrack laid into a real movie of the media layer: the segments on shared sound tracks, the
// pre-roll crossfade on a track of its own, and the ramps, heard through the toolbox's renderer.
#include "ModelTestFixtures.h"
#include "fakes/FakeWindow.h"
#include "fakes/MovieTestSupport.h"

#include "foundation/SFourCharCode.h"
#include "media/SMediaLayer.h"
#include "media/STrack.h"
#include "model/SMarkers.h"
#include "model/SSequenceMovie.h"
#include "platform/movie/CMovieRenderer.h"

#include <gtest/gtest.h>

using namespace movietest;

namespace {

/** Each sample tells where in the source it comes from: frame / 8 on both channels. */
int16_t Position(int64_t frame, int)
{
    // Source frames run to 199999, so the largest value is 24999 and fits 16 bits. Eight
    // neighbouring frames share one value, so a shift of a few frames changes the result by at
    // most one step.
    return int16_t(frame / 8);
}

// Every test gets a source sequence that plays a generated sound file and a composed soundtrack
// with an empty movie to build into. The tests insert blocks of the source, build the movie, then
// compare rendered samples with values worked out from the source position.
class SequenceMovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The media layer has to run before a movie is opened or created. A failed assertion here
        // ends SetUp, and the test body is then skipped.
        ASSERT_TRUE(StartQuickTime(false, 0, false));
        auto movie = std::make_unique<SSequenceMovie>();
        ASSERT_EQ(movie->GetMovieEdit().OpenFromFile(SFileSpec(folder.Write("Cue.ovs", Wave(44100, 2, Pcm16(200000, Position))))), 0);
        source.SetName("Cue");
        source.SetMovie(std::move(movie));

        auto doc = std::make_unique<SSequenceMovie>();
        doc->GetMovieEdit().CreateEmptyMovie();
        // Taken before the move below, which empties doc; the pointer then refers into the movie
        // handed to the soundtrack.
        docMovie = &doc->GetMovieEdit();
        soundtrack.SetComposed(true);
        soundtrack.SetMovie(std::move(doc));
    }
    void TearDown() override
    {
        // The blocks go while the media layer still runs, because the fixture's members are
        // destroyed only after TearDown.
        soundtrack.RemoveAll();
        StopQuickTime();
    }

    /** The rendered channel-1 value at each time. */
    std::vector<int16_t> Render(const std::vector<int32_t>& times) const
    {
        // A new renderer for each call reads the movie as it stands now, so call this after
        // InsertIntoMovie.
        CMovieRenderer renderer(*docMovie->GetMovie(), 44100);
        std::vector<int16_t> values;
        for (int32_t t : times) {
            // One stereo frame needs room for two values, although only the first is kept.
            int16_t frame[2] = {0, 0};
            renderer.Render16(t, 1, frame);
            values.push_back(frame[0]);
        }
        return values;
    }

    ModelTestCore core;
    TempFolder folder;
    // Declared before the soundtrack and so destroyed after it, as the soundtrack's blocks are
    // made from this sequence.
    SSequence source;
    SSequence soundtrack;
    // Borrowed from the soundtrack's movie, and null until SetUp has created it.
    SMovieEdit* docMovie = nullptr;
};

TEST_F(SequenceMovieTest, SourceGetsOnePartPerTrackEdit)
{
    source.BuildFromTrackEdits();
    ASSERT_EQ(source.CountElements(), 1);
    // Elements count from 1 and ranges include their last frame, so 200000 frames end at 199999.
    EXPECT_EQ(*source.GetElement(1), SRange(0, 199999));
    EXPECT_EQ(source.GetElement(1)->GetName(), "Cue 1");
}

TEST_F(SequenceMovieTest, SmoothBlocksCrossfadeInTheBuiltMovie)
{
    SSeqElementBlock* a = AddBlock(soundtrack, &source, 0, 100000, 0);
    a->SBitFlags::SetBits(0x400 | 0x100, true);
    // A covers 0 to 99999, so a fade of 44100 frames starts at 55900. B's pre-roll plays over the
    // same stretch.
    a->SetRightFade(44100);
    AddBlock(soundtrack, &source, 100000, 60000, 120000);

    SMovieWrapperBuild build(*docMovie);
    ASSERT_EQ(soundtrack.InsertIntoMovie(build, 0), 0);
    // The pre-roll overlaps A and needs a second sound track, while B's own sound starts where A
    // ends and can follow on A's track.
    EXPECT_EQ(docMovie->CountTracksOfType(FourCC("soun")), 2);
    EXPECT_EQ(docMovie->CountTracksOfType(FourCC("twen")), 2);
    EXPECT_EQ(docMovie->GetDuration(), 160000);

    // Full level is heard as 255/256, even outside the crossfade: 1250 comes out near 1245.
    const double level = 255.0 / 256.0;
    const double outA = 1.0 - (80000 - 55900) / 44100.0;  // A's fade-out at 80000
    const double inB = (80000 - 55900) / 44100.0;         // B's pre-roll fading in
    const std::vector<int16_t> heard = Render({10000, 50000, 80000, 99999, 100000, 159999});
    EXPECT_NEAR(heard[0], 1250 * level, 2);                   // A's material
    EXPECT_NEAR(heard[1], 6250 * level, 2);                   // before the crossfade
    // At 80000 A plays source frame 80000 (10000) and the pre-roll plays 120000 - 20000 = 100000
    // (12500). With gains of about 0.4535 and 0.5465 the mix is about 11366, or 11322 after the
    // level.
    EXPECT_NEAR(heard[2], (10000 * outA + 12500 * inB) * level, 3);
    EXPECT_NEAR(heard[3], 14999 * level, 3);                  // the pre-roll reaches B's start
    EXPECT_NEAR(heard[4], 15000 * level, 2);                  // B's own sound goes on seamlessly
    EXPECT_NEAR(heard[5], 22499 * level, 2);
}

TEST_F(SequenceMovieTest, VolumePointsAndFadesAreHeard)
{
    SSeqElementBlock* e = AddBlock(soundtrack, &source, 0, 100000, 80000);
    e->SBitFlags::SetBits(0x200, true);
    e->SetLeftFade(20000);
    SMarkers points;
    points.SetVolumePoints(true);
    points.SetMarker(SMarkerType::kUserMarker, 1, nullptr)->SetValues(256, -1);
    points.SetMarker(SMarkerType::kUserMarker, 60000, nullptr)->SetValues(128, -1);

    SMovieWrapperBuild build(*docMovie);
    // The build gets only a pointer, so the points must be set before the insertion and outlive
    // it.
    build.SetVolumePoints(&points);
    ASSERT_EQ(soundtrack.InsertIntoMovie(build, 0), 0);
    // Ramps carry whole levels: the fade in rises to the envelope's 213 at its end (256 falling to
    // 128 between the points), then the envelope ramps from 213 to 128 over (20000, 59999).
    const std::vector<int16_t> heard = Render({0, 10000, 40000, 80000});
    EXPECT_NEAR(heard[0], 0, 1);
    EXPECT_NEAR(heard[1], 11250 * 213 / 256.0 * 0.5, 2);
    EXPECT_NEAR(heard[2], 15000 * (213 + (128 - 213) * 0.5) / 256.0, 2);
    // Past the last point its level of 128 holds, so source frame 160000 (20000) is heard at half.
    EXPECT_NEAR(heard[3], 20000 * 0.5, 2);
}

TEST_F(SequenceMovieTest, ElementOverviewLeavesTheEnvelopeOut)
{
    SSeqElementBlock* a = AddBlock(soundtrack, &source, 0, 100000, 0);
    a->SBitFlags::SetBits(0x100, true);
    SMovieWrapperBuild build(*docMovie);
    ASSERT_EQ(soundtrack.InsertIntoMovie(build, 0), 0);

    a->RequestRebuild();
    core.DispatchAll();
    SWaveDisplayPackage* overview = a->GetWaveDisplay();
    ASSERT_NE(overview, nullptr);
    // Deep in the fade-out the overview still shows the sound at full level.
    EXPECT_NEAR(overview->GetFrame(990).ch1Max, (99000 + 99) / 8 / 32768.0, 0.002);
    int index = 0;
    CTrack* tween = docMovie->NextTrackOfType(&index, FourCC("twen"));
    ASSERT_NE(tween, nullptr);
    // The ramp must still be switched on in the movie after the overview was made without it.
    EXPECT_TRUE(tween->IsEnabled());
}

TEST_F(SequenceMovieTest, MarkersBecomeChaptersAndComeBack)
{
    SMarkers markers;
    const std::string name = "Verse";
    markers.SetMarker(SMarkerType::kUserMarker, 44100, &name);
    markers.SetMarker(SMarkerType::kUserMarker, 88200, nullptr);
    SMovieEdit& movie = static_cast<SSequenceMovie*>(source.GetMovie())->GetMovieEdit();
    markers.MakeChapterTrack(movie);

    STrackText chapters;
    ASSERT_NE(SMovieWrapper::GetChapterTrack(movie.GetMovie(), &chapters), nullptr);
    std::string text;
    EXPECT_TRUE(chapters.GetName(text));
    EXPECT_EQ(text, "Chapters");
    const struct
    {
        int32_t at;
        const char* text;
        // Two markers give three chapters, as the stretch before the first becomes "Begin". Each
        // span ends one frame before the next starts, and the unnamed marker is labelled by its
        // time, 88200 / 44100 = 2 seconds.
        SRange span;
    } samples[] = {{10, "Begin", {0, 44099}}, {50000, "Verse", {44100, 88199}}, {150000, "M-00:02:00", {88200, 199999}}};
    for (const auto& sample : samples) {
        SRange span;
        ASSERT_TRUE(chapters.GetSampleText(sample.at, text, span));
        EXPECT_EQ(text, sample.text);
        EXPECT_EQ(span, sample.span);
    }

    SMarkers imported;
    imported.ImportChapters(movie);
    // "Begin" does not come back as a marker, so three chapters import as two entries.
    ASSERT_EQ(imported.GetCount(), 2);
    imported.SelectEntry(1).GetName(text);
    EXPECT_EQ(text, "Verse");
    EXPECT_EQ(imported.SelectEntry(2).GetStart(), 88200);
}

TEST_F(SequenceMovieTest, ReadingTheSoundServicesTheEnginesControllers)
{
    CVirtualAudioOutput output;
    StAudioOutput installed{output};
    SMovieEngineCore playback;
    FakeWindow window;
    const SFileSpec cue(folder.Path() + "/Cue.ovs");
    SMovieController* controller = PlayingPastItsEnd(playback, window.Ref(), cue, output);
    ASSERT_NE(controller, nullptr);

    // A movie made without the engine reads its sound and leaves the controller alone.
    SSoundPackage package;
    ASSERT_EQ(source.ReadSoundSamples(SRange(0, 99), package), 100);
    EXPECT_TRUE(controller->IsPlaying());

    SSequence read;
    auto movie = std::make_unique<SSequenceMovie>(playback);
    ASSERT_EQ(movie->GetMovieEdit().OpenFromFile(cue), 0);
    read.SetMovie(std::move(movie));
    ASSERT_EQ(read.ReadSoundSamples(SRange(0, 99), package), 100);
    // This movie was made with the playback engine, so the same read also services the engine's
    // controller, which then finds its end passed and stops.
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(controller->GetTime(), 1000);
}

} // namespace
