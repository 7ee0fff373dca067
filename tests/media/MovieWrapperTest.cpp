// Movie wrappers and movies: sample time, user data, playing ranges, saving, exporting and reopening.
#include "fakes/FakeMessageDialog.h"
#include "fakes/MovieTestSupport.h"

#include "foundation/SFourCharCode.h"
#include "media/SMediaGuards.h"
#include "media/SMediaLayer.h"
#include "media/SMovie.h"
#include "media/SQTExportComponent.h"
#include "media/STrack.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using namespace movietest;

namespace {

// Checks a movie wrapper at two levels. The first tests work on movies in memory: time conversion,
// user data, ownership and the range that play selects. The later ones write generated waves to a
// temporary folder, open them as movies, then save or export and read the result back from disk.
// The ramp supplies their samples: the left channel counts frames from 0 to 16383 and wraps, and
// the right one is its negative, so both position and channel show in a sample.
int16_t Ramp(int64_t frame, int channel)
{
    return int16_t(channel == 0 ? frame & 0x3FFF : -(frame & 0x3FFF));
}

// A wrapper whose time scale the test chooses.
struct ScaledMovie : SMovieWrapper
{
    // Fills the inherited members directly, since CreateEmptyMovie yields a scale of 44100, and
    // marks the movie as owned by this wrapper.
    explicit ScaledMovie(int32_t scale) { m_movie = new CMovie(scale); m_owned = true; }
};

// Declared first in a test, so it is destroyed last: the movies and the folder go before the media
// layer stops.
struct StartedMediaLayer
{
    StartedMediaLayer() { StartQuickTime(false, 0, false); }
    ~StartedMediaLayer() { StopQuickTime(); }
};

}  // namespace

// Samples count at 44100 per second and time in the movie's scale. Both directions drop the
// fraction, so a round trip can lose samples: at scale 600, 44099 samples give 599.98, cut to 599,
// and 599 * 44100 / 600 gives 44026. Negative values are cut toward zero, to -599 and not -600.
TEST(MovieWrapperTest, ConvertsSamplesWithTruncation)
{
    struct Case { int32_t scale; int32_t samples; int32_t time; int32_t back; };
    const Case cases[] = {{44100, 123457, 123457, 123457}, {22050, 3, 1, 2},
                          {600, 44099, 599, 44026},       {600, -44099, -599, -44026},
                          {48000, 40000000, 43537414, 39999999}};  // 64-bit products
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        ScaledMovie movie(c.scale);
        EXPECT_EQ(movie.SamplesToTime(c.samples), c.time);
        EXPECT_EQ(movie.TimeToSamples(c.time), c.back);
    }
    // A wrapper without a movie answers 0 to each of these queries.
    SMovieWrapper none;
    EXPECT_EQ(none.TimeToSamples(100), 0);
    EXPECT_EQ(none.GetTime(), 0);
    EXPECT_EQ(none.GetDuration(), 0);
}

TEST(MovieWrapperTest, UserDataThroughTheMixin)
{
    SMovieWrapper movie;
    movie.CreateEmptyMovie();
    EXPECT_EQ(movie.GetTimeScale(), 44100);
    // A missing item reads as 0, the same as a stored 0.
    EXPECT_EQ(movie.GetUserDataLong(FourCC("sVer")), 0);
    EXPECT_EQ(movie.SetUserDataLong(0x00020000, FourCC("sVer")), 0);
    EXPECT_EQ(movie.SetUserDataLong(0x00030000, FourCC("sVer")), 0);  // replaces item 1
    EXPECT_EQ(movie.GetUserDataLong(FourCC("sVer")), 0x00030000);
    std::string text;
    EXPECT_FALSE(movie.GetUserDataText(text, FourCC("name")));
    // Adding appends under the same type, while the text getter reads the first item.
    movie.AddUserDataText("Intro", FourCC("name"));
    movie.AddUserDataText("Second", FourCC("name"));
    ASSERT_TRUE(movie.GetUserDataText(text, FourCC("name")));
    EXPECT_EQ(text, "Intro");
    EXPECT_EQ(movie.GetUserDataHandle(FourCC("none")), nullptr);
    movie.AddUserData(SHandleBytes{1, 2, 3}, FourCC("seqL"));
    EXPECT_EQ(*movie.GetUserDataHandle(FourCC("seqL")), (SHandleBytes{1, 2, 3}));
    // Removes just the first item, so the second moves up and is read next.
    EXPECT_EQ(movie.RemoveUserData(FourCC("name")), 0);
    ASSERT_TRUE(movie.GetUserDataText(text, FourCC("name")));
    EXPECT_EQ(text, "Second");
}

TEST(MovieWrapperTest, BorrowedMoviesAreNotDisposed)
{
    SMovie owner;
    owner.CreateEmptyMovie();
    {
        SMovieWrapper borrower(owner);
        EXPECT_EQ(borrower.GetMovie(), owner.GetMovie());
        EXPECT_FALSE(borrower.OwnsMovie());
        // Even an explicit dispose leaves the movie alive, because the borrower does not own it.
        borrower.DisposeMovie();
    }
    ASSERT_NE(owner.GetMovie(), nullptr);
    EXPECT_EQ(owner.GetMovie()->TimeScale(), 44100);
    SMovie adopter;
    // Passing true moves the ownership; the former owner keeps its pointer as a borrower.
    adopter.AdoptMovie(owner, true);
    EXPECT_TRUE(adopter.OwnsMovie());
    EXPECT_FALSE(owner.OwnsMovie());
    EXPECT_EQ(owner.GetMovie(), adopter.GetMovie());
}

TEST(MovieWrapperTest, PlayChoosesTheRangeToPlay)
{
    SMovie movie;
    movie.CreateEmptyMovie();
    CTrack* track = AddTrackMedia(movie.GetMovie(), FourCC("soun"), -1, kPlacementMemory);
    // Gives the movie a length of 10000, so the start times below lie inside it.
    track->InsertEmptySegment(0, 10000);
    struct Case { int32_t from, to; int64_t time, activeStart, activeDuration; };
    movie.SetTime(300);
    // A start of -1 plays from the current time, so that case must run first, while the time is
    // still 300. An end of 0 leaves the active segment unset. The end is inclusive: 500 to 1500
    // makes 1001 units.
    const Case cases[] = {{-1, 0, 300, -1, 0}, {500, 0, 500, -1, 0}, {500, 1500, 500, 500, 1001}};
    for (const Case& c : cases) {
        movie.GetMovie()->SetActiveSegment(-1, 0);
        movie.Play(c.from, c.to);
        EXPECT_EQ(movie.GetMovie()->Time(), c.time);
        EXPECT_EQ(movie.GetMovie()->ActiveStart(), c.activeStart);
        EXPECT_EQ(movie.GetMovie()->ActiveDuration(), c.activeDuration);
        EXPECT_TRUE(movie.IsPlaying());
        EXPECT_TRUE(movie.Stop());
        // Stop reports whether it ended a play, so the second call returns false.
        EXPECT_FALSE(movie.Stop());
    }
    EXPECT_FALSE(SMovie().IsPlaying());
    EXPECT_TRUE(SMovie().IsDone());
}

TEST(MovieWrapperTest, FileExtensionsByType)
{
    struct Case { const char* name; uint32_t type; const char* result; };
    // An extension that already suits the type stays, whatever its case, as OVS does for WAVE.
    // Type 0 gets avi, and a type with no extension of its own, here JPEG, loses the old one.
    const Case cases[] = {{"/m/Cue.OVS", FourCC("WAVE"), "Cue.OVS"}, {"/m/x.aif", FourCC("WAVE"), "x.wav"},
                          {"/m/x", FourCC("MooV"), "x.mov"},        {"/m/x.wav", FourCC("AIFF"), "x.aif"},
                          {"/m/x.wav", FourCC("VfW "), "x.avi"},    {"/m/x.wav", 0, "x.avi"},
                          {"/m/x.wav", FourCC("JPEG"), "x"}};
    for (const Case& c : cases) {
        SFileSpec spec(c.name);
        SetMovieFileExtension(spec, c.type);
        EXPECT_EQ(spec.GetName(), c.result) << c.name;
    }
}

TEST(MovieWrapperTest, ProjectMovieWithUserDataSavesAndReopens)
{
    StartedMediaLayer started;
    TempFolder folder;
    const std::string cue = folder.Write("Cue.ovs", Wave(44100, 2, Pcm16(50000, Ramp)));
    SMovie source;
    ASSERT_EQ(source.OpenFromFile(SFileSpec(cue)), 0);

    const SFileSpec file(folder / "My Project.seq");
    SMovie project;
    ASSERT_EQ(project.CreateFile(&file, FourCC("OrVn"), FourCC("sQfl")), 0);
    EXPECT_FALSE(file.Exists());  // nothing is written before the movie is
    ASSERT_EQ(project.GetMovie()->Paste(*source.GetMovie(), 0), 0);
    STrack(project.GetMovie()->GetIndTrack(1)).SetEnabledSetting(kTrackRoleSoundtrack);
    project.AddUserData(SHandleBytes{0, 0, 0, 12, 's', 'e', 'a', 'n'}, FourCC("sDoc"));
    project.SetUserDataLong(0x00020000, FourCC("sVer"));
    ASSERT_EQ(project.WriteMovieResource(-1), 0);
    ASSERT_EQ(project.WriteMovieResource(-1), 0);  // again: replaces the movie in the file
    // Lets go of the movie in memory, so the checks below rest on what the file holds.
    project.DisposeMovie();

    SMovie reopened;
    ASSERT_EQ(reopened.OpenFromFile(file), 0);
    EXPECT_EQ(reopened.GetUserDataLong(FourCC("sVer")), 0x00020000);
    EXPECT_EQ(*reopened.GetUserDataHandle(FourCC("sDoc")), (SHandleBytes{0, 0, 0, 12, 's', 'e', 'a', 'n'}));
    EXPECT_EQ(reopened.GetDuration(), 50000);
    EXPECT_EQ(STrack(reopened.GetMovie()->GetIndTrack(1)).GetEnabledSetting(), kTrackRoleSoundtrack);
}

TEST(MovieWrapperTest, ExportsWaveThroughTheExportComponent)
{
    StartedMediaLayer started;
    TempFolder folder;
    SMovie movie;
    ASSERT_EQ(movie.OpenFromFile(SFileSpec(folder.Write("Cue.ovs", Wave(44100, 2, Pcm16(44100, Ramp))))), 0);
    SQTExportComponent exporter(FourCC("WAVE"));
    ASSERT_EQ(exporter.SetSoundSettings(3), 0);
    // A long name is written whole; an unrelated file that has its first 25 characters is untouched.
    const std::string bystander = folder.Write("My Soundtrack Final Versi.wav", Bytes{'k', 'e', 'e', 'p'});
    // The wrong extension is deliberate: the save corrects it in the caller's spec, which is then
    // used to open the result.
    SFileSpec target(folder / "My Soundtrack Final Version A.aif");
    StUseQTExportBoxGuard noBox(0);
    ASSERT_EQ(movie.SaveToFile(&target, false, FourCC("WAVE"), &exporter), 0);
    EXPECT_EQ(target.GetName(), "My Soundtrack Final Version A.wav");
    EXPECT_EQ(GetProgressText(), "Saving My Soundtrack Final Version A.wav");
    EXPECT_EQ(std::filesystem::file_size(bystander), 4u);
    // libsndfile wants the format field zeroed before opening for reading; sf_open fills the
    // struct, which stays valid after the close.
    SF_INFO info{};
    SNDFILE* f = sf_open(target.GetFullPath().c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // One second of sound, 44100 frames in the source, becomes 48000 at the exported rate.
    EXPECT_EQ(info.frames, 48000);
}

TEST(MovieWrapperTest, AskingSaveThatIsCancelledWritesNothing)
{
    FakeDialogCore core;
    SMovie movie;
    movie.CreateEmptyMovie();
    StUseQTExportBoxGuard noBox(0);
    SFileSpec target("/tmp/never-written.wav");
    EXPECT_EQ(movie.SaveToFile(&target, true, FourCC("WAVE"), nullptr), -128);  // no dialogs: cancelled
    EXPECT_FALSE(SFileSpec("/tmp/never-written.wav").Exists());
}
