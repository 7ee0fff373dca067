// Tracks: creation and placement, roles, samples and ranges, text samples, chapter tracks,
// modifier inputs and levels.
#include "fakes/MovieTestSupport.h"

#include "fakes/TestCore.h"
#include "foundation/SAtomContainer.h"
#include "foundation/SFourCharCode.h"
#include "media/SMediaGuards.h"
#include "media/SMovie.h"
#include "media/SScratchMediaCore.h"
#include "media/STextDesc.h"
#include "media/STrack.h"
#include "platform/movie/CSampleDescription.h"

#include <gtest/gtest.h>

namespace {

// A test core that also registers itself as the scratch media service, so media placed in scratch
// can get a file reference. The path is fixed, which lets a test recognise it in a track's data
// reference.
struct ScratchCore : TestCore, SScratchMediaCore
{
    ScratchCore() { Provide<SScratchMediaCore>(*this); }
    bool GetTempMediaDataRef(CDataRef& ref) override
    {
        ref = CDataRef::ForFile("/scratch/TNPTemp.mov");
        return true;
    }
};

CBytes Sample(std::initializer_list<uint8_t> bytes)
{
    return CBytes(bytes);
}

}  // namespace

TEST(TrackTest, NewTracksByTypeAndPlacement)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    struct Case { uint32_t type; int16_t volume; };
    // Only sound starts audible, at full volume 256; the other types start at 0. The -1 asks for
    // the default time scale, which comes out as 44100 for every type here.
    for (const Case& c : {Case{FourCC("soun"), 256}, Case{FourCC("text"), 0}, Case{FourCC("vide"), 0}, Case{FourCC("twen"), 0}}) {
        CTrack* track = AddTrackMedia(movie.GetMovie(), c.type, -1, kPlacementDefault);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->Volume(), c.volume);
        EXPECT_EQ(track->Media()->TimeScale(), 44100);
        EXPECT_EQ(STrack(track).GetMediaType(), c.type);
    }
    ScratchCore core;
    // While the RAM flag is on, scratch placement stays in memory even though the core offers a
    // file.
    EXPECT_TRUE(AddTrackMedia(movie.GetMovie(), FourCC("twen"), 600, kPlacementScratch)->Media()->DataRef(1).IsMemory());
    {
        // The guard turns the flag off for this block only, so the same placement now takes the
        // core's file. The check after the block shows that the guard puts the flag back to 1.
        StTracksAreRAMGuard off(0);
        const CDataRef& ref = AddTrackMedia(movie.GetMovie(), FourCC("twen"), -1, kPlacementScratch)->Media()->DataRef(1);
        EXPECT_EQ(ref.FilePath(), "/scratch/TNPTemp.mov");
    }
    EXPECT_EQ(TracksAreRAMFlag(), 1);
}

TEST(TrackTest, RolesNamesAndDescription)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    STrack track(AddTrackMedia(movie.GetMovie(), FourCC("soun"), -1, kPlacementMemory));
    // The description goes in before the samples because AddSample below refers to it by its
    // index, 1.
    track.GetMedia()->AddSampleDescription(MakeSoundDescription(2, 16, 44100));
    EXPECT_EQ(track.GetEnabledSetting(), 0);
    track.SetLocked(true);
    EXPECT_TRUE(track.IsLocked());
    // Giving the track a role also clears the lock set just above.
    track.SetEnabledSetting(kTrackRoleMovieSound);
    EXPECT_FALSE(track.IsLocked());
    track.SetName("Drums");
    track.GetTrack()->InsertEmptySegment(0, 100);
    // 400 bytes are 100 frames of 16-bit stereo at 4 bytes each, every frame lasting one time
    // unit.
    track.GetMedia()->AddSample(CBytes(400, 0), 1, 1, 100, 0, nullptr);
    track.GetTrack()->InsertMedia(100, 0, 100);
    std::string text;
    EXPECT_EQ(track.GetFormatText(&text), FourCC("sowt"));
    track.Describe(text);
    // Name and format text run together without a separator. The 100 and 199 are the first and
    // last time of the sound, both inclusive: 100 units of empty time come first, then 100 frames.
    EXPECT_EQ(text, "DrumsSound 16-bit Little Endian  100 199 44100");
    // A wrapper that holds no track answers 0 instead of failing.
    EXPECT_EQ(STrack().GetMediaType(), 0u);
}

TEST(TrackTest, TextSamplesAndTheirRanges)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    std::unique_ptr<STrackChapter> chapters = SMovieWrapper::AddChapterTrack(movie.GetMovie(), nullptr);
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(movie.CountTracks(), 2);  // a sound track was made to own it
    EXPECT_FALSE(chapters->IsEnabled());
    ASSERT_EQ(chapters->AddTextSample("Intro", SRange(0, 999)), 0);
    // Leaves a gap from 1000 to 1999 between the two samples, which the 1500 case below asks
    // about.
    ASSERT_EQ(chapters->AddTextSample("Chorus", SRange(2000, 2999)), 0);
    STextDesc description;
    chapters->GetLastSampleDescription(description);
    EXPECT_EQ(description.GetCount(), 60u);
    EXPECT_EQ(description.GetSize(), 60u);
    EXPECT_EQ(description.GetDataFormat(), FourCC("text"));
    struct Case { int32_t time; bool found; const char* text; int32_t first, last; int32_t start; };
    const Case cases[] = {
        {500, true, "Intro", 0, 999, 0},
        {2000, true, "Chorus", 2000, 2999, 2000},
        {1500, true, "Intro", 2000, 2999, 0},     // in a gap: the sample before, the range of the next
        {5000, true, "Chorus", 0, 440999, 2000},  // past the last: the start time and 441000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        std::string text;
        SRange range;
        EXPECT_EQ(chapters->GetSampleText(c.time, text, range), c.found);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
        EXPECT_EQ(chapters->GetSampleStartAt(c.time), c.start);
    }
    // Replacing a range replaces the sample there.
    ASSERT_EQ(chapters->AddTextSample("Verse", SRange(2000, 2999)), 0);
    std::string text;
    SRange range;
    // 2500 lies inside the replaced range, so "Chorus" would still show here if the new sample had
    // been added beside the old one.
    chapters->GetSampleText(2500, text, range);
    EXPECT_EQ(text, "Verse");

    STrack found;
    // The lookup gives the track twice, as its result and through the optional wrapper; further
    // down it is called with null for the wrapper.
    EXPECT_EQ(SMovieWrapper::GetChapterTrack(movie.GetMovie(), &found), chapters->GetTrack());
    EXPECT_EQ(found.GetTrack(), chapters->GetTrack());
    SMovieWrapper::RemoveChapterTrack(movie.GetMovie());
    // Only the text track goes; the sound track made to own it remains.
    EXPECT_EQ(movie.CountTracks(), 1);
    EXPECT_EQ(SMovieWrapper::GetChapterTrack(movie.GetMovie(), nullptr), nullptr);
    STrackText empty(AddTrackMedia(movie.GetMovie(), FourCC("text"), -1, kPlacementMemory));
    EXPECT_FALSE(empty.GetSampleText(10, text, range));
    // The text still held "Verse", so a failed read must clear it and not just leave it alone.
    EXPECT_EQ(text, "");
}

// A text sample is a two-byte big-endian count followed by the text. The count includes a
// byte-order mark, which is dropped from the result, and it is limited to the bytes really there:
// 0x7FFF with two bytes left gives "xy". A sample too short for a count still reads successfully,
// as empty text.
TEST(TrackTest, TextSamplesAreReadWithinTheirSize)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    STrackText track(AddTrackMedia(movie.GetMovie(), FourCC("text"), -1, kPlacementMemory));
    const int desc = track.GetMedia()->AddSampleDescription(MakeTextDescription());
    struct Case { const char* name; CBytes sample; std::string text; };
    const Case cases[] = {
        {"plain", Sample({0, 3, 'a', 'b', 'c'}), "abc"},
        {"a byte-order mark", Sample({0, 4, 0xFE, 0xFF, 'h', 'i'}), "hi"},
        {"a count past the end", Sample({0x7F, 0xFF, 'x', 'y'}), "xy"},
        {"a mark and a count past the end", Sample({0, 9, 0xFF, 0xFE, 'z'}), "z"},
        {"too short for a count", Sample({5}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t at = 0;
        track.GetMedia()->AddSample(c.sample, 100, desc, 1, 0, &at);
        // The duration is taken before the insert, so each case lands at the track's end: starts
        // of 0, 100, 200 and so on. Reading at start + 10 then hits this case's sample and not an
        // earlier one.
        const int32_t start = int32_t(track.GetDuration());
        track.GetTrack()->InsertMedia(start, at, 100);
        std::string text;
        SRange range;
        EXPECT_TRUE(track.GetSampleText(start + 10, text, range));
        EXPECT_EQ(text, c.text);
    }
}

TEST(TrackTest, RangesOfTrackTime)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    STrack track(AddTrackMedia(movie.GetMovie(), FourCC("soun"), -1, kPlacementMemory));
    track.GetMedia()->AddSampleDescription(MakeSoundDescription(2, 16, 44100));
    track.GetMedia()->AddSample(CBytes(4000, 0), 1, 1, 1000, 0, nullptr);
    track.GetTrack()->InsertMedia(0, 0, 1000);
    // Without a source: empty time only before the track's end.
    EXPECT_EQ(track.InsertMediaRange(SRange(999, 1098), nullptr, 0), 0);
    // A range starting at 999, the last unit of a 1000-unit track, adds nothing, whereas one
    // starting at 500 pushes the rest back by its 100 units.
    EXPECT_EQ(track.GetDuration(), 1000);
    EXPECT_EQ(track.InsertMediaRange(SRange(500, 599), nullptr, 0), 0);
    EXPECT_EQ(track.GetDuration(), 1100);
    // Empty time has no media behind it, which the mapping reports as -1.
    EXPECT_EQ(track.GetTrack()->TrackTimeToMediaTime(550), -1);
    EXPECT_EQ(track.DeleteRange(SRange(500, 599)), 0);
    // With a source: its sound joins this track's media by reference.
    STrack other(AddTrackMedia(movie.GetMovie(), FourCC("soun"), -1, kPlacementMemory));
    // With a source, the range is in the source's time and the last argument is the place in this
    // track: 200 units put at 50 end at 250, after 50 units of empty time.
    EXPECT_EQ(other.InsertMediaRange(SRange(100, 299), &track, 50), 0);
    EXPECT_EQ(other.GetDuration(), 250);
    EXPECT_EQ(other.GetTrack()->TrackTimeToMediaTime(50), 100);  // the stored sample came along whole
    SHandleWrapper<unsigned char> last;
    // This track was never given a description of its own; the one found here arrived with the
    // inserted sound.
    other.GetLastSampleDescription(last);
    ASSERT_TRUE(last.HasHandle());
    EXPECT_EQ(SampleDescriptionFormat(*last.GetHandle()), FourCC("sowt"));
}

// A modifier input has two halves that must agree: a track reference from the sound to the tween
// track, and an entry in the sound media's input map whose atom ID is that reference's index, here
// 1 for both.
TEST(TrackTest, ModifierInputNamesTheVolumeTrack)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    STrackSound sound(AddTrackMedia(movie.GetMovie(), FourCC("soun"), -1, kPlacementMemory));
    CTrack* tween = AddTrackMedia(movie.GetMovie(), FourCC("twen"), -1, kPlacementScratch);
    ASSERT_EQ(sound.AddModifierInput(tween, 3), 0);
    EXPECT_EQ(sound.GetReference(FourCC("ssrc"), 1), tween);
    std::unique_ptr<SAtomContainer> map;
    ASSERT_EQ(SAtomContainer::Parse(sound.GetMedia()->InputMap(), map), 0);
    const SAtomRef input = map->FindChild(kAtomRoot, FourCC("in  "), 1);
    ASSERT_NE(input, 0);
    EXPECT_EQ(map->GetID(input), 1);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(map->GetData(map->FindChild(input, FourCC("ty  "), 1), data, size));
    // The input type passed to AddModifierInput is stored as a four-byte big-endian number.
    EXPECT_EQ(CBytes(data, data + size), Sample({0, 0, 0, 3}));
    ASSERT_TRUE(map->GetData(map->FindChild(input, FourCC("subi"), 1), data, size));
    EXPECT_EQ(CBytes(data, data + size), Sample({0, 0, 0, 1}));
}

TEST(TrackTest, LevelsFollowWhatTheTrackPlays)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    STrackSound sound(AddTrackMedia(movie.GetMovie(), FourCC("soun"), -1, kPlacementMemory));
    sound.GetMedia()->AddSampleDescription(MakeSoundDescription(2, 16, 44100));
    // Each channel holds one constant value, so the levels are the same wherever in the sound they
    // are taken.
    sound.GetMedia()->AddSample(movietest::Pcm16(4410, [](int64_t, int c) { return int16_t(c == 0 ? 16384 : 8192); }),
                                1, 1, 4410, 0, nullptr);
    sound.GetTrack()->InsertMedia(0, 0, 4410);
    struct Case { int16_t volume; bool enabled; int left, right; };
    // At full volume 16384 of 32768 reads 128 and 8192 reads 64, on a scale of 256. Volume 3 would
    // scale these to 1.5 and 0.75, and both read 1; volume 2 reads 0 on both sides, although the
    // left would still work out to 1. A disabled track reads 0 even at full volume.
    for (const Case& c : {Case{256, true, 128, 64}, Case{3, true, 1, 1}, Case{2, true, 0, 0}, Case{256, false, 0, 0}}) {
        sound.SetVolume(c.volume);
        sound.SetEnabled(c.enabled);
        // Starting from -1, which no case expects, shows that GetLevels writes both values even
        // when the track is silent.
        int left = -1, right = -1;
        sound.GetLevels(left, right);
        EXPECT_EQ(left, c.left) << c.volume;
        EXPECT_EQ(right, c.right) << c.volume;
    }
}
