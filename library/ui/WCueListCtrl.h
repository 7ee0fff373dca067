// The cue list of the music finder (and of the search wizard's cue page): a table that shows the
// rows of an SCueList (four columns, a location picture per row) without copying them: the table
// asks for the text and picture of the rows it paints. A click on a header, a row, the arrow keys
// and a double click are handed to the owner, which keeps the rules.
#pragma once

#include <QTableView>

class QAbstractTableModel;
class SCueList;

class WCueListCtrl : public QTableView
{
    Q_OBJECT
public:
    explicit WCueListCtrl(QWidget* parent = nullptr);
    ~WCueListCtrl() override;

    /** Shows the rows of the list (not owned; none shows nothing), with "CD" for "Library" when
        asked. */
    void SetList(const SCueList* list, bool cdWording = false);
    /** The list's rows changed (count, order or contents): shows them again, with the sort arrow
        on the sort column. */
    void Refresh();
    /** Selects the row (-1: none) and scrolls it into view. */
    void SelectRow(int row);
    /** The selected row, -1 when none. */
    int SelectedRow() const;
    /** Gives the columns their shares of the width. */
    void SizeColumns();

signals:
    /** A mouse click (-1: on no row). */
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    /** Up (-1) or Down (+1). */
    void moveSelection(int delta);
    /** Left or Right. */
    void togglePreview();
    void headerClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Model;
    Model* m_model;
};
