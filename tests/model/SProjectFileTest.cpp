// Project files: a document saved and reopened in a fresh sequence manager keeps every stored
// field and sounds the same; the stored items and their edge cases; sources that moved, vanished
// or fail to open; damaged files.
#include "SequenceManagerFixtures.h"

#include "foundation/SAtomBase.h"
#include "foundation/SFourCharCode.h"
#include "fakes/FakeVolumeTable.h"
#include "fakes/ScriptedFileDialogs.h"
#include "model/SAliasRecord.h"
#include "model/SSeqElementBlock.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceDocument.h"
#include "media/SSoundPackage.h"
#include "platform/movie/CMovieErrors.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CSampleDescription.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CSampleDescription.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

/** Everything a project stores, as the test compares it. */
struct StoredState
{
    struct Element
    {
        uint32_t type;
        int32_t first, last, duration;
        std::string name, source;
        bool operator==(const Element&) const = default;
    };
    std::vector<Element> elements;
    std::vector<std::pair<int32_t, std::string>> markers;
    std::vector<std::pair<int32_t, int32_t>> volumePoints;
    int32_t movieVolume = 0, soundtrackVolume = 0;
    std::string sequenceName, reference;
    std::vector<int16_t> sound;
    bool operator==(const StoredState&) const = default;
};

StoredState Capture(SSequenceDocument& doc)
{
    StoredState state;
    SSequence* sequence = doc.GetSequence();
    for (int32_t i = 1; i <= sequence->CountElements(); ++i) {
        const SElementBasic* e = sequence->GetElement(i);
        state.elements.push_back({e->GetTypeCode(), e->first, e->last, e->GetDuration(), e->GetName(),
                                  e->GetSource() ? e->GetSource()->GetFile().GetFullPath() : "-"});
    }
    SMarkers& markers = doc.GetMarkers();
    for (int32_t i = 1; i <= markers.GetCount(); ++i) {
        std::string name;
        markers.SelectEntry(i).GetName(name);
        state.markers.emplace_back(markers.StartOf(i), name);
    }
    SMarkers& points = doc.GetVolumePoints();
    for (int32_t i = 1; i <= points.GetCount(); ++i)
        state.volumePoints.emplace_back(points.StartOf(i), points.StartValueOf(i));
    state.movieVolume = doc.GetMovieAudioVolume();
    state.soundtrackVolume = doc.GetSoundtrackVolume();
    state.sequenceName = sequence->GetName();
    state.reference = doc.GetReferenceFile().GetFullPath();
    doc.RebuildDocumentMovie();
    const int32_t frames = doc.GetDocumentMovie().GetDuration();
    state.sound.resize(size_t(frames) * 2);
    CMovieRenderer renderer(*doc.GetDocumentMovie().GetMovie(), 44100);
    renderer.Render16(0, frames, state.sound.data());
    return state;
}

/** The user data items of a movie file, by type, in order. */
std::vector<std::string> ItemTypes(const std::string& path)
{
    std::unique_ptr<CMovie> movie;
    EXPECT_EQ(ReadMovieFile(path, 0, movie), 0);
    std::vector<std::string> types;
    if (movie)
        for (const CUserData::Item& item : movie->UserData().Items())
            types.push_back(FourCCText(item.type));
    return types;
}

/** A short movie made with FFmpeg: a picture and a tone of `seconds`. */
std::string MakeVideo(const TempFolder& folder, const std::string& name, int seconds)
{
    const std::string path = folder / name;
    fs::create_directories(fs::path(path).parent_path());
    const std::string length = std::to_string(seconds);
    EXPECT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=duration=" + length + ":size=64x48:rate=25", "-f", "lavfi", "-i",
                                     "sine=frequency=440:duration=" + length, "-shortest", "-c:v", "mpeg4",
                                     "-c:a", "aac", path}),
              0);
    return path;
}

/** The sequence manager's parts with a document on a new soundtrack. */
struct Session
{
    Session()
    {
        started = media.started;
        doc.CreateSequence();
    }
    SSequence* Open(const std::string& path)
    {
        SSequence* source = nullptr;
        EXPECT_EQ(parts.Manager().OpenSourceFile(nullptr, SFileSpec(path), SSequence::kListed, source), 0);
        return source;
    }

    FakeDialogCore core;
    ManagerParts parts{core};
    MediaLayerOn media;
    bool started = false;
    SSequenceDocument doc{parts.Links()};
};

class ProjectFileTest : public ::testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(ProjectFileTest, SavedProjectReopensWithEveryFieldAndTheSameSound)
{
    const bool haveVideo = movietest::HaveProgram("ffmpeg");
    const std::string a = WriteSound(folder, "Sounds/Alpha.wav", 200000);
    const std::string b = WriteSound(folder, "Sounds/Beta.wav", 150000);
    const std::string video = haveVideo ? MakeVideo(folder, "Video/Picture.mp4", 3) : "";
    const SFileSpec project(folder / "Projects/Intro.SEQ");
    fs::create_directories(folder / "Projects");

    StoredState saved;
    {
        Session s;
        ASSERT_TRUE(s.started);
        SSequence* alpha = s.Open(a);
        SSequence* beta = s.Open(b);
        ASSERT_TRUE(alpha && beta);
        SSequence* track = s.doc.GetSequence();
        track->SetName("Stored Name");
        auto block = SSeqElementBlock::Create(beta, SRange(1000, 60999));
        block->SetName("Beta block");
        block->RebuildContent();
        track->InsertElement(std::move(block), 0);
        auto file = SSeqElementFile::Create(100000, alpha);
        file->RebuildContent();
        track->InsertElement(std::move(file), 60000);
        auto flex = SSeqElementFlex::Create(0, nullptr);
        track->InsertElement(std::move(flex), 160000);
        if (haveVideo) {
            const SFileSpec picture(video);
            ASSERT_EQ(s.doc.ImportMovie(&picture, true), 0);
        }
        s.doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 44100, nullptr);
        const std::string verse = "Verse";
        s.doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 88200, &verse);
        s.doc.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker, 20000, 200);
        s.doc.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker, 90000, 60);
        s.doc.SetMovieAudioVolume(70);
        s.doc.SetSoundtrackVolume(80);
        saved = Capture(s.doc);
        ASSERT_EQ(s.doc.SaveProject(project, true), 0);
        EXPECT_EQ(track->GetFile().GetFullPath(), project.GetFullPath());
        EXPECT_FALSE(track->IsModified());
        EXPECT_TRUE(s.core.shown.empty());
    }
    EXPECT_EQ(ItemTypes(project.GetFullPath()),
              (std::vector<std::string>{"marK", "volU", "sDoc", "filL", "seqL", "sVer"}));

    Session s;
    ASSERT_EQ(s.doc.OpenProject(project), 0);
    StoredState reopened = Capture(s.doc);
    EXPECT_EQ(reopened.sequenceName, "Intro");  // the file's title, not the stored name
    reopened.sequenceName = saved.sequenceName;
    EXPECT_EQ(reopened.elements, saved.elements);
    EXPECT_EQ(reopened.markers, saved.markers);
    EXPECT_EQ(reopened.volumePoints, saved.volumePoints);
    EXPECT_EQ(reopened.movieVolume, 70);
    EXPECT_EQ(reopened.soundtrackVolume, 80);
    EXPECT_EQ(reopened.reference, saved.reference);
    ASSERT_EQ(reopened.sound.size(), saved.sound.size());
    const auto differ = std::mismatch(reopened.sound.begin(), reopened.sound.end(), saved.sound.begin());
    EXPECT_TRUE(differ.first == reopened.sound.end())
        << "the reopened project sounds different from value " << (differ.first - reopened.sound.begin());
    EXPECT_TRUE(s.core.shown.empty());

    if (movietest::HaveProgram("ffprobe")) {
        std::string out;
        EXPECT_EQ(movietest::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type",
                                         "-of", "csv=p=0", project.GetFullPath()},
                                        &out),
                  0);
        EXPECT_NE(out.find("audio"), std::string::npos) << out;
    }
}

// Other readers of movie files follow a saved project's references: the ffmpeg tool, allowed to,
// decodes every sound track from its one source file, sample for sample (compared with the frames
// the track's edits name in it); not allowed, it takes nothing of the project file itself for sound.
TEST_F(ProjectFileTest, OtherReadersDecodeTheSavedTracksFromTheirSources)
{
    if (!movietest::HaveProgram("ffmpeg"))
        GTEST_SKIP() << "no ffmpeg";
    const auto sound = [&](const std::string& name, int64_t frames, int step) {
        return folder.Write(name, movietest::Wave(44100, 2, movietest::Pcm16(frames, [step](int64_t f, int c) {
            return int16_t((f * step + c * 7) % 20000);
        })));
    };
    const std::string a = sound("Sounds/Alpha.wav", 200000, 3);
    const std::string b = sound("Library/Beta.wav", 150000, 5);
    const std::string c = sound("Projects/Gamma.wav", 90000, 11);
    const SFileSpec project(folder / "Projects/Three.SEQ");
    {
        Session s;
        ASSERT_TRUE(s.started);
        SSequence* alpha = s.Open(a);
        SSequence* beta = s.Open(b);
        SSequence* gamma = s.Open(c);
        ASSERT_TRUE(alpha && beta && gamma);
        SSequence* track = s.doc.GetSequence();
        const std::pair<SSequence*, SRange> parts[] = {
            {beta, SRange(1000, 60999)}, {alpha, SRange(5000, 84999)}, {gamma, SRange(0, 39999)}};
        int32_t at = 0;
        for (const auto& [source, range] : parts) {
            auto block = SSeqElementBlock::Create(source, range);
            block->RebuildContent();
            track->InsertElement(std::move(block), at);
            at += range.GetLength();
        }
        s.doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 44100, nullptr);
        s.doc.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker, 20000, 200);
        s.doc.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker, 90000, 60);
        s.doc.RebuildDocumentMovie();
        ASSERT_EQ(s.doc.SaveProject(project, true), 0);
    }
    std::unique_ptr<CMovie> saved;
    ASSERT_EQ(ReadMovieFile(project.GetFullPath(), 0, saved), 0);
    int stream = 0, soundTracks = 0, oneSource = 0, exact = 0;
    for (int t = 1; t <= saved->CountTracks(); ++t) {
        const CTrack* track = saved->GetIndTrack(t);
        const CMedia* media = track->Media();
        if (media->Type() != kSoundMediaType)
            continue;
        SCOPED_TRACE(t);
        ++soundTracks;
        const std::string map = "0:a:" + std::to_string(stream++);
        std::string without;
        movietest::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", project.GetFullPath(), "-map", map, "-f",
                               "s16le", "-"},
                              &without);
        EXPECT_EQ(without.size(), 0u);
        std::set<std::string> files;
        for (const CSampleRun& run : media->Runs())
            files.insert(media->DataRef(SampleDescriptionDataRefIndex(media->SampleDescription(run.descIndex))).FilePath());
        if (files.size() != 1)
            continue;
        ++oneSource;
        std::ifstream in(*files.begin(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string expected;
        for (const CEdit& edit : track->Edits()) {
            if (edit.mediaTime < 0)
                continue;
            for (int64_t at = edit.mediaTime; at < edit.mediaTime + edit.duration;) {
                const CSampleRun& run = media->Runs()[size_t(media->FindRun(at))];
                const int64_t n = std::min(run.End(), edit.mediaTime + edit.duration) - at;
                expected.append(source, size_t(run.offset + (at - run.mediaStart) * run.frameSize),
                                size_t(n * run.frameSize));
                at += n;
            }
        }
        std::string theirs;
        EXPECT_EQ(movietest::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-enable_drefs", "1", "-i",
                                         project.GetFullPath(), "-map", map, "-f", "s16le", "-"},
                                        &theirs),
                  0);
        EXPECT_EQ(theirs.size(), expected.size());
        EXPECT_TRUE(theirs == expected);
        exact += theirs == expected && !expected.empty();
    }
    EXPECT_GE(soundTracks, 3);
    EXPECT_EQ(oneSource, soundTracks);
    EXPECT_EQ(exact, soundTracks);
    std::printf("saved project: %d sound tracks, %d of one source file, %d of them decoded sample-exact by ffmpeg\n",
                soundTracks, oneSource, exact);
}

TEST_F(ProjectFileTest, StoredItemsFollowTheDocumentKind)
{
    const SFileSpec timeline(folder / "Empty.SEQ");
    const SFileSpec blocking(folder / "Blocks.SEQ");
    {
        Session s;
        ASSERT_TRUE(s.started);
        ASSERT_EQ(s.doc.SaveProject(timeline, true), 0);
        EXPECT_EQ(s.doc.GetSequence()->GetName(), "Empty");  // an unnamed sequence takes the title
    }
    EXPECT_EQ(ItemTypes(timeline.GetFullPath()), (std::vector<std::string>{"sDoc", "filL", "sVer"}));
    {
        Session s;
        s.doc.SetBlocking(true);
        ASSERT_EQ(s.doc.SaveProject(blocking, true), 0);
    }
    EXPECT_EQ(ItemTypes(blocking.GetFullPath()), (std::vector<std::string>{"Chop", "sVer"}));

    // A movie without tracks gets one empty sound track; 'sVer' is 0x00020000 raw.
    std::unique_ptr<CMovie> movie;
    ASSERT_EQ(ReadMovieFile(timeline.GetFullPath(), 0, movie), 0);
    ASSERT_EQ(movie->CountTracks(), 1);
    EXPECT_EQ(movie->GetIndTrack(1)->Media()->Type(), FourCC("soun"));
    CBytes version;
    ASSERT_EQ(movie->UserData().Get(FourCC("sVer"), 1, version), 0);
    EXPECT_EQ(version, (CBytes{0, 2, 0, 0}));
}

/** The first frames of a source's sound, as 16-bit stereo. */
std::vector<int16_t> SourceSamples(SSequence& source, int64_t frames)
{
    SSoundPackage package;
    const int32_t read = source.ReadSoundSamples(SRange(0, int32_t(frames) - 1), package);
    return std::vector<int16_t>(package.GetFrames(), package.GetFrames() + size_t(std::max(read, 0)) * 2);
}

TEST_F(ProjectFileTest, ABlockingSavedOverItsOwnSoundFileSoundsTheSame)
{
    // A native sound file that holds its own sound, opened as a source and its blocking saved
    // over it: the open source reads the same samples as before, and so does the file opened anew.
    // Its sound lies after a chapter text, which the source does not keep.
    const std::string ovs = folder / "Take.OVS";
    {
        std::unique_ptr<CMovie> wave;
        ASSERT_EQ(NewMovieFromFile(WriteSound(folder, "Take.wav", 88200), kNewMovieActive, wave), 0);
        CMovie made(44100);
        CTrack* text = made.NewTrack(0, 0, 0);
        CMedia* textMedia = text->NewMedia(kTextMediaType, 44100, CDataRef::InMemory());
        int64_t at = 0;
        textMedia->AddSample({0, 5, 'I', 'n', 't', 'r', 'o'}, 44100, textMedia->AddSampleDescription(MakeTextDescription()),
                             1, 0, &at);
        text->InsertMedia(0, at, 44100);
        CTrack* track = made.NewTrack(0, 0, 256);
        track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
        ASSERT_EQ(wave->GetIndTrack(1)->InsertSegmentInto(*track, 0, 88200, 0), 0);
        ASSERT_EQ(FlattenMovieFile(made, ovs), 0);
    }
    auto samples = [](SSequence& source) { return SourceSamples(source, 88200); };
    std::vector<int16_t> before;
    {
        Session s;
        ASSERT_TRUE(s.started);
        SSequence* source = s.Open(ovs);
        ASSERT_NE(source, nullptr);
        before = samples(*source);
        ASSERT_EQ(before.size(), 88200u * 2);
        s.doc.SetBlocking(true);
        s.doc.SetSequence(source);
        ASSERT_EQ(s.doc.SaveProject(SFileSpec(ovs), false), 0);
        EXPECT_EQ(samples(*source), before);
        s.doc.SetSequence(nullptr);
    }
    Session again;
    SSequence* reopened = again.Open(ovs);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(samples(*reopened), before);
}

// --- saving over a sound file open as a source ---------------------------------------------------

constexpr int64_t kToneFrames = 44100;

movietest::Bytes Tone()
{
    return movietest::Pcm16(kToneFrames, [](int64_t f, int c) { return int16_t((f * 37 + c * 1000) % 20000 - 10000); });
}

/** A sound file made by the ffmpeg tool from a generated tone, in the format its name says. */
std::string ToneWithFfmpeg(const TempFolder& folder, const std::string& name, const std::vector<std::string>& codec)
{
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "sine=frequency=441:sample_rate=44100:duration=1"};
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(folder / name);
    EXPECT_EQ(movietest::RunProgram(args), 0) << name;
    return folder / name;
}

/** A file in the movie layout whose first atom is its 'mdat' (with a header of 8 bytes), so that its
    sound begins at byte 8: an 'mdat' atom and an empty 'moov', which a movie refers to, written
    over itself. */
std::string ToneMovieWithDataFirst(const TempFolder& folder, const std::string& name)
{
    const movietest::Bytes pcm = Tone();
    const uint32_t size = uint32_t(8 + pcm.size());
    movietest::Bytes atom = {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), 'm', 'd', 'a', 't'};
    atom.insert(atom.end(), pcm.begin(), pcm.end());
    atom.insert(atom.end(), {0, 0, 0, 8, 'm', 'o', 'o', 'v'});
    const std::string path = folder.Write(name, atom);
    CMovie movie(44100);
    CTrack* track = movie.NewTrack(0, 0, 256);
    CMedia* media = track->NewMedia(kSoundMediaType, 44100, CDataRef::ForFile(path));
    const int desc = media->AddSampleDescription(MakeSoundDescription(2, 16, 44100));
    EXPECT_EQ(media->AddSoundReferences(CSoundReferences{8, int64_t(pcm.size()), 11264, 4}, desc, nullptr), 0);
    EXPECT_EQ(track->InsertMedia(0, 0, media->Duration()), 0);
    EXPECT_EQ(WriteMovieFile(movie, path), 0);
    EXPECT_EQ(TempFolder::Read(path).substr(4, 4), "mdat") << "the fixture's layout";
    return path;
}


// A blocking saved over its own sound file keeps that sound in place where the file's layout
// allows; a sound FFmpeg decodes, and any project saved over a source, is refused before anything
// is written. Either way the open source reads the same samples after the save, and so does the
// file opened anew.
TEST_F(ProjectFileTest, SavingOverASourceKeepsEverySampleOrRefusesWithoutWriting)
{
    if (!movietest::HaveProgram("ffmpeg"))
        GTEST_SKIP() << "no ffmpeg";
    using movietest::FormatBody;
    using movietest::Riff;
    const movietest::Bytes fmt = FormatBody(1, 2, 44100, 16);
    movietest::Bytes mulaw(static_cast<size_t>(kToneFrames), 0);
    for (size_t i = 0; i < mulaw.size(); ++i)
        mulaw[i] = uint8_t(i * 7);
    const movietest::Bytes mulawFile = Riff({{"fmt ", FormatBody(7, 1, 44100, 8)}, {"data", mulaw}});
    struct SourceFile
    {
        const char* name;
        std::string path;    // the file as made, copied for each save
        bool blockingKeeps;  // a blocking saved over it keeps its sound (else the save is refused)
    };
    const SourceFile files[] = {
        {"PCM WAV, fmt first", folder.Write("Made/Fmt First.wav", movietest::Wave(44100, 2, Tone())), true},
        {"PCM .OVS, data before fmt", folder.Write("Made/Data First.OVS", Riff({{"data", Tone()}, {"fmt ", fmt}})), true},
        {"mu-law WAV", folder.Write("Made/Mulaw.wav", mulawFile), false},
        {"mu-law .OVS", folder.Write("Made/Mulaw.OVS", mulawFile), false},
        {"AIFF", ToneWithFfmpeg(folder, "Made/Tone.aif", {}), false},
        {"FLAC", ToneWithFfmpeg(folder, "Made/Tone.flac", {}), false},
        {"MP3", ToneWithFfmpeg(folder, "Made/Tone.mp3", {}), false},
        {"movie layout, 'mdat' at byte 0", ToneMovieWithDataFirst(folder, "Made/Data First.mov"), true},
    };
    for (const SourceFile& f : files) {
        for (const bool blocking : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (blocking ? ", blocking" : ", project"));
            TempFolder here;
            const std::string path = here / fs::path(f.path).filename().string();
            fs::copy_file(f.path, path);
            const std::string original = TempFolder::Read(path);
            std::vector<int16_t> before;
            {
                Session s;
                ASSERT_TRUE(s.started);
                SSequence* source = s.Open(path);
                ASSERT_NE(source, nullptr);
                before = SourceSamples(*source, kToneFrames);
                ASSERT_EQ(before.size(), size_t(kToneFrames) * 2);
                if (blocking) {
                    s.doc.SetBlocking(true);
                    s.doc.SetSequence(source);
                } else {
                    auto element = SSeqElementFile::Create(int32_t(kToneFrames), source);
                    element->RebuildContent();
                    s.doc.GetSequence()->InsertElement(std::move(element), 0);
                }
                const int code = s.doc.SaveProject(SFileSpec(path), false);
                if (blocking && f.blockingKeeps) {
                    EXPECT_EQ(code, 0);
                    EXPECT_TRUE(s.core.shown.empty());
                    EXPECT_NE(TempFolder::Read(path), original);  // now a blocking file
                } else {
                    EXPECT_EQ(code, kErrMovieSoundInTarget);
                    ASSERT_EQ(s.core.Keys(), std::vector<std::string>{"ERR_SAVE_OVER_SOUND_IN_USE"});
                    EXPECT_NE(s.core.shown[0].message.find(path), std::string::npos) << s.core.shown[0].message;
                    EXPECT_TRUE(TempFolder::Read(path) == original);
                    EXPECT_EQ(here.Listing(), fs::path(path).filename().string()) << "nothing left beside it";
                }
                EXPECT_EQ(SourceSamples(*source, kToneFrames), before) << "the open source";
                if (blocking)
                    s.doc.SetSequence(nullptr);
            }
            Session again;
            SSequence* reopened = again.Open(path);
            ASSERT_NE(reopened, nullptr);
            EXPECT_EQ(SourceSamples(*reopened, kToneFrames), before) << "the file opened anew";
        }
    }
}

// A blocking saved over its own sound file copies the sound it keeps from that file: when the file
// lost its end since it was opened, the save fails by the file's name and leaves it as it is,
// never filling what is missing with silence.
TEST_F(ProjectFileTest, SavingOverASourceThatWasCutFailsByItsNameAndWritesNothing)
{
    const std::string path = folder.Write("Tone.wav", movietest::Wave(44100, 2, Tone()));
    Session s;
    ASSERT_TRUE(s.started);
    SSequence* source = s.Open(path);
    ASSERT_NE(source, nullptr);
    s.doc.SetBlocking(true);
    s.doc.SetSequence(source);
    fs::resize_file(path, 44 + kToneFrames * 2);  // half the frames left
    const std::string cut = TempFolder::Read(path);
    EXPECT_EQ(s.doc.SaveProject(SFileSpec(path), false), kErrMovieSourceCut);
    ASSERT_EQ(s.core.Keys(), std::vector<std::string>{"ERR_SOURCE_CUT"});
    EXPECT_EQ(s.core.shown[0].text1, path);
    EXPECT_TRUE(TempFolder::Read(path) == cut);
    EXPECT_EQ(folder.Listing(), "Tone.wav") << "nothing left beside it";
    s.doc.SetSequence(nullptr);
}

TEST_F(ProjectFileTest, MissingDocumentValuesTakeTheirDefaults)
{
    // Only the sequence name in 'sDoc': the movie volume reads as 0, the soundtrack volume as 100.
    SAtomBase values;
    ASSERT_EQ(values.Create(), 0);
    ASSERT_EQ(values.AddString(FourCC("xxx4"), "Whatever"), 0);
    CMovie movie(44100);
    movie.UserData().Add(FourCC("sDoc"), *values.GetContainer()->Flatten());
    const std::string path = folder / "Values.SEQ";
    ASSERT_EQ(WriteMovieFile(movie, path), 0);

    Session s;
    s.doc.SetSoundtrackVolume(55);
    ASSERT_EQ(s.doc.OpenProject(SFileSpec(path)), 0);
    EXPECT_EQ(s.doc.GetMovieAudioVolume(), 0);
    EXPECT_EQ(s.doc.GetSoundtrackVolume(), 100);
    EXPECT_EQ(s.doc.GetSequence()->GetName(), "Values");
}

TEST_F(ProjectFileTest, SavingReplacesTheFileOnlyWhenTheNewOneIsWhole)
{
    const SFileSpec project(folder / "Keep.SEQ");
    Session s;
    ASSERT_TRUE(s.started);
    ASSERT_EQ(s.doc.SaveProject(project, true), 0);

    // Deleted meanwhile: the save writes it anew.
    fs::remove(project.GetFullPath());
    ASSERT_EQ(s.doc.SaveProject(project, false), 0);
    EXPECT_TRUE(fs::exists(project.GetFullPath()));

    // A save that fails reports it and leaves the document with its file, still modified.
    s.doc.GetSequence()->MarkChanged();
    const SFileSpec nowhere(folder / "No Such Folder/Keep.SEQ");
    EXPECT_NE(s.doc.SaveProject(nowhere, false), 0);
    ASSERT_EQ(s.core.shown.size(), 1u);
    EXPECT_NE(s.core.shown[0].message.find("SvSq"), std::string::npos) << s.core.shown[0].message;
    EXPECT_EQ(s.doc.GetSequence()->GetFile().GetFullPath(), project.GetFullPath());
    EXPECT_TRUE(s.doc.GetSequence()->IsModified());
    EXPECT_TRUE(fs::exists(project.GetFullPath()));
}

// The project's source list cannot name the source of an element that plays a source in the
// finder's role only: the save fails with the element list's code and the former file stays whole.
TEST_F(ProjectFileTest, AnElementOfAnUnlistedSourceFailsTheSave)
{
    const std::string a = WriteSound(folder, "Alpha.wav", 60000);
    const SFileSpec project(folder / "Keep.SEQ");
    Session s;
    ASSERT_TRUE(s.started);
    ASSERT_EQ(s.doc.SaveProject(project, true), 0);
    const std::string before = TempFolder::Read(project.GetFullPath());

    SSequence* unlisted = nullptr;
    ASSERT_EQ(s.parts.Manager().OpenSourceFile(nullptr, SFileSpec(a), 2, unlisted), 0);
    s.doc.GetSequence()->InsertElement(SSeqElementBlock::Create(unlisted, SRange(0, 9999)), 0);
    EXPECT_EQ(s.doc.SaveProject(project, false), kErrElementSourceUnlisted);
    ASSERT_EQ(s.core.shown.size(), 1u);
    EXPECT_NE(s.core.shown[0].message.find("SvSq"), std::string::npos) << s.core.shown[0].message;
    EXPECT_TRUE(s.doc.GetSequence()->IsModified());
    EXPECT_EQ(TempFolder::Read(project.GetFullPath()), before);
}

/** Saves a project using the two sounds, one element each. */
void SaveTwoSourceProject(const std::string& a, const std::string& b, const SFileSpec& project)
{
    Session s;
    ASSERT_TRUE(s.started);
    SSequence* alpha = s.Open(a);
    SSequence* beta = s.Open(b);
    ASSERT_TRUE(alpha && beta);
    s.doc.GetSequence()->InsertElement(SSeqElementBlock::Create(alpha, SRange(0, 49999)), 0);
    s.doc.GetSequence()->InsertElement(SSeqElementBlock::Create(beta, SRange(0, 49999)), 50000);
    ASSERT_EQ(s.doc.SaveProject(project, true), 0);
}

TEST_F(ProjectFileTest, MovedSoundsAreFoundOnTheirVolumeNextToTheProjectOrThroughTheLibrary)
{
    // Each case saves the project `saved` of two sounds "Alpha.wav" and "Beta.wav" kept in `from`,
    // makes the moves (files or folders below the case's root) and reopens the project from
    // `reopened`: both sounds are found in `to`, unless the user was asked for Beta.
    struct Case
    {
        const char* name;
        std::string saved, from;
        std::vector<std::pair<std::string, std::string>> moves;
        std::string reopened, to;
        bool remount;        // `from` is a volume labelled "SOUNDS" mounted again at "mnt/usb2"
        bool library;        // only the library knows where the sounds are now
        std::string chosen;  // what the user picks when asked to locate Beta (none: never asked)
    };
    const std::pair<std::string, std::string> kBothTo[] = {{"Alpha.wav", "Alpha.wav"}, {"Beta.wav", "Beta.wav"}};
    const auto both = [&](const std::string& from, const std::string& to) {
        std::vector<std::pair<std::string, std::string>> moves;
        for (const auto& [a, b] : kBothTo)
            moves.emplace_back(from + "/" + a, to + "/" + b);
        return moves;
    };
    const Case cases[] = {
        {"another mount point of the same volume", "Project/Moved.SEQ", "mnt/usb1/Sounds",
         both("mnt/usb1/Sounds", "mnt/usb2/Sounds"), "Project/Moved.SEQ", "mnt/usb2/Sounds", true, false, ""},
        {"a folder next to the project", "Project/Moved.SEQ", "Elsewhere/Sounds", both("Elsewhere/Sounds", "Project/Sounds"),
         "Project/Moved.SEQ", "Project/Sounds", false, false, ""},
        {"the project's own folder", "Project/Moved.SEQ", "Elsewhere/Sounds", both("Elsewhere/Sounds", "Project"),
         "Project/Moved.SEQ", "Project", false, false, ""},
        {"the library", "Project/Moved.SEQ", "Elsewhere/Sounds", both("Elsewhere/Sounds", "Library/Copies"),
         "Project/Moved.SEQ", "Library/Copies", false, true, ""},
        {"moved folder, source two levels down", "Old/Project/Moved.SEQ", "Old/Project/Audio/Stems", {{"Old", "New"}},
         "New/Project/Moved.SEQ", "New/Project/Audio/Stems", false, false, ""},
        {"moved folder, source outside the folder", "Old/Project/Moved.SEQ", "Old/outside", {{"Old", "New"}},
         "New/Project/Moved.SEQ", "New/outside", false, false, ""},
        {"source renamed", "Project/Moved.SEQ", "Project/Sounds", {{"Project/Sounds/Beta.wav", "Project/Sounds/Beta 2.wav"}},
         "Project/Moved.SEQ", "Project/Sounds", false, false, "Project/Sounds/Beta 2.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        FakeVolumeTable volumes;
        if (c.remount)
            volumes.Add(root / "mnt/usb1", "SOUNDS");
        const std::string a = WriteSound(root, c.from + "/Alpha.wav", 60000);
        const std::string b = WriteSound(root, c.from + "/Beta.wav", 60000);
        fs::create_directories(fs::path(root / c.saved).parent_path());
        SaveTwoSourceProject(a, b, SFileSpec(root / c.saved));
        for (const auto& [from, to] : c.moves) {
            fs::create_directories(fs::path(root / to).parent_path());
            fs::rename(root / from, root / to);
        }
        if (c.remount) {
            volumes.Remove(root / "mnt/usb1");
            volumes.Add(root / "mnt/usb2", "SOUNDS");
        }

        Session s;
        ScriptedFileDialogs dialogs;
        if (!c.chosen.empty())
            dialogs.Answer(root / c.chosen);
        const std::string moved = root / c.to + "/";
        if (c.library)
            s.parts.cues.libraryFiles = {{"Alpha", moved + "Alpha.wav"}, {"Beta", moved + "Beta.wav"}};
        ASSERT_EQ(s.doc.OpenProject(SFileSpec(root / c.reopened)), 0);
        SSequence* track = s.doc.GetSequence();
        ASSERT_EQ(track->CountElements(), 2);
        ASSERT_TRUE(track->GetElement(1)->GetSource() && track->GetElement(2)->GetSource());
        EXPECT_EQ(track->GetElement(1)->GetSource()->GetFile().GetFullPath(), moved + "Alpha.wav");
        EXPECT_EQ(track->GetElement(2)->GetSource()->GetFile().GetFullPath(),
                  c.chosen.empty() ? moved + "Beta.wav" : root / c.chosen);
        EXPECT_TRUE(s.core.Keys().empty());
        // Asked only when nothing else finds the file, in a dialog that opens in the project's folder.
        ASSERT_EQ(dialogs.requests.size(), c.chosen.empty() ? 0u : 1u);
        if (!c.chosen.empty()) {
            EXPECT_EQ(dialogs.requests[0].title, "Locate:  Beta.wav");
            EXPECT_EQ(dialogs.requests[0].startFolder, fs::path(root / c.reopened).parent_path().string() + "/");
        }
    }
}

TEST_F(ProjectFileTest, AMovedReferenceVideoIsFoundNextToTheProject)
{
    if (!movietest::HaveProgram("ffmpeg"))
        GTEST_SKIP() << "no ffmpeg";
    const std::string video = MakeVideo(folder, "Video/Picture.mp4", 2);
    fs::create_directories(folder / "Project");
    const SFileSpec project(folder / "Project/Film.SEQ");
    {
        Session s;
        const SFileSpec picture(video);
        ASSERT_EQ(s.doc.ImportMovie(&picture, true), 0);
        ASSERT_EQ(s.doc.SaveProject(project, true), 0);
    }
    fs::rename(video, folder / "Project/Picture.mp4");

    Session s;
    ASSERT_EQ(s.doc.OpenProject(project), 0);
    EXPECT_EQ(s.doc.GetReferenceFile().GetFullPath(), folder / "Project/Picture.mp4");
    EXPECT_TRUE(s.doc.GetReferenceState().hasVideo);
    EXPECT_TRUE(s.core.shown.empty());
}

TEST_F(ProjectFileTest, ProjectWithMissingSoundsIsNotOpenedAndNamesEachOfThem)
{
    const std::string a = WriteSound(folder, "Sounds/Alpha.wav", 60000);
    const std::string b = WriteSound(folder, "Sounds/Beta.wav", 60000);
    const std::string c = WriteSound(folder, "Sounds/Gamma.wav", 60000);
    const SFileSpec project(folder / "Lost.SEQ");
    {
        Session s;
        ASSERT_TRUE(s.Open(a) && s.Open(b) && s.Open(c));
        ASSERT_EQ(s.doc.SaveProject(project, true), 0);
    }
    fs::remove(b);
    fs::remove(c);

    Session s;
    ScriptedFileDialogs dialogs;  // the user cancels
    EXPECT_EQ(s.doc.OpenProject(project), -43);
    ASSERT_EQ(s.core.Keys(), std::vector<std::string>{"QM_CANT_OPEN_PROJECT"});
    EXPECT_EQ(s.core.shown[0].text1, "Lost.SEQ");
    EXPECT_EQ(s.core.shown[0].text2, b + "\n" + c);
    EXPECT_EQ(dialogs.requests.size(), 1u);  // after a cancel nobody is asked again
    EXPECT_EQ(s.doc.GetSequence()->CountElements(), 0);
    EXPECT_EQ(s.parts.Manager().GetCount(), 0);  // the source opened for it is closed again
}

TEST_F(ProjectFileTest, OnlyTheSoundsNeitherOnDiskNorInTheLibraryAreNamedAsMissing)
{
    const std::string a = WriteSound(folder, "Sounds/Alpha.wav", 60000);
    const std::string b = WriteSound(folder, "Sounds/Beta.wav", 60000);
    const SFileSpec project(folder / "Lost.SEQ");
    {
        Session s;
        ASSERT_TRUE(s.Open(a) && s.Open(b));
        ASSERT_EQ(s.doc.SaveProject(project, true), 0);
    }
    fs::remove(a);
    const std::string moved = folder / "Library/";
    fs::create_directories(moved);
    fs::rename(b, moved + "Beta.wav");

    Session s;
    s.parts.cues.libraryFiles = {{"Beta", moved + "Beta.wav"}};
    ScriptedFileDialogs dialogs;  // the user cancels
    EXPECT_EQ(s.doc.OpenProject(project), -43);
    ASSERT_EQ(s.core.Keys(), std::vector<std::string>{"QM_CANT_OPEN_PROJECT"});
    EXPECT_EQ(s.core.shown[0].text2, a);  // Beta is in the library, after Alpha was missing
}

TEST_F(ProjectFileTest, EachElementKeepsItsOwnSourceWhenAnEarlierOneFailsToOpen)
{
    const std::string a = WriteSound(folder, "Alpha.wav", 60000);
    const std::string b = WriteSound(folder, "Beta.wav", 60000);
    const SFileSpec project(folder / "Broken.SEQ");
    SaveTwoSourceProject(a, b, project);
    std::ofstream(a, std::ios::trunc) << "no sound here";

    Session s;
    ASSERT_EQ(s.doc.OpenProject(project), 0);
    SSequence* track = s.doc.GetSequence();
    ASSERT_EQ(track->CountElements(), 2);
    EXPECT_EQ(track->GetElement(1)->GetSource(), nullptr);  // missing, but in its place
    EXPECT_EQ(track->GetElement(1)->first, 0);
    ASSERT_NE(track->GetElement(2)->GetSource(), nullptr);
    EXPECT_EQ(track->GetElement(2)->GetSource()->GetFile().GetFullPath(), b);
    EXPECT_EQ(track->GetElement(2)->first, 50000);
}

TEST_F(ProjectFileTest, DamagedFilesAreRefusedWithoutReadingAnything)
{
    const std::string a = WriteSound(folder, "Alpha.wav", 60000);
    const std::string b = WriteSound(folder, "Beta.wav", 60000);
    const SFileSpec project(folder / "Whole.SEQ");
    SaveTwoSourceProject(a, b, project);
    const auto size = fs::file_size(project.GetFullPath());
    fs::copy_file(project.GetFullPath(), folder / "Cut.SEQ");
    fs::resize_file(folder / "Cut.SEQ", size / 2);
    std::ofstream(folder / "Text.SEQ") << "not a movie";

    fs::create_directory(folder / "Folder.SEQ");
    // Each told once, by what lies at the path, with the code after.
    const struct
    {
        const char* name;
        const char* key;
    } cases[] = {{"Cut.SEQ", "ERR_NOT_A_PROJECT"},
                 {"Text.SEQ", "ERR_NOT_A_PROJECT"},
                 {"Folder.SEQ", "ERR_PROJECT_IS_A_FOLDER"},
                 {"Gone.SEQ", "ERR_FILE_NOT_FOUND"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        EXPECT_NE(s.doc.OpenProject(SFileSpec(folder / c.name)), 0);
        EXPECT_EQ(s.doc.GetSequence()->CountElements(), 0);
        ASSERT_EQ(s.core.shown.size(), 1u);
        EXPECT_EQ(s.core.shown[0].key, c.key);
        EXPECT_NE(s.core.shown[0].message.find("OpSq"), std::string::npos) << s.core.shown[0].message;
        if (std::string(c.key) != "ERR_FILE_NOT_FOUND") {
            EXPECT_NE(s.core.shown[0].message.find(c.name), std::string::npos) << "the message names the file";
        }
    }

    // User data that are not the layout: items of garbage bytes are ignored.
    CMovie movie(44100);
    for (const uint32_t type : {FourCC("sDoc"), FourCC("filL"), FourCC("marK"), FourCC("volU"), FourCC("seqL")})
        movie.UserData().Add(type, CBytes{1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_EQ(WriteMovieFile(movie, folder / "Garbage.SEQ"), 0);
    Session s;
    EXPECT_EQ(s.doc.OpenProject(SFileSpec(folder / "Garbage.SEQ")), 0);
    EXPECT_EQ(s.doc.GetSequence()->CountElements(), 0);
    EXPECT_EQ(s.doc.GetMarkers().GetCount(), 0);
}

TEST_F(ProjectFileTest, AliasRecordsResolveByPathThenNeverGuess)
{
    const std::string a = WriteSound(folder, "One/Take.wav", 1000);
    const auto alias = MakeAlias(SFileSpec(a));
    ASSERT_TRUE(alias);
    SFileSpec found;
    EXPECT_EQ(SetFromAlias(found, *alias), 0);
    EXPECT_EQ(found.GetFullPath(), a);

    // Moved: the record still names the file; a file of the same name but another size beside
    // the project is not taken for it.
    fs::rename(a, folder / "Take.wav.old");
    EXPECT_EQ(SetFromAlias(found, *alias), -43);
    EXPECT_EQ(found.GetFullPath(), a);
    WriteSound(folder, "Project/Take.wav", 999);
    SLocator locator(nullptr);
    EXPECT_FALSE(locator.Locate(*alias, false, SFileSpec(folder / "Project/", true)).IsSet());
    fs::remove(folder / "Project/Take.wav");
    fs::rename(folder / "Take.wav.old", folder / "Project/Take.wav");
    EXPECT_EQ(locator.Locate(*alias, false, SFileSpec(folder / "Project/", true)).GetFullPath(),
              folder / "Project/Take.wav");

    const CBytes junk{0, 0, 0, 9, 1};
    EXPECT_EQ(SetFromAlias(found, junk), -50);

    // Records come from files: a stored name, last folder or levels that would climb out of the
    // project's folder by "..", rather than by levels the record counts, find nothing there.
    WriteSound(folder, "Loose.wav", 10);
    const SAliasRecord hostile[] = {
        {"/gone/Loose.wav", "", "", "../Loose.wav", 0, {}},
        {"/gone/../Loose.wav", "", "", "Loose.wav", 0, {}},
        {"/gone/a/../../Loose.wav", "", "", "Loose.wav", 0, {0, 4}},
    };
    for (const SAliasRecord& record : hostile) {
        SCOPED_TRACE(record.path + " " + record.name);
        EXPECT_FALSE(locator.Locate(*record.ToBytes(), false, SFileSpec(folder / "Project/", true), false).IsSet());
    }

    // A folder is no file, however the path is spelled: at the stored path or beside the project.
    fs::create_directories(folder / "Project/Folder.wav");
    for (const std::string& path : {"/" + folder / "Project/Folder.wav", folder / "Gone/Folder.wav"}) {
        SCOPED_TRACE(path);
        const auto record = MakeAlias(SFileSpec(path));
        ASSERT_TRUE(record);
        EXPECT_EQ(SetFromAlias(found, *record), -43);
        EXPECT_FALSE(locator.Locate(*record, false, SFileSpec(folder / "Project/", true), false).IsSet());
    }
}

} // namespace
