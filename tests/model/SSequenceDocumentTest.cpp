// The sequence document: snapping, the playhead and locator, undo steps and the undo guard, drop
// ranges and inserted sources, the command states over document states, and each family of
// command codes.
#include "ModelTestFixtures.h"
#include "SequenceManagerFixtures.h"

#include "fakes/FakeClockService.h"
#include "foundation/CUndoManager.h"
#include "library/SLibraryDatabase.h"
#include "model/SAssistantDlg.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SDocumentCommand.h"
#include "model/SDocumentDialogs.h"
#include "model/SMusicFinderDlg.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceMovie.h"
#include "foundation/SFourCharCode.h"
#include "media/STrack.h"
#include "FlexTestLayers.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>
#include <ostream>

/** Ranges print as (first, last). */
static void PrintTo(const SRange& range, std::ostream* out)
{
    *out << "(" << range.first << ", " << range.last << ")";
}

namespace {

/** A document whose views and snap distance the test sees and sets. */
class TestDocument : public SSequenceDocument
{
public:
    explicit TestDocument(const SDocumentLinks& links) : SSequenceDocument(links) {}
    int32_t GetSnapDistance() const override { return snapDistance; }
    void UpdateViews(uint32_t flags) override { views.push_back(flags); }

    int32_t snapDistance = 0;
    std::vector<uint32_t> views;
};

/** Dialogs that answer from a script and record what they were asked. */
class ScriptedDialogs : public SDocumentDialogs
{
public:
    bool RunGoTo(const std::string& prompt, int32_t& time) override
    {
        prompts.push_back(prompt + std::to_string(time));
        if (goTo < 0)
            return false;
        time = goTo;
        return true;
    }
    bool RunBlockProperties(SSequenceDocument&, SElementBasic& element) override
    {
        propertiesOf.push_back(&element);
        return false;
    }
    bool RunSearchWizard(SAssistantDlg& dialog, SCueInfo& cue) override
    {
        wizardDocument = dialog.document;
        if (finderCue)
            cue = *finderCue;  // a cancelled wizard's cue must not reach its caller
        return wizardAnswer;
    }
    bool RunMusicFinder(SMusicFinderDlg& dialog) override
    {
        picks.push_back(dialog.pickMode);
        mayAdd.push_back(dialog.mayAdd);
        finderDocument = dialog.document;
        if (!finderCue || !dialog.cue)
            return false;
        *dialog.cue = *finderCue;
        return true;
    }
    int AskReplaceMovie() override { return replaceAnswer; }

    int32_t goTo = -1;
    bool wizardAnswer = false;
    SSequenceDocument* wizardDocument = nullptr;
    const SCueInfo* finderCue = nullptr;
    int replaceAnswer = kCancelReplace;
    std::vector<std::string> prompts;
    std::vector<SElementBasic*> propertiesOf;
    std::vector<bool> picks;
    std::vector<bool> mayAdd;
    SSequenceDocument* finderDocument = nullptr;
};

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SSequenceDocument::ResetOnceWarnings();
        undo.Register(doc.GetUndoOwner(), 5, nullptr);
        doc.CreateSequence();
        sequence = doc.GetSequence();
        doc.SetDialogs(&dialogs);
    }
    void TearDown() override
    {
        undo.Unregister(doc.GetUndoOwner());
    }

    SElementBasic* Block(int32_t at, int32_t length, const std::string& name = "")
    {
        return AddBlock(*sequence, source.get(), at, length, 0, name);
    }
    /** The elements' ranges, in order. */
    std::vector<SRange> Ranges(const SSequenceBasic& s) const
    {
        std::vector<SRange> ranges;
        for (int32_t i = 1; i <= s.CountElements(); ++i)
            ranges.emplace_back(s.GetElement(i)->first, s.GetElement(i)->last);
        return ranges;
    }
    std::vector<SRange> Ranges() const { return Ranges(*sequence); }
    int32_t Steps() const { return undo.Find(doc.GetUndoOwner())->GetUndoCount(); }
    void Select(int32_t first, int32_t last) { sequence->Select(SRange(first, last), false, false); }
    /** A listed source of a sound file of `frames` frames, opened through the media layer. */
    SSequence* OpenSound(const std::string& name, int32_t frames)
    {
        if (!media)
            media.emplace();
        EXPECT_TRUE(media->started);
        SSequence* sound = nullptr;
        EXPECT_EQ(parts.Manager().OpenSourceFile(nullptr, SFileSpec(WriteSound(folder, name, frames)), 1, sound), 0);
        return sound;
    }

    /** The situations the command states are asked in. Plain timeline: two elements (a block and
        an adaptive placeholder), nothing selected, no clip, the playhead in a gap at 0. Selected:
        both selected, copied to the clip, the playhead over the first. Blocking: a source's two
        blocks with the first selected, the grid commands allowed, the playhead at 0 over the
        first. Grid off: the same with the grid commands not allowed. No sequence: the clip of the
        soundtrack that was stays. Entered in this order. */
    enum CommandSituation { kPlainTimeline, kSelectedTimeline, kBlockingGridOn, kBlockingGridOff, kNoSequence };
    void EnterSituation(CommandSituation situation)
    {
        switch (situation) {
        case kPlainTimeline:
            Block(44100, 88200);
            sequence->InsertElement(SSeqElementFlex::Create(100000, nullptr), 200000);
            break;
        case kSelectedTimeline:
            Select(44100, 299999);
            doc.DoCommand(kDocCopy);
            doc.SetTime(50000);
            break;
        case kBlockingGridOn:
            AddBlock(*source, source.get(), 0, 100000);
            AddBlock(*source, source.get(), 100000, 100000);
            source->Select(SRange(0, 99999), false, false);
            parts.prefs.GetAppPrefs().ApB5 = true;
            doc.SetBlocking(true);
            doc.SetSequence(source.get());
            doc.SetTime(0);
            break;
        case kBlockingGridOff:
            parts.prefs.GetAppPrefs().ApB5 = false;
            break;
        case kNoSequence:
            doc.SetBlocking(false);
            doc.SetSequence(nullptr);
            break;
        }
    }

    FakeDialogCore core;
    ManagerParts parts{core};
    CUndoManager undo;
    StUndoManager undoInstalled{undo};
    std::unique_ptr<SSequence> source = MakeSource(20000000, "Src");
    ScriptedDialogs dialogs;
    TestDocument doc{parts.Links()};
    SSequence* sequence = nullptr;
    std::optional<MediaLayerOn> media;
    TempFolder folder;
};

// --- snapping, playhead, locator -------------------------------------------------------------------

TEST_F(DocumentTest, SnapPointsComeFromMarkersElementsGridAndLocator)
{
    Block(100000, 100000);   // edges 100000 and 200000
    Block(300000, 50000);    // edges 300000 and 350000
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 250000, nullptr);
    doc.GetGrid() = SGrid(0, 400000);
    doc.GetGrid().SetOn(false);

    struct Case
    {
        int32_t t;
        int32_t next;
        int32_t prev;
    };
    const Case withoutGrid[] = {
        {0, 100000, 0},            // nothing before 0
        {100000, 200000, 0},       // an edge itself is neither after nor before it
        {150000, 200000, 100000},
        {250000, 300000, 200000},  // the marker at t is passed over
        {260000, 300000, 250000},
        {400000, 400000, 350000},  // nothing after: t itself
    };
    for (const Case& c : withoutGrid) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(doc.GetNextSnapPoint(c.t), c.next);
        EXPECT_EQ(doc.GetPreviousSnapPoint(c.t), c.prev);
    }
    doc.GetGrid().SetOn(true);
    EXPECT_EQ(doc.GetNextSnapPoint(360000), 400000);
    EXPECT_EQ(doc.GetPreviousSnapPoint(900000), 800000);
    doc.SetLocator(225000);
    EXPECT_EQ(doc.GetNextSnapPoint(210000), 225000);
    EXPECT_EQ(doc.GetPreviousSnapPoint(240000), 225000);
    EXPECT_EQ(doc.views.back(), SSequenceDocument::kViewLocator);
    doc.SetLocator(-1);
    EXPECT_EQ(doc.GetPreviousSnapPoint(240000), 200000);

    // Snapping leaves the marker a strip holds (the list's entry cursor) where it was.
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 10, nullptr);
    doc.GetMarkers().SelectEntry(1);
    doc.GetNextSnapPoint(100);
    doc.GetPreviousSnapPoint(900000);
    EXPECT_EQ(doc.GetMarkers().GetEntry().GetStart(), 10);
}

TEST_F(DocumentTest, SnapPullsToTheNearerPointWithinTheSnapDistance)
{
    Block(100000, 100000);
    struct Case
    {
        int32_t distance;
        int32_t t;
        bool useElements;
        int32_t snapped;
    };
    const Case cases[] = {
        {0, 99000, false, 99000},         // no distance: unchanged
        {2000, 99000, false, 100000},
        {2000, 97000, false, 97000},      // too far
        {2000, 201500, false, 201500},    // past the last point nothing pulls back (MovePlayhead does)
        {2000, 120000, true, 100000},     // inside an element: its nearer edge, whatever the distance
        {0, 180000, true, 200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.t));
        doc.snapDistance = c.distance;
        EXPECT_EQ(doc.Snap(c.t, c.useElements), c.snapped);
    }
    // Inside the selection an element does not pull.
    doc.snapDistance = 0;
    Select(100000, 199999);
    EXPECT_EQ(doc.Snap(120000, true), 120000);
}

TEST_F(DocumentTest, PlayheadTimesAreHeldToTheMovie)
{
    SSequence* sound = OpenSound("s.wav", 100000);
    ASSERT_NE(sound, nullptr);
    AddBlock(*sequence, sound, 0, 100000);
    ASSERT_EQ(doc.RebuildDocumentMovie(), 0);
    SMovie* movie = doc.GetPlayMovie();
    ASSERT_EQ(movie->GetDuration(), 100000);

    doc.SetTime(-50);
    EXPECT_EQ(doc.GetPlayhead(), 0);
    doc.SetTime(150000);                 // stored, the movie held at its end
    EXPECT_EQ(movie->GetTime(), 100000);
    EXPECT_EQ(doc.GetPlayhead(), 150000);
    doc.SetTime(99800);                  // within 441 of the end, the stored value stays
    movie->SetTime(99700);
    EXPECT_EQ(doc.GetPlayhead(), 99800);
    movie->SetTime(40000);               // moved elsewhere: read again
    EXPECT_EQ(doc.GetPlayhead(), 40000);

    // The soundtrack's tracks are tagged as such and follow the soundtrack volume.
    int index = 0;
    CTrack* track = doc.GetDocumentMovie().NextTrackOfType(&index, FourCC("soun"));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(STrack(track).GetEnabledSetting(), kTrackRoleSoundtrack);
    EXPECT_EQ(STrack(track).GetVolume(), 256);
    doc.SetSoundtrackVolume(50);
    EXPECT_EQ(STrack(track).GetVolume(), 128);

    doc.views.clear();
    doc.snapDistance = 3000;
    EXPECT_EQ(doc.SetPlayhead(98000, false, true), 100000);
    EXPECT_EQ(doc.views, std::vector<uint32_t>{SSequenceDocument::kViewPlayhead});
    EXPECT_EQ(doc.MovePlayhead(101000), 100000);  // just past the end: the end
    EXPECT_EQ(doc.views.back(), SSequenceDocument::kViewSelection);
}

TEST_F(DocumentTest, StoredValuesAreTheVolumesAndTheSequencesName)
{
    sequence->SetName("Main Title");
    doc.SetMovieAudioVolume(70);
    doc.SetSoundtrackVolume(80);
    const std::optional<SAtomBytes> stored = doc.WriteToHandle();
    ASSERT_TRUE(stored);

    TestDocument other{parts.Links()};
    other.CreateSequence();
    ASSERT_EQ(other.ReadFromHandle(*stored), 0);
    EXPECT_EQ(other.GetMovieAudioVolume(), 70);
    EXPECT_EQ(other.GetSoundtrackVolume(), 80);
    EXPECT_EQ(other.GetSequence()->GetName(), "Main Title");
}

// --- undo -------------------------------------------------------------------------------------------

TEST_F(DocumentTest, AGuardMakesOneStepAndANestedGuardLeavesTheGroupOpen)
{
    Block(0, 100000);
    {
        SSeqDocOneUndoGuard outer(doc);
        EXPECT_EQ(doc.GetUndoGroupState(), SSequenceDocument::kGroupOpen);
        {
            SSeqDocOneUndoGuard inner(doc);
            doc.DoCommand(kDocRazor, {}, 30000);
        }
        EXPECT_EQ(doc.GetUndoGroupState(), SSequenceDocument::kGroupRecorded);
        doc.DoCommand(kDocRazor, {}, 60000);
        doc.DoCommand(kDocSelectAll);
        doc.DoCommand(kDocDelete);
    }
    EXPECT_EQ(doc.GetUndoGroupState(), SSequenceDocument::kNoGroup);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(sequence->CountElements(), 0);
    ASSERT_TRUE(undo.Undo(doc.GetUndoOwner(), 1, true));
    EXPECT_EQ(Ranges(), std::vector<SRange>{SRange(0, 99999)});
    doc.DoCommand(kDocRazor, {}, 30000);
    EXPECT_EQ(Steps(), 1);
}

TEST_F(DocumentTest, TheBlockChangesWarningIsShownOncePerRun)
{
    auto layer = MakeLayer(0, {{kSecond, kStart | kEnd, {1}}});
    source->SetFlexLayer(layer.get());
    TestDocument other{parts.Links()};
    for (TestDocument* d : {&doc, &other}) {
        d->SetBlocking(true);
        d->SetSequence(source.get());
        d->RecordUndo(kUndoBlocksSettings);
        d->RecordUndo(kUndoRenameBlock);
    }
    EXPECT_EQ(core.Keys(), std::vector<std::string>{"QM_CANT_SAVE_FLEXBLOCK_CHANGES"});
    other.SetSequence(nullptr);
    doc.SetSequence(nullptr);
    source->SetFlexLayer(nullptr);
}

// --- drops and inserts --------------------------------------------------------------------------------

TEST_F(DocumentTest, DropRangesReachTwoSecondsAndStopAtThirtyMinutes)
{
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 144100, nullptr);  // 1 second after 100000
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 300000, nullptr);
    struct Case
    {
        int32_t t;
        SRange range;
    };
    const Case cases[] = {
        {100000, SRange(100000, 299999)},   // the next point is 1 s away: on to the one after
        {144100, SRange(144100, 299999)},
        {290000, SRange(290000, 290000 + 88199)},     // nothing after the next one: 2 seconds
        {400000, SRange(400000, 400000 + 88199)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(doc.GetDropRange(c.t), c.range);
    }
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 90000000, nullptr);
    EXPECT_EQ(doc.GetDropRange(400000).GetLength(), SSequenceDocument::kMaxDropLength);
    doc.SetTime(144100);
    EXPECT_EQ(doc.GetDropRange(-1).first, 144100);
}

TEST_F(DocumentTest, InsertRangesStartOnAMultipleOfFourAndFallBackToThirtySeconds)
{
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 144100, nullptr);
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 300000, nullptr);
    struct Case
    {
        int32_t t;
        SRange insert;
        SRange drop;  // the drop rule keeps the time and falls back to 2 seconds
    };
    const Case cases[] = {
        {100003, SRange(100000, 299999), SRange(100003, 299999)},  // next point 1 s on: the one after
        {144100, SRange(144100, 299999), SRange(144100, 299999)},  // on a point, already a multiple of 4
        {144101, SRange(144100, 299999), SRange(144101, 299999)},
        {290002, SRange(290000, 290000 + 1322999), SRange(290002, 290002 + 88199)},  // nothing after the next
        {400001, SRange(400000, 400000 + 1322999), SRange(400001, 400001 + 88199)},  // nothing after at all
        {3, SRange(0, 144099), SRange(3, 144099)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(doc.GetInsertRange(c.t), c.insert);
        EXPECT_EQ(doc.GetDropRange(c.t), c.drop);
    }
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 90000000, nullptr);
    EXPECT_EQ(doc.GetInsertRange(400001), SRange(400000, 400000 + SSequenceDocument::kMaxDropLength - 1));
    doc.SetTime(144102);
    EXPECT_EQ(doc.GetInsertRange(-1).first, 144100);
}

TEST_F(DocumentTest, FreeInsertRangesStartPastTheMusicAlreadyPlaced)
{
    AddBlock(*source, source.get(), 0, 1000000);
    SRange first(0, 300000 - 1);
    ASSERT_NE(doc.InsertSourceElement(source.get(), first), nullptr);
    SRange second(300000, 500000 - 1);   // touching the first: one run of music
    ASSERT_NE(doc.InsertSourceElement(source.get(), second), nullptr);
    const int32_t end = sequence->GetElement(2)->last + 1;
    struct Case
    {
        int32_t t;
        int32_t start;
    };
    const Case cases[] = {
        {0, end},           // on the first cue: past the whole run
        {150000, end},      // inside it
        {end, end},         // already free
        {end + 50000, end + 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(doc.GetFreeInsertRange(c.t).first, c.start);
        if (c.start == c.t) {
            EXPECT_EQ(doc.GetFreeInsertRange(c.t), doc.GetInsertRange(c.t));
        }
    }
    doc.SetTime(0);
    EXPECT_EQ(doc.GetFreeInsertRange(-1).first, end) << "a playhead rewound to the start";
    // Music that ends off a multiple of 4: the start cut down would fall on its last samples.
    SRange third(end, end + 100001 - 1);
    ASSERT_NE(doc.InsertSourceElement(source.get(), third), nullptr);
    const int32_t after = sequence->GetElement(3)->last + 1;
    ASSERT_NE(after % 4, 0);
    EXPECT_EQ(doc.GetFreeInsertRange(0).first, after + 4 - after % 4);
    sequence->RemoveAll();
}

TEST_F(DocumentTest, DroppedSourcesBecomeFileOrAdaptiveBlocks)
{
    AddBlock(*source, source.get(), 0, 1000000);   // the source's own part: its length
    SRange range(50000, 60000);
    SElementBasic* file = doc.InsertSourceElement(source.get(), range);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetTypeCode(), SElementBasic::kTypeFile);
    EXPECT_EQ(range, SRange(50000, 50000 + 44099));   // raised to one second
    EXPECT_EQ(sequence->GetSelection(), range);
    EXPECT_EQ(Steps(), 1);

    auto layer = MakeLayer(0, {{kSecond, kStart | kEnd | kRepeats, {1}}});
    std::unique_ptr<SSequence> cue = MakeSource(10 * kSecond, "Cue");
    layer->SetSource(cue.get());
    cue->SetFlexLayer(layer.get());
    FakeClockService clock;
    StFakeClock installed{clock};
    ASSERT_TRUE(doc.DoCommand(kDocDropSource, cue.get(), 200000));
    ASSERT_EQ(sequence->CountElements(), 2);
    SElementBasic* flex = sequence->GetElement(2);
    EXPECT_EQ(flex->GetTypeCode(), SElementBasic::kTypeFlex);
    EXPECT_EQ(flex->first, 200000);
    EXPECT_EQ(flex->GetSource(), cue.get());
    EXPECT_EQ(Steps(), 2);
    sequence->RemoveAll();
}

// --- command states -------------------------------------------------------------------------------------

TEST_F(DocumentTest, CommandStatesFollowTheDocumentsState)
{
    enum State { kPlain, kSelected, kBlocking, kEmpty };
    // Plain: a timeline with two elements, nothing selected, no clip, the playhead in a gap at 0.
    // Selected: both selected (the second an adaptive placeholder), a clip, the playhead over the first.
    // Blocking: a source's blocks with the first selected, the grid commands allowed, playhead 0.
    // Empty: no sequence.
    struct Row
    {
        int32_t code;
        bool enabled[4];
    };
    const Row rows[] = {
        {kDocCut, {false, true, false, false}},
        {kDocCopy, {false, true, false, false}},
        {kDocPaste, {false, true, false, true}},  // (the clip of the soundtrack that was)
        {kDocDelete, {false, true, false, false}},
        {kDocSelectAll, {true, true, true, false}},
        {kDocPlayStop, {true, true, true, false}},
        {kDocGoToTime, {true, true, true, false}},
        {kDocExport, {true, true, false, false}},
        {kDocCommand1103, {true, true, true, true}},
        {kDocSelectToEnd, {false, true, true, false}},
        {kDocDuplicate, {false, true, false, false}},
        {kDocRippleDelete, {false, true, false, false}},
        {kDocFadeOptions, {true, true, false, false}},
        {kDocFlexExtend, {false, true, false, false}},
        {kDocFlexRazor, {false, false, false, false}},
        {kDocNudgeBackHalf, {false, true, true, false}},
        {kDocRazor, {false, true, true, false}},
        {kDocCommand1238, {false, false, true, false}},
        {kDocAddMarker, {false, true, false, false}},
        {kDocMarkerSettings, {true, true, false, true}},
        {kDocGridRazorOne, {false, false, true, false}},
        {kDocAlignGrid, {false, false, true, false}},
        {kDocJoinBlocks, {false, false, true, false}},
        {kDocTrimStart, {false, true, false, false}},
        {kDocCloseGaps, {false, true, false, false}},
        {kDocRepeatPlay, {true, true, false, true}},
        {kDocAddPlaceholder, {true, false, false, false}},
        {kDocSearchWizard, {true, true, false, false}},
        {kDocMusicFinder, {true, true, false, false}},
        {kDocPlayheadForwardHalf, {true, true, true, true}},
        {1006, {false, false, false, false}},
    };
    const CommandSituation situations[] = {kPlainTimeline, kSelectedTimeline, kBlockingGridOn, kNoSequence};
    for (int state = kPlain; state <= kEmpty; ++state) {
        SCOPED_TRACE(state);
        EnterSituation(situations[state]);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.code);
            EXPECT_EQ(doc.IsCommandEnabled(row.code), row.enabled[state]);
        }
    }
    // Some codes are the document's also when disabled; Repeat Play carries its check value.
    bool enabled = true;
    bool checkable = false;
    int32_t check = 0;
    EXPECT_TRUE(doc.GetCommandState(kDocAddPlaceholder, enabled, checkable, check));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(doc.GetCommandState(kDocCut, enabled, checkable, check));
    EXPECT_FALSE(doc.GetCommandState(kDocNudgeBackHalf, enabled, checkable, check));
    EXPECT_TRUE(doc.GetEditCommandState(kDocNudgeBackHalf, enabled));
    doc.SetRepeat(true);
    EXPECT_TRUE(doc.GetCommandState(kDocRepeatPlay, enabled, checkable, check));
    EXPECT_TRUE(checkable);
    EXPECT_EQ(check, 18);
    EXPECT_FALSE(doc.DoCommand(kDocSelectAll));   // no sequence
}

TEST_F(DocumentTest, EveryRowOfTheCommandTableAnswersItsRuleInEachSituation)
{
    // In the fixture's situations, in their order (EnterSituation).
    using Q = ECommandStateQuery;
    struct Row
    {
        int32_t code;
        Q query;
        const char* enabled;  // one mark per situation, in order: 'x' enabled, '-' not
    };
    const Row rows[] = {
        // editing
        {kDocCut, Q::kCommandIfEnabled, "-x---"},
        {kDocCopy, Q::kCommandIfEnabled, "-x---"},
        {kDocPaste, Q::kCommandIfEnabled, "-x--x"},
        {kDocDelete, Q::kCommandIfEnabled, "-x---"},
        {kDocSelectAll, Q::kCommandIfEnabled, "xxxx-"},
        {kDocSelectToEnd, Q::kEdit, "-xxx-"},
        {kDocDuplicate, Q::kEdit, "-x---"},
        {kDocRippleDelete, Q::kEdit, "-x---"},
        // playback and navigation
        {kDocStop, Q::kNone, "-----"},
        {kDocPlayFromStart, Q::kNone, "-----"},
        {kDocPlayStop, Q::kCommandIfEnabled, "xxxx-"},
        {kDocPlay, Q::kNone, "-----"},
        {kDocSkipBack, Q::kNone, "-----"},
        {kDocSkipForward, Q::kNone, "-----"},
        {kDocGoToTime, Q::kCommandIfEnabled, "xxxx-"},
        {kDocStopToStart, Q::kNone, "-----"},
        {kDocExport, Q::kCommand, "xx---"},
        {kDocRepeatPlay, Q::kCommand, "xx--x"},
        {kDocPlaySelection, Q::kNone, "-----"},
        {kDocPlayheadBackFrame, Q::kEdit, "xxxxx"},
        {kDocPlayheadForwardFrame, Q::kEdit, "xxxxx"},
        {kDocPlayheadBackHalf, Q::kEdit, "xxxxx"},
        {kDocPlayheadForwardHalf, Q::kEdit, "xxxxx"},
        {kDocCommand1103, Q::kEdit, "xxxxx"},
        {kDocCommand1104, Q::kEdit, "xxxxx"},
        // elements
        {kDocFadeOptions, Q::kEdit, "xx---"},
        {kDocFlexExtend, Q::kEdit, "-x---"},
        {kDocFlexRazor, Q::kEdit, "-----"},
        {kDocNudgeBackHalf, Q::kEdit, "-xxx-"},
        {kDocNudgeBackFrame, Q::kEdit, "-xxx-"},
        {kDocNudgeForwardFrame, Q::kEdit, "-xxx-"},
        {kDocNudgeForwardHalf, Q::kEdit, "-xxx-"},
        {kDocMoveEdit, Q::kNone, "-----"},
        {kDocResizeEdit, Q::kNone, "-----"},
        {kDocRazor, Q::kEdit, "-xxx-"},
        {kDocStripRazor, Q::kNone, "-----"},
        {kDocCommand1238, Q::kEdit, "--xx-"},
        {kDocGridRazorOne, Q::kCommandIfEnabled, "--x--"},
        {kDocGridRazorAll, Q::kCommandIfEnabled, "--x--"},
        {kDocSetGrid, Q::kCommandIfEnabled, "--x--"},
        {kDocAlignGrid, Q::kCommandIfEnabled, "--x--"},
        {kDocJoinBlocks, Q::kCommandIfEnabled, "--xx-"},
        {kDocTrimStart, Q::kCommandIfEnabled, "-x---"},
        {kDocTrimEnd, Q::kCommandIfEnabled, "-x---"},
        {kDocCloseGaps, Q::kCommandIfEnabled, "-x---"},
        {kDocShortenTarget, Q::kNone, "-----"},
        {kDocLengthenTarget, Q::kNone, "-----"},
        {kDocRebuildElement, Q::kNone, "-----"},
        // inserting
        {kDocAddPlaceholder, Q::kCommand, "x----"},
        {kDocDropSource, Q::kNone, "-----"},
        {kDocDropClip, Q::kNone, "-----"},
        {kDocSearchWizard, Q::kCommand, "xx---"},
        {kDocMusicFinder, Q::kCommand, "xx---"},
        // markers and volume
        {kDocAddMarker, Q::kCommand, "-x---"},
        {kDocAddMarkerAt, Q::kNone, "-----"},
        {kDocMarkerSettings, Q::kCommandIfEnabled, "xx--x"},
        {kDocMovieAudioVolume, Q::kNone, "-----"},
    };
    // The expectations name every row of the table, and only those.
    std::set<int32_t> expected;
    for (const Row& row : rows)
        EXPECT_TRUE(expected.insert(row.code).second) << row.code << " twice";
    std::set<int32_t> table;
    for (const SDocumentCommand& command : SSequenceDocument::CommandTable())
        EXPECT_TRUE(table.insert(command.code).second) << command.code << " has two rows";
    EXPECT_EQ(table, expected);

    EnterSituation(kPlainTimeline);
    // Codes whose state the document answers but that it leaves to others to run.
    for (const int32_t code : {int32_t(kDocCommand1103), int32_t(kDocCommand1104), int32_t(kDocCommand1238), 1006})
        EXPECT_FALSE(doc.DoCommand(code)) << code;
    for (int situation = kPlainTimeline; situation <= kNoSequence; ++situation) {
        SCOPED_TRACE(situation);
        if (situation != kPlainTimeline)
            EnterSituation(CommandSituation(situation));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.code);
            const bool on = row.enabled[situation] == 'x';
            EXPECT_EQ(doc.IsCommandEnabled(row.code), on);
            // The router asks GetCommandState first, then GetEditCommandState.
            bool enabled = !on;
            bool checkable = true;
            int32_t check = -1;
            const bool command = doc.GetCommandState(row.code, enabled, checkable, check);
            EXPECT_EQ(command, row.query == Q::kCommand || (row.query == Q::kCommandIfEnabled && on));
            if (command) {
                EXPECT_EQ(enabled, on);
            }
            EXPECT_EQ(checkable, row.code == kDocRepeatPlay);
            enabled = !on;
            EXPECT_EQ(doc.GetEditCommandState(row.code, enabled), row.query == Q::kEdit);
            if (row.query == Q::kEdit) {
                EXPECT_EQ(enabled, on);
            }
        }
    }
}

// --- commands ---------------------------------------------------------------------------------------------

TEST_F(DocumentTest, CutCopyPasteDeleteDuplicateAndRippleDelete)
{
    Block(0, 100000, "a");
    Block(100000, 100000, "b");
    Block(250000, 50000, "c");

    Select(0, 99999);
    ASSERT_TRUE(doc.DoCommand(kDocCut));      // cut: a gap stays
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{100000, 199999}, {250000, 299999}}));
    EXPECT_FALSE(sequence->GetSelection().IsValid());
    ASSERT_TRUE(doc.DoCommand(kDocPaste, {}, 400000));  // paste with nothing selected: nothing removed
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{100000, 199999}, {250000, 299999}, {400000, 499999}}));
    EXPECT_EQ(sequence->GetElement(3)->GetName(), "a");

    Select(250000, 299999);
    doc.DoCommand(kDocPaste, {}, 250000);        // paste over a selection replaces it
    EXPECT_EQ(sequence->GetElement(2)->GetName(), "a");
    EXPECT_EQ(sequence->GetElement(3)->first, 400000);

    Select(100000, 199999);
    doc.DoCommand(kDocDuplicate);                  // duplicate after the selection
    EXPECT_EQ(sequence->GetElement(2)->GetName(), "b");
    EXPECT_EQ(*sequence->GetElement(2), SRange(200000, 299999));

    Select(200000, 299999);
    doc.DoCommand(kDocRippleDelete);                  // ripple delete closes up the run
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{100000, 199999}, {200000, 299999}, {300000, 399999}}));
    Select(300000, 399999);
    doc.DoCommand(kDocDelete);
    EXPECT_EQ(sequence->CountElements(), 2);
    EXPECT_EQ(Steps(), 5);                // copy and select take no step; the oldest fell off
    EXPECT_EQ(doc.GetLocator(), -1);
}

TEST_F(DocumentTest, ClosingASourceLeavesNoClipOrUndoStepThatUsesIt)
{
    SSequence* x = OpenSound("X.wav", 300000);
    SSequence* y = OpenSound("Y.wav", 300000);
    ASSERT_TRUE(x && y);
    AddBlock(*sequence, x, 0, 100000, 0, "x1");
    AddBlock(*sequence, y, 100000, 100000, 0, "y1");
    AddBlock(*sequence, x, 200000, 100000, 0, "x2");
    // The other mode's document: its history uses only y and stays.
    TestDocument other{parts.Links()};
    undo.Register(other.GetUndoOwner(), 5, nullptr);
    other.CreateSequence();
    AddBlock(*other.GetSequence(), y, 0, 50000, 0, "y2");
    other.GetSequence()->Select(SRange(0, 49999), false, false);
    other.DoCommand(kDocDelete);
    ASSERT_EQ(undo.Find(other.GetUndoOwner())->GetUndoCount(), 1);
    // A clip copied from y in a third document stays too.
    SSequenceClip kept;
    sequence->Select(SRange(100000, 199999), false, false);
    kept.SetSource(sequence);
    kept.MakeCopy();

    Select(0, 99999);
    doc.DoCommand(kDocCut);                    // cut x1: the clip holds it
    Select(200000, 299999);
    doc.DoCommand(kDocDelete);                    // delete x2: the step's copy holds it
    ASSERT_EQ(Ranges(), (std::vector<SRange>{{100000, 199999}}));
    ASSERT_EQ(Steps(), 2);

    parts.Manager().CloseSource(x);
    EXPECT_EQ(parts.Manager().GetCount(), 1);
    EXPECT_EQ(doc.GetClip().GetCopy(), nullptr);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(undo.Find(other.GetUndoOwner())->GetUndoCount(), 1);
    ASSERT_NE(kept.GetCopy(), nullptr);
    EXPECT_EQ(kept.GetCopy()->CountElements(), 1);

    doc.DoCommand(kDocPaste, {}, 400000);        // paste: nothing of x comes back
    doc.UndoLastStep();
    doc.UndoLastStep();                   // undo: neither
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{100000, 199999}}));
    EXPECT_FALSE(sequence->AnyElementUsesSource(x));

    // A source's own blocks cut in blocking mode: the step edits the source itself.
    TestDocument blocking{parts.Links()};
    blocking.SetBlocking(true);
    undo.Register(blocking.GetUndoOwner(), 5, nullptr);
    blocking.SetSequence(y);
    y->Select(SRange(0, 999), false, false);
    blocking.DoCommand(kDocCut);
    blocking.SetSequence(nullptr);
    parts.Manager().CloseSource(y);
    EXPECT_EQ(blocking.GetClip().GetCopy(), nullptr);
    EXPECT_EQ(blocking.GetClip().GetSource(), nullptr);
    EXPECT_EQ(undo.Find(blocking.GetUndoOwner())->GetUndoCount(), 0);
    EXPECT_EQ(undo.Find(other.GetUndoOwner())->GetUndoCount(), 0);
    EXPECT_EQ(kept.GetCopy(), nullptr);
    undo.Unregister(blocking.GetUndoOwner());
    undo.Unregister(other.GetUndoOwner());
}

TEST_F(DocumentTest, NavigationSkipsBetweenSnapPointsAndNudgesThePlayhead)
{
    Block(0, 60000);
    Block(60000, 35000);
    Block(95000, 100000);
    struct Case
    {
        int32_t code;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = {
        {kDocSkipBack, 100000, 95000},   // skip back: the point before playhead - 441
        {kDocSkipBack, 95200, 60000},    // the point just passed is within 441
        {kDocSkipForward, 59700, 95000},    // skip forward: the point after playhead + 441
        {kDocPlayheadBackFrame, 50000, 50000 - 4410},  // one step, not snapped
        {kDocPlayheadForwardFrame, 50000, 50000 + 4410},
        {kDocPlayheadForwardHalf, 50000, 50000 + 4410},
        {kDocStopToStart, 50000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        doc.SetTime(c.from);
        ASSERT_TRUE(doc.DoCommand(c.code));
        EXPECT_EQ(doc.GetPlayhead(), c.to);
    }
    doc.SetTime(1000);
    dialogs.goTo = 77000;
    doc.DoCommand(kDocGoToTime);
    EXPECT_EQ(dialogs.prompts, std::vector<std::string>{"Go To Time:1000"});
    EXPECT_EQ(doc.GetPlayhead(), 77000);
    dialogs.goTo = -1;
    doc.DoCommand(kDocGoToTime, {}, 5);
    EXPECT_EQ(doc.GetPlayhead(), 77000);
    EXPECT_FALSE(doc.DoCommand(1006));
    doc.DoCommand(kDocRepeatPlay);
    EXPECT_TRUE(doc.GetRepeat());
}

TEST_F(DocumentTest, SkipBackWhilePlayingPassesOverThePointJustPassed)
{
    SSequence* sound = OpenSound("s.wav", 400000);
    ASSERT_NE(sound, nullptr);
    AddBlock(*sequence, sound, 0, 60000);
    AddBlock(*sequence, sound, 60000, 35000, 60000);
    AddBlock(*sequence, sound, 95000, 300000, 95000);
    ASSERT_EQ(doc.RebuildDocumentMovie(), 0);

    doc.SetPlayhead(100000, false, false);
    ASSERT_TRUE(doc.DoCommand(kDocPlay));
    ASSERT_TRUE(doc.GetPlayMovie()->IsPlaying());
    doc.DoCommand(kDocSkipBack);
    EXPECT_EQ(doc.GetPlayhead(), 60000);
    doc.DoCommand(kDocPlayStop);                   // plays: stops
    EXPECT_FALSE(doc.GetPlayMovie()->IsPlaying());
    doc.DoCommand(kDocPlayStop);                   // stopped: plays
    EXPECT_TRUE(doc.GetPlayMovie()->IsPlaying());
    doc.DoCommand(kDocStop);
    EXPECT_FALSE(doc.GetPlayMovie()->IsPlaying());
}

TEST_F(DocumentTest, RazorJoinTrimsAndCloseGaps)
{
    Block(0, 100000, "a");
    Block(150000, 100000, "b");
    doc.DoCommand(kDocRazor, {}, 40000);
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{0, 39999}, {40000, 99999}, {150000, 249999}}));

    Select(0, 39999);                    // one element: the range reaches into the next
    doc.DoCommand(kDocJoinBlocks);
    core.DispatchAll();
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{0, 99999}, {150000, 249999}}));

    doc.DoCommand(kDocTrimStart, {}, 170000);     // trim start to the time
    EXPECT_EQ(*sequence->GetElement(2), SRange(170000, 249999));
    EXPECT_EQ(sequence->GetSelection(), SRange(170000, 249999));
    doc.DoCommand(kDocTrimEnd, {}, 230000);     // trim end to the time
    EXPECT_EQ(*sequence->GetElement(2), SRange(170000, 229999));
    EXPECT_EQ(doc.DoCommand(kDocTrimEnd, {}, 120000), true);  // in a gap: nothing

    Select(0, 229999);
    doc.DoCommand(kDocCloseGaps);
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{0, 99999}, {100000, 159999}}));
    EXPECT_EQ(Steps(), 5);
}

TEST_F(DocumentTest, MovesShiftTheSelectionOrTheBoundary)
{
    Block(100000, 100000);
    Block(200000, 100000);
    Select(100000, 199999);
    doc.DoCommand(kDocNudgeForwardFrame);                   // one frame forward (4410 here)
    EXPECT_EQ(*sequence->GetElement(1), SRange(104410, 204409));
    EXPECT_EQ(sequence->GetElement(2)->first, 204410);   // pushed on
    EXPECT_EQ(sequence->GetSelection().first, 104410);
    EXPECT_EQ(doc.GetPlayhead(), 104410);
    doc.DoCommand(kDocNudgeBackHalf);                   // back by the gap before at most
    EXPECT_EQ(sequence->GetElement(1)->first, 100000);

    SElementBasic* second = sequence->GetElement(2);
    doc.SetTime(0);
    doc.DoCommand(kDocMoveEdit, second, 20000);    // a drag moves the object by the time, not the playhead
    EXPECT_EQ(second->first, 224410);
    EXPECT_EQ(doc.GetPlayhead(), 0);

    // The blocking document moves the boundary after the target.
    AddBlock(*source, source.get(), 0, 100000);
    AddBlock(*source, source.get(), 100000, 100000, 100000);
    doc.SetBlocking(true);
    doc.SetSequence(source.get());
    source->Select(SRange(0, 99999), false, false);
    doc.DoCommand(kDocNudgeForwardFrame);
    core.DispatchAll();
    EXPECT_EQ(Ranges(*source), (std::vector<SRange>{{0, 104409}, {104410, 199999}}));
    doc.DoCommand(kDocResizeEdit, source->GetElement(1), -10000);   // a resize acts as a move here
    core.DispatchAll();
    EXPECT_EQ(Ranges(*source), (std::vector<SRange>{{0, 94409}, {94410, 199999}}));
    doc.SetSequence(nullptr);
}

TEST_F(DocumentTest, FlexExtendGoesOnWhenTheNextPointIsTooNear)
{
    // Placeholders keep the length asked of them, so the rule shows in their ends.
    struct Case
    {
        int32_t marker;     // the snap point after the element's end
        int32_t end;        // where the element ends then
    };
    const Case cases[] = {
        {99999 + 26459, 400000},    // too near the last sample: on to the point after
        {99999 + 26460, 126459},
        {150000, 150000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        sequence->RemoveAll();
        doc.GetMarkers().Empty();
        doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, c.marker, nullptr);
        doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 400000, nullptr);
        sequence->InsertElement(SSeqElementFlex::Create(100000, nullptr), 0);
        Select(0, 99999);
        ASSERT_TRUE(doc.IsCommandEnabled(kDocFlexExtend));
        doc.DoCommand(kDocFlexExtend);
        EXPECT_EQ(sequence->GetElement(1)->GetEnd(), c.end);
    }
    // A resize of an adaptive block extends it by the time given.
    doc.DoCommand(kDocResizeEdit, sequence->GetElement(1), 50000);
    EXPECT_EQ(sequence->GetElement(1)->GetEnd(), 200000);
}

TEST_F(DocumentTest, ExtendingARunOfLayerBlocksSearchesAContinuation)
{
    FakeClockService clock;
    StFakeClock installed{clock};
    auto layer = MakeLayer(0, {{kSecond, kStart | kEnd, {2}}, {kSecond, kEnd | kRepeats, {2}}});
    std::unique_ptr<SSequence> cue = MakeSource(10 * kSecond, "Cue");
    layer->SetSource(cue.get());
    cue->SetFlexLayer(layer.get());
    sequence->InsertElement(SSeqElementBlock::CreateFromLayer(*layer, 1), 0);

    doc.ExtendElementTo(sequence->GetElement(1), 3 * kSecond);
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{0, kSecond - 1}, {kSecond, 2 * kSecond - 1}, {2 * kSecond, 3 * kSecond - 1}}));
    EXPECT_EQ(Steps(), 1);

    // No continuation reaches 3.5 seconds: nothing changes and no step is recorded.
    doc.ExtendElementTo(sequence->GetElement(3), 3 * kSecond + kSecond / 2);
    EXPECT_EQ(sequence->CountElements(), 3);
    EXPECT_EQ(Steps(), 1);
    sequence->RemoveAll();
}

TEST_F(DocumentTest, PlaceholdersDropsAndClips)
{
    doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, 300003, nullptr);
    doc.DoCommand(kDocAddPlaceholder, {}, 100000);       // up to the next point, cut to a multiple of 4
    ASSERT_EQ(sequence->CountElements(), 1);
    EXPECT_EQ(sequence->GetElement(1)->GetTypeCode(), SElementBasic::kTypeFlex);
    EXPECT_EQ(*sequence->GetElement(1), SRange(100000, 299999));

    Block(400000, 50000, "x");
    Block(450000, 50000, "y");
    SSequenceClip clip;
    Select(400000, 499999);
    clip.SetSource(sequence);
    doc.DoCommand(kDocDropClip, &clip, 600000);    // moved
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{100000, 299999}, {600000, 649999}, {650000, 699999}}));
    EXPECT_EQ(sequence->GetSelection(), SRange(600000, 699999));

    FakeClockService clock;
    StFakeClock installed{clock};
    clock.down.insert(SClockService::Key::Ctrl);
    SSequenceClip copy;
    copy.SetSource(sequence);
    doc.DoCommand(kDocDropClip, SCommandObject::ForCode(kDocDropClip, MessageParam(&copy)), 800000);  // copied while Ctrl is held
    EXPECT_EQ(sequence->CountElements(), 5);
    EXPECT_EQ(sequence->GetElement(2)->GetName(), "x");
    EXPECT_EQ(sequence->GetElement(4)->GetName(), "x");
    EXPECT_EQ(Steps(), 3);
}

TEST_F(DocumentTest, MarkersGridAndVolume)
{
    Block(0, 500000);
    doc.SetTime(123000);
    doc.DoCommand(kDocAddMarker, {}, 999);          // at the playhead, whatever the time
    doc.DoCommand(kDocAddMarkerAt, {}, 200000);
    ASSERT_EQ(doc.GetMarkers().GetCount(), 2);
    EXPECT_EQ(doc.GetMarkers().StartOf(1), 123000);
    EXPECT_EQ(doc.GetMarkers().StartOf(2), 200000);
    EXPECT_TRUE(undo.CanUndo(doc.GetUndoOwner(), 2));

    Select(100000, 399999);
    doc.views.clear();
    doc.DoCommand(kDocSetGrid);                   // the grid becomes the selection
    EXPECT_EQ(doc.GetGrid().GetOrigin(), 100000);
    EXPECT_EQ(doc.GetGrid().GetSpacing(), 300000);
    EXPECT_EQ(doc.views.front(), SSequenceDocument::kViewGrid);
    Select(50000, 99999);
    doc.DoCommand(kDocAlignGrid);                   // origin moved, spacing kept
    EXPECT_EQ(doc.GetGrid().GetOrigin(), 50000);
    EXPECT_EQ(doc.GetGrid().GetSpacing(), 300000);

    doc.GetGrid() = SGrid(0, 100000);
    Select(0, 499999);
    doc.DoCommand(kDocGridRazorOne);                   // the first line inside the selection
    EXPECT_EQ(sequence->CountElements(), 2);
    doc.DoCommand(kDocGridRazorAll);                   // every line inside the selection
    EXPECT_EQ(Ranges(), (std::vector<SRange>{{0, 99999}, {100000, 199999}, {200000, 299999}, {300000, 399999}, {400000, 499999}}));

    doc.DoCommand(kDocMovieAudioVolume, SCommandObject::ForCode(kDocMovieAudioVolume, 40));
    EXPECT_EQ(doc.GetMovieAudioVolume(), 40);
}

TEST_F(DocumentTest, FadeOptionsAndTheSearchWizard)
{
    SElementBasic* first = Block(0, 100000);
    doc.DoCommand(kDocFadeOptions);                   // nothing selected: the first element
    EXPECT_EQ(dialogs.propertiesOf, std::vector<SElementBasic*>{first});
    EXPECT_EQ(Steps(), 1);

    // Cancelled without laying anything in: its step goes, and the soundtrack reads unchanged.
    core.DispatchAll();
    sequence->ClearModified();
    doc.DoCommand(kDocSearchWizard);
    EXPECT_EQ(dialogs.wizardDocument, &doc) << "the wizard inserts into the document that ran it";
    EXPECT_EQ(Steps(), 1);
    EXPECT_FALSE(sequence->IsModified());
    EXPECT_FALSE(core.IsQueued(MSG_SEQUENCE_CHANGED, sequence->ChangeParameter()));
    EXPECT_FALSE(sequence->IsPending());
    dialogs.wizardAnswer = true;
    doc.DoCommand(kDocSearchWizard);
    EXPECT_EQ(Steps(), 2);
}

TEST_F(DocumentTest, TheSearchWizardHandsBackTheChosenCueOnlyWhenFinished)
{
    const std::string xml = "<Libraries><Library name=\"Lib\"><Cue UID=\"P\" name=\"Pulse\"/></Library></Libraries>";
    SLibraryDatabase catalogue{SFileSpec(), SCatalogueSwitches{}};
    ASSERT_TRUE(catalogue.Load(SFileSpec(folder.Write("c.xml", movietest::Bytes(xml.begin(), xml.end())))));
    std::unique_ptr<SCueInfo> pulse = catalogue.FindCue("Lib", "Pulse");
    ASSERT_NE(pulse, nullptr);
    SCueInfo chosen;
    dialogs.finderCue = pulse.get();
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        dialogs.wizardAnswer = finished;
        EXPECT_EQ(SAssistantDlg(dialogs, &doc).DoModal(chosen), finished);
        EXPECT_EQ(chosen.IsValid(), finished);
        EXPECT_EQ(chosen.IsValid() ? chosen.GetName() : std::string(), finished ? "Pulse" : "");
    }
}

TEST_F(DocumentTest, TheMusicFinderFillsAPlaceholder)
{
    media.emplace();
    ASSERT_TRUE(media->started);
    const std::string sound = WriteSound(folder, "pulse.ovs", 50000);
    const std::string xml = "<Libraries><Library name=\"Lib\" status=\"44k\"><Cue UID=\"P\" name=\"Pulse\">"
                            "<Format name=\"44k\" location=\"Local\"><FilePath>" + sound +
                            "</FilePath><Filename>pulse</Filename></Format></Cue></Library></Libraries>";
    SLibraryDatabase catalogue{SFileSpec(), SCatalogueSwitches{}};
    ASSERT_TRUE(catalogue.Load(SFileSpec(folder.Write("c.xml", movietest::Bytes(xml.begin(), xml.end())))));
    std::unique_ptr<SCueInfo> cue = catalogue.FindCue("Lib", "Pulse");
    dialogs.finderCue = cue.get();

    Block(0, 10000);
    doc.DoCommand(kDocMusicFinder);                   // not a placeholder: nothing is added
    SElementBasic* placeholder = sequence->InsertElement(SSeqElementFlex::Create(100000, nullptr), 200000);
    Select(200000, 299999);
    doc.DoCommand(kDocMusicFinder);
    EXPECT_EQ(dialogs.picks, (std::vector<bool>{false, true}));
    EXPECT_EQ(dialogs.mayAdd, (std::vector<bool>{true, false})) << "a placeholder's pick adds nothing itself";
    EXPECT_EQ(dialogs.finderDocument, &doc);
    ASSERT_EQ(parts.Manager().GetCount(), 1);
    SSequence* added = parts.Manager().GetAt(1);
    EXPECT_EQ(placeholder->GetSource(), added);
    EXPECT_TRUE(added->HasBits(SSequence::kListed));
    sequence->RemoveAll();
}

TEST_F(DocumentTest, ReplacingTheReferenceVideoAsksFirst)
{
    EXPECT_TRUE(doc.ConfirmReplaceMovie());          // no video: nothing to ask
    struct Case
    {
        int answer;
        bool confirmed;
        bool cleared;
    };
    const Case cases[] = {
        {SDocumentDialogs::kReplaceMovie, true, true},
        {SDocumentDialogs::kClearMovie, false, true},
        {SDocumentDialogs::kCancelReplace, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        doc.ReferenceState().hasVideo = true;
        doc.ReferenceState().duration = 441000;
        doc.SetMovieAudioVolume(30);
        doc.GetMarkers().SetMarker(SMarkerType::kVideoEnd, 440999, nullptr);
        dialogs.replaceAnswer = c.answer;
        EXPECT_EQ(doc.ConfirmReplaceMovie(), c.confirmed);
        EXPECT_EQ(doc.GetReferenceState().hasVideo, !c.cleared);
        EXPECT_EQ(doc.GetMovieAudioVolume(), c.cleared ? 100 : 30);
        EXPECT_EQ(doc.GetMarkers().FindFirstOfType(SMarkerType::kVideoEnd) != 0, !c.cleared);
        EXPECT_EQ(doc.GetDisplayLength(), c.cleared ? 0 : 441000);
    }
}

} // namespace
