// The base of dialogs the user may resize: a size grip in the bottom-right corner (hidden while the
// dialog is maximised), a minimum size equal to the size the dialog was initialised at, directions
// that may be switched off, and anchored controls moved and stretched on every size change by
// SResizeAnchors. A derived dialog lays out its controls, sizes itself, calls InitialiseResizing and
// then anchors its controls.
#pragma once

#include "foundation/SResizeAnchors.h"

#include <QDialog>
#include <QPointer>

#include <map>

class QSizeGrip;

class WResizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WResizeDialog(QWidget* parent = nullptr);

    /** Makes the present size the minimum; `hasSizingFrame` false hides the grip for good. */
    void InitialiseResizing(bool hasSizingFrame = true);
    /** Which directions the user may resize in; one that is not allowed stays at the minimum. */
    void SetResizeDirections(bool horizontal, bool vertical);
    /** Anchors a child control by its edges' modes (SResizeAnchors: 0 stay, 1 follow the right or
        bottom edge, 2 proportional); anchoring it again replaces the first anchor. */
    void AddAnchor(QWidget* control, int left, int top, int right, int bottom, bool excludeFromErase = false);

    QSizeGrip* Grip() const { return m_grip; }
    const SResizeAnchors& Anchors() const { return m_anchors; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SResizeAnchors::Size WindowSize(QSize client) const;
    void PlaceGrip();
    int IdOf(QWidget* control);

    SResizeAnchors m_anchors;
    QSize m_frame;  // the window frame when resizing was initialised
    QSizeGrip* m_grip = nullptr;
    std::map<int, QPointer<QWidget>> m_controls;
    int m_nextId = 1;
};
