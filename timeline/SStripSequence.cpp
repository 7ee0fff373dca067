/*
 * Shows a sequence as a horizontal strip and turns mouse actions on it into selection changes,
 * playhead moves and document commands. Drawing goes through DrawElements, which walks the visible
 * pixels and hands elements, runs of narrow elements and gaps to virtual methods; the waveform
 * strip repeats that walk once per pass. A press goes through Click first, which records the part
 * hit and, for a handle, the element's index in the dispatcher; Drag relies on both to choose
 * between trimming an edge and carrying the selection away as a clip. Hover uses the same hit
 * test, so the cursor agrees with what a press would do.
 */
#include "timeline/SStripSequence.h"

#include "foundation/SDrawing.h"
#include "model/SSequence.h"
#include "model/SSequenceClip.h"
#include "timeline/SSourceDrag.h"
#include "timeline/SStripPane.h"

#include <algorithm>
#include <cmath>
#include <memory>

SStripSequence::SStripSequence()
{
    // All three heights are equal, which leaves the pane's height fitting no room to stretch or
    // shrink this strip.
    SetHeights(44, 44, 44);
    SetMargins(8, 8);
    SetValueRange(0.0f, 1.0f);
    SetBackgroundColour(-1);
    indicatorKind = kShapePlayhead;
}

SSequence* SStripSequence::GetSequence() const
{
    return GetDocument() ? GetDocument()->GetSequence() : nullptr;
}

// With no document this is false, so the handle widths are then those of the non-blocking case.
bool SStripSequence::IsBlockingDocument() const
{
    return GetDocument() && GetDocument()->IsBlocking();
}

// A left width of 0 means there is no left handle: in a blocking document only the right edge can
// be dragged.
void SStripSequence::GetHandleWidths(int32_t& left, int32_t& right, int32_t& body) const
{
    const bool blocking = IsBlockingDocument();
    left = blocking ? 0 : 10;
    right = blocking ? 10 : 20;
    body = 10;
}

// The widths must fit side by side: an element needs 10 + 20 + 10 = 40 pixels from left to right,
// or 0 + 10 + 10 = 20 in a blocking document. One pixel less and it has no handles at all.
bool SStripSequence::HasHandles(const SRect& rect) const
{
    int32_t left = 0, right = 0, body = 0;
    GetHandleWidths(left, right, body);
    return rect.right - rect.left >= left + right + body;
}

int32_t SStripSequence::HitPartOf(const SRect& rect, SPoint point) const
{
    int32_t left = 0, right = 0, body = 0;
    GetHandleWidths(left, right, body);
    if (!HasHandles(rect))
        return kHitBody;
    // The left test includes its first pixel and the right test its last. For a rectangle from 100
    // to 160 in a non-blocking document, x 100 to 109 is the left handle, 141 to 160 the right
    // one, and 110 to 140 the body.
    if (left > 0 && point.x >= rect.left && point.x < rect.left + left)
        return kHitLeftHandle;
    if (right > 0 && point.x > rect.right - right && point.x <= rect.right)
        return kHitRightHandle;
    return kHitBody;
}

// With top 0, height 44 and margins of 8, the bands are y up to 8 and y from 35 on, which leaves 9
// to 34 for the elements.
bool SStripSequence::InMarginBand(SPoint point) const
{
    return point.y <= GetTop() + GetTopMargin() || point.y >= GetTop() + GetHeight() - GetBottomMargin() - 1;
}

// Click sets the index to 0 and ClickElement replaces it only for a handle; element indexes start
// at 1. The result can be null, so callers check it.
SElementBasic* SStripSequence::GetItemElement() const
{
    const SSequence* sequence = GetSequence();
    const SMouseActionsDispatch* dispatch = GetDispatch();
    return sequence && dispatch ? sequence->GetElement(dispatch->GetItemIndex()) : nullptr;
}

// --- drawing ------------------------------------------------------------------------------------------

void SStripSequence::DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect)
{
    DrawFillRect(SRect{std::max(fullRect.left, x0), fullRect.top, std::min(fullRect.right, x1), fullRect.bottom}, 12,
                 false, 0);
}

void SStripSequence::Draw(int32_t x0, int32_t x1, const SRect& innerRect)
{
    DrawElements(x0, x1, innerRect);
    // The playhead comes last because its line inverts what is already there; elements drawn after
    // it would cover it.
    SStripIndi::Draw(x0, x1, innerRect);
}

void SStripSequence::DrawElements(int32_t x0, int32_t x1, const SRect& innerRect)
{
    SSequence* sequence = GetSequence();
    if (!sequence)
        return;
    const SRect clip{x0, innerRect.top, x1, innerRect.bottom};
    const int32_t duration = sequence->GetDuration();
    const int32_t count = sequence->CountElements();
    // The elements are in time order: walk them from the first one that reaches the area.
    int32_t i = sequence->IndexAtTime(XToTime(x0));
    int32_t x = x0;
    // Each turn handles whatever lies at pixel x, then jumps past its right edge. Index i only
    // moves forward, so one walk serves the whole area; once it passes count, what remains is
    // treated as gap.
    while (x <= x1) {
        const int32_t t = XToTime(x);
        while (i <= count && sequence->GetElement(i)->last < t)
            ++i;
        SElementBasic* element = i <= count ? sequence->GetElement(i) : nullptr;
        int32_t right = 0;
        if (element && element->first <= t) {
            const SRect rect = GetRangeRect(*element);
            // Narrow neighbours that look alike are drawn as one run.
            SRect run = rect;
            int32_t last = i;
            if (rect.Width() < kNarrowElement)
                while (last < count) {
                    const SElementBasic* next = sequence->GetElement(last + 1);
                    const SRect nextRect = GetRangeRect(*next);
                    // A neighbour may start at most one pixel after the run's end. If the run ends
                    // at 23, an element starting at 24 joins it, while one starting at 25 ends the
                    // run. The first wide or different-looking element ends it too.
                    if (nextRect.Width() >= kNarrowElement || nextRect.left > run.right + 1 ||
                        !DrawsAsOne(*element, *next))
                        break;
                    run.right = nextRect.right;
                    ++last;
                }
            if (last > i) {
                DrawNarrowRun(i, last, run, clip);
                i = last;
            } else {
                DrawElement(*element, rect, clip);
            }
            right = run.right;
        } else {
            // Past the sequence's duration there is neither element nor gap to draw, so the walk
            // stops even if x1 lies further right.
            if (t > duration)
                break;
            SRange gap;
            sequence->GetGapAt(t, gap);
            const SRect rect = GetRangeRect(gap);
            DrawGap(gap, rect);
            right = rect.right;
        }
        // On from the pixel after: an element may begin on the pixel where the last one ended.
        x = std::max(right + 1, x + 1);
    }
}

void SStripSequence::DrawElement(SElementBasic& element, const SRect& rect, const SRect&)
{
    element.DrawDefault(rect);
    const SSequence* sequence = GetSequence();
    if (!sequence || !HasHandles(rect))
        return;
    int32_t left = 0, right = 0, body = 0;
    GetHandleWidths(left, right, body);
    const int32_t middle = (rect.top + rect.bottom) / 2;
    const int32_t colour = element.IsSelected() ? 16 : 13;
    auto mark = [&](int32_t centre) { DrawRoundRect(SRect{centre - 4, middle - 4, centre + 4, middle + 4}, colour, 0, 0); };
    // The right mark shows the selected element and the left mark the element at the cursor, so
    // the two can sit on different elements. Each is 8 pixels wide, flush with its edge, and so
    // lies inside the handle it stands for.
    if (right > 0 && sequence->GetSelectedElement() == &element)
        mark(rect.right - 4);
    if (left > 0 && sequence->GetElementAtCursor() == &element)
        mark(rect.left + 4);
}

bool SStripSequence::DrawsAsOne(const SElementBasic& a, const SElementBasic& b) const
{
    int colourA = 0, shadeA = 0, colourB = 0, shadeB = 0;
    // If either element has no box look the two stay separate, because DrawNarrowRun can only draw
    // a box.
    return a.GetBoxLook(colourA, shadeA) && b.GetBoxLook(colourB, shadeB) && colourA == colourB && shadeA == shadeB &&
           a.IsSelected() == b.IsSelected();
}

void SStripSequence::DrawNarrowRun(int32_t first, int32_t, const SRect& run, const SRect&)
{
    // The first element can speak for the whole run because DrawsAsOne has already matched look
    // and selection. DrawElements has checked that the sequence exists.
    const SElementBasic* element = GetSequence()->GetElement(first);
    int colour = 0, shade = 0;
    if (element->GetBoxLook(colour, shade))
        DrawElementFrame(run, colour, element->IsSelected(), shade);
}

void SStripSequence::DrawItem(int32_t time, float)
{
    const int32_t x = TimeToX(time);
    DrawSetPen(kDrawInvert, 0);
    DrawMoveTo(x, GetTop());
    DrawLineTo(x, GetTop() + GetHeight() - 2);
}

// Nothing is drawn here: the column under the line is handed to the pane to be painted again. The
// position is the indicator time at the moment of the call, so call this before that time changes.
// A time of -1 means there is no line.
void SStripSequence::EraseIndicator()
{
    if (!GetOwner() || GetIndicatorTime() == -1)
        return;
    const int32_t x = TimeToX(GetIndicatorTime());
    GetOwner()->RedrawRect(SRect{x, GetTop(), x + 1, GetTop() + GetHeight()});
}

void SStripSequence::ContextMenu(SPoint point)
{
    if (SStripWindow* window = GetOwner() ? GetOwner()->GetDrawPass().GetWindow() : nullptr)
        window->OpenContextMenu(kTimelineMenu, point);
}

// --- mouse ---------------------------------------------------------------------------------------------

int32_t SStripSequence::GetFlags()
{
    // Asking for the flags also refreshes the dispatcher's limit rectangles, so this is more than
    // a plain query.
    if (SMouseActionsDispatch* dispatch = GetDispatch()) {
        // Drags reach as far right as the pane goes, not only to a fixed pixel.
        SRect limit = GetFullRect();
        limit.right = kFarRight;
        SRect cancel = GetVisibleRect();
        cancel.right = kFarRight;
        dispatch->SetLimitRects(limit, cancel);
    }
    return kMouseFlagsAtPoint | kMouseHover | kMouseDrops | kMouseDrags | kMouseTripleClicks | kMouseDoubleClicks;
}

int32_t SStripSequence::GetFlagsAt(SPoint point)
{
    if (InMarginBand(point))
        return kMouseRubberBand;
    const SSequence* sequence = GetSequence();
    // Gaps start a rubber band in the sequence strip but not in the waveform strips, where only
    // the margin bands do.
    if (!HasBits(kWaveStrip) && (!sequence || !sequence->GetElementAt(XToTime(point.x))))
        return kMouseRubberBand;
    return 0;
}

bool SStripSequence::Click(SPoint point, int32_t code)
{
    // The index and the hit part are reset before anything can return, so that a handle hit by an
    // earlier press cannot steer the drag that follows this one.
    if (SMouseActionsDispatch* dispatch = GetDispatch())
        dispatch->SetItemIndex(0);
    m_hitPart = 0;
    SSequence* sequence = GetSequence();
    if (!sequence)
        return false;
    // A press in a margin only clears the selection. The hit part stays 0, so a following drag
    // neither trims nor carries a clip.
    if (InMarginBand(point)) {
        if (sequence->Clear())
            RedrawSelf();
        return true;
    }
    if (SElementBasic* element = sequence->GetElementAt(XToTime(point.x)))
        ClickElement(*element, point, code);
    else
        ClickGap(point, code);
    return true;
}

void SStripSequence::ClickElement(SElementBasic& element, SPoint point, int32_t code)
{
    STimelineDocument* document = GetDocument();
    SSequence* sequence = GetSequence();
    SMouseActionsDispatch* dispatch = GetDispatch();
    if (!document || !sequence)
        return;
    const int32_t modifiers = dispatch ? dispatch->GetModifiers() : 0;
    const int32_t t = XToTime(point.x);
    bool changed = false;
    if (code == kClickDouble) {
        if (modifiers & kModCtrl)
            ;
        else if (modifiers & kModAlt)
            document->DoCommand(kDocFadeOptions, {}, 0);
        else
            document->DoCommand(kDocPlaySelection, {}, 0);
    } else if (code == kClickSingle) {
        // A plain press on a time already selected leaves the selection alone, so that Drag can
        // carry all of it away. A blocking document has no such drag, so there the press always
        // selects anew.
        if (modifiers & kModCtrl)
            document->DoCommand(kDocStripRazor, {}, t);
        else if (modifiers & kModShift)
            changed = sequence->SelectPosition(t, true, true);
        else if (modifiers & kModAlt)
            ;
        else if (!(sequence->GetSelection().Contains(t) && !document->IsBlocking()))
            changed = sequence->SelectPosition(t, false, true);
    }
    if (changed)
        RedrawSelf();

    m_hitPart = HitPartOf(GetRangeRect(element), point);
    // Only a handle stores the element's index; a body press leaves it at 0 and Drag goes on to
    // its clip branch.
    if (dispatch && (m_hitPart == kHitLeftHandle || m_hitPart == kHitRightHandle))
        dispatch->SetItemIndex(sequence->IndexOfElement(&element));
}

void SStripSequence::ClickGap(SPoint point, int32_t code)
{
    STimelineDocument* document = GetDocument();
    SSequence* sequence = GetSequence();
    if (!document || !sequence)
        return;
    // Any press on a gap drops the selection first, whatever its click code.
    if (sequence->Clear())
        RedrawSelf();
    const int32_t modifiers = GetDispatch() ? GetDispatch()->GetModifiers() : 0;
    if (code == kClickTriple) {
        document->DoCommand(kDocSelectAll, {}, -1);
    } else if (code == kClickDouble && (modifiers & kModCtrl)) {
        // The playhead is moved to the snap point before the command runs.
        document->SetPlayheadFromPoint(document->GetPreviousSnapPoint(XToTime(point.x)));
        document->DoCommand(kDocMusicFinder, {}, -1);
    }
}

bool SStripSequence::Drag(SPoint point, int32_t code)
{
    STimelineDocument* document = GetDocument();
    SSequence* sequence = GetSequence();
    SMouseActionsDispatch* dispatch = GetDispatch();
    if (!document || !sequence || !dispatch)
        return false;
    const int32_t t = XToTime(point.x);
    // The rubber band makes the same extending selection call as a Shift press, once per step.
    if (code == kDragRubberBand) {
        if (sequence->SelectPosition(t, true, true))
            RedrawSelf();
        return true;
    }
    // The locator takes the playhead's position from before the drag, so this must come before the
    // handle branch moves the playhead.
    if (code == kDragStart && !document->IsPlaying())
        document->SetLocatorAtPlayhead();

    SElementBasic* element = GetItemElement();
    if ((m_hitPart == kHitLeftHandle || m_hitPart == kHitRightHandle) && element) {
        // The playhead follows each step of a handle drag. The outline and the edits use the time
        // it returns, not the raw pointer time, so that the edge lands where the playhead stands.
        const int32_t placed = document->SetPlayheadFromPoint(t);
        const bool left = m_hitPart == kHitLeftHandle;
        const SRect inner = GetInnerRect();
        switch (code) {
        case kDragStart:
        case kDragMove: {
            ClearStatus();
            const int32_t a = TimeToX(left ? placed : element->first);
            const int32_t b = TimeToX(left ? element->GetEnd() : placed);
            // The pointer may cross the element's fixed edge, so the two ends are put in order
            // before the outline is shown.
            dispatch->Show(SRect{std::min(a, b), inner.top, std::max(a, b) + 1, inner.bottom});
            break;
        }
        // A release where the press began makes no edit.
        case kDragReleaseAtPress:
            dispatch->Hide();
            break;
        case kDragReleaseAway: {
            dispatch->Hide();
            ClearStatus();
            const SCommandObject argument(element);
            if (!left) {
                // The right edge needs one command, with the change in length: an end at 5000
                // dropped at 5600 gives 600.
                document->DoCommand(kDocResizeEdit, argument, placed - element->GetEnd());
                break;
            }
            const int32_t s = element->first;
            StTimelineUndoGroup group(*document);
            // Moving the left edge takes two commands that together keep the end in place. For an
            // element from 1000 to 3000 dropped at 800, the move gives 800 to 2800 and the resize
            // 800 to 3000. Dropped at 1200, the resize gives 1000 to 2800 and the move 1200 to
            // 3000. In this order the element never reaches past its old end in between; the
            // reverse order would.
            if (s > placed) {
                document->DoCommand(kDocMoveEdit, argument, placed - s);
                document->DoCommand(kDocResizeEdit, argument, s - placed);
            } else if (s < placed) {
                document->DoCommand(kDocResizeEdit, argument, s - placed);
                document->DoCommand(kDocMoveEdit, argument, placed - s);
            }
            break;
        }
        default:
            break;
        }
        return true;
    }

    if (code == kDragStart && m_hitPart == kHitBody && sequence->GetSelection().Contains(t) && !document->IsBlocking()) {
        // The clip lives only while its drag runs.
        SSequenceClip clip;
        clip.SetSource(sequence);
        // The dispatcher's tracking ends before the clip's own drag begins, so the two never
        // follow the pointer together.
        dispatch->StopTracking();
        clip.DoDrag();
    }
    return true;
}

bool SStripSequence::Hover(SPoint point, int32_t code)
{
    if (code == kHoverEnded)
        return false;
    STimelineDocument* document = GetDocument();
    SMouseActionsDispatch* dispatch = GetDispatch();
    if (!document || !dispatch)
        return false;
    const int32_t t = XToTime(point.x);
    // While something is dragged over the strip, the playhead marks where it would land.
    if (dispatch->GetModifiers() & kModDragOver) {
        document->MovePlayhead(t);
        return true;
    }
    // The body gets its own cursor only where Drag would carry the selection away; in a blocking
    // document it keeps the arrow, as gaps do.
    int32_t kind = 0;
    const SSequence* sequence = GetSequence();
    if (SElementBasic* element = sequence ? sequence->GetElementAt(t) : nullptr) {
        const int32_t part = HitPartOf(GetRangeRect(*element), point);
        if (part == kHitLeftHandle || part == kHitRightHandle)
            kind = 2;
        else if (!document->IsBlocking())
            kind = 1;
    }
    dispatch->SetCursorKind(kind);
    return true;
}

void SStripSequence::Drop(SPoint point, uint32_t kind, uint32_t data)
{
    STimelineDocument* document = GetDocument();
    SSequence* sequence = GetSequence();
    if (!document || !sequence || document->IsBlocking())
        return;
    // The time returned by the playhead move, not the pointer's time, is where the material goes
    // in.
    const int32_t t = document->MovePlayhead(XToTime(point.x));
    document->UpdateViewsSelection();
    sequence->Clear();
    if (kind == kDropClip) {
        DropClip(data, t);
    } else if (kind == kDropSource) {
        if (SSequence* source = SourceFromDragValue(data))
            document->DoCommand(kDocDropSource, SCommandObject(source), t);
    }
    RedrawSelf();
}

void SStripSequence::DropClip(uint32_t data, int32_t t)
{
    STimelineDocument* document = GetDocument();
    SSequenceClip* clip = SSequenceClip::FromDragValue(data);
    if (!clip || !clip->GetSource())
        return;
    // A clip of this same sequence is passed on as it is, so the command moves the material
    // instead of copying it.
    if (clip->GetSource() == GetSequence()) {
        document->DoCommand(kDocDropClip, SCommandObject(clip), t);
        return;
    }
    // Blocks dragged from a source (the Blocks window) are copied, whatever the keys: the drop
    // must not take them out of their source. The document's drop moves the material out of the
    // clip's source, so it gets a clip of a copy.
    std::unique_ptr<SSequenceBasic> copy = clip->GetSource()->CopyRange(&clip->GetRange(), false);
    if (!copy || copy->CountElements() == 0)
        return;
    // The whole copy is selected before it becomes the clip's source, just as Drag builds its clip
    // from a sequence with a selection.
    copy->Select(SRange(copy->GetElement(1)->first, copy->GetLastTime()), false, false);
    // The clip is declared after the copy and so is destroyed first, while its source still
    // exists. Both end with this function, so nothing may hold on to them after the command.
    SSequenceClip local;
    local.SetSource(copy.get());
    document->DoCommand(kDocDropClip, SCommandObject(&local), t);
}

// --- SStripWave --------------------------------------------------------------------------------------

SStripWave::SStripWave(bool first)
{
    // Unlike the sequence strip, this one has a range, 30 to 200 pixels, so height fitting can
    // change it.
    SetHeights(80, 30, 200);
    SetMargins(1, 1);
    SetValueRange(-1.0f, 1.0f);
    SetBits(kWaveStrip, true);
    if (first)
        SetBits(kWaveFirstChannel, true);
}

void SStripWave::Draw(int32_t x0, int32_t x1, const SRect& innerRect)
{
    for (Pass pass : {Pass::Columns, Pass::CentreLines, Pass::EdgeLines}) {
        // DrawElement and DrawNarrowRun read the pass from this member, so it must be set before
        // the walk. The columns go first so that the lines lie on top of them.
        m_pass = pass;
        DrawElements(x0, x1, innerRect);
    }
    SStripIndi::Draw(x0, x1, innerRect);
}

void SStripWave::DrawElement(SElementBasic& element, const SRect& rect, const SRect& clip)
{
    switch (m_pass) {
    case Pass::Columns: {
        SWaveDisplayPackage* overview = element.GetWaveDisplay();
        if (!overview) {
            // Without an overview the element's columns stay empty for this paint. The pending
            // check keeps repeated paints from asking for the same rebuild again.
            if (!element.IsRebuildPending())
                element.RequestRebuild();
            return;
        }
        const int32_t x0 = std::max(rect.left, clip.left);
        const int32_t x1 = std::min(rect.right, clip.right);
        const SStripPane* pane = GetOwner();
        const double samplesPerPixel = pane ? pane->GetSamplesPerPixel() : 1.0;
        // When the element starts left of the drawn area, its first peaks are skipped. With the
        // element starting at 10000, x0 at time 60000 and 500 samples per pixel, the offset is
        // 100. The lower bound of 0 covers a pixel time that falls just before the element's
        // start.
        const auto offset = int32_t(std::max(0.0, std::trunc((XToTime(x0) - element.first) / samplesPerPixel)));
        overview->SetScale(std::trunc(samplesPerPixel));
        const bool first = HasBits(kWaveFirstChannel);
        DrawSetPen(6, 0);
        for (int32_t x = x0; x <= x1; ++x) {
            const SFloatFrame& peak = overview->GetPeakAt(x - x0 + offset);
            DrawMoveTo(x, ValueToY(first ? peak.ch1Min : peak.ch2Min));
            // Ending one pixel higher gives the line some length even when the minimum and maximum
            // fall on the same y, as in silence.
            DrawLineTo(x, ValueToY(first ? peak.ch1Max : peak.ch2Max) - 1);
        }
        break;
    }
    case Pass::CentreLines: {
        const int32_t centre = ValueToY(0.0f);
        DrawSetPen(10, 0);
        DrawMoveTo(rect.left, centre);
        DrawLineTo(rect.right, centre);
        break;
    }
    case Pass::EdgeLines:
        DrawSetPen(2, 0);
        DrawMoveTo(rect.right, rect.top + 3);
        DrawLineTo(rect.right, rect.bottom - 3);
        break;
    }
}

void SStripWave::DrawNarrowRun(int32_t first, int32_t last, const SRect& run, const SRect& clip)
{
    // Each element has its own overview, so the columns cannot be merged. The other two passes use
    // only the rectangle, so the first element can stand in for the whole run.
    if (m_pass == Pass::Columns) {
        const SSequence* sequence = GetSequence();
        for (int32_t i = first; i <= last; ++i) {
            SElementBasic& element = *sequence->GetElement(i);
            DrawElement(element, GetRangeRect(element), clip);
        }
        return;
    }
    DrawElement(*GetSequence()->GetElement(first), run, clip);
}
