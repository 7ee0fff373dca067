// The program's painted tool bars: the tool-bar background picture at the left, a tiled band to
// the right of it, then fixed 32 x 25 buttons whose images come from three picture strips (normal,
// pressed, disabled), and what follows the buttons (WSeqToolBar: the timeline's end piece at the
// right end). Layout by SToolBarLayout. A press on a button shows it pressed; a release over it
// sends the button's command. Whether a button is enabled or checked is asked of the owner before
// each paint, and again by RefreshStates (the owner's timer), which repaints only what changed. A
// button's tool tip shows as the mouse rests on it.
#pragma once

#include "shell/SToolBarLayout.h"
#include "shell/ui/WPictures.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class WOrvToolBar : public QWidget
{
    Q_OBJECT
public:
    /** One button: its command id (0 for a separator) and its image in the strips. */
    struct Item
    {
        int command = 0;
        int image = 0;
        QString toolTip;  // empty: none
    };
    /** Whether a command's button is enabled and checked now. */
    struct State
    {
        bool enabled = true;
        bool checked = false;
    };

    explicit WOrvToolBar(QWidget* parent = nullptr);

    /** Loads each strip whose number is not 0; false at the first that fails. */
    bool LoadBitmaps(int normal, int pressed, int disabled);
    void SetButtons(const std::vector<Item>& items);
    /** Asked for each command's state before painting (all enabled, none checked without one). */
    void SetStateProvider(std::function<State(int command)> provider) { m_state = std::move(provider); }
    /** Asks the states again and repaints the bar when one changed. */
    void RefreshStates();

    /** The buttons' places in the bar. */
    QRect ButtonRect(int index) const;
    QSize sizeHint() const override;

signals:
    void CommandInvoked(int command);

protected:
    bool event(QEvent* event) override;
    /** What follows the buttons; returns the rectangle it leaves. Nothing here. */
    virtual QRect DrawAfterButtons(QPainter& painter, QRect area);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<SToolBarLayout::Button> Buttons() const;
    int ButtonAt(QPoint point) const;

    WOrvBitmap m_background;
    WOrvBitmap m_strips[3];  // normal, pressed, disabled
    std::vector<Item> m_items;
    std::function<State(int)> m_state;
    std::vector<std::pair<bool, bool>> m_shown;  // enabled and checked as last asked
    int m_pressed = -1;      // the button held down
    bool m_pressedInside = false;
};

class WSeqToolBar final : public WOrvToolBar
{
    Q_OBJECT
public:
    explicit WSeqToolBar(QWidget* parent = nullptr);

protected:
    /** The end piece at the bar's right end, never over the buttons. */
    QRect DrawAfterButtons(QPainter& painter, QRect area) override;

private:
    WOrvBitmap m_endPiece;
};
