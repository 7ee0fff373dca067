// The sequence manager: each sound file opened once as a source (found by its whole path), roles,
// cue sources with their adaptive layers, the errors of an open, the file chooser's road, and the
// scratch movie.
#include "ModelTestFixtures.h"
#include "SequenceManagerFixtures.h"

#include "fakes/FakeWindow.h"
#include "fakes/ScriptedFileDialogs.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageListener.h"
#include "library/SLibraryDatabase.h"
#include "media/STrack.h"
#include "model/SSequenceMovie.h"
#include "platform/movie/CMovie.h"

#include <gtest/gtest.h>

namespace {

/** Records the listed and unlisted messages. */
class ListingWatcher : public SMessageListener
{
public:
    bool HandleSequenceListed(intptr_t s) override { events.push_back({'+', s}); return true; }
    bool HandleSequenceUnlisted(intptr_t s) override { events.push_back({'-', s}); return true; }
    std::vector<std::pair<char, intptr_t>> events;
};

class SequenceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(media.started); }

    SSequence* Open(const std::string& path, uint32_t roles, int* code = nullptr)
    {
        SSequence* source = nullptr;
        const int result = parts.Manager().OpenSourceFile(nullptr, SFileSpec(path), roles, source);
        if (code)
            *code = result;
        return source;
    }

    FakeDialogCore core;
    ManagerParts parts{core};
    MediaLayerOn media;
    TempFolder folder;
};

TEST_F(SequenceManagerTest, SourcesAreFoundByWholePathAndKeepTheirRoles)
{
    const std::string a = WriteSound(folder, "A/Take.wav", 50000);
    const std::string b = WriteSound(folder, "B/Take.wav", 60000);
    const std::string lower = WriteSound(folder, "A/take.wav", 70000);
    ListingWatcher watcher;

    SSequence* first = Open(a, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Take");
    EXPECT_EQ(first->GetColourIndex(), 1);
    EXPECT_FALSE(first->IsModified());
    EXPECT_EQ(Open(a, 2), first);                  // the open source, with the second role
    EXPECT_EQ(first->GetFlags(), 3u);

    SSequence* other = Open(b, 1);                 // same name, other folder: another source
    SSequence* cased = Open(lower, 4);             // a name that differs in case: another source
    ASSERT_NE(other, nullptr);
    ASSERT_NE(cased, nullptr);
    EXPECT_NE(other, first);
    EXPECT_NE(cased, first);
    EXPECT_EQ(other->GetMovie()->GetDuration(), 60000);
    EXPECT_EQ(other->GetColourIndex(), 2);
    EXPECT_EQ(cased->GetColourIndex(), 3);
    EXPECT_EQ(parts.Manager().FindSourceByFile(SFileSpec(b)), other);

    // The directory lists the sources with role 1, in order.
    EXPECT_EQ(parts.sequences.GetListedSource(1), first);
    EXPECT_EQ(parts.sequences.GetListedSource(2), other);
    EXPECT_EQ(parts.sequences.GetListedSource(3), nullptr);
    EXPECT_EQ(parts.sequences.IndexOfListedSource(cased), 0);

    parts.Manager().ReleaseRole(2);                 // first keeps role 1
    EXPECT_EQ(parts.Manager().GetCount(), 3);
    EXPECT_EQ(first->GetFlags(), 1u);
    parts.Manager().ReleaseRole(1 | 4);             // every source loses its last role
    EXPECT_EQ(parts.Manager().GetCount(), 0);
    // Listing is queued and reaches the listeners when a later load flushes the queue; unlisting
    // is delivered at once.
    const std::vector<std::pair<char, intptr_t>> expected = {
        {'+', MessageParam(first)}, {'+', MessageParam(other)}, {'-', MessageParam(first)}, {'-', MessageParam(other)}};
    EXPECT_EQ(watcher.events, expected);
}

TEST_F(SequenceManagerTest, FailedOpensGiveTheirCodes)
{
    struct Case
    {
        std::string path;
        int code;
    };
    const std::string text = folder.Write("notes.wav", movietest::Bytes{'h', 'e', 'l', 'l', 'o'});
    // A movie with nothing but a text track opens, but keeps no sound.
    const std::string silent = folder / "silent.mov";
    {
        SMovie movie;
        const SFileSpec spec(silent);
        ASSERT_EQ(movie.CreateFile(&spec, FourCC("TVOD"), FourCC("MooV")), 0);
        ASSERT_NE(AddTrackMedia(movie.GetMovie(), FourCC("text"), -1, kPlacementMemory), nullptr);
        ASSERT_EQ(movie.WriteMovieResource(128), 0);
    }
    int code = 0;
    EXPECT_EQ(Open("", 1, &code), nullptr);
    EXPECT_EQ(code, -43);
    EXPECT_EQ(Open(folder / "missing.wav", 1, &code), nullptr);
    EXPECT_EQ(code, -43);
    EXPECT_EQ(Open(silent, 1, &code), nullptr);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(Open(text, 1, &code), nullptr);
    EXPECT_NE(code, 0);
    EXPECT_EQ(parts.Manager().GetCount(), 0);

    // OpenSource shows its failure with the context 'Impt'.
    EXPECT_EQ(parts.Manager().OpenSource(SFileSpec(silent), 1), 200);
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].text1, "200 Impt");
}

TEST_F(SequenceManagerTest, AUserFileGetsOnePartPerTrackEditAndTheChooserRoutesPackages)
{
    ScriptedFileDialogs dialogs;
    dialogs.Answer(folder.Write("news.TvUp", movietest::Bytes{'p'}));
    dialogs.Answer(WriteSound(folder, "Voice.wav", 90000));
    parts.Manager().OpenFile(1, nullptr);
    EXPECT_EQ(parts.updates.packages, std::vector<std::string>{folder / "news.TvUp"});
    EXPECT_EQ(parts.Manager().GetCount(), 0);

    parts.Manager().OpenFile(1, nullptr);
    ASSERT_EQ(parts.Manager().GetCount(), 1);
    SSequence* voice = parts.Manager().GetAt(1);
    EXPECT_FALSE(voice->HasFlexLayer());
    ASSERT_EQ(voice->CountElements(), 1);
    EXPECT_EQ(*voice->GetElement(1), SRange(0, 89999));
    EXPECT_TRUE(voice->HasBits(1));
}

TEST_F(SequenceManagerTest, ASavedElementListComesBeforeEverythingElse)
{
    // A movie file of the sound carrying an element list of two blocks.
    SSequence* plain = Open(WriteSound(folder, "Plain.wav", 100000), 1);
    ASSERT_NE(plain, nullptr);
    plain->SplitAt(40000);
    std::optional<SAtomBytes> list;
    ASSERT_EQ(plain->WriteElementList(list), kAtomNoErr);
    ASSERT_TRUE(list);
    const std::string listed = folder / "Listed.mov";
    {
        SMovieEdit movie;
        const SFileSpec spec(listed);
        ASSERT_EQ(movie.CreateFile(&spec, FourCC("TVOD"), FourCC("MooV")), 0);
        const SMovieWrapper* sound = SSequenceMovie::WrapperOf(plain->GetMovie());
        ASSERT_EQ(movie.InsertSegment(SRange(0, 99999), *sound, 0), 0);
        ASSERT_EQ(movie.AddUserData(*list, FourCC("seqL")), 0);
        ASSERT_EQ(movie.WriteMovieResource(128), 0);
    }
    SSequence* source = Open(listed, 1);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->CountElements(), 2);
    EXPECT_EQ(*source->GetElement(2), SRange(40000, 99999));
    EXPECT_EQ(source->GetElement(2)->GetSource(), source);
}

/** A catalogue with one cue whose 44k file is written by the test, and its blocking file. */
class CueSourceTest : public SequenceManagerTest
{
protected:
    void SetUp() override
    {
        SequenceManagerTest::SetUp();
        sound = WriteSound(folder, "Cues/pulse.ovs", 132300);
        const std::string format = "<Format name=\"44k\" location=\"Local\"><FilePath>" + sound +
                                   "</FilePath><Filename>pulse</Filename></Format>";
        ASSERT_TRUE(catalogue.Load(SFileSpec(folder.Write("catalogue.xml", Text(
            "<Libraries><Library name=\"Lib\" LibID=\"L\" status=\"44k\">"
            "<Cue UID=\"P\" name=\"Pulse\">" + format + "</Cue>"
            "<Cue UID=\"Q\" name=\"Gone\"><Format name=\"44k\" location=\"None\"/></Cue>"
            "</Library></Libraries>")))));
        cue = catalogue.FindCue("Lib", "Pulse");
        ASSERT_TRUE(cue);
        parts.cues.blockings = &blockings;
    }

    /** The blocking file: Pulse cut into blocks of the given lengths. */
    void WriteBlocking(const std::vector<int32_t>& lengths)
    {
        std::string blocks;
        int32_t at = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            blocks += "<B n=\"b" + std::to_string(i + 1) + "\" S=\"" + std::to_string(at) + "\" L=\"" +
                      std::to_string(lengths[i]) + "\"><F>3</F><C>-1</C></B>";
            at += lengths[i];
        }
        ASSERT_TRUE(blockings.Load(SFileSpec(folder.Write("Lib.blx", Text(
            "<Libraries><Library name=\"Lib\"><Cue UID=\"P\" name=\"Pulse\"><Blocking slop=\"0\">" + blocks +
            "</Blocking></Cue></Library></Libraries>")))));
    }

    static movietest::Bytes Text(const std::string& text) { return movietest::Bytes(text.begin(), text.end()); }

    std::string sound;
    SLibraryDatabase catalogue{SFileSpec(), SCatalogueSwitches{}};
    SLibraryBlocking blockings;
    std::unique_ptr<SCueInfo> cue;
};

TEST_F(CueSourceTest, ACueWithAFittingBlockingGetsItsAdaptiveLayer)
{
    WriteBlocking({44100, 44100, 44100 - 3527});  // within 3528 samples of the sound's length
    SSequence* source = nullptr;
    ASSERT_EQ(parts.Manager().AddCueSource(*cue, 1, source), 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(parts.cues.located, std::vector<std::string>{"Pulse"});
    ASSERT_TRUE(source->HasFlexLayer());
    EXPECT_EQ(source->GetFlexLayer()->GetName(), "Pulse");
    EXPECT_EQ(source->GetFlexLayer()->GetSource(), source);
    ASSERT_EQ(source->CountElements(), 3);
    EXPECT_EQ(source->GetElement(2)->GetTypeCode(), SElementBasic::kTypeBlock);
    EXPECT_EQ(*source->GetElement(3), SRange(88200, 132299 - 3527));
    EXPECT_EQ(parts.layers.GetFlexsManager().GetCount(), 1);

    // The second add finds the open source; closing it releases its layer.
    SSequence* again = nullptr;
    ASSERT_EQ(parts.Manager().AddCueSource(*cue, 2, again), 0);
    EXPECT_EQ(again, source);
    EXPECT_EQ(parts.layers.GetFlexsManager().GetCount(), 1);
    parts.Manager().CloseSource(source);
    EXPECT_EQ(parts.Manager().GetCount(), 0);
    EXPECT_EQ(parts.layers.GetFlexsManager().GetCount(), 0);
}

// A sound file opened without a cue is looked up in the catalogue by its file title: the library's
// file gets its cue's layer; one the catalogue does not know keeps its track edits.
TEST_F(CueSourceTest, AFileTheCatalogueKnowsByNameGetsItsCuesLayer)
{
    WriteBlocking({44100, 44100, 44100});
    parts.cues.catalogue = &catalogue;
    SSequence* source = Open(sound, 1);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->HasFlexLayer());
    EXPECT_EQ(source->GetFlexLayer()->GetName(), "Pulse");

    SSequence* other = Open(WriteSound(folder, "unknown.wav", 132300), 1);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->HasFlexLayer());
}

TEST_F(CueSourceTest, ABlockingThatDoesNotFitGivesTrackEdits)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> lengths;
        bool withBlocking;
    };
    const Case cases[] = {
        {"too long by 3528", {132300 + 3528}, true},
        {"too short by 3528", {132300 - 3528}, true},
        {"no blocking", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withBlocking)
            WriteBlocking(c.lengths);
        parts.cues.blockings = c.withBlocking ? &blockings : nullptr;
        SSequence* source = nullptr;
        ASSERT_EQ(parts.Manager().AddCueSource(*cue, 1, source), 0);
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->HasFlexLayer());
        EXPECT_EQ(source->CountElements(), 1);
        parts.Manager().CloseAll();
    }
    EXPECT_EQ(parts.layers.GetFlexsManager().GetCount(), 0);
}

TEST_F(CueSourceTest, AnUnavailableCueReleasesTheFindersRolesAndAnUnlocatedOneIsMissing)
{
    WriteBlocking({132300});
    SSequence* preview = Open(WriteSound(folder, "Preview.wav", 1000), 2);
    SSequence* listed = Open(WriteSound(folder, "Listed.wav", 1000), 1 | 2);
    ASSERT_NE(preview, nullptr);

    std::unique_ptr<SCueInfo> gone = catalogue.FindCue("Lib", "Gone");
    parts.cues.locatable = false;
    SSequence* source = listed;
    EXPECT_EQ(parts.Manager().AddCueSource(*gone, 2, source), -43);
    EXPECT_EQ(source, nullptr);
    ASSERT_EQ(parts.Manager().GetCount(), 1);      // the preview closed, the listed source kept
    EXPECT_EQ(parts.Manager().GetAt(1), listed);
    EXPECT_EQ(listed->GetFlags(), 1u);

    // An available cue leaves the other sources' roles alone.
    parts.cues.locatable = true;
    listed->SetBits(2, true);
    ASSERT_EQ(parts.Manager().AddCueSource(*cue, 2, source), 0);
    EXPECT_EQ(listed->GetFlags(), 3u);
}

TEST_F(SequenceManagerTest, TheScratchMovieIsMadeOnceAndGoesWithCloseAll)
{
    CDataRef ref;
    ASSERT_TRUE(parts.sequences.GetTempMediaDataRef(ref));
    const std::string file = parts.Manager().GetTempFile().GetFullPath();
    EXPECT_EQ(ref.FilePath(), file);
    EXPECT_NE(SFileSpec(file).GetTitle().find("TNPTemp"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(file));
    CDataRef again;
    ASSERT_TRUE(parts.sequences.GetTempMediaDataRef(again));
    EXPECT_EQ(again, ref);

    Open(WriteSound(folder, "One.wav", 1000), 1);
    parts.Manager().CloseAll();
    EXPECT_EQ(parts.Manager().GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SequenceManagerTest, ReadingASourceServicesTheManagersMovieEngine)
{
    CVirtualAudioOutput output;
    StAudioOutput installed{output};
    FakeWindow window;
    const std::string path = WriteSound(folder, "Take.wav", 50000);
    SMovieController* controller = PlayingPastItsEnd(parts.playback, window.Ref(), SFileSpec(path), output);
    ASSERT_NE(controller, nullptr);
    SSequence* source = Open(path, 1);
    EXPECT_TRUE(controller->IsPlaying());

    SSoundPackage package;
    EXPECT_EQ(source ? source->ReadSoundSamples(SRange(0, 99), package) : 0, 100);
    EXPECT_FALSE(controller->IsPlaying());
    controller->Stop();  // the output goes with the test; the engine stays until the fixture goes
}

} // namespace
