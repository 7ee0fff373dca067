// A saved movie's sound tracks name their source files as alias records that other readers follow:
// the ffmpeg tool, allowed to follow references, decodes each track from its source sample for
// sample; not allowed, it reads no sound from the movie file itself. Our reader finds the sources
// by path, and by the record's levels when the movie and its sources moved together.
#include "fakes/MovieTestSupport.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace movietest;

namespace {

int16_t Tone(int64_t frame, int channel)
{
    return int16_t(std::lround(std::sin(double(frame) * (0.031 + 0.017 * channel)) * 12000));
}

struct Source
{
    std::string file;  // below the test folder
    int channels;
    int64_t from, frames, at;  // the part of the source placed in the movie, and where
};

const Source kSources[] = {
    {"Project/Beside.wav", 2, 0, 30000, 0},                 // beside the movie
    {"Project/Sounds/Below.wav", 1, 1000, 20000, 5000},     // in a folder below it
    {"Library/Cues/Elsewhere.wav", 2, 4410, 44100, 12345},  // up and down again
};

// The movie as a project lays its sound: one track per source (whose media starts out in memory,
// as the program's tracks do), a part of the source placed at a time.
std::unique_ptr<CMovie> BuildMovie(const TempFolder& folder)
{
    auto movie = std::make_unique<CMovie>(44100);
    for (const Source& s : kSources) {
        std::unique_ptr<CMovie> source;
        EXPECT_EQ(NewMovieFromFile(folder / s.file, kNewMovieActive, source), 0);
        if (!source)
            continue;
        CTrack* track = movie->NewTrack(0, 0, 256);
        track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
        EXPECT_EQ(source->GetIndTrack(1)->InsertSegmentInto(*track, s.from, s.frames, s.at), 0);
    }
    return movie;
}

std::string Decoded(const std::vector<std::string>& options, const std::string& movie, int stream)
{
    std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"-i", movie, "-map", "0:a:" + std::to_string(stream), "-f", "s16le", "-"});
    std::string raw;
    EXPECT_EQ(RunProgram(command, &raw), 0);
    return raw;
}

class MovieDataRefTest : public ::testing::Test
{
protected:
    MovieDataRefTest()
    {
        for (const Source& s : kSources)
            folder.Write(s.file, Wave(44100, s.channels, Pcm16(60000, Tone, s.channels)));
    }
    /** The frames of a source that a track plays, as 16-bit little-endian bytes. */
    static std::string SourceBytes(const Source& s)
    {
        const Bytes pcm = Pcm16(s.from + s.frames, Tone, s.channels);
        const size_t frameBytes = size_t(s.channels) * 2;
        return std::string(pcm.begin() + int64_t(size_t(s.from) * frameBytes), pcm.end());
    }
    TempFolder folder;
};

TEST_F(MovieDataRefTest, FfmpegDecodesEachTrackFromItsSource)
{
    if (!HaveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string path = folder / "Project/Soundtrack.SEQ";
    ASSERT_EQ(WriteMovieFile(*BuildMovie(folder), path), 0);
    int exact = 0;
    for (int i = 0; i < int(std::size(kSources)); ++i) {
        SCOPED_TRACE(kSources[i].file);
        const std::string theirs = Decoded({"-enable_drefs", "1"}, path, i);
        const std::string ours = SourceBytes(kSources[i]);
        EXPECT_EQ(theirs.size(), ours.size());
        EXPECT_TRUE(theirs == ours);
        exact += theirs == ours;
        // Not allowed to follow references, ffmpeg reads nothing for the track: no bytes of the
        // movie file are taken for sound.
        EXPECT_EQ(Decoded({}, path, i).size(), 0u);
    }
    std::printf("data references: %d of %zu tracks decoded sample-exact from their sources\n", exact, std::size(kSources));
}

TEST_F(MovieDataRefTest, OurReaderFindsTheSourcesByPathAndAfterAMoveTogether)
{
    const std::string path = folder / "Project/Soundtrack.SEQ";
    auto movie = BuildMovie(folder);
    ASSERT_EQ(WriteMovieFile(*movie, path), 0);
    CMovieRenderer before(*movie, 44100);
    std::vector<float> expected(size_t(movie->Duration()) * 2);
    before.Render(0, int32_t(movie->Duration()), expected.data());

    // The project and the library move together into another folder; the old places are gone.
    TempFolder elsewhere;
    std::filesystem::rename(folder / "Project", elsewhere / "Project");
    std::filesystem::rename(folder / "Library", elsewhere / "Library");
    for (const std::string& moved : {path, elsewhere / "Project/Soundtrack.SEQ"}) {
        SCOPED_TRACE(moved);
        std::unique_ptr<CMovie> back;
        if (moved == path) {
            EXPECT_NE(NewMovieFromFile(moved, kNewMovieActive, back), 0);
            continue;
        }
        ASSERT_EQ(NewMovieFromFile(moved, kNewMovieActive, back), 0);
        ASSERT_EQ(back->CountTracks(), int(std::size(kSources)));
        for (int i = 0; i < int(std::size(kSources)); ++i)
            EXPECT_EQ(back->GetIndTrack(i + 1)->Media()->DataRef(1).FilePath(), elsewhere / kSources[i].file);
        CMovieRenderer after(*back, 44100);
        std::vector<float> samples(expected.size());
        after.Render(0, int32_t(back->Duration()), samples.data());
        EXPECT_TRUE(samples == expected);
    }
}

// A track that draws on two files is written in parts, each a stretch of the time line that one
// file fills without a break: the ffmpeg tool decodes each from its file, and our reader plays the
// movie as it played before.
TEST_F(MovieDataRefTest, ATrackOfTwoFilesIsSavedAsATrackPerFile)
{
    const Source& a = kSources[0];
    const Source& b = kSources[2];
    auto movie = std::make_unique<CMovie>(44100);
    CTrack* track = movie->NewTrack(0, 0, 200);
    track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
    int64_t at = 0;
    for (const Source* s : {&a, &b}) {
        std::unique_ptr<CMovie> source;
        ASSERT_EQ(NewMovieFromFile(folder / s->file, kNewMovieActive, source), 0);
        ASSERT_EQ(source->GetIndTrack(1)->InsertSegmentInto(*track, s->from, s->frames, at), 0);
        at += s->frames;
    }
    // The media holds the first file's frames, then the second's: a stretch of the first again,
    // and one that crosses from the first file into the second.
    ASSERT_EQ(track->Media()->Runs().back().End(), a.frames + b.frames);
    std::vector<CEdit> edits = track->Edits();
    edits.push_back(CEdit{10000, 0});
    edits.push_back(CEdit{1000, a.frames - 500});
    track->SetEdits(edits);
    const std::string path = folder / "Project/Two.SEQ";
    ASSERT_EQ(WriteMovieFile(*movie, path), 0);

    std::unique_ptr<CMovie> back;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, back), 0);
    // The first file, the second, the first again and the crossing into the second.
    ASSERT_EQ(back->CountTracks(), 4);
    EXPECT_EQ(back->GetIndTrack(1)->ID(), track->ID());
    EXPECT_EQ(back->Duration(), movie->Duration());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(back->GetIndTrack(i)->Volume(), 200);
        EXPECT_EQ(back->GetIndTrack(i)->Media()->CountDataRefs(), 1);
    }
    CMovieRenderer before(*movie, 44100), after(*back, 44100);
    std::vector<float> x(size_t(movie->Duration()) * 2), y(x.size());
    before.Render(0, int32_t(movie->Duration()), x.data());
    after.Render(0, int32_t(movie->Duration()), y.data());
    EXPECT_TRUE(x == y);

    if (!HaveProgram("ffmpeg"))
        return;
    const std::string sa = SourceBytes(a), sb = SourceBytes(b);
    const std::string parts[] = {sa, sb, sa.substr(0, 10000 * 4) + sa.substr(sa.size() - 500 * 4), sb.substr(0, 500 * 4)};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Decoded({"-enable_drefs", "1"}, path, i) == parts[i]) << i;
}

// Alias records come from files: damaged sizes and items are read without reading past the entry,
// and a record that cannot be read leaves the entry to be taken as an older bare path.
TEST_F(MovieDataRefTest, DamagedAliasRecordsAreReadSafely)
{
    const std::string path = folder / "Project/Soundtrack.SEQ";
    ASSERT_EQ(WriteMovieFile(*BuildMovie(folder), path), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first entry naming a file: 'alis', version and flags 0, then a record of version 2.
    size_t alias = bytes.find("alis");
    while (alias != std::string::npos && bytes.compare(alias + 4, 12, std::string("\0\0\0\0\0\0\0\0", 8) + bytes.substr(alias + 12, 2) + std::string("\0\2", 2)) != 0)
        alias = bytes.find("alis", alias + 4);
    ASSERT_NE(alias, std::string::npos);
    const size_t record = alias + 8;
    ASSERT_GT((uint8_t(bytes[record + 4]) << 8) | uint8_t(bytes[record + 5]), 150);
    struct Damage
    {
        const char* name;
        size_t at;  // from the record's start
        std::vector<uint8_t> value;
    };
    const Damage damages[] = {
        {"record size past the entry", 4, {0xFF, 0xFF}},
        {"record size below the fixed part", 4, {0, 20}},
        {"another version", 6, {0, 3}},
        {"first item longer than the record", 152, {0xFF, 0xF0}},
        {"no end mark", 150, {0x7F, 0x7F}},
        {"levels past the path", 130, {0x7F, 0xFF, 0x7F, 0xFF}},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::string changed = bytes;
        for (size_t i = 0; i < d.value.size(); ++i)
            changed[record + d.at + i] = char(d.value[i]);
        const std::string damaged = folder.Write("Project/Damaged.SEQ", changed);
        std::unique_ptr<CMovie> movie;
        const int err = NewMovieFromFile(damaged, kNewMovieActive, movie);
        if (err == 0) {
            EXPECT_EQ(movie->CountTracks(), int(std::size(kSources)));
        }
    }
}

}  // namespace
