/*
 * Keeps a list of timed entries sorted by start and turns user edits into undo steps. The searches
 * that select go through one shared cursor, m_entry, while ValueAt and NextPointValue read through
 * cursors of their own and leave it alone. An undoable edit first builds a WMarkersAction, whose
 * constructor copies the whole list, and only then lets the list change. The same entries can be
 * written out as a movie's chapter track, read back from one, or stored as bytes.
 */
#include "model/SMarkers.h"

#include "foundation/CUndoManager.h"
#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "foundation/STruncate.h"
#include "foundation/SampleTime.h"
#include "media/SMovieWrapper.h"
#include "media/STrack.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// These codes end up in saved projects, since the container is stored unchanged; with another code
// the values of existing lists would no longer be found.
constexpr SAtomType kAtomType = FourCC("Mtyp");
constexpr SAtomType kAtomStart = FourCC("Msta");
constexpr SAtomType kAtomLength = FourCC("Mlen");
constexpr SAtomType kAtomStartValue = FourCC("Msvl");
constexpr SAtomType kAtomEndValue = FourCC("Mevl");
constexpr SAtomType kAtomName = FourCC("Mnam");


} // namespace

// --- SMarkerType -------------------------------------------------------------------------------

std::string SMarkerType::Describe() const
{
    std::string name;
    GetName(name);
    char line[256];
    // Output is cut at 255 characters, so a very long name pushes out the values after it.
    std::snprintf(line, sizeof line, "%d\t%s\t%d\t%s\t%d\t%d", GetStart(), FourCCText(GetType()).c_str(),
                  GetLength(), name.c_str(), GetStartValue(), GetEndValue());
    return line;
}

uint32_t SMarkerType::GetType() const
{
    return uint32_t(GetInt(kAtomType));
}

void SMarkerType::SetType(uint32_t code)
{
    ReplaceInt(kAtomType, int32_t(code));
}

int32_t SMarkerType::GetStart() const
{
    return GetInt(kAtomStart);
}

int32_t SMarkerType::GetLength() const
{
    return GetInt(kAtomLength);
}

void SMarkerType::SetStart(int32_t t)
{
    ReplaceInt(kAtomStart, t);
}

void SMarkerType::SetLength(int32_t n)
{
    ReplaceInt(kAtomLength, n);
}

int32_t SMarkerType::GetStartValue() const
{
    return GetInt(kAtomStartValue);
}

int32_t SMarkerType::GetEndValue() const
{
    return GetInt(kAtomEndValue);
}

void SMarkerType::SetValues(int32_t start, int32_t end)
{
    ReplaceInt(kAtomStartValue, start);
    // Because -1 stands for "same as start", SetValues(200, -1) stores 200 twice, and an end of -1
    // can be stored only with a start of -1.
    ReplaceInt(kAtomEndValue, end == -1 ? start : end);
}

bool SMarkerType::GetName(std::string& text) const
{
    // An empty stored name counts as no name. The text is filled in either way, so
    // MakeChapterTrack can ignore the result.
    text = GetString(kAtomName);
    if (!text.empty())
        return true;
    text = "M-" + FormatSampleTime(GetStart());
    return false;
}

void SMarkerType::SetName(const std::string& text)
{
    if (!IsEntry())
        return;
    RemoveChild(kAtomName, 1);
    (void)AddString(kAtomName, text);
}

void SMarkerType::ReplaceInt(SAtomType type, int32_t value)
{
    if (!IsEntry())
        return;  // never stray atoms into the root
    // The old atom goes first, so that repeated sets do not pile up atoms of one type in the
    // entry.
    RemoveChild(type, 1);
    (void)AddInt(type, value);
}

// --- SMarkers ----------------------------------------------------------------------------------

SMarkers::SMarkers()
{
    SetSorted(true);
    // Start is the sort key, which is why FindKeyPosition and SetCurrentKey take times.
    SetKeyType(kAtomStart);
    (void)WriteFormatVersion();
    (void)WriteContentVersion(kAtomContentVersionValue);
}

SMarkers::~SMarkers() = default;

int32_t SMarkers::GetChangeMessage()
{
    return MSG_MARKERS_CHANGED;
}

bool SMarkers::HandleCurrentSequenceChanged(intptr_t document)
{
    m_undoOwner = reinterpret_cast<SUndoOwner>(document);
    return true;
}

SMarkerType& SMarkers::SelectEntry(int32_t i)
{
    // The list has a single m_entry, so the next selection moves it: a reference or pointer kept
    // from an earlier call then shows another entry.
    SelectAt(i);
    m_entry.AttachTo(GetItemCursor());
    return m_entry;
}

int32_t SMarkers::FindIndex(int32_t time)
{
    // Gives the first entry at or after time, or the count plus 1 past the last. With starts 100
    // and 200, time 150 gives 2, 200 gives 2 and 201 gives 3, which puts the cursor on the root.
    const int32_t i = FindKeyPosition(time);
    SelectEntry(i);
    return i;
}

int32_t SMarkers::NextMarkerTime(int32_t time)
{
    const int32_t i = FindIndex(time);
    return i <= GetCount() ? m_entry.GetStart() : -1;
}

int32_t SMarkers::LastIndexAtOrBefore(int32_t time)
{
    int32_t i = FindIndex(time);
    // The count is tested first, as past the last entry there is no start to read. With starts 100
    // and 200, time 150 steps back from 2 to 1, 200 stays at 2, and 50 ends at 0.
    if (i > GetCount() || m_entry.GetStart() != time)
        --i;
    SelectEntry(i);
    return i;
}

int32_t SMarkers::PreviousMarkerTime(int32_t time)
{
    const int32_t i = LastIndexAtOrBefore(time);
    return i >= 1 ? m_entry.GetStart() : 0;
}

int32_t SMarkers::NearestMarkerTime(int32_t time)
{
    const int32_t p = PreviousMarkerTime(time);
    const int32_t n = NextMarkerTime(time);
    // Past the last entry n is -1 and the answer is 0, not the last start. On an entry p and n
    // both equal time, so either result below gives time back; SetMarker and AddMarkerUndoable
    // rely on that.
    if (n < 1)
        return 0;
    return SRange(p, n - 1).NearestEdge(time) == p ? p : n;
}

int32_t SMarkers::NearestMarkerIndex(int32_t time)
{
    const int32_t count = GetCount();
    const int32_t i = FindIndex(time);
    if (i > count)
        return count;
    const int64_t after = int64_t(StartOf(i)) - time;
    // Before the first entry, time 0 serves as the left neighbour. With the first start at 100,
    // time 20 is 80 away from it and 20 from 0, so the answer is 0, no entry; time 50 is a tie and
    // goes to entry 1. The differences are 64-bit so that they cannot overflow.
    const int64_t before = int64_t(time) - (i > 1 ? StartOf(i - 1) : 0);
    return after > before ? i - 1 : i;
}

int32_t SMarkers::FindFirstOfType(uint32_t code)
{
    // Types are not in order, so the entries are walked one by one; after a failed search the
    // cursor is left on the last entry.
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (SelectEntry(i).GetType() == code)
            return i;
    return 0;
}

int32_t SMarkers::StartOf(int32_t i) const
{
    // A local cursor lets const methods such as ValueAt read neighbouring entries without moving
    // m_entry.
    SAtomParams item;
    item.Attach(GetContainer(), false);
    item.SetCurrentAtom(GetItemAtom(i));
    return GetItemAtom(i) ? item.GetInt(kAtomStart) : 0;
}

int32_t SMarkers::StartValueOf(int32_t i) const
{
    SAtomParams item;
    item.Attach(GetContainer(), false);
    item.SetCurrentAtom(GetItemAtom(i));
    return GetItemAtom(i) ? item.GetInt(kAtomStartValue) : 0;
}

int32_t SMarkers::ValueAt(int32_t time) const
{
    const int32_t count = GetCount();
    if (count == 0)
        return 255;
    const int32_t i = FindKeyPosition(time);
    // Outside the points the level is flat: the first point's value before it, the last one's
    // after it.
    if (i <= 1)
        return StartValueOf(1);
    if (i > count)
        return StartValueOf(count);
    const int32_t ta = StartOf(i - 1);
    const int32_t tb = StartOf(i);
    const int32_t la = StartValueOf(i - 1);
    const int32_t lb = StartValueOf(i);
    // Two points at one time (a point moved onto another): the later point's level holds from
    // there; nothing divides by zero.
    if (tb <= ta)
        return lb;
    // From level 255 at 100 to level 0 at 200, time 150 gives 255 - 2.55 * 50 = 127.5, cut to 127.
    return TruncateToInt32(la + double(lb - la) / double(int64_t(tb) - ta) * double(int64_t(time) - ta));
}

int32_t SMarkers::NextPointValue(int32_t& time) const
{
    const int32_t count = GetCount();
    if (count == 0)
        return -1;
    const int32_t i = FindKeyPosition(time);
    // A point exactly at time is answered too, so a caller walking the points must pass a later
    // time to move on.
    if (i <= count) {
        time = StartOf(i);
        return StartValueOf(i);
    }
    time = std::numeric_limits<int32_t>::max();
    return StartValueOf(count);
}

SMarkerType* SMarkers::SetMarker(uint32_t type, int32_t time, const std::string* name)
{
    if (NearestMarkerTime(time) == time) {
        // An entry starts there (it is handed back), or the time is 0 without one (nothing).
        const int32_t i = FindIndex(time);
        return i <= GetCount() && m_entry.GetStart() == time ? &m_entry : nullptr;
    }
    // Insert places the item by time, so SetStart below must store that same time or the order
    // breaks.
    Insert(time, nullptr, 0);
    m_entry.AttachTo(GetItemCursor());
    m_entry.SetType(type);
    m_entry.SetStart(time);
    if (name)
        m_entry.SetName(*name);
    MarkChanged();
    return &m_entry;
}

void SMarkers::SetSelectedTime(int32_t time)
{
    // Acts on the current item, so callers select first. The item may change its place, hence the
    // cursor is attached again.
    SetCurrentKey(time);
    m_entry.AttachTo(GetItemCursor());
    MarkChanged();
}

void SMarkers::RemoveCurrentMarker()
{
    RemoveCurrent();
    // Takes m_entry off the removed entry; IsEntry is false from here.
    SelectEntry(0);
    MarkChanged();
}

void SMarkers::Empty()
{
    // Back to front, so that a removal does not shift the indexes still to come.
    for (int32_t i = GetCount(); i >= 1; --i)
        RemoveAt(i);
    SelectEntry(0);
    MarkChanged();
}

void SMarkers::RegisterAction(int32_t kind, uint32_t type, int32_t time, int32_t value)
{
    // The action copies the list when it is built here, so callers must register before they
    // change anything.
    if (m_volumePoints && kind <= 3)
        kind += 4;
    (void)GetUndoManager().Do(m_undoOwner, std::make_unique<WMarkersAction>(*this, kind, type, time, value));
}

void SMarkers::AddMarkerUndoable(uint32_t type, int32_t time, double value)
{
    // A marker where one starts already, or at 0, adds nothing: no undo step either.
    if (NearestMarkerTime(time) == time)
        return;
    const int32_t level = TruncateToInt32(value);
    RegisterAction(1, type, time, level);
    if (SMarkerType* entry = SetMarker(type, time, nullptr))
        entry->SetValues(level, -1);
}

void SMarkers::MoveMarkerUndoable(int32_t index, int32_t time, double value)
{
    if (!IsValidIndex(index))
        return;
    SMarkerType& entry = SelectEntry(index);
    const int32_t level = TruncateToInt32(value);
    RegisterAction(2, entry.GetType(), time, level);
    // Selected again because the next two steps act on the current entry. Values go first, as the
    // move can change the index: with starts 100, 200 and 300, entry 1 moved to 250 becomes entry
    // 2.
    SelectEntry(index).SetValues(level, -1);
    SetSelectedTime(time);
}

void SMarkers::RemoveMarkerUndoable(int32_t index)
{
    if (!IsValidIndex(index))
        return;
    SMarkerType& entry = SelectEntry(index);
    RegisterAction(3, entry.GetType(), entry.GetStart(), entry.GetStartValue());
    SelectEntry(index);
    RemoveCurrentMarker();
}

void SMarkers::EditMarkerUndoable(int32_t index)
{
    if (m_volumePoints)
        return;
    if (index != 0)
        SelectEntry(index);
    // Built before the dialog, which edits the list in place, so that it holds the list as it was;
    // a cancelled dialog drops it unregistered.
    auto action = std::make_unique<WMarkersAction>(*this, 4, m_entry.IsEntry() ? m_entry.GetType() : 0,
                                                   m_entry.IsEntry() ? m_entry.GetStart() : 0, 0);
    if (!HandOff<SMarkersDialogHost>().RunMarkersDialog(*this))
        return;
    (void)GetUndoManager().Do(m_undoOwner, std::move(action));
}

void SMarkers::MakeChapterTrack(SMovieWrapper& movie)
{
    const int32_t count = GetCount();
    if (count == 0 || !movie.GetMovie())
        return;
    std::unique_ptr<STrackChapter> chapters = SMovieWrapper::AddChapterTrack(movie.GetMovie(), nullptr);
    if (!chapters)
        return;
    chapters->SetName("Chapters");
    const int32_t duration = movie.GetDuration();
    if (const int32_t first = StartOf(1); first > 0)
        (void)chapters->AddTextSample("Begin", SRange(0, first - 1));
    for (int32_t i = 1; i <= count; ++i) {
        std::string text;
        SMarkerType& entry = SelectEntry(i);
        entry.GetName(text);
        const int32_t start = entry.GetStart();
        // Ranges include their last sample. Entries at 1000 and 5000 in a movie of 8000 give
        // "Begin" 0 to 999, then 1000 to 4999 and 5000 to 7999. Two entries at one start, or one
        // at the movie's end, would give a last before the start.
        int32_t last = (i < count ? StartOf(i + 1) : duration) - 1;
        if (last < start)
            last = start;  // one sample
        (void)chapters->AddTextSample(text, SRange(start, last));
    }
}

void SMarkers::ImportChapters(SMovieWrapper& movie)
{
    CMovie* m = movie.GetMovie();
    if (!m)
        return;
    STrackText track;
    if (!SMovieWrapper::GetChapterTrack(m, &track)) {
        int index = 0;
        CTrack* text = movie.NextTrackOfType(&index, FourCC("text"));
        if (!text)
            return;
        track.Attach(text);
    }
    // The walk ends at the track's end at the latest.
    const int32_t bound = track.GetDuration();
    for (int32_t t = 1; t < bound;) {
        std::string text;
        SRange span;
        // A span that does not reach past t would keep the loop in place, so it ends the walk.
        if (!track.GetSampleText(t, text, span) || span.GetEnd() <= t)
            break;
        // Time 0 adds nothing in SetMarker, so the "Begin" sample of MakeChapterTrack does not
        // come back as a marker.
        SetMarker(SMarkerType::kUserMarker, span.first, &text);
        t = span.GetEnd();
    }
}

std::optional<SAtomBytes> SMarkers::WriteToBytes() const
{
    return GetContainer() ? GetContainer()->Flatten() : std::nullopt;
}

bool SMarkers::ReadFromBytes(std::span<const uint8_t> bytes)
{
    std::unique_ptr<SAtomContainer> container;
    if (SAtomContainer::Parse(bytes, container) != kAtomNoErr)
        return false;
    // The old container is replaced, so both the list's own cursor and m_entry are reset to the
    // new one before the change is announced.
    Attach(std::move(container));
    SetCurrentAtom(kAtomRoot);
    SelectEntry(0);
    MarkChanged();
    return true;
}

void SMarkers::CopyContainerFrom(const SAtomBase& other)
{
    // Works on a duplicate, so the snapshot stays intact for the next undo or redo.
    std::unique_ptr<SAtomContainer> copy = other.Duplicate();
    if (!copy)
        return;
    Attach(std::move(copy));
    SetCurrentAtom(kAtomRoot);
    SelectEntry(0);
    MarkChanged();
}

// --- WMarkersAction ----------------------------------------------------------------------------

WMarkersAction::WMarkersAction(SMarkers& list, int32_t kind, uint32_t type, int32_t time, int32_t value)
    : CAction(list.GetUndoOwner(), kActionNameBase + uint32_t(kind), false)
    , m_type(type)
    , m_time(time)
    , m_value(value)
    , m_list(list)
{
    if (std::unique_ptr<SAtomContainer> copy = list.Duplicate())
        m_before.Attach(std::move(copy));
}

void WMarkersAction::Undo()
{
    CAction::Undo();
    // The action was built before the edit, so the edited list is first captured here, before it
    // is overwritten; Redo depends on this copy.
    if (std::unique_ptr<SAtomContainer> copy = m_list.Duplicate())
        m_after.Attach(std::move(copy));
    m_list.CopyContainerFrom(m_before);
}

void WMarkersAction::Redo()
{
    CAction::Redo();
    m_list.CopyContainerFrom(m_after);
}
