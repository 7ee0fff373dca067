// The command codes of a sequence document and their states.
#include "model/SSequenceDocument.h"

#include "foundation/CUndoManager.h"
#include "foundation/SClockService.h"
#include "foundation/SCore.h"
#include "foundation/SPrefsCore.h"
#include "library/SCueInfo.h"
#include "media/SMovieController.h"
#include "media/SMovieEngine.h"
#include "model/IGOR.h"
#include "model/SDocumentDialogs.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceManagerCore.h"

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

SMovieEngine* Engine()
{
    auto* core = GetCoreAs<SMovieEngineCore>();
    return core ? core->PeekMovieEngine() : nullptr;
}

bool GridCommandsOn()
{
    auto* prefs = GetCoreAs<SPrefsCore>();
    return prefs && prefs->GetAppPrefs().ApB5;
}

bool IsPlaceholder(const SElementBasic* e)
{
    return e && e->GetTypeCode() == SElementBasic::kTypeFlex && !e->GetSource();
}

bool CanRazor(SElementBasic* e)
{
    return e && std::unique_ptr<SSequenceBasic>(e->MakeContentSequence()) != nullptr;
}

} // namespace

bool SSequenceDocument::DoCommand(int32_t code, SCommandObject object, int32_t time)
{
    if (!GetSequence())
        return false;
    if (m_blocking && code == kResizeEdit)
        code = kMoveEdit;
    if (!HandleCommand(code, object, time))
        return false;
    ClearLocator();
    return true;
}

bool SSequenceDocument::HandleCommand(int32_t code, const SCommandObject& object, int32_t time)
{
    SSequence* sequence = GetSequence();
    const int32_t playhead = GetPlayhead();
    const int32_t t = time == -1 ? playhead : time;
    const bool half = code == kNudgeBackHalf || code == kNudgeForwardHalf || code == kPlayheadBackHalf ||
                      code == kPlayheadForwardHalf;
    const int32_t nudge = GetNudgeAmount(true, half);
    const SSequenceStats stats(sequence);
    SElementBasic* start = stats.GetStartElement();
    SElementBasic* target = stats.GetTargetElement();
    const SRange selection = sequence->GetSelection();
    SMovie* movie = PlayTarget();

    switch (code) {
    // --- editing ---------------------------------------------------------------------------------
    case kCut:
        m_clip.SetSource(sequence);
        m_clip.MakeCopy();
        RecordUndo(kUndoCut);
        sequence->RemoveRange(selection);
        sequence->SSelectionRange::Clear();
        return true;
    case kCopy:
        m_clip.SetSource(sequence);
        m_clip.MakeCopy();
        return true;
    case kPaste:
        RecordUndo(kUndoPaste);
        if (selection.IsValid())
            sequence->RemoveRange(selection);
        if (SSequenceBasic* copy = m_clip.GetCopy())
            sequence->PasteSequence(*copy, t, nullptr, false);
        return true;
    case kDelete:
        RecordUndo(kUndoClear);
        sequence->RemoveRange(selection);
        sequence->SSelectionRange::Clear();
        return true;
    case kSelectAll:
        sequence->SelectAll();
        return true;
    case kSelectToEnd:
        sequence->SelectToEnd();
        return true;
    case kDuplicate: {
        RecordUndo(kUndoDuplicate);
        SSequenceClip copy;
        copy.SetSource(sequence);
        copy.MakeCopy();
        if (copy.GetCopy())
            sequence->PasteSequence(*copy.GetCopy(), selection.GetEnd(), nullptr, false);
        return true;
    }
    case kRippleDelete:
        RecordUndo(kUndoClear);
        sequence->DeleteRange(selection);
        sequence->SSelectionRange::Clear();
        return true;

    // --- playback and navigation -------------------------------------------------------------
    case kStop:
        StopPlaying();
        return true;
    case kPlayFromStart:
        StartPlaying(0, 0, m_repeat);
        return true;
    case kPlayStop:
        if ((Engine() && Engine()->IsAnyPlaying()) || (movie && movie->IsPlaying())) {
            if (m_controller)
                m_controller->SetLooping(false);
            if (SMovieEngine* engine = Engine())
                engine->StopAll();
            if (movie)
                movie->Stop();
            return true;
        }
        StartPlaying(-1, 0, m_repeat);
        return true;
    case kPlay:
        StartPlaying(-1, 0, m_repeat);
        return true;
    case kSkipBack: {
        const bool playing = movie && movie->IsPlaying();
        SetPlayhead(GetPreviousSnapPoint(playhead - (playing ? kSkipBackPlaying : kSkipStep)), false, true);
        return true;
    }
    case kSkipForward:
        SetPlayhead(GetNextSnapPoint(playhead + kSkipStep), false, true);
        return true;
    case kGoToTime: {
        BringMovieUpToDate();
        int32_t wanted = t;
        if (Dialogs().RunGoTo("Go To Time:", wanted))
            SetPlayhead(wanted, false, true);
        return true;
    }
    case kStopToStart:
        StopPlaying();
        SetPlayhead(0, false, true);
        return true;
    case kExport:
        BringMovieUpToDate();
        RunExport();
        return true;
    case kRepeatPlay:
        m_repeat = !m_repeat;
        if (m_controller)
            m_controller->SetLooping(m_repeat);
        return true;
    case kPlaySelection:
        if (m_controller)
            m_controller->SetLooping(false);
        BringMovieUpToDate();
        if (movie) {
            movie->Stop();
            movie->Play(selection.first, selection.last);
        }
        return true;
    case kPlayheadBackFrame:
    case kPlayheadBackHalf:
        SetPlayhead(playhead - nudge, false, false);
        return true;
    case kPlayheadForwardFrame:
    case kPlayheadForwardHalf:
        SetPlayhead(playhead + nudge, false, false);
        return true;

    // --- elements ------------------------------------------------------------------------------
    case kFadeOptions: {
        SElementBasic* element = start ? start : sequence->GetFirstElement();
        if (element) {
            RecordUndo(kUndoFadeOptions);
            Dialogs().RunBlockProperties(*this, *element);
        }
        return true;
    }
    case kFlexExtend:
        if (target) {
            int32_t end = GetNextSnapPoint(target->GetEnd());
            if (target->GetTypeCode() == SElementBasic::kTypeFlex && int64_t(end) - target->last < kFlexExtendMinimum)
                end = GetNextSnapPoint(end + 1);
            ExtendElementTo(target, end, kUndoExtend);
        }
        return true;
    case kFlexRazor:
        if (start) {
            std::unique_ptr<SSequenceBasic> parts(start->MakeContentSequence());
            if (parts) {
                RecordUndo(kUndoFlexRazor);
                const int32_t at = start->first;
                delete sequence->Detach(start);
                sequence->PasteSequence(*parts, at, nullptr, false);
            }
        }
        return true;
    case kNudgeBackHalf:
    case kNudgeBackFrame:
        Move(-nudge, target, true);
        return true;
    case kNudgeForwardFrame:
    case kNudgeForwardHalf:
        Move(nudge, target, true);
        return true;
    case kMoveEdit:
        // A drag from the strips: the object moves by the time given (a delta, never the playhead).
        if (SElementBasic* element = object.Element()) {
            if (!m_blocking && !selection.Contains(element->first))
                SelectElement(element);
            Move(time, element, false);
        }
        return true;
    case kResizeEdit:
        if (SElementBasic* element = object.Element()) {
            if (element->CanExtendEnd()) {
                ExtendElementTo(element, element->GetEnd() + time, kUndoExtend);
            } else {
                RecordUndo(kUndoExtend);
                element->AdjustDuration(time);
                element->CommitNow();
                SelectElement(element);
            }
        }
        return true;
    case kRazor:
    case kStripRazor:
        RecordUndo(kUndoRazor);
        sequence->SplitAt(t);
        if (m_blocking)
            sequence->NumberParts();
        return true;
    case kGridRazorOne:
    case kGridRazorAll:
        RecordUndo(kUndoRazor);
        GridRazor(code == kGridRazorAll);
        return true;
    case kSetGrid:
        m_grid.Assign(selection);
        UpdateViews(kViewGrid);
        return true;
    case kAlignGrid:
        m_grid.MoveTo(selection.first);
        UpdateViews(kViewGrid);
        return true;
    case kJoinBlocks: {
        RecordUndo(kUndoJoin);
        SRange range = selection;
        if (stats.GetCount() == 1)
            range.last += 1;
        sequence->JoinRange(range);
        return true;
    }
    case kTrimStart:
        if (SElementBasic* element = sequence->GetElementAt(t)) {
            RecordUndo(kUndoMoveEdit);
            if (auto* file = dynamic_cast<SSeqElementFile*>(element))
                file->SetTrimStartAt(t);
            else
                element->TrimStart(t - element->first);
            sequence->Detach(element);
            sequence->InsertElement(element, t);
            SelectElement(element);
        }
        return true;
    case kTrimEnd:
        if (SElementBasic* element = sequence->GetElementAt(t)) {
            RecordUndo(kUndoMoveEdit);
            if (auto* file = dynamic_cast<SSeqElementFile*>(element))
                file->SetTrimEndAt(t);
            else
                element->AdjustDuration(-(element->GetEnd() - t));
            element->CommitNow();
            SelectElement(element);
        }
        return true;
    case kCloseGaps:
        RecordUndo(kUndoMoveBlock);
        sequence->CloseGaps(selection);
        sequence->Select(selection, false, false);
        return true;
    case kShortenTarget:
    case kLengthenTarget:
        if (target) {
            RecordUndo(kUndoExtend);
            target->AdjustDuration((code == kShortenTarget ? -kResizeSteps : kResizeSteps) * nudge);
            target->CommitNow();
            SelectElement(target);
        }
        return true;
    case kRebuildElement:
        if (start)
            start->RequestRebuild();
        return true;

    // --- inserting -----------------------------------------------------------------------------
    case kAddPlaceholder: {
        RecordUndo(kUndoAddBlocks);
        const int32_t next = GetNextSnapPoint(t + 1) / 4 * 4;
        sequence->InsertElement(SSeqElementFlex::Create(next - t, nullptr).release(), t);
        return true;
    }
    case kDropSource: {
        SRange range = GetDropRange(t);
        InsertSourceElement(object.Source(), range);
        return true;
    }
    case kDropClip:
        if (SSequenceClip* clip = object.Clip()) {
            RecordUndo(kUndoAddBlocks);
            if (IsModifierDown(4))
                clip->MakeCopy();
            else
                clip->Cut();
            if (SSequenceBasic* copy = clip->GetCopy(); copy && copy->CountElements() > 0) {
                const int32_t length = copy->GetDuration() - copy->GetFirstElement()->first;
                sequence->PasteSequence(*copy, t, nullptr, false);
                sequence->Select(SRange(t, t + length - 1), false, false);
            }
        }
        return true;
    case kSearchWizard: {
        // A cancelled wizard undoes what it laid in; when it laid in nothing, its step is only
        // forgotten, so that a cancel never reads as a change of the soundtrack.
        const bool wasModified = sequence->IsModified();
        sequence->ClearModified();
        const bool recorded = RecordUndo(kUndoWizard);
        SCueInfo cue;
        const bool done = Dialogs().RunSearchWizard(*this, cue);
        const bool changed = sequence->IsModified();
        sequence->SetModified(wasModified || changed);
        if (!done && recorded) {
            if (changed)
                UndoLastStep();
            else if (CUndoManager* manager = GetUndoManager())
                if (CActionManager* history = manager->Find(GetUndoOwner()))
                    history->DropNewest();
        }
        return true;
    }
    case kMusicFinder: {
        const bool pick = IsPlaceholder(start);
        SCueInfo cue;
        if (!Dialogs().RunMusicFinder(*this, cue, pick) || !pick)
            return true;
        // The finder may have changed the soundtrack: the placeholder must still be in it.
        if (sequence->IndexOf(start) == 0)
            return true;
        auto* core = GetCoreAs<SSequenceManagerCore>();
        SSequence* source = nullptr;
        if (core && core->GetSequenceManager().AddCueSource(cue, SSequence::kListed, source) == 0 && source) {
            start->SetSource(source);
            start->MarkChanged();
        }
        return true;
    }

    // --- markers and volume --------------------------------------------------------------------
    case kAddMarker:
        m_markers.AddMarkerUndoable(SMarkerType::kUserMarker, playhead, 0);
        return true;
    case kAddMarkerAt:
        m_markers.AddMarkerUndoable(SMarkerType::kUserMarker, t, 0);
        return true;
    case kMarkerSettings:
        m_markers.EditMarkerUndoable(0);
        return true;
    case kMovieAudioVolume:
        SetMovieAudioVolume(object.GetValue());
        return true;
    default:
        return false;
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
    SSequence* sequence = GetSequence();
    const bool timeline = !m_blocking;
    const SSequenceStats stats(sequence);
    const bool selection = stats.GetCount() > 0;
    const auto atPlayhead = [&] { return sequence && sequence->GetElementAt(GetPlayhead()) != nullptr; };
    checkable = false;
    check = 0;
    switch (code) {
    // Handled only when enabled: a disabled one is left to other handlers.
    case kCut:
    case kCopy:
    case kDelete:
        enabled = timeline && selection;
        return enabled;
    case kPaste:
        enabled = timeline && m_clip.GetRange().IsValid();
        return enabled;
    case kSelectAll:
    case kPlayStop:
    case kGoToTime:
        enabled = sequence != nullptr;
        return enabled;
    case kMarkerSettings:
        enabled = timeline;
        return enabled;
    case kGridRazorOne:
    case kGridRazorAll:
    case kSetGrid:
    case kAlignGrid:
        enabled = sequence && !timeline && selection && GridCommandsOn();
        return enabled;
    case kJoinBlocks:
        enabled = sequence && !timeline && selection;
        return enabled;
    case kTrimStart:
    case kTrimEnd:
        enabled = sequence && timeline && atPlayhead();
        return enabled;
    case kCloseGaps:
        enabled = sequence && timeline && stats.GetCount() >= 2;
        return enabled;
    // Handled whether enabled or not.
    case kExport:
        enabled = timeline && sequence && sequence->GetDuration() != 0;
        return true;
    case kAddMarker:
        enabled = timeline && GetPlayhead() != 0;
        return true;
    case kRepeatPlay:
        enabled = timeline;
        checkable = true;
        check = m_repeat ? kRepeatCheck : 0;
        return true;
    case kAddPlaceholder:
        enabled = sequence && timeline && !atPlayhead();
        return true;
    case kSearchWizard:
    case kMusicFinder:
        enabled = sequence && timeline;
        return true;
    default:
        return false;
    }
}

bool SSequenceDocument::GetEditCommandState(int32_t code, bool& enabled)
{
    SSequence* sequence = GetSequence();
    const bool timeline = !m_blocking;
    const SSequenceStats stats(sequence);
    const bool selection = stats.GetCount() > 0;
    switch (code) {
    case kDuplicate:
    case kRippleDelete:
        enabled = timeline && selection;
        return true;
    case kCommand1103:
    case kCommand1104:
    case kPlayheadBackFrame:
    case kPlayheadForwardFrame:
    case kPlayheadBackHalf:
    case kPlayheadForwardHalf:
        enabled = true;
        return true;
    case kSelectToEnd:
    case kNudgeBackHalf:
    case kNudgeBackFrame:
    case kNudgeForwardFrame:
    case kNudgeForwardHalf:
        enabled = sequence && selection;
        return true;
    case kFadeOptions:
        enabled = sequence && timeline && sequence->CountElements() > 0;
        return true;
    case kFlexExtend:
        enabled = timeline && stats.GetTargetElement() && stats.GetTargetElement()->CanExtendEnd();
        return true;
    case kFlexRazor:
        enabled = sequence && stats.GetCount() == 1 && CanRazor(stats.GetStartElement());
        return true;
    case kRazor:
        enabled = sequence && sequence->GetElementAt(GetPlayhead()) != nullptr;
        return true;
    case kCommand1238:
        enabled = sequence && !timeline && selection;
        return true;
    default:
        return false;
    }
}

bool SSequenceDocument::IsCommandEnabled(int32_t code)
{
    bool enabled = false;
    bool checkable = false;
    int32_t check = 0;
    if (GetCommandState(code, enabled, checkable, check))
        return enabled;
    return GetEditCommandState(code, enabled) && enabled;
}
