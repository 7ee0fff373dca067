// The cue list of the music finder: a report list (WListCtrlEx) that shows the owner's vector of
// cues in four columns (title, library or CD, type, intensity) with a location picture per row,
// sorted by the column whose header was clicked. It copies no rows: it holds a sort index into the
// vector (SCueList, whose rules it follows) and supplies each row's text and picture as the list
// paints it. A header click sorts again and keeps the selected cue selected and in view. The owner
// calls ClearIndex before it changes the vector and Refresh after. A click on a row, Left/Right and
// a double click are told to the owner; the highlight itself moves with the list's own keys.
#pragma once

#include "foundation/ui/WListCtrlEx.h"
#include "library/SCueList.h"

#include <string>
#include <vector>

class WCueListCtrl : public WListCtrlEx
{
    Q_OBJECT
public:
    explicit WCueListCtrl(QWidget* parent = nullptr);
    ~WCueListCtrl() override;

    /** "CD" for "Library" in the second column's title. */
    void SetCDWording(bool on);
    /** Binds the owner's vector (not owned; none shows nothing) and refreshes. */
    void SetCues(const std::vector<SCueInfo>* cues);
    /** Rebuilds and sorts the index by the sort column and shows its rows. */
    void Refresh();
    /** Forgets the index until the next Refresh. */
    void ClearIndex();
    /** Shows the index as its owner left it (after sorting it through Rows()): the rows and the
        sort arrow. */
    void ShowRows();

    /** The cue of the row; none outside the rows or without a vector. */
    const SCueInfo* GetCueAt(int row) const { return m_rows.GetCueAt(row); }
    /** The row of the first cue in vector order with exactly that name; -1 when none. */
    int FindRowByName(const std::string& name) const { return m_rows.FindRowByName(name); }
    /** The row of the first cue with the same name and library name; -1 when none. */
    int FindRowOfCue(const SCueInfo& cue) const { return m_rows.FindRowOfCue(cue); }
    /** The row that shows the vector index; -1 when none does. */
    int RowOfIndex(int index) const { return m_rows.RowOfIndex(index); }
    /** Gives the four columns their shares of the width. */
    void SizeColumns();

    /** The sort index. The finder's rules drive it; the list shows it (ShowRows). */
    SCueList& Rows() { return m_rows; }

signals:
    /** A mouse click (-1: on no row). */
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    /** Left or Right with a row selected. */
    void togglePreview();

protected:
    QString GetItemText(int row, int column) const override;
    QIcon GetItemImage(int row) const override;
    void HeaderClicked(int column) override;

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    SCueList m_rows;
    bool m_cdWording = false;
};
