/*
 * Copies a marker list into rows, lets the user's edits change the rows alone, and writes the
 * differences back in Accept. originalTime ties a row to its marker: it keeps the time the marker
 * had when loaded, however often the row moves, and is -1 for added rows. Accept depends on its
 * order: removals, then renames and moves, then additions, so that a time given up by one marker
 * is free for the next.
 */
#include "timeline/SMarkersDialogModel.h"

#include "foundation/SampleTime.h"
#include "model/SMarkers.h"

#include <algorithm>

SMarkersDialogModel::SMarkersDialogModel(SMarkers& list, int32_t playhead) : m_list(list), m_playhead(playhead)
{
    for (int32_t i = 1; i <= m_list.GetCount(); ++i) {
        SMarkerType& entry = m_list.SelectEntry(i);
        Row row;
        row.named = entry.GetName(row.name);
        row.time = entry.GetStart();
        row.type = entry.GetType();
        row.originalTime = row.time;
        m_rows.push_back(row);
        m_currentTime = row.time;  // filling leaves the last marker current
    }
}

std::string SMarkersDialogModel::TimeText(int32_t time)
{
    return FormatSampleTime(time);
}

void SMarkersDialogModel::Select(int32_t row)
{
    m_selected = row >= 0 && row < int32_t(m_rows.size()) ? row : -1;
}

std::string SMarkersDialogModel::GetShownName() const
{
    return HasSelection() ? m_rows[size_t(m_selected)].name : std::string();
}

int32_t SMarkersDialogModel::GetShownTime() const
{
    return HasSelection() ? m_rows[size_t(m_selected)].time : 0;
}

int32_t SMarkersDialogModel::AddMarker()
{
    // With the playhead at 0 and the last loaded marker at 88200 the new one lands at 132300; with
    // an empty list it lands at 44100.
    int32_t t = m_playhead;
    if (t <= 0 || t == m_currentTime)
        t = std::max(0, m_currentTime) + kAddStep;
    Row row;
    row.time = t;
    row.name = "M-" + TimeText(t);
    row.type = SMarkerType::kUserMarker;
    row.edited = true;
    m_rows.push_back(row);
    m_selected = int32_t(m_rows.size()) - 1;
    return m_selected;
}

void SMarkersDialogModel::RemoveMarker(int32_t row)
{
    if (row < 0 || row >= int32_t(m_rows.size()))
        return;
    const Row& entry = m_rows[size_t(row)];
    // An added row has no marker in the list yet, so dropping the row is enough. The time is saved
    // before the erase, which invalidates the reference.
    if (entry.originalTime >= 0)
        m_removedTimes.push_back(entry.originalTime);
    m_rows.erase(m_rows.begin() + row);
    m_selected = -1;
}

void SMarkersDialogModel::EditName(const std::string& name)
{
    if (!HasSelection())
        return;
    Row& row = m_rows[size_t(m_selected)];
    if (row.name == name)
        return;
    row.name = name;
    row.named = true;
    row.edited = true;
}

void SMarkersDialogModel::EditTime(int32_t time)
{
    if (!HasSelection())
        return;
    Row& row = m_rows[size_t(m_selected)];
    if (row.time == time)
        return;
    row.time = time;
    row.edited = true;
    if (!row.named)
        row.name = "M-" + TimeText(time);
}

std::string SMarkersDialogModel::Problem(int32_t* row) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int32_t t = m_rows[i].time;
        std::string text;
        if (t <= 0)
            text = "A marker cannot be at the start of the soundtrack. Change the time of \"" + m_rows[i].name + "\".";
        // Only earlier rows are compared, so times 100, 200, 100 report row 2. A text already set
        // by the check above skips the search.
        for (size_t j = 0; j < i && text.empty(); ++j)
            if (m_rows[j].time == t)
                text = "Two markers are at " + TimeText(t) + ". Change the time of one of them.";
        if (!text.empty()) {
            if (row)
                *row = int32_t(i);
            return text;
        }
    }
    return {};
}

bool SMarkersDialogModel::Accept()
{
    if (!Problem().empty())
        return false;
    // Each marker is found by its time in the list, which is unique there.
    const auto find = [this](int32_t time) {
        // The entry's time is compared as well, so an index for some other time counts as not
        // found. The calls that follow a hit act on the list's current marker.
        const int32_t i = m_list.FindIndex(time);
        return i >= 1 && i <= m_list.GetCount() && m_list.GetEntry().GetStart() == time ? i : 0;
    };
    bool written = false;
    for (int32_t time : m_removedTimes)
        if (find(time) != 0) {
            m_list.RemoveCurrentMarker();
            written = true;
        }
    // Renames in place; moved markers go out of the way first (to times no marker uses), then to
    // their new times, so that two markers may swap their times.
    std::vector<const Row*> moved;
    for (const Row& row : m_rows) {
        if (!row.edited || row.originalTime < 0)
            continue;
        const int32_t i = find(row.originalTime);
        if (i == 0)
            continue;
        SMarkerType& entry = m_list.SelectEntry(i);
        std::string name;
        if (row.named && (!entry.GetName(name) || name != row.name)) {
            entry.SetName(row.name);
            written = true;
        }
        if (row.time != row.originalTime) {
            // Two markers swapping 44100 and 88200 wait at -1 and -2, then go to 88200 and 44100.
            // The k-th moved row is found again at -1 - k, and the row pointers hold because
            // m_rows does not change here.
            m_list.SetSelectedTime(-1 - int32_t(moved.size()));
            moved.push_back(&row);
        }
    }
    for (size_t k = 0; k < moved.size(); ++k)
        if (find(-1 - int32_t(k)) != 0) {
            m_list.SetSelectedTime(moved[k]->time);
            written = true;
        }
    for (const Row& row : m_rows)
        if (row.originalTime < 0) {
            // An unnamed row passes no name, so its generated "M-" text stays out of the list.
            m_list.SetMarker(SMarkerType::kUserMarker, row.time, row.named ? &row.name : nullptr);
            written = true;
        }
    if (written)
        m_list.MarkChanged();
    return true;
}
