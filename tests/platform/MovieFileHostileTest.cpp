// Movie files made to hurt the reader: counts and sizes far beyond what the file holds, sums that
// overflow, a channel count no sound has, a data reference naming a pipe. Each small file built
// here is refused with a clear error, or opens as what it really holds, without a long walk.
#include "fakes/MovieTestSupport.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CRiffSound.h"
#include "platform/movie/CSampleDescription.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/internal/CAliasDataRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <sys/stat.h>

using namespace movietest;

namespace {

void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v >> 8)); b.push_back(uint8_t(v)); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v >> 16); Put16(b, v & 0xFFFF); }
void Put64(Bytes& b, uint64_t v) { Put32(b, uint32_t(v >> 32)); Put32(b, uint32_t(v)); }
void Zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

Bytes AtomOf(const char* type, const Bytes& payload)
{
    Bytes b;
    Put32(b, uint32_t(8 + payload.size()));
    b.insert(b.end(), type, type + 4);
    Append(b, payload);
    return b;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts)
        Append(b, p);
    return b;
}

// One track of a movie file, described table by table.
struct TrackSpec
{
    const char* mediaType = "soun";
    CBytes description = MakeSoundDescription(2, 16, 44100);
    std::vector<std::pair<uint32_t, uint32_t>> times = {{1000, 1}};  // (count, delta)
    std::vector<std::array<uint32_t, 3>> rules = {{1, 1000, 1}};     // (first chunk, samples, description)
    uint32_t constantSize = 1;
    std::vector<uint64_t> offsets = {0};
    bool wideOffsets = false;
    Bytes dataRef = AtomOf("alis", {0, 0, 0, 1});                   // this file
    Bytes editList;                                                   // an 'elst' payload, none when empty
};

Bytes Table(const char* type, uint32_t count, const Bytes& entries)
{
    Bytes b;
    Put32(b, 0);
    Put32(b, count);
    Append(b, entries);
    return AtomOf(type, b);
}

Bytes MovieFile(const TrackSpec& t)
{
    Bytes mvhd;
    Zeros(mvhd, 12);
    Put32(mvhd, 44100);
    Zeros(mvhd, 8);
    Put16(mvhd, 0x100);
    Zeros(mvhd, 10 + 36 + 24 + 4);
    Bytes tkhd;
    Put32(tkhd, 1);  // enabled
    Zeros(tkhd, 8);
    Put32(tkhd, 1);  // track id
    Zeros(tkhd, 20);
    Put16(tkhd, 0x100);
    Zeros(tkhd, 2 + 36 + 8);
    Bytes mdhd;
    Zeros(mdhd, 12);
    Put32(mdhd, 44100);
    Zeros(mdhd, 8);
    Bytes hdlr;
    Zeros(hdlr, 4);
    hdlr.insert(hdlr.end(), {'m', 'h', 'l', 'r'});
    hdlr.insert(hdlr.end(), t.mediaType, t.mediaType + 4);
    Zeros(hdlr, 13);

    Bytes times, rules, offsets;
    for (const auto& [count, delta] : t.times) {
        Put32(times, count);
        Put32(times, delta);
    }
    for (const auto& r : t.rules)
        for (uint32_t v : r)
            Put32(rules, v);
    for (uint64_t o : t.offsets)
        t.wideOffsets ? Put64(offsets, o) : Put32(offsets, uint32_t(o));
    Bytes sizes;
    Put32(sizes, 0);
    Put32(sizes, t.constantSize);
    Put32(sizes, 1000);
    Bytes dref;
    Put32(dref, 0);
    Put32(dref, 1);
    Append(dref, t.dataRef);

    const Bytes stbl = AtomOf("stbl", Concat({Table("stsd", 1, t.description), Table("stts", uint32_t(t.times.size()), times),
                                              Table("stsc", uint32_t(t.rules.size()), rules), AtomOf("stsz", sizes),
                                              Table(t.wideOffsets ? "co64" : "stco", uint32_t(t.offsets.size()), offsets)}));
    const Bytes minf = AtomOf("minf", Concat({AtomOf("dinf", AtomOf("dref", dref)), stbl}));
    const Bytes mdia = AtomOf("mdia", Concat({AtomOf("mdhd", mdhd), AtomOf("hdlr", hdlr), minf}));
    const Bytes edts = t.editList.empty() ? Bytes() : AtomOf("edts", AtomOf("elst", t.editList));
    const Bytes trak = AtomOf("trak", Concat({AtomOf("tkhd", tkhd), edts, mdia}));
    Bytes ftyp = {'q', 't', ' ', ' ', 0x20, 0x05, 0x03, 0x00, 'q', 't', ' ', ' '};
    return Concat({AtomOf("ftyp", ftyp), AtomOf("mdat", Bytes(4000, 0)), AtomOf("moov", Concat({AtomOf("mvhd", mvhd), trak}))});
}

CBytes WithChannels(CBytes description, size_t at, uint32_t channels, bool wide)
{
    if (wide) {
        description[at] = uint8_t(channels >> 24);
        description[at + 1] = uint8_t(channels >> 16);
        at += 2;
    }
    description[at] = uint8_t(channels >> 8);
    description[at + 1] = uint8_t(channels);
    return description;
}

Bytes EditList(int version, std::initializer_list<std::pair<uint64_t, int64_t>> edits)
{
    Bytes b;
    Put32(b, uint32_t(version) << 24);
    Put32(b, uint32_t(edits.size()));
    for (const auto& [duration, mediaTime] : edits) {
        if (version == 1) {
            Put64(b, duration);
            Put64(b, uint64_t(mediaTime));
        } else {
            Put32(b, uint32_t(duration));
            Put32(b, uint32_t(mediaTime));
        }
        Put32(b, 0x10000);
    }
    return b;
}

}  // namespace

TEST(MovieFileHostileTest, CountsAndSizesAreBoundedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* name;
        TrackSpec track;
        int expected;
    };
    std::vector<Case> cases;
    {
        TrackSpec t;  // a well-formed file: the other cases are this one with one thing changed
        cases.push_back({"plain", t, kMovieNoErr});
    }
    {
        TrackSpec t;  // version 2 sound with a channel count that overflows any frame size
        t.description = WithChannels(MakeSoundDescription(2, 32, 96000), 48, 0x40000001, true);
        cases.push_back({"channels v2", t, kErrMovieNotAMovie});
    }
    {
        TrackSpec t;  // version 0: 65535 channels of 16 bits
        t.description = WithChannels(MakeSoundDescriptionOfFormat(MovieType("twos"), 2, 16, 44100), 24, 0xFFFF, false);
        cases.push_back({"channels v0", t, kErrMovieNotAMovie});
    }
    {
        TrackSpec t;  // text samples: four billion of them, each of no size
        t.mediaType = "text";
        t.description = MakeTextDescription();
        t.times = {{0xFFFFFFFF, 1}};
        t.rules = {{1, 0xFFFFFFFF, 1}};
        t.constantSize = 0;
        cases.push_back({"stored samples without sizes", t, kMovieBadDataErr});
        t.constantSize = 1;
        cases.push_back({"more stored samples than the file holds", t, kMovieBadDataErr});
        // 70 chunks that all point at the same 4000 bytes: more samples than a file may keep in memory.
        t.times = {{70 * 4000, 1}};
        t.rules = {{1, 4000, 1}};
        t.offsets.assign(70, 40);
        cases.push_back({"stored samples read again and again", t, kErrMovieNotAMovie});
    }
    {
        TrackSpec t;  // 50 chunks of four billion frames each: longer than any media this reader takes
        t.times = {{0xFFFFFFFF, 1}, {0xFFFFFFFF, 1}, {0xFFFFFFFF, 1}};
        t.rules = {{1, 0xFFFFFFFF, 1}};
        t.offsets.assign(50, 0);
        cases.push_back({"too long a media", t, kMovieBadDataErr});
    }
    {
        TrackSpec t;  // a chunk offset that does not fit a signed 64-bit offset
        t.offsets = {0x8000000000000000ull};
        t.wideOffsets = true;
        cases.push_back({"offset beyond 63 bits", t, kMovieBadDataErr});
    }
    {
        TrackSpec t;  // edit durations whose sum overflows
        t.editList = EditList(1, {{uint64_t(1) << 62, 0}, {uint64_t(1) << 62, 0}});
        cases.push_back({"edit sum", t, kMovieBadDataErr});
        t.editList = EditList(0, {{1000, 5000}});
        cases.push_back({"edit after the media", t, kMovieBadDataErr});
        t.editList = EditList(0, {{1000, 0}, {1000, -1}});
        cases.push_back({"edits and an empty edit", t, kMovieNoErr});
    }
    {
        TrackSpec t;  // a sample-to-chunk rule that names no description
        t.rules = {{1, 1000, 2}};
        cases.push_back({"rule without description", t, kMovieBadDataErr});
    }

    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = MovieFile(c.track);
        const std::string path = folder.Write("hostile.mov", bytes);
        std::unique_ptr<CMovie> movie;
        EXPECT_EQ(ReadMovieFile(path, 0, movie), c.expected);
        EXPECT_LT(bytes.size(), 5000u);
    }
}

TEST(MovieFileHostileTest, SampleTablesAreWalkedByRuns)
{
    // One chunk of four billion frames: read as one reference, its length what the tables say.
    TrackSpec t;
    t.times = {{0xFFFFFFFF, 1}};
    t.rules = {{1, 0xFFFFFFFF, 1}};
    TempFolder folder;
    const std::string path = folder.Write("long.mov", MovieFile(t));
    std::unique_ptr<CMovie> movie;
    ASSERT_EQ(ReadMovieFile(path, 0, movie), kMovieNoErr);
    const CMedia* media = movie->GetIndTrack(1)->Media();
    EXPECT_EQ(media->Duration(), 0xFFFFFFFFll);
    ASSERT_EQ(media->Runs().size(), 1u);
    // Past the file's end the sound reads as silence.
    CMovieRenderer renderer(*movie, 44100);
    std::vector<float> out(2 * 4096, 1.0f);
    renderer.Render(0xFFFFF000ll, 4096, out.data());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), int64_t(out.size()));

    // Text samples of a listed size each: one run per sample, the table followed entry by entry.
    TrackSpec text;
    text.mediaType = "text";
    text.description = MakeTextDescription();
    text.times = {{2, 100}, {1, 300}};
    text.rules = {{1, 3, 1}};
    text.constantSize = 4;
    text.offsets = {40};
    movie.reset();
    ASSERT_EQ(ReadMovieFile(folder.Write("text.mov", MovieFile(text)), 0, movie), kMovieNoErr);
    const CMedia* textMedia = movie->GetIndTrack(1)->Media();
    ASSERT_EQ(textMedia->Runs().size(), 3u);
    EXPECT_EQ(textMedia->Runs()[2].duration, 300);
    EXPECT_EQ(textMedia->Duration(), 500);
}

TEST(MovieFileHostileTest, ADataReferenceToAPipeDoesNotStallTheReader)
{
    TempFolder folder;
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TrackSpec t;
    t.mediaType = "text";
    t.description = MakeTextDescription();
    t.times = {{1, 100}};
    t.rules = {{1, 1, 1}};
    t.constantSize = 4;
    Bytes ref = {0, 0, 0, 0};
    ref.insert(ref.end(), pipe.begin(), pipe.end());
    t.dataRef = AtomOf("alis", ref);
    std::unique_ptr<CMovie> movie;
    EXPECT_EQ(ReadMovieFile(folder.Write("pipe.mov", MovieFile(t)), 0, movie), kMovieBadDataErr);
}

// A data reference naming a file that is no media file (a user's private file) never carries that
// file's bytes into a movie: a text track's samples from it are refused when the movie is read, a
// sound track's frames when it is flattened. Sample data of a real movie file is read and copied.
TEST(MovieFileHostileTest, ReferencedFilesGiveOnlyTheirSampleData)
{
    TempFolder folder;
    const std::string secret = folder.Write("passwd", "root:x:0:0:root:/root:/bin/bash\nuser:secret-password-hash\n");
    const auto referring = [](const std::string& path) {
        Bytes ref = {0, 0, 0, 0};
        ref.insert(ref.end(), path.begin(), path.end());
        return AtomOf("alis", ref);
    };
    TrackSpec text;
    text.mediaType = "text";
    text.description = MakeTextDescription();
    text.times = {{2, 100}};
    text.rules = {{1, 2, 1}};
    text.constantSize = 16;
    text.offsets = {0};
    text.dataRef = referring(secret);
    // Each read into a movie of its own.
    std::unique_ptr<CMovie> movie;
    const auto read = [&](const char* name, const TrackSpec& spec) {
        movie.reset();
        return ReadMovieFile(folder.Write(name, MovieFile(spec)), 0, movie);
    };
    EXPECT_EQ(read("text.mov", text), kMovieBadDataErr);

    TrackSpec sound;
    sound.times = {{8, 1}};
    sound.rules = {{1, 8, 1}};
    sound.dataRef = referring(secret);
    EXPECT_EQ(read("sound.mov", sound), kMovieBadDataErr);
    // Not resolving its references (a project read for its items), the reader does not look at
    // the file; flattening such a movie still copies nothing but sample data.
    movie.reset();
    ASSERT_EQ(ReadMovieFile(folder.Write("sound.mov", MovieFile(sound)), kNewMovieDontResolveDataRefs, movie), kMovieNoErr);
    EXPECT_EQ(FlattenMovieFile(*movie, folder / "flat.mov"), kMovieBadDataErr);
    EXPECT_FALSE(std::filesystem::exists(folder / "flat.mov"));

    // The same tracks referring to another movie file's 'mdat' (payload from byte 28 to 4028).
    const std::string other = folder.Write("other.mov", MovieFile(TrackSpec{}));
    text.dataRef = referring(other);
    text.offsets = {40};
    ASSERT_EQ(read("text.mov", text), kMovieNoErr);
    text.offsets = {4020};  // runs past the 'mdat'
    EXPECT_EQ(read("text.mov", text), kMovieBadDataErr);
    sound.dataRef = referring(other);
    sound.offsets = {100};
    ASSERT_EQ(read("sound.mov", sound), kMovieNoErr);
    EXPECT_EQ(FlattenMovieFile(*movie, folder / "flat.mov"), kMovieNoErr);
    sound.offsets = {4000};
    EXPECT_EQ(read("sound.mov", sound), kMovieBadDataErr);
    const std::string flat = TempFolder::Read(folder / "flat.mov");
    EXPECT_EQ(flat.find("secret"), std::string::npos);
}

// However a data reference is followed - by the path it names, or by its levels from the movie
// after the movie and its files moved together - it gives only a media file's own sample data. A
// hostile movie whose record names a path that is nowhere, with levels "3 up, 2 down" from
// ~/Downloads/evil to ~/.ssh/id_rsa, opens neither here nor through FFmpeg.
TEST(MovieFileHostileTest, DataReferencesReachOnlySampleDataHoweverTheyAreFollowed)
{
    TempFolder home;
    const std::string key = "-----BEGIN OPENSSH PRIVATE KEY-----\n" + std::string(4000, 'k') + "\n-----END OPENSSH PRIVATE KEY-----\n";
    const std::string secret = home.Write(".ssh/id_rsa", key);
    const Bytes pcm = Pcm16(2000, [](int64_t f, int c) { return int16_t(f * 7 + c * 1000); });
    const std::string wave = home.Write("Music/Real.wav", Wave(44100, 2, pcm));  // samples from byte 44
    const std::string movie = home / "Downloads/evil/evil.mov";
    const std::string once = "/gone/user/Downloads/evil/evil.mov";  // where the record was made
    struct Case
    {
        const char* name;
        std::string target, madeFrom;
        uint64_t offset;  // of the 1000 stereo frames the track plays
        bool opens;
    };
    const Case cases[] = {
        {"3 up, 2 down to a private file", "/gone/user/.ssh/id_rsa", once, 0, false},
        {"a private file by its own path", secret, movie, 0, false},
        {"3 up, 2 down to a sound file's header", "/gone/user/Music/Real.wav", once, 0, false},
        {"3 up, 2 down to a sound file's sample data", "/gone/user/Music/Real.wav", once, 44, true},
        {"a sound file's sample data by its own path", wave, movie, 44 + 4000, true},
        {"past the end of a sound file's sample data", wave, movie, 44 + 4004, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes ref = {0, 0, 0, 0};
        Append(ref, MakeAliasRecord(c.target, c.madeFrom));
        TrackSpec t;
        t.dataRef = AtomOf("alis", ref);
        t.offsets = {c.offset};
        home.Write("Downloads/evil/evil.mov", MovieFile(t));
        std::unique_ptr<CMovie> read;
        const int err = ReadMovieFile(movie, 0, read);
        std::unique_ptr<CMovie> opened;
        EXPECT_EQ(NewMovieFromFile(movie, kNewMovieActive, opened) == kMovieNoErr, c.opens);
        if (!c.opens) {
            EXPECT_EQ(err, kMovieBadDataErr);
            continue;
        }
        ASSERT_EQ(err, kMovieNoErr);
        EXPECT_EQ(read->GetIndTrack(1)->Media()->DataRef(1).FilePath(), wave);
        std::vector<int16_t> frames(2000);
        CMovieRenderer(*read, 44100).Render16(0, 1000, frames.data());
        EXPECT_EQ(std::memcmp(frames.data(), pcm.data() + (c.offset - 44), 4000), 0);
    }
}

TEST(MovieFileHostileTest, RiffSoundWithMoreChannelsThanAnySoundIsRefused)
{
    TempFolder folder;
    for (const int channels : {kMaxSoundChannels, kMaxSoundChannels + 1, 65535}) {
        SCOPED_TRACE(channels);
        Bytes format = FormatBody(1, channels, 44100, 32);
        const std::string path = folder.Write("many.wav", Riff({{"fmt ", format}, {"data", Bytes(size_t(channels) * 8, 1)}}));
        std::unique_ptr<CMovie> movie = std::make_unique<CMovie>();
        const int err = ImportRiffSoundInPlace(CDataRef::ForFile(path), *movie, 0, nullptr, nullptr);
        EXPECT_EQ(err, channels <= kMaxSoundChannels ? kMovieNoErr : kErrMovieSoundFormat);
        EXPECT_EQ(movie->CountTracks(), channels <= kMaxSoundChannels ? 1 : 0);
    }
}
