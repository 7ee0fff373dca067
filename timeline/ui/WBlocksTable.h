// A Blocks-window table: a scrolled grid of cells that its table data draws (the blocks of a source,
// or the listed sound files). It paints the cells in its paint events only, through the drawing
// helpers, and forwards presses (either button, Shift), moves with a button held, releases, double
// clicks and arrow keys to the grid model (SBlocksTable), which decides the selection, tells the
// Blocks window and starts drags.
#pragma once

#include "timeline/SBlocksTable.h"

#include <QAbstractScrollArea>

class WBlocksTable : public QAbstractScrollArea
{
public:
    /** The owner (the Blocks window) hears of the selection; not owned, may be none. */
    explicit WBlocksTable(QWidget* parent = nullptr, SBlocksTableOwner* owner = nullptr);
    ~WBlocksTable() override;

    SBlocksTable& Table() { return m_table; }
    void SetOwner(SBlocksTableOwner* owner) { m_table.SetOwner(owner); }
    /** Attaches the table data (not owned; none: an empty table) and lays out again. */
    void AttachTableData(STableData* tableData);
    /** Lays the cells out again for the present count and size, and repaints. */
    void RecalcLayout();
    /** Repaints the cells that changed in the model, or everything. */
    void RepaintChanged();
    void RepaintAll();

    /** Paints the visible cells into a painter (the paint event's, or an image's). */
    void PaintCells(QPainter& painter, const QRect& clip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SyncBar();

    SBlocksTable m_table;
    bool m_syncing = false;
};
