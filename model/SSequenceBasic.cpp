/*
 * Keeps timed elements in an array ordered by start, answers questions about times, gaps and runs,
 * and edits the elements by inserting, shifting, splitting, joining, cropping and pasting. An
 * element covers first through last, both included; indexes count from 1, and an index lookup that
 * finds nothing gives 0. Time lookups go through IndexAtTime, a search by halves that is right
 * only while the elements lie in order without overlaps, so inserts and forward shifts push later
 * elements back as far as needed. Range edits turn times into indexes with GetIndexRange, where
 * last below first means no element.
 */
#include "model/SSequenceBasic.h"

#include "model/SSequence.h"

#include <algorithm>
#include <vector>

SSequenceBasic::SSequenceBasic()
{
    SetComparator(this, true);
    SetSearchable(true);
    SetOwnsItems(true);
}

// Calls the array's RemoveAll, not this class's, so a sequence that is going away is not marked
// changed.
SSequenceBasic::~SSequenceBasic()
{
    // The elements go first (they look at their owner no more once the array is empty).
    SArray<SElementBasic>::RemoveAll();
}

int32_t SSequenceBasic::GetChangeMessage()
{
    return MSG_SEQUENCE_CHANGED;
}

int SSequenceBasic::Compare(SElementBasic* a, SElementBasic* b)
{
    // Taken in 64 bits, as the difference of two int32 times can overflow.
    const int64_t d = int64_t(a->first) - b->first;
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int32_t SSequenceBasic::SnapStart(int32_t t)
{
    if (const SElementBasic* e = GetElementAt(t))
        return e->first;
    if (const SElementBasic* e = GetAt(IndexAtTime(t)))
        return e->first;
    return -1;
}

// In a gap the start snaps forward and the end snaps back: with elements 0..99 and 200..299, t =
// 150 gives SnapStart 200 and SnapEnd 99. Both answer -1 when no element lies that way.
int32_t SSequenceBasic::SnapEnd(int32_t t)
{
    if (const SElementBasic* e = GetElementAt(t))
        return e->last;
    // Past the last element the element before is the last one (a selection to the end keeps it).
    if (const SElementBasic* e = GetAt(IndexAtTime(t) - 1))
        return e->last;
    return -1;
}

int16_t SSequenceBasic::InsertIntoMovie(SMovieBuild& movie, int32_t offset)
{
    for (int32_t i = 1; i <= GetCount(); ++i) {
        SElementBasic* e = GetAt(i);
        const int16_t result = e->InsertIntoMovie(movie, e->first + offset);
        // The first failure ends the walk; nothing here takes back the elements laid before it.
        if (result != 0)
            return result;
    }
    return 0;
}

// --- lookups -----------------------------------------------------------------------------------

int32_t SSequenceBasic::GetDuration() const
{
    const SElementBasic* e = GetAt(GetCount());
    return e ? e->last + 1 : 0;
}

int32_t SSequenceBasic::GetLastTime() const
{
    const SElementBasic* e = GetAt(GetCount());
    return e ? e->last : 0;
}

int32_t SSequenceBasic::IndexOfElementAt(int32_t t) const
{
    // Every element before IndexAtTime (t) ends before t, and every one after it starts after
    // the one there: only that one can hold t.
    const int32_t i = IndexAtTime(t);
    const SElementBasic* e = GetAt(i);
    return e && e->Contains(t) ? i : 0;
}

// Finds the first element whose last is at or after t: the one holding t, else the next one, else
// count + 1, for which callers expect GetAt to answer none.
int32_t SSequenceBasic::IndexAtTime(int32_t t) const
{
    // The elements lie in order without overlaps, so their lasts never fall: search by halves.
    int32_t lo = 1;
    int32_t hi = GetCount() + 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (GetAt(mid)->last >= t)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Goes by the element's start time, not its address, so an element from elsewhere yields the index
// of whatever lies at that time here.
int32_t SSequenceBasic::IndexOfElement(const SElementBasic* e) const
{
    return e ? IndexOfElementAt(e->first) : 0;
}

SElementBasic* SSequenceBasic::GetPrevElement(const SElementBasic* e) const
{
    const int32_t i = IndexOfElement(e);
    return i > 0 ? GetAt(i - 1) : nullptr;
}

SElementBasic* SSequenceBasic::GetNextElement(const SElementBasic* e) const
{
    const int32_t i = IndexOfElement(e);
    return i > 0 ? GetAt(i + 1) : nullptr;
}

SElementBasic* SSequenceBasic::GetElementAtCursor() const
{
    return GetElementAt(m_range.first);
}

SElementBasic* SSequenceBasic::GetSelectedElement() const
{
    return m_range.last < 1 ? nullptr : GetElementAt(m_range.last);
}

void SSequenceBasic::GetIndexRange(const SRange& range, int32_t& first, int32_t& last) const
{
    if (!range.IsValid()) {
        first = 0;
        last = -1;
        return;
    }
    // In a gap IndexAtTime names the next element, which the range does not reach, so last steps
    // back. With elements 0..99 and 200..299, the range 120..150 gives first 2 and last 1: none.
    first = IndexAtTime(range.first);
    last = IndexAtTime(range.last);
    if (IndexOfElementAt(range.last) == 0)
        --last;
}

int32_t SSequenceBasic::CountInRange(const SRange& range) const
{
    if (!range.IsValid())
        return 0;
    int32_t first = 0;
    int32_t last = -1;
    GetIndexRange(range, first, last);
    return std::max(0, last - first + 1);
}

int32_t SSequenceBasic::GetNextBoundary(int32_t t) const
{
    if (const SElementBasic* e = GetElementAt(t))
        return e->last + 1;
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetAt(i)->first > t)
            return GetAt(i)->first;
    return -1;
}

int32_t SSequenceBasic::GetPrevBoundary(int32_t t) const
{
    if (const SElementBasic* e = GetElementAt(t))
        return e->first;
    for (int32_t i = GetCount(); i >= 1; --i)
        if (GetAt(i)->last < t)
            return GetAt(i)->last + 1;
    return 0;
}

int32_t SSequenceBasic::GetNearestBoundary(int32_t t) const
{
    const int32_t next = GetNextBoundary(t);
    // Covers the -1 for no later boundary: behind the last element the answer is 0.
    if (next < 1)
        return 0;
    return SRange(GetPrevBoundary(t), next - 1).NearestEdge(t);
}

bool SSequenceBasic::GetGapAt(int32_t t, SRange& out) const
{
    out.Set(t, t);
    if (IndexOfElementAt(t) != 0)
        return false;
    const int32_t prev = GetPrevBoundary(t);
    const int32_t next = GetNextBoundary(t);
    if (next < 0)
        out.Set(prev, prev + kGapAfterLast);
    else
        out.Set(prev, next);
    return true;
}

// Touching elements give 0 (0..99 and 100..199: 100 - 100). Without element i the gap counts from
// time 0; without element j it is kNoNextElement, which ends a run.
int32_t SSequenceBasic::GapBetween(int32_t i, int32_t j) const
{
    const SElementBasic* a = GetAt(i);
    const SElementBasic* b = GetAt(j);
    if (!b)
        return a ? kNoNextElement : 0;
    if (!a)
        return b->first;
    return b->first - (a->last + 1);
}

int32_t SSequenceBasic::FirstOfRun(int32_t i) const
{
    if (i > GetCount())
        return 0;
    if (i < 2)
        return i;
    int32_t j = i;
    while (j > 1 && GapBefore(j) <= 0)
        --j;
    return j;
}

int32_t SSequenceBasic::LastOfRun(int32_t i) const
{
    if (i > GetCount())
        return 0;
    int32_t j = std::max(i, 1);
    while (j < GetCount() && GapAfter(j) <= 0)
        ++j;
    return j;
}

void SSequenceBasic::GetRunRange(SRange& out, int32_t i, int32_t j) const
{
    const SElementBasic* a = GetAt(i);
    if (!a) {
        out.Clear();
        return;
    }
    out.Assign(*a);
    if (j > i)
        if (const SElementBasic* b = GetAt(j))
            out.last = b->last;
}

// Widens the range to the full runs of touching elements at its ends: with 0..99, 100..199 and
// 250..299, the range 120..150 becomes 0..199.
void SSequenceBasic::ExpandToRuns(SRange& range) const
{
    if (!range.IsValid())
        return;
    int32_t first = 0;
    int32_t last = -1;
    GetIndexRange(range, first, last);
    GetRunRange(range, FirstOfRun(first), LastOfRun(last));
}

bool SSequenceBasic::AnyElementUsesSource(const SSequence* source) const
{
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (GetAt(i)->UsesSource(source))
            return true;
    return false;
}

// --- edits -------------------------------------------------------------------------------------

SElementBasic* SSequenceBasic::InsertElement(std::unique_ptr<SElementBasic> e, int32_t t, bool overlapFree)
{
    SElementBasic* element = e.release();
    InsertElement(element, t, overlapFree);
    return element;
}

// The sequence owns e afterwards, and e may land later than t: inserted at 50 beside an element
// 0..99, it is sorted behind that one and pushed to 100. Passing overlapFree is the caller's word
// that no overlaps exist yet, which spares the full pass.
void SSequenceBasic::InsertElement(SElementBasic* e, int32_t t, bool overlapFree)
{
    if (!e)
        return;
    e->SetOwner(this);
    e->first = t;
    e->SetLength(e->GetDuration());
    // In front of the first element that starts at or after t (the firsts rise: by halves).
    int32_t lo = 1;
    int32_t hi = GetCount() + 1;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (GetAt(mid)->first >= t)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int32_t at = InsertAt(lo, e);
    if (!overlapFree) {
        FixOverlaps(1);
    } else {
        // Nothing before the new element overlaps; after it, the first element that stays where
        // it is leaves the rest as they were.
        for (int32_t i = std::max(at, 2); i <= GetCount(); ++i) {
            // The walk may stop only past the new element: even when that one stays put, it can
            // still cover its follower.
            const SElementBasic* before = GetAt(i - 1);
            SElementBasic* next = GetAt(i);
            if (next->first < before->last + 1)
                next->MoveTo(before->last + 1);
            else if (i > at)
                break;
        }
    }
    MarkChanged();
}

// Takes the element out without deleting it; the caller owns it from then on.
SElementBasic* SSequenceBasic::Detach(SElementBasic* e)
{
    if (!e || e->GetOwner() != this)
        return nullptr;
    // The very element, even when another starts at the same position.
    const int32_t i = IndexOf(e);
    if (i == 0)
        return nullptr;
    DetachAt(i);
    MarkChanged();
    e->SetOwner(nullptr);
    return e;
}

void SSequenceBasic::RemoveAll()
{
    SArray<SElementBasic>::RemoveAll();
    MarkChanged();
}

void SSequenceBasic::RemoveRange(const SRange& range)
{
    int32_t first = 0;
    int32_t last = -1;
    GetIndexRange(range, first, last);
    // Elements touched only in part go whole. Walking backwards keeps the remaining indexes valid.
    for (int32_t i = std::min(last, GetCount()); i >= std::max(first, 1); --i) {
        RemoveAt(i);
        MarkChanged();
    }
}

void SSequenceBasic::DeleteRange(const SRange& range)
{
    if (range.GetLength() < 2)
        return;
    SRange run(range);
    // The run is measured before the removal tears it apart. Deleting 100..199 from 0..99,
    // 100..199, 200..299 finds the run 0..299, then moves what is left of it after 199 back by
    // 100, to 100..199.
    ExpandToRuns(run);
    RemoveRange(range);
    run.first = range.last + 1;
    ShiftRange(run, -range.GetLength());
}

int32_t SSequenceBasic::ShiftRange(const SRange& range, int32_t delta)
{
    int32_t first = 0;
    int32_t last = -1;
    GetIndexRange(range, first, last);
    if (first < 1 || first > last)
        return 0;
    // A backward shift stops at the element before: with a gap of 30, -50 becomes -30. The caller
    // gets the delta really applied.
    if (delta < 0)
        delta = std::max(delta, -GapBefore(first));
    if (delta == 0)
        return 0;
    for (int32_t i = first; i <= last; ++i)
        GetAt(i)->Offset(delta);
    if (delta > 0)
        FixOverlaps(last + 1);
    MarkChanged();
    return delta;
}

void SSequenceBasic::ShiftFrom(int32_t t, int32_t delta)
{
    // An element never moves onto the one before it: it may start at that one's end (0 before
    // the first element), which keeps the sequence free of overlaps.
    int32_t prevEnd = 0;
    for (int32_t i = 1; i <= GetCount(); ++i) {
        SElementBasic* e = GetAt(i);
        // The limit is set at the element holding t, and the reduced delta carries on to the later
        // ones, so their spacing stays.
        if (e->Contains(t) && delta < 0)
            delta = std::max(delta, prevEnd - e->first);
        if (e->last >= t)
            e->Offset(delta);
        prevEnd = e->last + 1;
    }
}

void SSequenceBasic::RemoveLeadingGap()
{
    if (const SElementBasic* e = GetFirstElement())
        ShiftFrom(e->first, -e->first);
}

// Works in rising order because each element is checked against an already moved one: 0..99,
// 50..149, 120..219 become 0..99, 100..199, 200..299. Gaps are left alone.
void SSequenceBasic::FixOverlaps(int32_t from)
{
    for (int32_t i = std::max(from, 2); i <= GetCount(); ++i) {
        const SElementBasic* before = GetAt(i - 1);
        SElementBasic* e = GetAt(i);
        if (e->first < before->last + 1)
            e->MoveTo(before->last + 1);
    }
}

int32_t SSequenceBasic::CloseGaps(const SRange& range)
{
    int32_t first = 0;
    int32_t last = -1;
    GetIndexRange(range, first, last);
    int32_t d = 0;
    for (int32_t i = std::max(first, 1); i < last && i < GetCount(); ++i) {
        const SElementBasic* a = GetAt(i);
        SElementBasic* b = GetAt(i + 1);
        // Negative for a gap: a ending at 99 and b starting at 130 give -30, and b moves to 100.
        d = (a->last + 1) - b->first;
        if (d < 0)
            b->MoveTo(a->last + 1);
    }
    if (d != 0)
        MarkChanged();
    return d;
}

// Brings the element's range back in line with its duration; a longer one pushes its followers, a
// shorter one leaves a gap.
bool SSequenceBasic::RefitElement(SElementBasic* e)
{
    if (e->GetDuration() != e->GetLength()) {
        e->SetLength(e->GetDuration());
        FixOverlaps(1);
    }
    MarkChanged();
    return true;
}

void SSequenceBasic::SplitAt(int32_t t)
{
    SElementBasic* e = GetElementAt(t);
    if (!e)
        return;
    const int32_t offset = t - e->first;
    if (!e->CanSplitAt(offset))
        return;
    SElementBasic* second = e->SplitAt(offset, true);
    if (!second)
        return;
    // The first half must shrink before the second goes in, or its old end would push the second
    // half away from t.
    RefitElement(e);
    InsertElement(second, t);
    second->SBitFlags::SetBits(SElementBasic::kPart, true);
}

void SSequenceBasic::JoinRange(const SRange& range)
{
    int32_t first = 0;
    int32_t last = -1;
    GetIndexRange(range, first, last);
    // From the back, so a chain folds up step by step: the third joins the second, then the second
    // joins the first. Detach comes before delete so the array holds no dead pointer.
    for (int32_t i = std::min(last, GetCount()); i >= std::max(first, 1) + 1; --i) {
        SElementBasic* before = GetAt(i - 1);
        SElementBasic* e = GetAt(i);
        if (!before->CanJoin(e))
            continue;
        Detach(e);
        before->Join(e);
        delete e;
    }
}

void SSequenceBasic::MoveBoundary(SElementBasic* e, int32_t delta)
{
    // Refuses a delta that would leave e empty; the 64-bit negation holds for the lowest int32
    // too.
    if (!e || delta == 0 || -int64_t(delta) >= e->GetLength())
        return;
    SElementBasic* next = GetElementAt(e->last + 1);
    if (next) {
        delta = std::min(delta, next->GetLength());
        // Nothing would be left of next, so the two are joined instead of trimmed.
        if (delta == next->GetLength()) {
            JoinRange(SRange(e->first, next->last));
            return;
        }
    }
    // Whichever element gives way changes first, so the two do not overlap in between. For 0..99
    // and 100..199 with delta 20, next becomes 120..199 before e grows to 0..119.
    if (delta < 0)
        e->AdjustDuration(delta);
    if (next) {
        next->first += delta;
        next->TrimStart(delta);
    }
    if (delta > 0)
        e->AdjustDuration(delta);
}

void SSequenceBasic::CropTo(const SRange& range)
{
    if (!range.IsValid() || range.GetLength() >= GetDuration())
        return;
    // The tail goes first, because closing up the head moves the elements and range.last would no
    // longer fit them.
    if (range.last < GetLastTime()) {
        SplitAt(range.last + 1);
        for (int32_t i = GetCount(); i >= 1; --i)
            if (GetAt(i)->first >= range.last + 1) {
                RemoveAt(i);
                MarkChanged();
            }
    }
    if (range.first > 0) {
        // As DeleteRange (0, range.first - 1) closes up, also when range.first is 1.
        SplitAt(range.first);
        const SRange head(0, range.first - 1);
        SRange run(head);
        ExpandToRuns(run);
        RemoveRange(head);
        run.first = range.first;
        ShiftRange(run, -range.first);
    }
}

void SSequenceBasic::PasteSequence(SSequenceBasic& src, int32_t t, const SRange* range, bool move)
{
    if (src.GetCount() == 0)
        return;
    const int32_t base = src.GetFirstElement()->first;
    int32_t first = 1;
    int32_t last = src.GetCount();
    int32_t length = src.GetDuration();
    if (range) {
        src.GetIndexRange(*range, first, last);
        length = range->GetLength();
    }
    // Make room for (t, t + length - 1).
    if (SElementBasic* e = GetAt(IndexAtTime(t)); e && e->first < t + length - 1)
        ShiftRange(*e, t + length - e->first);

    // Collected beforehand, since detaching elements while moving changes the source's indexes.
    std::vector<SElementBasic*> chosen;
    for (int32_t i = std::max(first, 1); i <= std::min(last, src.GetCount()); ++i)
        chosen.push_back(src.GetAt(i));
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        SElementBasic* item = *it;
        const int32_t start = item->first + (t - base);
        SElementBasic* it2 = move ? src.Detach(item) : item->Clone();
        if (it2)
            InsertElement(it2, start);
    }
}

// An empty sequence gives an empty copy, not null. With move the elements leave this sequence and
// belong to the copy.
std::unique_ptr<SSequenceBasic> SSequenceBasic::CopyRange(const SRange* range, bool move)
{
    auto copy = std::make_unique<SSequenceBasic>();
    const SElementBasic* firstElement = GetFirstElement();
    if (!firstElement)
        return copy;
    copy->PasteSequence(*this, 0, range, move);
    return copy;
}

std::unique_ptr<SSequenceBasic> SSequenceBasic::Duplicate(bool move)
{
    auto copy = CopyRange(nullptr, move);
    copy->Select(m_range, false, true);
    return copy;
}

// Parts are named after the last element before them that is not a part, or after the sequence:
// "Intro", part, part becomes "Intro", "Intro 1", "Intro 2". Another such element restarts the
// count at 1.
void SSequenceBasic::NumberParts()
{
    std::string base = m_name;
    int32_t n = 1;
    for (int32_t i = 1; i <= GetCount(); ++i) {
        SElementBasic* e = GetAt(i);
        if (!e->IsPart()) {
            base = e->GetName();
            n = 1;
            continue;
        }
        e->SetName(base + " " + std::to_string(n));
        ++n;
    }
}
