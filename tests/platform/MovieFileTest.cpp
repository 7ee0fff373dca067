// Movie files: saving and reading back our own layout, checking it from outside with ffprobe, and
// opening a movie that FFmpeg made (sound and chapters).
#include "fakes/MovieTestSupport.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieErrors.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CSampleDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace movietest;

namespace {

// The phase moves 0.05 radians a frame, about 126 frames a period. The right channel has half the
// left's amplitude, so swapped or merged channels change the rendered values. Peaks of 10000 and
// 5000 fit 16 bits without clamping.
int16_t Sine(int64_t frame, int channel)
{
    return int16_t(std::lround(std::sin(double(frame) * 0.05) * (channel == 0 ? 10000 : 5000)));
}

// A text sample is a two-byte big-endian length followed by the characters, with no terminator:
// "Intro" becomes 0, 5, 'I', 'n', 't', 'r', 'o'. The length has room for 65535 bytes at most.
CBytes TextSample(const std::string& text)
{
    CBytes b{uint8_t(text.size() >> 8), uint8_t(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

// A movie as the program builds one: two sound tracks cut from a file, a disabled chapter text track
// that the first refers to, a tween track referred to as a modifier, and user data on both levels.
std::unique_ptr<CMovie> BuildMovie(const std::string& soundFile)
{
    std::unique_ptr<CMovie> source;
    // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(NewMovieFromFile(soundFile, kNewMovieActive, source), 0);
    auto movie = std::make_unique<CMovie>(44100);
    CTrack* first = movie->NewTrack(0, 0, 256);
    first->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
    // The numbers are source start, length and place in the target: frames 1000 to 21000 land at
    // 0. The next call puts 5000 more at 25000, which leaves a gap from 20000 to 25000, so the
    // saved edits include an empty one.
    EXPECT_EQ(source->GetIndTrack(1)->InsertSegmentInto(*first, 1000, 20000, 0), 0);
    EXPECT_EQ(source->GetIndTrack(1)->InsertSegmentInto(*first, 30000, 5000, 25000), 0);
    first->UserData().Add(MovieType("ESet"), {'S', 'o', 'T', 'r'});
    first->UserData().Add(MovieType("name"), {'M', 'a', 'i', 'n'});
    CTrack* second = movie->NewTrack(0, 0, 128);
    second->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
    // This track ends last, at 10000 + 44100 = 54100, and so sets the movie's duration.
    EXPECT_EQ(source->GetIndTrack(1)->InsertSegmentInto(*second, 0, 44100, 10000), 0);

    CTrack* text = movie->NewTrack(0, 0, 0);
    CMedia* textMedia = text->NewMedia(kTextMediaType, 44100, CDataRef::InMemory());
    const int textDesc = textMedia->AddSampleDescription(MakeTextDescription());
    int64_t at = 0;
    textMedia->AddSample(TextSample("Intro"), 10000, textDesc, 1, 0, &at);
    text->InsertMedia(0, at, 10000);
    textMedia->AddSample(TextSample("Verse"), 20000, textDesc, 1, 0, &at);
    // The new sample's media time came back in at: 10000, since "Intro" fills the media before it.
    // The track shows it at 15000, so media time and track time differ, with 5000 empty units
    // between the two texts.
    text->InsertMedia(15000, at, 20000);
    text->SetEnabled(false);
    first->AddReference(text, kChapterTrackRefType);

    CTrack* tween = movie->NewTrack(0, 0, 0);
    CMedia* tweenMedia = tween->NewMedia(kTweenMediaType, 44100, CDataRef::InMemory());
    const int tweenDesc = tweenMedia->AddSampleDescription(MakePlainDescription(0, 16));
    tweenMedia->AddSample({1, 2, 3, 4, 5}, 30000, tweenDesc, 1, 0, &at);
    tween->InsertMedia(0, at, 30000);
    first->AddReference(tween, kModifierTrackRefType);
    first->Media()->SetInputMap({0, 1, 2, 3, 'i', 'n', ' ', ' '});

    movie->UserData().Add(MovieType("sDoc"), {1, 2, 3});
    // At 300 bytes, a length squeezed into one byte would come back as 44 and fail the user data
    // comparison.
    movie->UserData().Add(MovieType("seqL"), CBytes(300, 7));
    movie->UserData().Add(MovieType("sVer"), {0, 2, 0, 0});
    return movie;
}

// Track, reference and run counts are checked with ASSERT because the loops after them index both
// movies by the first one's counts. A failed ASSERT leaves this helper alone; the calling test
// goes on.
void ExpectSameMovie(const CMovie& a, const CMovie& b)
{
    EXPECT_EQ(a.TimeScale(), b.TimeScale());
    EXPECT_EQ(a.Duration(), b.Duration());
    EXPECT_EQ(a.UserData(), b.UserData());
    ASSERT_EQ(a.CountTracks(), b.CountTracks());
    for (int i = 1; i <= a.CountTracks(); ++i) {
        SCOPED_TRACE(i);
        const CTrack* x = a.GetIndTrack(i);
        const CTrack* y = b.GetIndTrack(i);
        EXPECT_EQ(x->IsEnabled(), y->IsEnabled());
        EXPECT_EQ(x->Volume(), y->Volume());
        EXPECT_EQ(x->Edits(), y->Edits());
        EXPECT_EQ(x->UserData(), y->UserData());
        EXPECT_EQ(x->Media()->Type(), y->Media()->Type());
        EXPECT_EQ(x->Media()->TimeScale(), y->Media()->TimeScale());
        EXPECT_EQ(x->Media()->Duration(), y->Media()->Duration());
        EXPECT_EQ(x->Media()->InputMap(), y->Media()->InputMap());
        ASSERT_EQ(x->References().size(), y->References().size());
        for (size_t r = 0; r < x->References().size(); ++r) {
            EXPECT_EQ(x->References()[r].first, y->References()[r].first);
            // A reference names its target by a value that GetTrack resolves within its own movie.
            // Comparing the positions of the resolved tracks keeps the check independent of
            // whether both movies gave out the same values.
            EXPECT_EQ(a.IndexOfTrack(a.GetTrack(x->References()[r].second)),
                      b.IndexOfTrack(b.GetTrack(y->References()[r].second)));
        }
        ASSERT_EQ(x->Media()->Runs().size(), y->Media()->Runs().size());
        for (size_t r = 0; r < x->Media()->Runs().size(); ++r) {
            const CSampleRun& p = x->Media()->Runs()[r];
            const CSampleRun& q = y->Media()->Runs()[r];
            EXPECT_EQ(p.kind, q.kind);
            EXPECT_EQ(p.duration, q.duration);
            EXPECT_EQ(p.offset, q.offset);
            EXPECT_EQ(p.streamStart, q.streamStart);
            // A run that holds no bytes in memory has null data. Such runs are judged by the
            // fields above and by the sound that the callers render.
            if (p.data && q.data) {
                EXPECT_EQ(*p.data, *q.data);
            }
        }
    }
}

// FrameAt turns the movie's end into a frame count at 44100, and each frame takes two interleaved
// values: the 54100 units of BuildMovie's movie give 108200 values. Render16 counts frames, hence
// the halved size.
std::vector<int16_t> RenderAll(const CMovie& movie)
{
    CMovieRenderer renderer(movie, 44100);
    std::vector<int16_t> out(size_t(renderer.FrameAt(movie.Duration())) * 2);
    renderer.Render16(0, int32_t(out.size() / 2), out.data());
    return out;
}

}  // namespace

TEST(MovieFileTest, SavedMovieReadsBackTheSameAndPlaysTheSame)
{
    TempFolder folder;
    // The space in the name has to survive in the path stored in the movie file, which is compared
    // with this one below.
    const std::string sound = folder.Write("Cue One.ovs", Wave(44100, 2, Pcm16(60000, Sine)));
    auto movie = BuildMovie(sound);
    const std::string path = folder / "Project.seq";
    ASSERT_EQ(WriteMovieFile(*movie, path), 0);

    std::unique_ptr<CMovie> back;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, back), 0);
    ExpectSameMovie(*movie, *back);
    // The sound file's entry is written before the one naming the movie file itself.
    EXPECT_EQ(back->GetIndTrack(1)->Media()->DataRef(1).FilePath(), sound);
    // The sound file is still in the folder and both movies read it, so this compares edits,
    // volumes and offsets as heard. It does not show that the sound was copied.
    EXPECT_EQ(RenderAll(*movie), RenderAll(*back));

    // Saving over it again goes through a new file and leaves nothing else behind, not even the
    // temporary file of an earlier save that was killed half-way.
    folder.Write(".Project.seq.Ab12Cd", Bytes(100, 0));
    // The movie read from this path is the one saved, not the one first built, so the file is
    // replaced by a movie opened from it, and the last comparison covers two round trips.
    ASSERT_EQ(WriteMovieFile(*back, path), 0);
    std::unique_ptr<CMovie> again;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, again), 0);
    ExpectSameMovie(*movie, *again);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.');
}

TEST(MovieFileTest, FfprobeReadsASavedMovie)
{
    if (!HaveProgram("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed";
    TempFolder folder;
    auto movie = BuildMovie(folder.Write("cue.ovs", Wave(44100, 2, Pcm16(60000, Sine))));
    const std::string path = folder / "Project.seq";
    ASSERT_EQ(WriteMovieFile(*movie, path), 0);
    std::string out;
    ASSERT_EQ(RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_tag_string,sample_rate",
                          "-show_entries", "format=duration", "-of", "compact", path},
                         &out),
              0);
    // The compact format prints a section per line with its fields joined by '|', so this one
    // search ties the three values to the same stream. The tag 'sowt' stands for little-endian
    // 16-bit PCM.
    EXPECT_NE(out.find("codec_type=audio|codec_tag_string=sowt|sample_rate=44100"), std::string::npos) << out;
    const size_t at = out.find("format|duration=");
    ASSERT_NE(at, std::string::npos) << out;
    // The 16 skips "format|duration=", and stod stops at the first character that is no part of
    // the number. The expected value is 54100 / 44100, about 1.227 seconds.
    EXPECT_NEAR(std::stod(out.substr(at + 16)), double(movie->Duration()) / 44100.0, 0.01);
}

TEST(MovieFileTest, DamagedMovieFilesAreRefused)
{
    TempFolder folder;
    auto movie = BuildMovie(folder.Write("cue.ovs", Wave(44100, 2, Pcm16(60000, Sine))));
    const std::string good = folder / "good.seq";
    ASSERT_EQ(WriteMovieFile(*movie, good), 0);
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every cut of the file ends in a refusal or a movie, never a crash or a read past the end.
    for (size_t cut = 8; cut < bytes.size(); cut += 37) {
        const std::string path = folder.Write("cut.seq", Bytes(bytes.begin(), bytes.begin() + int64_t(cut)));
        std::unique_ptr<CMovie> back;
        const int err = NewMovieFromFile(path, 0, back);
        EXPECT_TRUE(err == 0 || err == kMovieBadDataErr || err == kErrMovieNotAMovie) << cut << ": " << err;
    }
    // Sizes that claim more than their parent holds.
    Bytes damaged = bytes;
    for (size_t i = 0; i + 8 < damaged.size(); ++i)
        if (std::equal(damaged.begin() + int64_t(i), damaged.begin() + int64_t(i) + 4, "stsz")) {
            // An atom's big-endian size stands in the four bytes before its type. With 0x7F on top
            // it claims at least 0x7F000000 bytes, over 2 GB, far more than the atoms around it
            // hold.
            damaged[i - 4] = 0x7F;
            break;
        }
    std::unique_ptr<CMovie> back;
    EXPECT_EQ(NewMovieFromFile(folder.Write("damaged.seq", damaged), 0, back), kMovieBadDataErr);
}

TEST(MovieFileTest, OpensAnFfmpegMovieWithSoundAndChapters)
{
    if (!HaveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    TempFolder folder;
    const std::string meta = folder / "chapters.txt";
    {
        // The inner block closes the stream, which flushes the text to disk before ffmpeg reads
        // it.
        std::ofstream m(meta);
        m << ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=Opening\n"
             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Chase\n";
    }
    const std::string path = folder / "clip.mp4";
    ASSERT_EQ(RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=44100:duration=2", "-i", meta, "-map", "0", "-map_metadata", "1",
                          "-map_chapters", "1", "-c:a", "aac", "-b:a", "96k", path}),
              0);
    std::unique_ptr<CMovie> movie;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, movie), 0);
    // Input 0 gives the one audio track. Input 1 holds chapters alone, which ffmpeg's MP4 writer
    // stores as a text track that the sound refers to.
    ASSERT_EQ(movie->CountTracks(), 2);
    CTrack* sound = movie->GetIndTrack(1);
    CTrack* chapters = sound->GetReference(kChapterTrackRefType, 1);
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(sound->Media()->Type(), kSoundMediaType);
    EXPECT_EQ(sound->Media()->TimeScale(), 44100);
    EXPECT_EQ(SampleDescriptionFormat(sound->Media()->SampleDescription(1)), MovieType("mp4a"));
    // AAC comes in frames of 1024 samples, about 0.023 seconds at this rate, so a length rounded
    // to whole frames stays within the tolerance.
    EXPECT_NEAR(double(movie->Duration()) / movie->TimeScale(), 2.0, 0.05);
    EXPECT_EQ(chapters->Media()->Type(), kTextMediaType);
    EXPECT_FALSE(chapters->IsEnabled());
    ASSERT_EQ(chapters->Media()->Runs().size(), 2u);
    EXPECT_EQ(*chapters->Media()->Runs()[1].data, TextSample("Chase"));
    // The second chapter starts at 1000 ms, counted here as 44100 units of track time. That must
    // fall exactly on the start of the second text sample.
    EXPECT_EQ(chapters->TrackTimeToMediaTime(44100), chapters->Media()->Runs()[1].mediaStart);

    // The sound decodes on demand: a 440 Hz tone at about a third of full scale.
    CMovieRenderer renderer(*movie, 44100);
    std::vector<float> out(2 * 4410);
    renderer.Render(44100, 4410, out.data());
    float peak = 0;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // The 4410 frames rendered from one second on span 44 periods of the tone, so a peak is surely
    // among them. The low limit just tells sound from silence.
    EXPECT_GT(peak, 0.05f);

    // Saved and read back, its streams are still decoded from the original file.
    const std::string saved = folder / "with clip.mov";
    ASSERT_EQ(WriteMovieFile(*movie, saved), 0);
    std::unique_ptr<CMovie> back;
    ASSERT_EQ(NewMovieFromFile(saved, kNewMovieActive, back), 0);
    ExpectSameMovie(*movie, *back);
    EXPECT_EQ(back->GetIndTrack(1)->Media()->Runs()[0].kind, CSampleRun::Kind::Decoded);
    CMovieRenderer again(*back, 44100);
    std::vector<float> out2(out.size());
    again.Render(44100, 4410, out2.data());
    // Exact equality is asked even of floats: both renderers start at the same frame and decode
    // the same clip, so a difference means the saved movie led them elsewhere.
    EXPECT_EQ(out, out2);
}

TEST(MovieFileTest, FlattenedMovieKeepsItsSoundWhenTheSourceGoes)
{
    TempFolder folder;
    const std::string sound = folder.Write("cue.ovs", Wave(44100, 2, Pcm16(60000, Sine)));
    auto movie = BuildMovie(sound);
    // Rendered before the source is removed, because this movie goes on reading its sound from
    // that file.
    const std::vector<int16_t> before = RenderAll(*movie);
    const std::string path = folder / "Preview.mov";
    ASSERT_EQ(FlattenMovieFile(*movie, path), 0);
    std::filesystem::remove(sound);
    std::unique_ptr<CMovie> back;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, back), 0);
    // The data reference now names the flattened file itself, where it named the sound file in a
    // movie saved with WriteMovieFile.
    EXPECT_EQ(back->GetIndTrack(1)->Media()->DataRef(1).FilePath(), path);
    EXPECT_EQ(RenderAll(*back), before);
}

TEST(MovieFileTest, SavingOverTheFileThatHoldsTheSoundKeepsItWhereOpenMoviesReadIt)
{
    TempFolder folder;
    const std::string path = folder / "Take.ovs";
    {
        // A file that holds its own sound, after a chapter text.
        const std::string sound = folder.Write("take.wav", Wave(44100, 2, Pcm16(60000, Sine)));
        std::unique_ptr<CMovie> wave;
        ASSERT_EQ(NewMovieFromFile(sound, kNewMovieActive, wave), 0);
        CMovie made(44100);
        CTrack* text = made.NewTrack(0, 0, 0);
        CMedia* textMedia = text->NewMedia(kTextMediaType, 44100, CDataRef::InMemory());
        int64_t at = 0;
        // The text track is made before the sound track, so it is track 1 when the file is opened
        // again, and the DisposeTrack call below relies on that order.
        textMedia->AddSample(TextSample("Intro"), 10000, textMedia->AddSampleDescription(MakeTextDescription()), 1, 0, &at);
        text->InsertMedia(0, at, 10000);
        CTrack* track = made.NewTrack(0, 0, 256);
        track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
        ASSERT_EQ(wave->GetIndTrack(1)->InsertSegmentInto(*track, 0, 60000, 0), 0);
        ASSERT_EQ(FlattenMovieFile(made, path), 0);
        // From here on the sound exists only inside Take.ovs, so a save that lost it could not
        // fall back on the first file.
        std::filesystem::remove(sound);
    }
    // Opened, with only its sound kept (as a source keeps it), and saved over its own file: the
    // open movie goes on reading the same sound, and so does the file read anew. A second save
    // does not grow the file.
    std::unique_ptr<CMovie> open;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, open), 0);
    ASSERT_EQ(open->CountTracks(), 2);
    open->DisposeTrack(open->GetIndTrack(1));
    const std::vector<int16_t> before = RenderAll(*open);
    ASSERT_EQ(before.size(), 120000u);
    // New user data makes the movie's description differ from the one on disk, so the save cannot
    // pass by leaving the file as it was.
    open->UserData().Add(MovieType("seqL"), CBytes(40, 9));
    ASSERT_EQ(WriteMovieFile(*open, path), 0);
    // The open movie still holds the offsets it read from the old file, so it plays the same only
    // if the sound can still be read there.
    EXPECT_EQ(RenderAll(*open), before);
    std::unique_ptr<CMovie> back;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, back), 0);
    EXPECT_EQ(RenderAll(*back), before);
    const auto size = std::filesystem::file_size(path);
    ASSERT_EQ(WriteMovieFile(*open, path), 0);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(RenderAll(*open), before);
}

TEST(MovieFileTest, SoundEarlyInTheReplacedFileKeepsItsPlaceForEveryOpenMovieAndOtherPlayers)
{
    // Files whose sound starts where a new file's 'ftyp' would go, open whole; saved over each, a
    // movie of its first third only. The new file starts with its 'mdat', and the whole old sound
    // keeps its offsets.
    const Bytes pcm = Pcm16(60000, Sine);
    Bytes mdatFirst = {0, 0, 0, 0, 'm', 'd', 'a', 't'};
    // The size counts its own 8-byte header: 240000 bytes of sound give 240008, or 0x0003A988,
    // stored as 00 03 A9 88. The top byte stays 0 as long as the total is below 16 MB.
    mdatFirst[1] = uint8_t((8 + pcm.size()) >> 16), mdatFirst[2] = uint8_t((8 + pcm.size()) >> 8), mdatFirst[3] = uint8_t(8 + pcm.size());
    mdatFirst.insert(mdatFirst.end(), pcm.begin(), pcm.end());
    mdatFirst.insert(mdatFirst.end(), {0, 0, 0, 8, 'm', 'o', 'o', 'v'});
    struct Case
    {
        const char* name;
        Bytes bytes;
        int64_t soundAt;  // where the sound lies; 0: the RIFF reader finds it
        std::string head;
    };
    // The expected head depends on the room before the sound. With 20 bytes, a 16-byte 'mdat'
    // header fits, whose size field of 1 says that a 64-bit size follows the type. With 8 bytes
    // just the short header fits, and its size still covers all the old sound. The explicit length
    // 8 keeps the string from ending at its first zero byte.
    const Case cases[] = {
        {"RIFF, 'data' before 'fmt ' (sound at byte 20)", Riff({{"data", pcm}, {"fmt ", FormatBody(1, 2, 44100, 16)}}), 0,
         std::string("\0\0\0\1mdat", 8)},
        {"movie layout, 'mdat' first (sound at byte 8)", mdatFirst, 8, std::string(mdatFirst.data(), mdatFirst.data() + 4) + "mdat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.Write("Take.ovs", c.bytes);
        std::unique_ptr<CMovie> open;
        if (c.soundAt == 0) {
            ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, open), 0);
        } else {
            // This file's 'moov' is empty and describes no track, so the movie is put together by
            // hand around the sound at byte 8.
            open = std::make_unique<CMovie>(44100);
            CMedia* media = open->NewTrack(0, 0, 256)->NewMedia(kSoundMediaType, 44100, CDataRef::ForFile(path));
            const int desc = media->AddSampleDescription(MakeSoundDescription(2, 16, 44100));
            // References of 11264 bytes hold 2816 frames of 4 bytes each. The 240000 bytes make 21
            // full references and a last one of 3456 bytes, or 864 frames.
            ASSERT_EQ(media->AddSoundReferences(CSoundReferences{c.soundAt, int64_t(pcm.size()), 11264, 4}, desc, nullptr), 0);
            ASSERT_EQ(open->GetIndTrack(1)->InsertMedia(0, 0, media->Duration()), 0);
        }
        const std::vector<int16_t> before = RenderAll(*open);
        ASSERT_EQ(before.size(), 120000u);
        CMovie third(44100);
        CTrack* track = third.NewTrack(0, 0, 256);
        track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
        ASSERT_EQ(open->GetIndTrack(1)->InsertSegmentInto(*track, 0, 20000, 0), 0);
        // The saved movie uses just frames 0 to 20000. Passing the open movie tells the writer
        // that the rest of the old sound is still being read and must keep its place too.
        ASSERT_EQ(WriteMovieFile(third, path, {open.get()}), 0);

        EXPECT_EQ(TempFolder::Read(path).substr(0, 8), c.head);
        EXPECT_EQ(RenderAll(*open), before);
        std::unique_ptr<CMovie> back;
        ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, back), 0);
        const std::vector<int16_t> firstThird(before.begin(), before.begin() + 40000);
        EXPECT_EQ(RenderAll(*back), firstThird);
        if (HaveProgram("ffmpeg")) {
            std::string decoded;
            EXPECT_EQ(RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-"}, &decoded), 0);
            // Compared with == inside EXPECT_TRUE, so that a failure does not print 80000 bytes of
            // sound. Viewing the 16-bit values as bytes matches s16le on a little-endian machine.
            EXPECT_TRUE(decoded == std::string(reinterpret_cast<const char*>(firstThird.data()), firstThird.size() * 2))
                << "another player reads " << decoded.size() << " bytes";
        }
        // Saved again over itself (now a movie file): the same.
        ASSERT_EQ(WriteMovieFile(*back, path, {open.get()}), 0);
        EXPECT_EQ(RenderAll(*open), before);
    }
}

TEST(MovieFileTest, SavingOverAFileThatAnOpenMovieDecodesWritesNothing)
{
    // mu-law sound, which FFmpeg decodes: a movie file at its path would be decoded instead.
    TempFolder folder;
    const std::string path = folder.Write("Take.wav", Riff({{"fmt ", FormatBody(7, 1, 8000, 8)}, {"data", Bytes(8000, 0x35)}}));
    const std::string original = TempFolder::Read(path);
    std::unique_ptr<CMovie> open;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, open), 0);
    // With no tracks of its own, this movie can be refused only because of the open movie passed
    // along with it.
    const CMovie empty(44100);
    EXPECT_EQ(WriteMovieFile(*open, path), kErrMovieSoundInTarget);
    EXPECT_EQ(FlattenMovieFile(*open, path), kErrMovieSoundInTarget);
    EXPECT_EQ(WriteMovieFile(empty, path, {open.get()}), kErrMovieSoundInTarget);
    EXPECT_TRUE(TempFolder::Read(path) == original);
    // The source is alone in the folder, so the refused saves left no temporary file either.
    EXPECT_EQ(folder.Listing(), "Take.wav");
}
