/*
 * Applies mouse actions and menu choices to a marker list, for named markers and for volume
 * levels. SelectItem loads a list entry into the indicator with its value scaled for display, and
 * StoredValue divides the scale out again before an edit. For the length of a drag the shared
 * SuspendChangeNotifications flag is on: the start saves and sets it, moves write straight to the
 * entry, and the release restores it and marks the list changed. The volume strip supplies its own
 * scale, item type and background.
 */
#include "timeline/SStripMarkers.h"

#include "foundation/SChanges.h"
#include "foundation/SDrawing.h"
#include "model/SMarkers.h"
#include "timeline/SStripPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t kVolumePointType = 0x766F6C55;  // 'volU'
constexpr int32_t kCommandRemove = 21;
constexpr int32_t kCommandAdd = 22;
constexpr int32_t kCommandSettings = 23;

} // namespace

SStripMarkers::SStripMarkers()
{
    SetHeights(16, 16, 16);
    SetMargins(1, 1);
    SetValueRange(0.0f, 1.0f);
    SetBits(kIndiLabelsAlways, true);
    SetLabelColour(1);
    SetBackgroundColour(43);
}

SStripMarkers::~SStripMarkers()
{
    // A strip destroyed in mid-drag must still put the flag back, or notifications would stay
    // suspended.
    EndBulkEdit();
}

uint32_t SStripMarkers::GetItemType()
{
    return SMarkerType::kUserMarker;
}

bool SStripMarkers::ShapesFollowValue()
{
    return m_list && m_list->IsVolumePoints();
}

int32_t SStripMarkers::GetItemCount()
{
    return m_list ? m_list->GetCount() : 0;
}

bool SStripMarkers::SelectItem(int32_t i)
{
    // Refusing 0, HitItem's answer for no hit, keeps a click on an empty place from causing an
    // item action.
    if (!m_list || i < 1 || i > m_list->GetCount())
        return false;
    SMarkerType& entry = m_list->SelectEntry(i);
    indicatorKind = entry.GetType() == kVolumePointType ? kShapePoint : kShapeMarker;
    indicatorRange.Set(entry.GetStart(), entry.GetStart());
    // With a soundtrack volume of 50 the volume strip's scale is 0.5, so a stored 256 is shown as
    // 128.
    indicatorValue = float(entry.GetStartValue()) * GetValueScale();
    return true;
}

int32_t SStripMarkers::FindItemFrom(int32_t time)
{
    return m_list ? m_list->FindKeyPosition(time) : 1;
}

std::string SStripMarkers::FormatValue(int32_t, float)
{
    std::string name;
    // Reads the list's current entry, not the arguments, so SelectItem must have run just before,
    // as it has in Draw.
    if (!m_list || !m_list->GetEntry().IsEntry() || !m_list->GetEntry().GetName(name))
        return std::string();
    return name;
}

double SStripMarkers::StoredValue(float shown)
{
    const float scale = GetValueScale();
    // At scale 0.5 a shown 400 would be stored as 800, and is held to 512.
    return std::min(512.0, double(shown) / double(scale));
}

double SStripMarkers::NewItemValue(SPoint point)
{
    return ShapesFollowValue() ? StoredValue(YToValue(point.y)) : 0.0;
}

bool SStripMarkers::Click(SPoint point, int32_t code)
{
    if (!m_list)
        return false;
    const int32_t modifiers = GetDispatch() ? GetDispatch()->GetModifiers() : 0;
    // Adding comes before the base class's hit test, so the same press can hit the new entry and
    // act on it.
    if ((m_list->IsVolumePoints() && code == kClickDouble) || (modifiers & kModCtrl))
        m_list->AddMarkerUndoable(GetItemType(), XToTime(point.x), NewItemValue(point));
    return SStripIndi::Click(point, code);
}

void SStripMarkers::EndBulkEdit()
{
    // Without a drag start there is no saved state to restore, so a repeated call does nothing.
    if (!m_bulkEdit)
        return;
    m_bulkEdit = false;
    SuspendChangeNotifications = m_bulkBefore;
}

void SStripMarkers::OnItemAction(int32_t i, int32_t code, int32_t time, float value)
{
    if (!m_list || m_list->GetCount() == 0)
        return;
    const double stored = StoredValue(value);
    SMouseActionsDispatch* dispatch = GetDispatch();
    switch (code) {
    case kDragStart:
        // A second start must not save the flag this strip has already raised, or the release
        // would leave it on.
        if (!m_bulkEdit) {
            m_bulkBefore = SuspendChangeNotifications;
            m_bulkEdit = true;
        }
        SuspendChangeNotifications = true;
        m_list->MoveMarkerUndoable(i, time, stored);
        // The list re-sorted: the dragged entry may have another index now.
        if (dispatch)
            dispatch->SetItemIndex(m_list->GetCurrentIndex());
        break;
    case kDragMove: {
        if (!m_list->IsValidIndex(i))
            break;
        // The value is written first, while the index still fits; setting the time may re-sort the
        // list, so the dispatcher then gets the new index.
        m_list->SelectEntry(i).SetValues(int32_t(std::trunc(stored)), -1);
        m_list->SetSelectedTime(time);
        if (dispatch)
            dispatch->SetItemIndex(m_list->GetCurrentIndex());
        if (STimelineDocument* document = GetDocument())
            document->SetPlayheadFromPoint(time);
        break;
    }
    case kDragReleaseAway:
    case kDragReleaseAtPress:
        // The flag is restored first, because model objects do not mark changes while it is on.
        EndBulkEdit();
        m_list->MarkChanged();
        break;
    case kClickDouble:
        m_list->EditMarkerUndoable(i);
        break;
    case kClickSingle:
        if (dispatch && (dispatch->GetModifiers() & kModAlt))
            m_list->RemoveMarkerUndoable(i);
        break;
    default:
        break;
    }
}

void SStripMarkers::ContextMenu(SPoint point)
{
    SStripWindow* window = GetOwner() ? GetOwner()->GetDrawPass().GetWindow() : nullptr;
    if (!m_list || !window)
        return;
    const int32_t i = HitItem(point);
    const std::string name = m_list->IsVolumePoints() ? "Volume Point" : "Marker";
    std::vector<SStripMenuItem> items{{"Add " + name, kCommandAdd, i == 0}, {"Remove " + name, kCommandRemove, i != 0}};
    if (!m_list->IsVolumePoints())
        items.push_back({"Marker Settings...", kCommandSettings, true});
    switch (window->TrackPopupMenu(items, point)) {
    case kCommandRemove: m_list->RemoveMarkerUndoable(i); break;
    case kCommandAdd: m_list->AddMarkerUndoable(GetItemType(), XToTime(point.x), NewItemValue(point)); break;
    case kCommandSettings: m_list->EditMarkerUndoable(i); break;
    default: break;
    }
}

// --- SStripVolume -----------------------------------------------------------------------------------

SStripVolume::SStripVolume()
{
    // The default of 800 lies above the maximum, so the strip starts at 100, its greatest height.
    SetHeights(800, 30, 100);
    SetMargins(4, 4);
    SetValueRange(0.0f, 512.0f);
    ClearBits(kIndiLabelsAlways);
    SetBits(kIndiLabelsWhileDragging, true);
    SetLabelColour(1);
    SetBackgroundColour(-1);
    indicatorKind = 0;
}

float SStripVolume::GetValueScale()
{
    const STimelineDocument* document = GetDocument();
    const float scale = document ? float(document->GetSoundtrackVolume()) * 0.01f : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

uint32_t SStripVolume::GetItemType()
{
    return kVolumePointType;
}

float SStripVolume::GetBaseValue()
{
    SMarkers* list = GetList();
    if (!list || list->GetCount() == 0)
        return 255.0f;
    // Equals the first point's shown level, so the line from time 0 runs flat up to that point.
    return float(list->StartValueOf(1)) * GetValueScale();
}

std::string SStripVolume::FormatValue(int32_t, float value)
{
    // The clamp keeps both the cast and the multiplication by 100 below within 32 bits, and NaN
    // counts as 0. A level of 128 reads 50%.
    const int32_t level = value != value ? 0 : int32_t(std::clamp(value, -1.0e6f, 1.0e6f));
    char text[32];
    std::snprintf(text, sizeof text, "%d%%", level * 100 / 256);
    return text;
}

void SStripVolume::DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect)
{
    const float scale = GetValueScale();
    SRect rect = fullRect;
    rect.left = std::max(rect.left, x0);
    rect.right = std::min(rect.right, x1);
    DrawFillRect(rect, 12, false, 0);
    // The highest level a stored 512 can show. At scale 0.5 that is 256, and the band from there
    // up to 512 is shaded as beyond the reach of a point.
    const int32_t shadedBottom = ValueToY(512.0f * scale);
    DrawFillRect(SRect{x0, ValueToY(512.0f), x1, shadedBottom}, 5, false, 0);
    auto line = [&](float level, int32_t colour) {
        const int32_t y = ValueToY(level);
        // Level lines inside the shaded band change to colour 3: at scale 0.25 the band starts at
        // 128, so the line at 255 does.
        DrawSetPen(y < shadedBottom ? 3 : colour, 0);
        DrawMoveTo(x0, y);
        DrawLineTo(x1, y);
    };
    line(255.0f, 1);
    line(512.0f, 10);
    line(0.0f, 6);
}
