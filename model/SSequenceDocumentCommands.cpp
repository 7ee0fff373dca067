// The command codes of a sequence document and their states.
#include "model/SSequenceDocument.h"

#include "model/SAssistantDlg.h"
#include "model/SDocumentCommand.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SMusicFinderDlg.h"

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

// Runs a document's commands from one static table whose rows join a code to a kind of state
// query, an enable rule and an action. DoCommand finds the row and hands its action a SCommandCall
// made before the action starts; the state methods find the same row and put a SCommandSituation
// to its rule. DoCommand does not ask the rule, so an action has to cope by itself with a missing
// element or object. The undo step has to be recorded before the edit it covers, because undoing
// returns to the state found at that moment.
constexpr int32_t kSkipBackPlaying = 30870;
constexpr int32_t kSkipStep = 441;
// 0.6 seconds at 44100 samples per second. A flex element whose next snap point is nearer than
// this is extended to the snap point after it.
constexpr int32_t kFlexExtendMinimum = 26460;
// Counted in nudge amounts, not samples: with the base nudge of 4410, five steps are 22050
// samples, half a second.
constexpr int32_t kResizeSteps = 5;
constexpr int32_t kRepeatCheck = 18;

SMovieEngine* Engine(const SSequenceDocument& doc)
{
    // May be null, so callers test the result before they use it.
    return doc.Links().playback.PeekMovieEngine();
}

bool GridCommandsOn(const SSequenceDocument& doc)
{
    return doc.Links().prefs.GetAppPrefs().ApB5;
}

bool IsPlaceholder(const SElementBasic* e)
{
    // A flex element without a source is a placeholder; the music finder may fill such an element
    // with the cue it picks.
    return e && e->GetTypeCode() == SElementBasic::kTypeFlex && !e->GetSource();
}

bool CanRazor(SElementBasic* e)
{
    // Builds the content sequence just to see whether there is one; the temporary unique_ptr frees
    // it at once. Each state query for the flex razor on a single selected element therefore pays
    // for a full build.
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
    // Reads the playhead through GetPlayhead, not from the stored field, so the answer follows a
    // playing movie.
    return s.sequence && s.sequence->GetElementAt(doc.GetPlayhead()) != nullptr;
}

bool TimelineElementAtPlayhead(SSequenceDocument& doc, const Situation& s)
{
    return s.timeline && ElementAtPlayhead(doc, s);
}

bool TimelineGapAtPlayhead(SSequenceDocument& doc, const Situation& s)
{
    // The sequence is tested here too, because ElementAtPlayhead is also false without a sequence
    // and its negation alone would report a gap.
    return s.sequence && s.timeline && !ElementAtPlayhead(doc, s);
}

// --- actions -------------------------------------------------------------------------------------

/** The element at the call's time, an undo step recorded for trimming it; none when no element
    lies there. */
SElementBasic* TrimTarget(SSequenceDocument& doc, const SCommandCall& c)
{
    SElementBasic* element = c.sequence.GetElementAt(c.t);
    // Recorded just when an element was found, so a trim over a gap leaves no empty step in the
    // undo history.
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
    // In the blocking document a block's length changes by moving the boundary after it, so a
    // resize drag becomes a move. The code has to be swapped before the row is looked up.
    if (m_blocking && code == kDocResizeEdit)
        code = kDocMoveEdit;
    const SCommandCall call(*this, *sequence, object, time);
    const SDocumentCommand* command = FindCommand(code);
    // A row without an action answers state queries but cannot be run here; false tells the caller
    // that the command was not handled.
    if (!command || !command->run)
        return false;
    command->run(*this, call);
    // Cleared after the action, so snapping inside the action can still use the locator. True is
    // returned even when the action found nothing to do or its dialog was cancelled.
    ClearLocator();
    return true;
}

const SDocumentCommand* SSequenceDocument::FindCommand(int32_t code)
{
    const std::vector<SDocumentCommand>& table = CommandTable();
    // A linear search in which the first row with the code wins, so a second row for the same code
    // would have no effect. The returned pointer stays valid because the table is static and is
    // not changed after it is built.
    const auto row = std::find_if(table.begin(), table.end(), [code](const SDocumentCommand& c) { return c.code == code; });
    return row == table.end() ? nullptr : &*row;
}

const std::vector<SDocumentCommand>& SSequenceDocument::CommandTable()
{
    using Doc = SSequenceDocument;
    using Call = SCommandCall;
    // Built on the first call. The columns are code, query kind, enable rule, action and an
    // optional check value. A row with Q::kNone has a null rule, so its query kind must be tested
    // before the rule is called. The lambdas may use the document's private fields because they
    // are written inside a member function.
    static const std::vector<SDocumentCommand> table = {
        // --- editing -----------------------------------------------------------------------------
        {kDocCut, Q::kCommandIfEnabled, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.m_clip.SetSource(&c.sequence);
             // The copy has to be made before RemoveRange takes the selected elements out of the
             // sequence.
             doc.m_clip.MakeCopy();
             doc.RecordUndo(kUndoCut);
             c.sequence.RemoveRange(c.selection);
             // The qualified name picks the selection base's Clear, which drops the selection and
             // not the sequence's elements.
             c.sequence.SSelectionRange::Clear();
         }},
        {kDocCopy, Q::kCommandIfEnabled, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.m_clip.SetSource(&c.sequence);
             doc.m_clip.MakeCopy();
         }},
        {kDocPaste, Q::kCommandIfEnabled,
         [](Doc& doc, const Situation& s) { return s.timeline && doc.m_clip.GetRange().IsValid(); },
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoPaste);
             // A selection is replaced by the paste, under the same undo step. The copy goes to
             // the call's time, which need not be the start of the removed range.
             if (c.selection.IsValid())
                 c.sequence.RemoveRange(c.selection);
             if (SSequenceBasic* copy = doc.m_clip.GetCopy())
                 c.sequence.PasteSequence(*copy, c.t, nullptr, false);
         }},
        {kDocDelete, Q::kCommandIfEnabled, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoClear);
             c.sequence.RemoveRange(c.selection);
             c.sequence.SSelectionRange::Clear();
         }},
        {kDocSelectAll, Q::kCommandIfEnabled, HasSequence, [](Doc&, const Call& c) { c.sequence.SelectAll(); }},
        {kDocSelectToEnd, Q::kEdit, SequenceSelection, [](Doc&, const Call& c) { c.sequence.SelectToEnd(); }},
        {kDocDuplicate, Q::kEdit, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoDuplicate);
             // A local clip keeps the document's own clipboard as it was. The copy is pasted at
             // the selection's end, the first sample after it, so it follows the original
             // directly.
             SSequenceClip copy;
             copy.SetSource(&c.sequence);
             copy.MakeCopy();
             if (copy.GetCopy())
                 c.sequence.PasteSequence(*copy.GetCopy(), c.selection.GetEnd(), nullptr, false);
         }},
        {kDocRippleDelete, Q::kEdit, TimelineSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoClear);
             // The same steps as Delete, but with DeleteRange instead of RemoveRange.
             c.sequence.DeleteRange(c.selection);
             c.sequence.SSelectionRange::Clear();
         }},

        // --- playback and navigation -------------------------------------------------------------
        {kDocStop, Q::kNone, nullptr, [](Doc& doc, const Call&) { doc.StopPlaying(); }},
        {kDocPlayFromStart, Q::kNone, nullptr, [](Doc& doc, const Call&) { doc.StartPlaying(0, 0, doc.m_repeat); }},
        {kDocPlayStop, Q::kCommandIfEnabled, HasSequence,
         [](Doc& doc, const Call&) {
             SMovie* movie = doc.PlayTarget();
             // The engine is asked as well as the document's movie, so when some other movie is
             // playing the command stops it instead of starting this one.
             if ((Engine(doc) && Engine(doc)->IsAnyPlaying()) || (movie && movie->IsPlaying())) {
                 // Looping goes off before anything stops; StartPlaying sets it again from the
                 // repeat flag.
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
        {kDocPlay, Q::kNone, nullptr, [](Doc& doc, const Call&) { doc.StartPlaying(-1, 0, doc.m_repeat); }},
        {kDocSkipBack, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SMovie* movie = doc.PlayTarget();
             const bool playing = movie && movie->IsPlaying();
             // While playing, the playhead runs on past the snap point just reached, so a small
             // step would find the same point again. With a point at 88200 and the playhead at
             // 90000, the search starts at 90000 - 30870 = 59130 and finds an earlier point; when
             // stopped it starts at 89559 and finds 88200.
             doc.SetPlayhead(doc.GetPreviousSnapPoint(c.playhead - (playing ? kSkipBackPlaying : kSkipStep)), false, true);
         }},
        {kDocSkipForward, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(doc.GetNextSnapPoint(c.playhead + kSkipStep), false, true); }},
        {kDocGoToTime, Q::kCommandIfEnabled, HasSequence,
         [](Doc& doc, const Call& c) {
             doc.BringMovieUpToDate();
             // The call's time is what the dialog starts with; the playhead moves just when the
             // dialog is confirmed.
             int32_t wanted = c.t;
             if (doc.Dialogs().RunGoTo("Go To Time:", wanted))
                 doc.SetPlayhead(wanted, false, true);
         }},
        {kDocStopToStart, Q::kNone, nullptr,
         [](Doc& doc, const Call&) {
             doc.StopPlaying();
             doc.SetPlayhead(0, false, true);
         }},
        {kDocExport, Q::kCommand,
         [](Doc&, const Situation& s) { return s.timeline && s.sequence && s.sequence->GetDuration() != 0; },
         [](Doc& doc, const Call&) {
             doc.BringMovieUpToDate();
             doc.RunExport();
         }},
        {kDocRepeatPlay, Q::kCommand, OnTimeline,
         [](Doc& doc, const Call&) {
             doc.m_repeat = !doc.m_repeat;
             // The controller is told at once, so the new setting also holds for a movie that is
             // already playing.
             if (doc.m_controller)
                 doc.m_controller->SetLooping(doc.m_repeat);
         },
         [](const Doc& doc) { return doc.m_repeat ? kRepeatCheck : 0; }},
        {kDocPlaySelection, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SMovie* movie = doc.PlayTarget();
             // The selection plays once, whatever the repeat flag says.
             if (doc.m_controller)
                 doc.m_controller->SetLooping(false);
             doc.BringMovieUpToDate();
             if (movie) {
                 movie->Stop();
                 movie->Play(c.selection.first, c.selection.last);
             }
         }},
        {kDocPlayheadBackFrame, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead - doc.GetNudgeAmount(true, false), false, false); }},
        {kDocPlayheadForwardFrame, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead + doc.GetNudgeAmount(true, false), false, false); }},
        {kDocPlayheadBackHalf, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead - doc.GetNudgeAmount(true, true), false, false); }},
        {kDocPlayheadForwardHalf, Q::kEdit, Always,
         [](Doc& doc, const Call& c) { doc.SetPlayhead(c.playhead + doc.GetNudgeAmount(true, true), false, false); }},
        // Answered as enabled, run elsewhere.
        {kDocCommand1103, Q::kEdit, Always, nullptr},
        {kDocCommand1104, Q::kEdit, Always, nullptr},

        // --- elements ----------------------------------------------------------------------------
        {kDocFadeOptions, Q::kEdit,
         [](Doc&, const Situation& s) { return s.sequence && s.timeline && s.sequence->CountElements() > 0; },
         [](Doc& doc, const Call& c) {
             // The rule asks for an element in the sequence, not for a selection, so the first
             // element stands in when nothing is selected.
             SElementBasic* element = c.start ? c.start : c.sequence.GetFirstElement();
             if (element) {
                 doc.RecordUndo(kUndoFadeOptions);
                 doc.Dialogs().RunBlockProperties(doc, *element);
             }
         }},
        {kDocFlexExtend, Q::kEdit,
         [](Doc&, const Situation& s) {
             return s.timeline && s.stats.GetTargetElement() && s.stats.GetTargetElement()->CanExtendEnd();
         },
         [](Doc& doc, const Call& c) {
             SElementBasic* target = c.target;
             if (!target)
                 return;
             int32_t end = doc.GetNextSnapPoint(target->GetEnd());
             // Example: last is 99999 and the next snap point 110000. The gain of 10001 is below
             // 26460, so the search goes on from 110001 to the point after it. The 64-bit
             // subtraction cannot overflow.
             if (target->GetTypeCode() == SElementBasic::kTypeFlex && int64_t(end) - target->last < kFlexExtendMinimum)
                 end = doc.GetNextSnapPoint(end + 1);
             doc.ExtendElementTo(target, end, kUndoExtend);
         }},
        {kDocFlexRazor, Q::kEdit,
         [](Doc&, const Situation& s) {
             return s.sequence && s.stats.GetCount() == 1 && CanRazor(s.stats.GetStartElement());
         },
         [](Doc& doc, const Call& c) {
             if (!c.start)
                 return;
             // The parts are built before the undo step is recorded, so an element without content
             // leaves both the sequence and the history alone.
             std::unique_ptr<SSequenceBasic> parts(c.start->MakeContentSequence());
             if (parts) {
                 doc.RecordUndo(kUndoFlexRazor);
                 // Read before the element is deleted in the next step; c.start must not be used
                 // after that.
                 const int32_t at = c.start->first;
                 // Detach gives the element back to the caller, who has to delete it. Its parts
                 // then take its place from the same first sample.
                 delete c.sequence.Detach(c.start);
                 c.sequence.PasteSequence(*parts, at, nullptr, false);
             }
         }},
        {kDocNudgeBackHalf, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(-doc.GetNudgeAmount(true, true), c.target, true); }},
        {kDocNudgeBackFrame, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(-doc.GetNudgeAmount(true, false), c.target, true); }},
        {kDocNudgeForwardFrame, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(doc.GetNudgeAmount(true, false), c.target, true); }},
        {kDocNudgeForwardHalf, Q::kEdit, SequenceSelection,
         [](Doc& doc, const Call& c) { doc.Move(doc.GetNudgeAmount(true, true), c.target, true); }},
        // A drag from the strips: the object moves by the time given (a delta, never the playhead).
        {kDocMoveEdit, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             if (SElementBasic* element = c.object.Element()) {
                 // On the timeline Move shifts the selection and ignores its target, so an element
                 // dragged from outside the selection has to be selected first. In the blocking
                 // document the target itself decides which boundary moves.
                 if (!doc.m_blocking && !c.selection.Contains(element->first))
                     doc.SelectElement(element);
                 doc.Move(c.time, element, false);
             }
         }},
        {kDocResizeEdit, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SElementBasic* element = c.object.Element();
             if (!element)
                 return;
             // ExtendElementTo records its own undo step, or none when no continuation is found,
             // so nothing is recorded in this branch.
             if (element->CanExtendEnd()) {
                 doc.ExtendElementTo(element, element->GetEnd() + c.time, kUndoExtend);
             } else {
                 doc.RecordUndo(kUndoExtend);
                 element->AdjustDuration(c.time);
                 element->CommitNow();
                 doc.SelectElement(element);
             }
         }},
        {kDocRazor, Q::kEdit, ElementAtPlayhead, [](Doc& doc, const Call& c) { doc.RazorAt(c); }},
        {kDocStripRazor, Q::kNone, nullptr, [](Doc& doc, const Call& c) { doc.RazorAt(c); }},
        // Answered (in the blocking document), run elsewhere.
        {kDocCommand1238, Q::kEdit, BlockingSelection, nullptr},
        {kDocGridRazorOne, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call&) {
             doc.RecordUndo(kUndoRazor);
             doc.GridRazor(false);
         }},
        {kDocGridRazorAll, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call&) {
             doc.RecordUndo(kUndoRazor);
             doc.GridRazor(true);
         }},
        {kDocSetGrid, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call& c) {
             // Takes the selection's start and length for the grid, while the align command passes
             // on just the start. Neither action records an undo step.
             doc.m_grid.Assign(c.selection);
             doc.UpdateViews(kViewGrid);
         }},
        {kDocAlignGrid, Q::kCommandIfEnabled, GridCommands,
         [](Doc& doc, const Call& c) {
             doc.m_grid.MoveTo(c.selection.first);
             doc.UpdateViews(kViewGrid);
         }},
        {kDocJoinBlocks, Q::kCommandIfEnabled, BlockingSelection,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoJoin);
             SRange range = c.selection;
             if (c.stats.GetCount() == 1)
                 range.last += 1;
             c.sequence.JoinRange(range);
         }},
        {kDocTrimStart, Q::kCommandIfEnabled, TimelineElementAtPlayhead,
         [](Doc& doc, const Call& c) {
             SElementBasic* element = TrimTarget(doc, c);
             if (!element)
                 return;
             if (auto* file = dynamic_cast<SSeqElementFile*>(element))
                 file->SetTrimStartAt(c.t);
             else
                 element->TrimStart(c.t - element->first);
             // Taken out and put in again at the call's time, so the shortened element begins at
             // the cut and not at its old start.
             c.sequence.Detach(element);
             c.sequence.InsertElement(element, c.t);
             doc.SelectElement(element);
         }},
        {kDocTrimEnd, Q::kCommandIfEnabled, TimelineElementAtPlayhead,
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
        {kDocCloseGaps, Q::kCommandIfEnabled,
         [](Doc&, const Situation& s) { return s.sequence && s.timeline && s.stats.GetCount() >= 2; },
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoMoveBlock);
             c.sequence.CloseGaps(c.selection);
             c.sequence.Select(c.selection, false, false);
         }},
        {kDocShortenTarget, Q::kNone, nullptr, [](Doc& doc, const Call& c) { doc.ResizeTarget(c.target, -kResizeSteps); }},
        {kDocLengthenTarget, Q::kNone, nullptr, [](Doc& doc, const Call& c) { doc.ResizeTarget(c.target, kResizeSteps); }},
        {kDocRebuildElement, Q::kNone, nullptr,
         [](Doc&, const Call& c) {
             if (c.start)
                 c.start->RequestRebuild();
         }},

        // --- inserting ---------------------------------------------------------------------------
        {kDocAddPlaceholder, Q::kCommand, TimelineGapAtPlayhead,
         [](Doc& doc, const Call& c) {
             doc.RecordUndo(kUndoAddBlocks);
             // Integer division rounds the end down to a multiple of 4: 50003 becomes 50000. The
             // end is rounded, not the length, which is counted from the call's time.
             const int32_t next = doc.GetNextSnapPoint(c.t + 1) / 4 * 4;
             c.sequence.InsertElement(SSeqElementFlex::Create(next - c.t, nullptr), c.t);
         }},
        {kDocDropSource, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SRange range = doc.GetDropRange(c.t);
             // InsertSourceElement records the undo step; recording one here as well would split
             // the drop into two steps.
             doc.InsertSourceElement(c.object.Source(), range);
         }},
        {kDocDropClip, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) {
             SSequenceClip* clip = c.object.Clip();
             if (!clip)
                 return;
             // Recorded before Cut, which may take the dragged elements out of this same sequence;
             // one undo then reverts both the removal and the paste.
             doc.RecordUndo(kUndoAddBlocks);
             if (IsModifierDown(4))
                 clip->MakeCopy();
             else
                 clip->Cut();
             if (SSequenceBasic* copy = clip->GetCopy(); copy && copy->CountElements() > 0) {
                 // The gap before the copy's first element does not count. With a duration of 5000
                 // and the first element at 1000 the length is 4000, so a drop at 20000 selects
                 // 20000 to 23999.
                 const int32_t length = copy->GetDuration() - copy->GetFirstElement()->first;
                 c.sequence.PasteSequence(*copy, c.t, nullptr, false);
                 c.sequence.Select(SRange(c.t, c.t + length - 1), false, false);
             }
         }},
        {kDocSearchWizard, Q::kCommand, TimelineSequence, [](Doc& doc, const Call& c) { doc.SearchWizardCommand(c); }},
        {kDocMusicFinder, Q::kCommand, TimelineSequence, [](Doc& doc, const Call& c) { doc.MusicFinderCommand(c); }},

        // --- markers and volume ------------------------------------------------------------------
        {kDocAddMarker, Q::kCommand, [](Doc& doc, const Situation& s) { return s.timeline && doc.GetPlayhead() != 0; },
         [](Doc& doc, const Call& c) { doc.m_markers.AddMarkerUndoable(SMarkerType::kUserMarker, c.playhead, 0); }},
        {kDocAddMarkerAt, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) { doc.m_markers.AddMarkerUndoable(SMarkerType::kUserMarker, c.t, 0); }},
        {kDocMarkerSettings, Q::kCommandIfEnabled, OnTimeline,
         [](Doc& doc, const Call&) { doc.m_markers.EditMarkerUndoable(0); }},
        {kDocMovieAudioVolume, Q::kNone, nullptr,
         [](Doc& doc, const Call& c) { doc.SetMovieAudioVolume(c.object.GetValue()); }},
    };
    return table;
}

void SSequenceDocument::RazorAt(const SCommandCall& call)
{
    RecordUndo(kUndoRazor);
    call.sequence.SplitAt(call.t);
    // Splitting changes which parts there are, so the blocking document numbers them again after
    // each cut.
    if (m_blocking)
        call.sequence.NumberParts();
}

void SSequenceDocument::ResizeTarget(SElementBasic* target, int32_t steps)
{
    if (!target)
        return;
    RecordUndo(kUndoExtend);
    // Negative steps shorten: -5 steps at a nudge of 4410 take off 22050 samples.
    target->AdjustDuration(steps * GetNudgeAmount(true, false));
    target->CommitNow();
    // Selected again because the old selection no longer matches the element's new length.
    SelectElement(target);
}

void SSequenceDocument::SearchWizardCommand(const SCommandCall& call)
{
    // A cancelled wizard undoes what it laid in; when it laid in nothing, its step is only
    // forgotten, so that a cancel never reads as a change of the soundtrack.
    SSequence& sequence = call.sequence;
    const bool wasModified = sequence.IsModified();
    // Cleared for the time of the dialog, so that the flag afterwards tells whether the wizard
    // itself changed anything. The earlier value is joined in again below and is not lost.
    sequence.ClearModified();
    const bool recorded = RecordUndo(kUndoWizard);
    const bool done = SAssistantDlg(Dialogs(), this).DoModal();
    const bool changed = sequence.IsModified();
    sequence.SetModified(wasModified || changed);
    // RecordUndo returns false inside an undo group that already has its step. Undoing or dropping
    // the newest step would then hit one that does not belong to the wizard.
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
    SMusicFinderDlg finder(Dialogs(), &cue, this);
    finder.pickMode = pick;
    // The two modes exclude each other: with a placeholder the finder returns a cue to fill it,
    // otherwise it may add cues itself and its pick is not used here.
    finder.mayAdd = !pick;
    if (!finder.DoModal() || !pick)
        return;
    // The finder may have changed the soundtrack: the placeholder must still be in it.
    if (call.sequence.IndexOf(start) == 0)
        return;
    SSequence* source = nullptr;
    // Both the zero result and a source are required; otherwise the placeholder stays empty.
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
    // Has to come before Play, or the movie would sound as it did before the latest edits.
    BringMovieUpToDate();
    if (m_controller)
        m_controller->SetLooping(loop);
    if (SMovie* movie = PlayTarget())
        movie->Play(from, to);
}

void SSequenceDocument::Move(int32_t d, SElementBasic* target, bool movePlayhead)
{
    // Not tested for null: Move is reached through DoCommand, which has already refused a document
    // without a sequence.
    SSequence* sequence = GetSequence();
    if (!m_blocking) {
        RecordUndo(kUndoMoveBlock);
        SRange moved = sequence->GetSelection();
        // ShiftRange returns the shift it really made, which may differ from d. If -4410 is asked
        // for and -1000 comes back, the selection moves by -1000 and stays on its elements.
        const int32_t shift = sequence->ShiftRange(moved, d);
        moved.Offset(shift);
        sequence->Select(moved, false, false);
        // Nudge commands take the playhead along; a drag passes false and leaves it where it is.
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
        // A difference, so an end before the element's present end shortens it: from 88200 to
        // 66150 is -22050.
        element->AdjustDuration(end - element->GetEnd());
        element->CommitNow();
        SelectElement(element);
        return;
    }
    SElementBasic* runFirst = nullptr;
    std::unique_ptr<IGOR> search = IGOR::FromBlockElements(element, &runFirst);
    // Without a run of blocks, or with an end at or before the start of the run, there is nothing
    // to search for.
    if (!search || !runFirst || end <= runFirst->first)
        return;
    // Copied now because DeleteRange below may take away the element that runFirst points to.
    const int32_t from = runFirst->first;
    // The search covers the whole run from its first block up to end, not just the added part, so
    // the earlier blocks may change too.
    if (!search->Start(3, end - from, 0))
        return;  // no continuation: the sequence stays as it was, and no step is recorded
    SSequenceBasic path;
    if (!search->WriteToSequence(path))
        return;
    // Recorded after the complete path is ready, the last moment before the sequence changes.
    RecordUndo(undoKind);
    // Ends at the given element's last sample, so what follows that element is not part of the
    // deleted range. The arguments are read before the deletion; neither element nor runFirst may
    // be used after it.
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
    // For a code of another query kind this returns false and leaves enabled as the caller had it.
    if (!command || (command->query != Q::kCommand && command->query != Q::kCommandIfEnabled))
        return false;
    enabled = command->enabled(*this, SCommandSituation(*this));
    if (command->check) {
        checkable = true;
        check = command->check(*this);
    }
    // The two kinds differ when disabled: kCommand still returns true, with enabled false, while
    // kCommandIfEnabled returns false as if the code were not the document's.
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
    // The test for kNone has to stand before the call, since those rows have no rule. Asking the
    // rule directly spares the caller the difference between the two state methods.
    return command && command->query != Q::kNone && command->enabled(*this, SCommandSituation(*this));
}
