// The markers dialog without its window: one row per marker of a list (name, time, whether the user
// named it), rows added, removed, renamed and moved, and OK writing the rows back. Only what the
// user changed is written: untouched markers keep their kind (the video's end marker stays one),
// their name and everything else they hold; removed rows remove their marker, edited rows change
// theirs, added rows become user markers. Two rows at one time, or a row at time 0, cannot be kept
// by a marker list, so OK refuses them with a message instead of dropping one. Names and times
// change only through the user's edits, never by showing a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SMarkers;

class SMarkersDialogModel
{
public:
    static constexpr int32_t kAddStep = 44100;  // an added marker after the current one

    struct Row
    {
        std::string name;
        int32_t time = 0;
        bool named = false;       // the user gave the name (or the marker had its own)
        uint32_t type = 0;        // the marker's kind; 'OrMk' for added rows
        int32_t originalTime = -1;  // the marker's time in the list; -1 for an added row
        bool edited = false;
    };

    /** Fills the rows from the list (not owned, must outlive the model); `playhead` is the time of
        the list's document, -1 without one. */
    SMarkersDialogModel(SMarkers& list, int32_t playhead);

    const std::vector<Row>& GetRows() const { return m_rows; }
    /** The selected row, -1 for none. */
    int32_t GetSelected() const { return m_selected; }
    /** A click in the list (a row index, -1 for none). */
    void Select(int32_t row);
    /** Whether the name and time fields are enabled. */
    bool HasSelection() const { return m_selected >= 0; }
    /** The texts the fields show for the selected row ("" and 0 without one). */
    std::string GetShownName() const;
    int32_t GetShownTime() const;
    /** The row's time as time text. */
    static std::string TimeText(int32_t time);

    /** "Add Marker": at the playhead, or 44100 after the current marker when the playhead is 0,
        unknown or on that marker; named "M-<time>"; the new row is selected. Its index. */
    int32_t AddMarker();
    /** "Remove Marker": the row highlighted in the list goes (it need not be the row shown, since
        the arrow keys move the highlight alone); none is selected. Out of range does nothing. */
    void RemoveMarker(int32_t row);
    /** The user typed a name: the selected row takes it and counts as named. */
    void EditName(const std::string& name);
    /** The user typed a time: the selected row takes it; a row the user never named is renamed
        "M-<time>". */
    void EditTime(int32_t time);

    /** Why the rows cannot be written (two at one time, one at 0), with the row to show; empty
        when they can. */
    std::string Problem(int32_t* row = nullptr) const;
    /** OK: writes what changed into the list; false (and nothing written) when Problem is not
        empty. The list marks itself changed when anything was written. */
    bool Accept();

private:
    SMarkers& m_list;
    std::vector<Row> m_rows;
    std::vector<int32_t> m_removedTimes;  // original times of removed markers
    int32_t m_selected = -1;
    int32_t m_playhead;
    int32_t m_currentTime = -1;           // the list's current marker after filling, -1 for none
};
