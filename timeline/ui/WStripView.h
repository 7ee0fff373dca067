// The timeline frame's scroll view: shows one strip pane (the timeline or blocking document's strip
// container, or its own empty pane), paints it in its paint events only, keeps the scroll bars in
// step with the pane's scale and strip heights, turns mouse events into the pane's press, move,
// release, hover and context clicks in pane coordinates, and takes drops of clips and sources that
// were dragged in this program. The rules live in SStripViewport and the pane.
#pragma once

#include "timeline/SStripViewport.h"

#include <QAbstractScrollArea>

#include <functional>

class QMimeData;
class QMouseEvent;

class WStripView : public QAbstractScrollArea, public SStripViewport
{
public:
    explicit WStripView(QWidget* parent = nullptr);
    ~WStripView() override;

    /** The handler of the timeline's context menu (a menu resource at the click's point on the
        screen). */
    void SetContextMenuHandler(std::function<void(int32_t, QPoint)> handler) { m_contextMenu = std::move(handler); }
    /** Told when the pane zoomed by itself, with the new zoom percent. */
    void SetZoomHandler(std::function<void(int32_t)> handler) { m_zoomed = std::move(handler); }

    // --- SStripWindow ------------------------------------------------------------------------------
    void InvalidatePaneRect(const SRect& rect) override;
    void SetCursorKind(int32_t kind) override;
    int32_t TrackPopupMenu(const std::vector<SStripMenuItem>& items, SPoint point) override;
    void OpenContextMenu(int32_t menuResource, SPoint point) override;
    void OnPaneZoomed() override;

    /** What data dragged over the view point may do; the pane hears the hover when it may drop.
        fromThisProcess: the drag was started by this program (the drop event has a source). */
    DropEffect DragOverData(const QMimeData* mime, bool fromThisProcess, QPoint point, bool ctrl);
    /** Drops the data at the view point; true when it carried a clip or a source of ours. */
    bool DropData(const QMimeData* mime, bool fromThisProcess, QPoint point);

    /** The view point of a pane point. */
    QPoint ToView(SPoint point) const;
    SPoint ToPane(QPoint point) const;

protected:
    void OnScrolled(int32_t dx, int32_t dy) override;
    void OnLayoutChanged() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SyncBars();
    void Press(QMouseEvent* event, bool doubleClick);
    void DragOver(QDropEvent* event);

    bool m_syncing = false;  // the bars are being set from the viewport
    std::function<void(int32_t, QPoint)> m_contextMenu;
    std::function<void(int32_t)> m_zoomed;
};
