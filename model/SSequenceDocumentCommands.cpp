// The command codes of a sequence document and their states.
#include "model/SSequenceDocument.h"

#include "model/SDocumentCommand.h"

#include "foundation/CUndoManager.h"
#include "foundation/SClockService.h"
#include "foundation/SPrefsCore.h"
#include "library/SCueInfo.h"
#include "media/SMovieController.h"
#include "media/SMovieEngine.h"
#include "model/IGOR.h"
#include "model/SDocumentDialogs.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceManagerCore.h"

#include <algorithm>
#include <memory>

namespace {

enum : int32_t {
    kCut = 12, kCopy = 13, kPaste = 14, kDelete = 15, kSelectAll = 16,
    kStop = 1000, kPlayFromStart = 1001, kPlayStop = 1002, kPlay = 1003, kSkipBack = 1004,
    kSkipForward = 1005, kGoToTime = 1007, kStopToStart = 1008,
    kExport = 1100, kCommand1103 = 1103, kCommand1104 = 1104,
    kSelectToEnd = 1220, kDuplicate = 1221, kRippleDelete = 1222, kFadeOptions = 1230,
    kFlexExtend = 1231, kFlexRazor = 1233, kNudgeBackHalf = 1234, kNudgeBackFrame = 1235,
    kNudgeForwardFrame = 1236, kRazor = 1237, kCommand1238 = 1238, kNudgeForwardHalf = 1239,
    kAddMarker = 1240, kMarkerSettings = 1241, kGridRazorOne = 1242, kGridRazorAll = 1243,
    kSetGrid = 1244, kAlignGrid = 1245, kJoinBlocks = 1246, kTrimStart = 1247, kTrimEnd = 1248,
    kCloseGaps = 1249, kRepeatPlay = 1254, kAddPlaceholder = 1260, kSearchWizard = 1800,
    kMusicFinder = 1802,
    kStripRazor = 9300, kAddMarkerAt = 9304, kShortenTarget = 9305, kLengthenTarget = 9306,
    kPlaySelection = 9307, kPlayheadBackFrame = 9308, kPlayheadForwardFrame = 9309,
    kPlayheadBackHalf = 9310, kPlayheadForwardHalf = 9311, kDropSource = 9312, kDropClip = 9313,
    kMoveEdit = 9316, kResizeEdit = 9317, kRebuildElement = 9318, kMovieAudioVolume = 9320,
};

// Undo kinds (their names are strings 51375 + kind).
enum : int32_t {
    kUndoAddBlocks = 8, kUndoCut = 9, kUndoPaste = 10, kUndoClear = 11, kUndoMoveEdit = 12,
    kUndoMoveBlock = 13, kUndoRazor = 14, kUndoExtend = 15, kUndoJoin = 16, kUndoWizard = 17,
    kUndoDuplicate = 18, kUndoFlexRazor = 21, kUndoFadeOptions = 24,
};

constexpr int32_t kSkipBackPlaying = 30870;
constexpr int32_t kSkipStep = 441;
constexpr int32_t kFlexExtendMinimum = 26460;
constexpr int32_t kResizeSteps = 5;
constexpr int32_t kRepeatCheck = 18;

SMovieEngine* Engine(const SSequenceDocument& doc)
{
    return doc.Links().playback.PeekMovieEngine();
}

bool GridCommandsOn(const SSequenceDocument& doc)
{
    return doc.Links().prefs.GetAppPrefs().ApB5;
}

bool IsPlaceholder(const SElementBasic* e)
{
    return e && e->GetTypeCode() == SElementBasic::kTypeFlex && !e->GetSource();
}

bool CanRazor(SElementBasic* e)
{
    return e && std::unique_ptr<SSequenceBasic>(e->MakeContentSequence()) != nullptr;
}

// --- enable rules ----------------------------------------------------------------------------------

using Situation = SCommandSituation;
using Q = ECommandStateQuery;

bool Always(SSequenceDocument&, const Situation&)
{
    return true;
}

bool HasSequence(SSequenceDocument&, const Situation& s)
{
    return s.sequence != nullptr;
}

bool OnTimeline(SSequenceDocument&, const Situation& s)
{
    return s.timeline;
}

bool TimelineSelection(SSequenceDocument&, const Situation& s)
{
    return s.timeline && s.selection;
}

bool SequenceSelection(SSequenceDocument&, const Situation& s)
{
    return s.sequence && s.selection;
}

bool BlockingSelection(SSequenceDocument&, const Situation& s)
{
    return s.sequence && !s.timeline && s.selection;
}

bool GridCommands(SSequenceDocument& doc, const Situation& s)
{
    return s.sequence && !s.timeline && s.selection && GridCommandsOn(doc);
}

bool TimelineSequence(SSequenceDocument&, const Situation& s)
{
    return s.sequence && s.timeline;
}

bool ElementAtPlayhead(SSequenceDocument& doc, const Situation& s)
{
    return s.sequence && s.sequence->GetElementAt(doc.GetPlayhead()) != nullptr;
}

bool TimelineElementAtPlayhead(SSequenceDocument& doc, const Situation& s)
{
    return s.timeline && ElementAtPlayhead(doc, s);
}

bool TimelineGapAtPlayhead(SSequenceDocument& doc, const Situation& s)
{
    return s.sequence && s.timeline && !ElementAtPlayhead(doc, s);
}

// --- actions -------------------------------------------------------------------------------------

/** The element at the call's time, an undo step recorded for trimming it; none when no element
    lies there. */
SElementBasic* TrimTarget(SSequenceDocument& doc, const SCommandCall& c)
{
    SElementBasic* element = c.sequence.GetElementAt(c.t);
    if (element)
        doc.RecordUndo(kUndoMoveEdit);
    return element;
}

} // namespace

bool SSequenceDocument::DoCommand(int32_t code, SCommandObject object, int32_t time)
{
    SSequence* sequence = GetSequence();
    if (!sequence)
        return false;
    if (m_blocking && code == kResizeEdit)
        code = kMoveEdit;
    const SCommandCall call(*this, *sequence, object, time);
    const SDocumentCommand* command = FindCommand(code);
    if (!command || !command->run)
        return false;
    command->run(*this, call);
    ClearLocator();
    return true;
}

const SDocumentCommand* SSequenceDocument::FindCommand(int32_t code)
{
    const std::vector<SDocumentCommand>& table = CommandTable();
    const auto row = std::find_if(table.begin(), table.end(), [code](const SDocumentCommand& c) { return c.code == code; });
    return row == table.end() ? nullptr : &*row;
}

const std::vector<SDocumentCommand>& SSequenceDocument::CommandTable()
{
    using Doc = SSequenceDocument;
    using Call = SCommandCall;
    static const std::vector<SDocumentCommand> table = {
        // --- editing -----------------------------------------------------------------------------
        {kCut, Q::kCommandIfEnabled, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.m_clip.SetSource(&c.sequence);
             doc.m_clip.MakeCopy();
             doc.RecordUndo(kUndoCut);
             c.sequence.RemoveRange(c.selection);
             c.sequence.SSelectionRange::Clear();
         }},
        {kCopy, Q::kCommandIfEnabled, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.m_clip.SetSource(&c.sequence);
             doc.m_clip.MakeCopy();
         }},
        {kPaste, Q::kCommandIfEnabled,
         [](Doc& doc, const Situation& s) { return s.timeline && doc.m_clip.GetRange().IsValid(); },
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoPaste);
             if (c.selection.IsValid())
                 c.sequence.RemoveRange(c.selection);
             if (SSequenceBasic* copy = doc.m_clip.GetCopy())
                 c.sequence.PasteSequence(*copy, c.t, nullptr, false);
         }},
        {kDelete, Q::kCommandIfEnabled, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoClear);
             c.sequence.RemoveRange(c.selection);
             c.sequence.SSelectionRange::Clear();
         }},
        {kSelectAll, Q::kCommandIfEnabled, HasSequence, [](Doc&, const Call& c) { c.sequence.SelectAll(); }},
        {kSelectToEnd, Q::kEdit, SequenceSelection, [](Doc&, const Call& c) { c.sequence.SelectToEnd(); }},
        {kDuplicate, Q::kEdit, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoDuplicate);
             SSequenceClip copy;
             copy.SetSource(&c.sequence);
             copy.MakeCopy();
             if (copy.GetCopy())
                 c.sequence.PasteSequence(*copy.GetCopy(), c.selection.GetEnd(), nullptr, false);
         }},
        {kRippleDelete, Q::kEdit, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoClear);
             c.sequence.DeleteRange(c.selection);
             c.sequence.SSelectionRange::Clear();
         }},

        // --- playback and navigation -------------------------------------------------------------
        {kStop, Q::kNone, nullptr, [](Doc& doc, const Call&) { doc.StopPlaying(); }},
        {kPlayFromStart, Q::kNone, nullptr, [](Doc& doc, const Call&) { doc.StartPlaying(0, 0, doc.m_repeat); }},
        {kPlayStop, Q::kCommandIfEnabled, HasSequence,
         [](Doc& doc, const Call&) {
             SMovie* movie = doc.PlayTarget();
             if ((Engine(doc) && Engine(doc)->IsAnyPlaying()) || (movie && movie->IsPlaying())) {
                 if (doc.m_controller)
                     doc.m_controller->SetLooping(false);
                 if (SMovieEngine* engine = Engine(doc))
                     engine->StopAll();
                 if (movie)
                     movie->Stop();
                 return;
             }
             doc.StartPlaying(-1, 0, doc.m_repeat);
         }},
        {kPlay, Q::kNone, nullptr, [](Doc& doc, const Call&) { doc.StartPlaying(-1, 0, doc.m_repeat); }},
        {kSkipBack, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SMovie* movie = doc.PlayTarget();
             const bool playing = movie && movie->IsPlaying();
             doc.SetPlayhead(doc.GetPreviousSnapPoint(c.playhead - (playing ? kSkipBackPlaying : kSkipStep)), false, true);
         }},
        {kSkipForward, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(doc.GetNextSnapPoint(c.playhead + kSkipStep), false, true); }},
        {kGoToTime, Q::kCommandIfEnabled, HasSequence,
         [](Doc& doc, const Call& c) {
             doc.BringMovieUpToDate();
             int32_t wanted = c.t;
             if (doc.Dialogs().RunGoTo("Go To Time:", wanted))
                 doc.SetPlayhead(wanted, false, true);
         }},
        {kStopToStart, Q::kNone, nullptr,
         [](Doc& doc, const Call&) {
             doc.StopPlaying();
             doc.SetPlayhead(0, false, true);
         }},
        {kExport, Q::kCommand,
         [](Doc&, const Situation& s) { return s.timeline && s.sequence && s.sequence->GetDuration() != 0; },
         [](Doc& doc, const Call&) {
             doc.BringMovieUpToDate();
             doc.RunExport();
         }},
        {kRepeatPlay, Q::kCommand, OnTimeline,
         [](Doc& doc, const Call&) {
             doc.m_repeat = !doc.m_repeat;
             if (doc.m_controller)
                 doc.m_controller->SetLooping(doc.m_repeat);
         },
         [](const Doc& doc) { return doc.m_repeat ? kRepeatCheck : 0; }},
        {kPlaySelection, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SMovie* movie = doc.PlayTarget();
             if (doc.m_controller)
                 doc.m_controller->SetLooping(false);
             doc.BringMovieUpToDate();
             if (movie) {
                 movie->Stop();
                 movie->Play(c.selection.first, c.selection.last);
             }
         }},
        {kPlayheadBackFrame, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead - doc.GetNudgeAmount(true, false), false, false); }},
        {kPlayheadForwardFrame, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead + doc.GetNudgeAmount(true, false), false, false); }},
        {kPlayheadBackHalf, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead - doc.GetNudgeAmount(true, true), false, false); }},
        {kPlayheadForwardHalf, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead + doc.GetNudgeAmount(true, true), false, false); }},
        // Answered as enabled, run elsewhere.
        {kCommand1103, Q::kEdit, Always, nullptr},
        {kCommand1104, Q::kEdit, Always, nullptr},

        // --- elements ----------------------------------------------------------------------------
        {kFadeOptions, Q::kEdit,
         [](Doc&, const Situation& s) { return s.sequence && s.timeline && s.sequence->CountElements() > 0; },
         [](Doc& doc, const Call& c) {
             SElementBasic* element = c.start ? c.start : c.sequence.GetFirstElement();
             if (element) {
                 doc.RecordUndo(kUndoFadeOptions);
                 doc.Dialogs().RunBlockProperties(doc, *element);
             }
         }},
        {kFlexExtend, Q::kEdit,
         [](Doc&, const Situation& s) {
             return s.timeline && s.stats.GetTargetElement() && s.stats.GetTargetElement()->CanExtendEnd();
         },
         [](Doc& doc, const Call& c) {
             SElementBasic* target = c.target;
             if (!target)
                 return;
             int32_t end = doc.GetNextSnapPoint(target->GetEnd());
             if (target->GetTypeCode() == SElementBasic::kTypeFlex && int64_t(end) - target->last < kFlexExtendMinimum)
                 end = doc.GetNextSnapPoint(end + 1);
             doc.ExtendElementTo(target, end, kUndoExtend);
         }},
        {kFlexRazor, Q::kEdit,
         [](Doc&, const Situation& s) {
             return s.sequence && s.stats.GetCount() == 1 && CanRazor(s.stats.GetStartElement());
         },
         [](Doc& doc, const Call& c) {
             if (!c.start)
                 return;
             std::unique_ptr<SSequenceBasic> parts(c.start->MakeContentSequence());
             if (parts) {
                 doc.RecordUndo(kUndoFlexRazor);
                 const int32_t at = c.start->first;
                 delete c.sequence.Detach(c.start);
                 c.sequence.PasteSequence(*parts, at, nullptr, false);
             }
         }},
        {kNudgeBackHalf, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(-doc.GetNudgeAmount(true, true), c.target, true); }},
        {kNudgeBackFrame, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(-doc.GetNudgeAmount(true, false), c.target, true); }},
        {kNudgeForwardFrame, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(doc.GetNudgeAmount(true, false), c.target, true); }},
        {kNudgeForwardHalf, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(doc.GetNudgeAmount(true, true), c.target, true); }},
        // A drag from the strips: the object moves by the time given (a delta, never the playhead).
        {kMoveEdit, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             if (SElementBasic* element = c.object.Element()) {
                 if (!doc.m_blocking && !c.selection.Contains(element->first))
                     doc.SelectElement(element);
                 doc.Move(c.time, element, false);
             }
         }},
        {kResizeEdit, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SElementBasic* element = c.object.Element();
             if (!element)
                 return;
             if (element->CanExtendEnd()) {
                 doc.ExtendElementTo(element, element->GetEnd() + c.time, kUndoExtend);
             } else {
                 doc.RecordUndo(kUndoExtend);
                 element->AdjustDuration(c.time);
                 element->CommitNow();
                 doc.SelectElement(element);
             }
         }},
        {kRazor, Q::kEdit, ElementAtPlayhead, [](Doc& doc, const Call& c) { doc.RazorAt(c); }},
        {kStripRazor, Q::kNone, nullptr, [](Doc& doc, const Call& c) { doc.RazorAt(c); }},
        // Answered (in the blocking document), run elsewhere.
        {kCommand1238, Q::kEdit, BlockingSelection, nullptr},
        {kGridRazorOne, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call&) {
             doc.RecordUndo(kUndoRazor);
             doc.GridRazor(false);
         }},
        {kGridRazorAll, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call&) {
             doc.RecordUndo(kUndoRazor);
             doc.GridRazor(true);
         }},
        {kSetGrid, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call& c) {
             doc.m_grid.Assign(c.selection);
             doc.UpdateViews(kViewGrid);
         }},
        {kAlignGrid, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call& c) {
             doc.m_grid.MoveTo(c.selection.first);
             doc.UpdateViews(kViewGrid);
         }},
        {kJoinBlocks, Q::kCommandIfEnabled, BlockingSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoJoin);
             SRange range = c.selection;
             if (c.stats.GetCount() == 1)
                 range.last += 1;
             c.sequence.JoinRange(range);
         }},
        {kTrimStart, Q::kCommandIfEnabled, TimelineElementAtPlayhead,
         [](Doc& doc, const Call& c) {
             SElementBasic* element = TrimTarget(doc, c);
             if (!element)
                 return;
             if (auto* file = dynamic_cast<SSeqElementFile*>(element))
                 file->SetTrimStartAt(c.t);
             else
                 element->TrimStart(c.t - element->first);
             c.sequence.Detach(element);
             c.sequence.InsertElement(element, c.t);
             doc.SelectElement(element);
         }},
        {kTrimEnd, Q::kCommandIfEnabled, TimelineElementAtPlayhead,
         [](Doc& doc, const Call& c) {
             SElementBasic* element = TrimTarget(doc, c);
             if (!element)
                 return;
             if (auto* file = dynamic_cast<SSeqElementFile*>(element))
                 file->SetTrimEndAt(c.t);
             else
                 element->AdjustDuration(-(element->GetEnd() - c.t));
             element->CommitNow();
             doc.SelectElement(element);
         }},
        {kCloseGaps, Q::kCommandIfEnabled,
         [](Doc&, const Situation& s) { return s.sequence && s.timeline && s.stats.GetCount() >= 2; },
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoMoveBlock);
             c.sequence.CloseGaps(c.selection);
             c.sequence.Select(c.selection, false, false);
         }},
        {kShortenTarget, Q::kNone, nullptr, [](Doc& doc, const Call& c) { doc.ResizeTarget(c.target, -kResizeSteps); }},
        {kLengthenTarget, Q::kNone, nullptr, [](Doc& doc, const Call& c) { doc.ResizeTarget(c.target, kResizeSteps); }},
        {kRebuildElement, Q::kNone, nullptr,
         [](Doc&, const Call& c) {
             if (c.start)
                 c.start->RequestRebuild();
         }},

        // --- inserting ---------------------------------------------------------------------------
        {kAddPlaceholder, Q::kCommand, TimelineGapAtPlayhead,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoAddBlocks);
             const int32_t next = doc.GetNextSnapPoint(c.t + 1) / 4 * 4;
             c.sequence.InsertElement(SSeqElementFlex::Create(next - c.t, nullptr), c.t);
         }},
        {kDropSource, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SRange range = doc.GetDropRange(c.t);
             doc.InsertSourceElement(c.object.Source(), range);
         }},
        {kDropClip, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SSequenceClip* clip = c.object.Clip();
             if (!clip)
                 return;
             doc.RecordUndo(kUndoAddBlocks);
             if (IsModifierDown(4))
                 clip->MakeCopy();
             else
                 clip->Cut();
             if (SSequenceBasic* copy = clip->GetCopy(); copy && copy->CountElements() > 0) {
                 const int32_t length = copy->GetDuration() - copy->GetFirstElement()->first;
                 c.sequence.PasteSequence(*copy, c.t, nullptr, false);
                 c.sequence.Select(SRange(c.t, c.t + length - 1), false, false);
             }
         }},
        {kSearchWizard, Q::kCommand, TimelineSequence, [](Doc& doc, const Call& c) { doc.SearchWizardCommand(c); }},
        {kMusicFinder, Q::kCommand, TimelineSequence, [](Doc& doc, const Call& c) { doc.MusicFinderCommand(c); }},

        // --- markers and volume ------------------------------------------------------------------
        {kAddMarker, Q::kCommand, [](Doc& doc, const Situation& s) { return s.timeline && doc.GetPlayhead() != 0; },
         [](Doc& doc, const Call& c) { doc.m_markers.AddMarkerUndoable(SMarkerType::kUserMarker, c.playhead, 0); }},
        {kAddMarkerAt, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) { doc.m_markers.AddMarkerUndoable(SMarkerType::kUserMarker, c.t, 0); }},
        {kMarkerSettings, Q::kCommandIfEnabled, OnTimeline,
         [](Doc& doc, const Call&) { doc.m_markers.EditMarkerUndoable(0); }},
        {kMovieAudioVolume, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) { doc.SetMovieAudioVolume(c.object.GetValue()); }},
    };
    return table;
}

void SSequenceDocument::RazorAt(const SCommandCall& call)
{
    RecordUndo(kUndoRazor);
    call.sequence.SplitAt(call.t);
    if (m_blocking)
        call.sequence.NumberParts();
}

void SSequenceDocument::ResizeTarget(SElementBasic* target, int32_t steps)
{
    if (!target)
        return;
    RecordUndo(kUndoExtend);
    target->AdjustDuration(steps * GetNudgeAmount(true, false));
    target->CommitNow();
    SelectElement(target);
}

void SSequenceDocument::SearchWizardCommand(const SCommandCall& call)
{
    // A cancelled wizard undoes what it laid in; when it laid in nothing, its step is only
    // forgotten, so that a cancel never reads as a change of the soundtrack.
    SSequence& sequence = call.sequence;
    const bool wasModified = sequence.IsModified();
    sequence.ClearModified();
    const bool recorded = RecordUndo(kUndoWizard);
    SCueInfo cue;
    const bool done = Dialogs().RunSearchWizard(*this, cue);
    const bool changed = sequence.IsModified();
    sequence.SetModified(wasModified || changed);
    if (!done && recorded) {
        if (changed)
            UndoLastStep();
        else if (CActionManager* history = GetUndoManager().Find(GetUndoOwner()))
            history->DropNewest();
    }
}

void SSequenceDocument::MusicFinderCommand(const SCommandCall& call)
{
    SElementBasic* start = call.start;
    const bool pick = IsPlaceholder(start);
    SCueInfo cue;
    if (!Dialogs().RunMusicFinder(*this, cue, pick) || !pick)
        return;
    // The finder may have changed the soundtrack: the placeholder must still be in it.
    if (call.sequence.IndexOf(start) == 0)
        return;
    SSequence* source = nullptr;
    if (m_links.sequences.GetSequenceManager().AddCueSource(cue, SSequence::kListed, source) == 0 && source) {
        start->SetSource(source);
        start->MarkChanged();
    }
}

void SSequenceDocument::StopPlaying()
{
    if (m_controller)
        m_controller->SetLooping(false);
    if (SMovie* movie = PlayTarget())
        movie->Stop();
}

void SSequenceDocument::StartPlaying(int32_t from, int32_t to, bool loop)
{
    BringMovieUpToDate();
    if (m_controller)
        m_controller->SetLooping(loop);
    if (SMovie* movie = PlayTarget())
        movie->Play(from, to);
}

void SSequenceDocument::Move(int32_t d, SElementBasic* target, bool movePlayhead)
{
    SSequence* sequence = GetSequence();
    if (!m_blocking) {
        RecordUndo(kUndoMoveBlock);
        SRange moved = sequence->GetSelection();
        const int32_t shift = sequence->ShiftRange(moved, d);
        moved.Offset(shift);
        sequence->Select(moved, false, false);
        if (movePlayhead)
            SetPlayheadFromPoint(moved.first);
        return;
    }
    if (!target)
        return;
    RecordUndo(kUndoMoveEdit);
    sequence->MoveBoundary(target, d);
    target->CommitNow();
    SelectElement(target);
}

void SSequenceDocument::ExtendElementTo(SElementBasic* element, int32_t end, int32_t undoKind)
{
    SSequence* sequence = GetSequence();
    if (!element || !sequence)
        return;
    if (element->GetTypeCode() != SElementBasic::kTypeBlock) {
        RecordUndo(undoKind);
        element->AdjustDuration(end - element->GetEnd());
        element->CommitNow();
        SelectElement(element);
        return;
    }
    SElementBasic* runFirst = nullptr;
    std::unique_ptr<IGOR> search = IGOR::FromBlockElements(element, &runFirst);
    if (!search || !runFirst || end <= runFirst->first)
        return;
    const int32_t from = runFirst->first;
    if (!search->Start(3, end - from, 0))
        return;  // no continuation: the sequence stays as it was, and no step is recorded
    SSequenceBasic path;
    if (!search->WriteToSequence(path))
        return;
    RecordUndo(undoKind);
    sequence->DeleteRange(SRange(from, element->last));
    sequence->PasteSequence(path, from, nullptr, false);
    sequence->SSelectionRange::Clear();
}

// --- states ---------------------------------------------------------------------------------------

bool SSequenceDocument::GetCommandState(int32_t code, bool& enabled, bool& checkable, int32_t& check, std::string* /*text*/)
{
    checkable = false;
    check = 0;
    const SDocumentCommand* command = FindCommand(code);
    if (!command || (command->query != Q::kCommand && command->query != Q::kCommandIfEnabled))
        return false;
    enabled = command->enabled(*this, SCommandSituation(*this));
    if (command->check) {
        checkable = true;
        check = command->check(*this);
    }
    return command->query == Q::kCommand || enabled;
}

bool SSequenceDocument::GetEditCommandState(int32_t code, bool& enabled)
{
    const SDocumentCommand* command = FindCommand(code);
    if (!command || command->query != Q::kEdit)
        return false;
    enabled = command->enabled(*this, SCommandSituation(*this));
    return true;
}

bool SSequenceDocument::IsCommandEnabled(int32_t code)
{
    const SDocumentCommand* command = FindCommand(code);
    return command && command->query != Q::kNone && command->enabled(*this, SCommandSituation(*this));
}
