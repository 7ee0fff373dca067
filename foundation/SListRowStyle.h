// How the program's report list draws its rows beyond the sort state: the extended list styles it
// keeps itself (one-click activation 0x40, two-click activation 0x80, underline-hot 0x800), the
// hot row they make under the mouse, which rows are underlined, and "keep label left": with column
// 0 dragged away from the left edge, the row's images stay in the first displayed column. No Qt
// here; the list is foundation/ui/WListCtrlEx.h.
#pragma once

#include <cstdint>

class SListRowStyle
{
public:
    enum : uint32_t {
        kFullRowSelect = 0x20,  // the highlight covers the whole row, not only the label's text
        kOneClickActivate = 0x40,
        kTwoClickActivate = 0x80,
        kUnderlineHot = 0x800,
        kHotStyles = kOneClickActivate | kTwoClickActivate | kUnderlineHot
    };

    /** Takes the new styles in the masked bits (mask 0: all bits) and keeps the others; answers the
        styles stored before. */
    uint32_t SetExtendedStyles(uint32_t mask, uint32_t styles);
    uint32_t GetExtendedStyles() const { return m_styles; }
    /** True when a hot-tracking style is set. */
    bool IsTracking() const { return (m_styles & kHotStyles) != 0; }
    bool IsFullRowSelect() const { return (m_styles & kFullRowSelect) != 0; }

    /** The mouse is over `row` (-1: no row), on its image or label or elsewhere in it; `selected`
        tells whether that row is selected. True when the hot row changed (both rows repaint). */
    bool OnMouseMove(int row, bool onImageOrLabel, bool selected);
    /** The hot row, -1 when none. */
    int GetHotItem() const { return m_hot; }
    /** The hand cursor shows over a hot row. */
    bool ShowsHand() const { return m_hot >= 0; }
    /** The row's text is underlined: a selected row with two-click activation, or the hot row with
        one-click activation and underline-hot. */
    bool IsUnderlined(int row, bool selected) const;

    /** Keeping the label left needs an owner-drawn list; false (and off) without one. */
    bool KeepLabelLeft(bool on, bool ownerDrawn);
    bool IsKeepingLabelLeft() const { return m_keepLabelLeft; }
    /** The column that holds a row's images: column 0, or the first displayed column when column 0
        is displaced (keep label left on and column 0 not shown first). */
    int LabelColumn(int firstDisplayedColumn) const;

    /** Column sizing (Ctrl + the numeric pad's plus, a double click on a divider) follows the label
        rule below only while the label is kept left and column 0 is not shown first. */
    bool SizesByLabelRule(int firstDisplayedColumn) const { return LabelColumn(firstDisplayedColumn) != 0; }
    /** The first displayed column, showing column 0's images and label: its largest text, the
        label's offset in the cell, 2 and 6 pixels. */
    static int FirstColumnWidth(int largestText, int labelOffset) { return largestText + labelOffset + 2 + 6; }
    /** Column 0 wherever it stands: its largest text and 6 pixels on each side. */
    static int Column0Width(int largestText) { return largestText + 6 + 6; }

private:
    uint32_t m_styles = 0;
    int m_hot = -1;
    bool m_keepLabelLeft = false;
};
