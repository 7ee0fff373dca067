// The markers strip: the document's user markers, each a picture with its name beside it. Control
// and a click adds a marker, a drag moves one (the playhead follows), Alt and a click removes one,
// a double click edits one, and a context menu offers the same. Every change goes through the
// marker list's undoable operations. The volume strip is the same strip over the volume points.
//
// A drag keeps the bulk edit on (model objects neither mark nor announce changes) from its start
// to its release, and follows the dragged entry as the list re-sorts.
#pragma once

#include "timeline/SStripIndi.h"

#include <cstdint>
#include <string>

class SMarkers;

class SStripMarkers : public SStripIndi, public SSeqDocWrapper
{
public:
    SStripMarkers();
    ~SStripMarkers() override;

    /** The value scale of stored values: 1 here. */
    virtual float GetValueScale() { return 1.0f; }
    /** The type of new items: 'OrMk' here. */
    virtual uint32_t GetItemType();

    SMarkers* GetList() const { return m_list; }
    void SetList(SMarkers* list) { m_list = list; }

    // --- SStripIndi ------------------------------------------------------------------------------
    bool ShapesFollowValue() override;
    int32_t GetItemCount() override;
    bool SelectItem(int32_t i) override;
    int32_t FindItemFrom(int32_t time) override;
    void OnItemAction(int32_t i, int32_t code, int32_t time, float value) override;
    /** The selected item's name; empty without one. */
    std::string FormatValue(int32_t time, float value) override;
    bool Click(SPoint point, int32_t code) override;
    void ContextMenu(SPoint point) override;

protected:
    /** The stored value for a shown value: divided by the value scale, at most 512. */
    double StoredValue(float shown);
    /** The value a new item at the point gets. */
    double NewItemValue(SPoint point);

private:
    void EndBulkEdit();

    SMarkers* m_list = nullptr;  // not owned
    bool m_bulkEdit = false;     // this strip turned the bulk edit on
    bool m_bulkBefore = false;   // what the flag was before
};

/** The volume envelope over the volume points: levels 0..512 (256 = 100 %). */
class SStripVolume : public SStripMarkers
{
public:
    SStripVolume();

    /** The soundtrack volume as a factor; a volume of 0 shows and edits stored levels as they are,
        so that no edit divides by zero. */
    float GetValueScale() override;
    uint32_t GetItemType() override;
    /** 255 without points; else the first point's level. */
    float GetBaseValue() override;
    bool DrawsConnectingLines() override { return true; }
    /** "%d%%" of the level against 256. */
    std::string FormatValue(int32_t time, float value) override;
    void DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect) override;
};
