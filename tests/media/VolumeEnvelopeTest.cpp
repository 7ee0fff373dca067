// Volume envelopes: tween tracks and samples laid on sound tracks, read back, and heard in export.
#include "fakes/MovieTestSupport.h"

#include "foundation/SFourCharCode.h"
#include "media/SMediaGuards.h"
#include "media/SMediaLayer.h"
#include "media/SMovieEdit.h"
#include "media/SQTExportComponent.h"
#include "media/STrack.h"
#include "media/SVolumeTweenPackage.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using namespace movietest;

namespace {

// Each test starts with a document holding one 4000-frame stereo sound of constant level, with
// `sound` attached to its track. Because the input never varies, any change in the exported level
// comes from the envelope.
struct EnvelopeFixture : ::testing::Test
{
    void SetUp() override
    {
        StartQuickTime(false, 0, false);
        ASSERT_EQ(source.OpenFromFile(SFileSpec(folder.Write("Level.ovs", Wave(44100, 2, Pcm16(4000, [](int64_t, int) {
                                                                         return int16_t(0x4000);
                                                                     }))))),
                  0);
        doc.CreateEmptyMovie();
        // Ranges include both ends, so 0 to 3999 is the whole 4000 frames.
        SMovieClip clip(SRange(0, 3999), &source);
        ASSERT_EQ(clip.InsertSoundInto(doc, 0, -1), 0);
        // The track is looked up only after the insertion, by the id the clip then reports.
        sound.Attach(doc.GetMovie()->GetTrack(uint32_t(clip.GetTargetTrackId())));
    }
    void TearDown() override { StopQuickTime(); }

    TempFolder folder;
    SMovie source;
    SMovieEdit doc;
    STrackSound sound;
};

}  // namespace

TEST_F(EnvelopeFixture, RampsAreTweenSamplesOnOneTrack)
{
    // Passing false only looks: it gives null until the first ramp has made the track.
    ASSERT_EQ(sound.GetVolumeTweenTrack(false), nullptr);
    ASSERT_EQ(sound.SetVolumeRamp(SRange(0, 999), 256, 256), 0);
    CTrack* tween = sound.GetVolumeTweenTrack(false);
    ASSERT_NE(tween, nullptr);
    // The second ramp must land on the track the first one made, hence the same pointer and a
    // count of one.
    ASSERT_EQ(sound.SetVolumeRamp(SRange(1000, 1999), 256, 0), 0);
    EXPECT_EQ(sound.GetVolumeTweenTrack(false), tween);
    EXPECT_EQ(doc.CountTracksOfType(FourCC("twen")), 1);

    // The sound track names the tween track as its volume input.
    std::unique_ptr<SAtomContainer> map;
    ASSERT_EQ(SAtomContainer::Parse(sound.GetMedia()->InputMap(), map), 0);
    const SAtomRef input = map->FindChild(kAtomRoot, FourCC("in  "), 1);
    const uint8_t* kind = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(map->GetData(map->FindChild(input, FourCC("ty  "), 1), kind, size));
    EXPECT_EQ(kind[3], 3);

    // One sample per ramp, each holding its two values.
    const CMedia* media = tween->Media();
    ASSERT_EQ(media->Runs().size(), 2u);
    EXPECT_EQ(*media->Runs()[1].data, MakeShortTweenSample(256, 0));
    // Each edit is a length and a start in the media: 0 to 999 lasts 1000 from 0, and the next
    // ramp's sample follows at 1000.
    EXPECT_EQ(tween->Edits(), (std::vector<CEdit>{{1000, 0}, {1000, 1000}}));
    // The first four bytes, high byte first, give the description's own length of 16.
    EXPECT_EQ(media->SampleDescription(1), CBytes({0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Time 1500 falls inside the second ramp, so the package found carries that ramp's whole range
    // and both its end values.
    const SVolumeTweenPackage& at = STrackTween(tween).GetTweenAt(1500);
    EXPECT_EQ(at, SRange(1000, 1999));
    EXPECT_EQ(at.startValue, 256);
    EXPECT_EQ(at.endValue, 0);
    EXPECT_EQ(STrackTween(tween).GetTweenAt(10).endValue, 256);

    // With no track attached, a ramp is refused with 1.
    STrackSound unattached;
    EXPECT_EQ(unattached.SetVolumeRamp(SRange(0, 9), 0, 256), 1);
}

// A constant 0x4000 signal under a ramp from 256 to 0 over samples 1000 to 1999, written as WAV:
// full before, falling linearly across the ramp, silent at its end.
TEST_F(EnvelopeFixture, RampIsHeardInExportedSamples)
{
    ASSERT_EQ(sound.SetVolumeRamp(SRange(0, 999), 256, 256), 0);
    ASSERT_EQ(sound.SetVolumeRamp(SRange(1000, 1999), 256, 0), 0);
    ASSERT_EQ(sound.SetVolumeRamp(SRange(2000, 3999), 0, 0), 0);

    SQTExportComponent exporter(FourCC("WAVE"));
    ASSERT_EQ(exporter.SetSoundSettings(2), 0);
    SFileSpec target(folder / "Faded.wav");
    // The guard is a named object so that it lasts through the save below.
    StUseQTExportBoxGuard noBox(0);
    ASSERT_EQ(doc.SaveToFile(&target, false, FourCC("WAVE"), &exporter), 0);

    SF_INFO info{};
    SNDFILE* file = sf_open(target.GetFullPath().c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    // `sf_readf_short` counts frames, not values, so two channels need twice that many shorts.
    std::vector<int16_t> samples(size_t(info.frames) * 2);
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    ASSERT_EQ(info.frames, 4000);
    for (int32_t t : {0, 500, 999, 1000, 1250, 1500, 1999, 2000, 3999}) {
        SCOPED_TRACE(t);
        // At 1250 the gain is 0.75, giving 12288 of 16384; at 1999 it is 0.001, giving about 16;
        // from 2000 on it is 0.
        const double gain = t < 1000 ? 1.0 : t < 2000 ? 1.0 - (t - 1000) / 1000.0 : 0.0;
        EXPECT_NEAR(samples[size_t(t) * 2], 0x4000 * gain, 1.0);
        EXPECT_EQ(samples[size_t(t) * 2 + 1], samples[size_t(t) * 2]);
    }
    // The spot checks leave gaps, so every neighbouring pair within the ramp is compared too: the
    // level may hold but not rise.
    for (int32_t t = 1001; t < 2000; ++t)
        ASSERT_LE(samples[size_t(t) * 2], samples[size_t(t - 1) * 2]);
}
