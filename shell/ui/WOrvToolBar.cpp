/*
 * Paints a row of command buttons and turns mouse clicks into CommandInvoked signals. Buttons() is
 * the common source: it joins the items, the provider's current states and the held button into
 * one list, from which layout, hit test and painting all work. A press stores the button's index,
 * moves track whether the pointer is still over it, and the release clears both before it may send
 * the command.
 */
#include "shell/ui/WOrvToolBar.h"

#include "foundation/SDrawing.h"
#include "foundation/ui/WPainterDrawContext.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
const int kBackgroundPicture = 445;
const int kEndPiecePicture = 195;
} // namespace

WOrvToolBar::WOrvToolBar(QWidget* parent) : QWidget(parent)
{
    setObjectName("ToolBar");
    (void)LoadDrawBitmaps();  // the band is tiled from the shared icon strip
    m_background.Load(kBackgroundPicture);
    // A background that failed to load has height 0; the layout's button height then still gives a
    // usable bar.
    setFixedHeight(std::max(m_background.Height(), SToolBarLayout::kButtonHeight + SToolBarLayout::kBottomBorder));
}

// A number of 0 leaves that strip as it was. On failure the strips loaded earlier in the call
// stay, and no repaint is requested.
bool WOrvToolBar::LoadBitmaps(int normal, int pressed, int disabled)
{
    const int ids[3] = {normal, pressed, disabled};
    for (int i = 0; i < 3; ++i)
        if (ids[i] != 0 && !m_strips[i].Load(ids[i]))
            return false;
    update();
    return true;
}

void WOrvToolBar::SetButtons(const std::vector<Item>& items)
{
    m_items = items;
    updateGeometry();
    update();
}

// Asks the state provider once per item that is not a separator, so the provider must be quick and
// free of side effects. ButtonAt rebuilds this list for each button it tests: a miss over 10
// buttons makes 100 provider calls.
std::vector<SToolBarLayout::Button> WOrvToolBar::Buttons() const
{
    std::vector<SToolBarLayout::Button> buttons;
    for (size_t i = 0; i < m_items.size(); ++i) {
        SToolBarLayout::Button button;
        button.separator = m_items[i].command == 0;
        button.image = m_items[i].image;
        if (!button.separator && m_state) {
            const State state = m_state(m_items[i].command);
            button.enabled = state.enabled;
            button.checked = state.checked;
        }
        // While the pointer is dragged off the held button it is drawn released, matching the fact
        // that letting go there sends nothing.
        button.pressed = static_cast<int>(i) == m_pressed && m_pressedInside;
        buttons.push_back(button);
    }
    return buttons;
}

QRect WOrvToolBar::ButtonRect(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return {};
    const std::vector<int> lefts = SToolBarLayout::ButtonLefts(SToolBarLayout::LeftBorder(m_background.Width()), Buttons());
    const bool separator = m_items[static_cast<size_t>(index)].command == 0;
    return QRect(lefts[static_cast<size_t>(index)], SToolBarLayout::kTopBorder,
                 separator ? SToolBarLayout::kSeparatorWidth : SToolBarLayout::kButtonWidth, SToolBarLayout::kButtonHeight);
}

QSize WOrvToolBar::sizeHint() const
{
    const int end = SToolBarLayout::ButtonsEnd(SToolBarLayout::LeftBorder(m_background.Width()), Buttons());
    return {end + SToolBarLayout::kAfterButtonsGap + 80, height()};
}

// m_shown is written here and not by painting, so the first call repaints any bar that has items.
void WOrvToolBar::RefreshStates()
{
    std::vector<std::pair<bool, bool>> now;
    for (const SToolBarLayout::Button& button : Buttons())
        now.emplace_back(button.enabled, button.checked);
    if (now != m_shown) {
        m_shown = std::move(now);
        update();
    }
}

bool WOrvToolBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = ButtonAt(help->pos());
        // The tip is bound to the button's rectangle, so Qt hides it once the pointer leaves; over
        // a separator or a gap an old tip is taken down.
        if (index >= 0 && !m_items[static_cast<size_t>(index)].toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), m_items[static_cast<size_t>(index)].toolTip, this, ButtonRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

int WOrvToolBar::ButtonAt(QPoint point) const
{
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[static_cast<size_t>(i)].command != 0 && ButtonRect(i).contains(point))
            return i;
    return -1;
}

void WOrvToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    WPainterDrawContext context(p);
    SCrossDrawingMagic current(&context);
    const QRect r = rect();
    const int top = SToolBarLayout::kTopBorder;
    m_background.Draw(p, r.left(), top);
    const std::vector<SToolBarLayout::Button> buttons = Buttons();
    const int insideLeft = SToolBarLayout::LeftBorder(m_background.Width());
    const std::vector<int> lefts = SToolBarLayout::ButtonLefts(insideLeft, buttons);
    const int end = SToolBarLayout::ButtonsEnd(insideLeft, buttons);
    const int x0 = r.left() + m_background.Width();
    // QRect::right() is the last column inside, so + 1 gives the outer edge: a bar 600 wide at
    // left 0 has right() 599 and edge 600. A bar no wider than the background picture has no room
    // for a band.
    if (r.right() + 1 > x0) {
        const SRect band{x0, top, r.right() + 1, top + SToolBarLayout::kBandHeight};
        DrawTiledIcon(SToolBarLayout::kBandCell, band);
        // The band's lines stand between the buttons only: past the last button they would draw
        // a row of empty buttons.
        DrawVerticalLines(SRect{x0, band.top, std::min(end, band.right), band.bottom}, SToolBarLayout::kBandLineSpacing, 1);
        DrawTiledIcon(SToolBarLayout::kBelowBandCell, SRect{x0, band.bottom + 1, r.right() + 1, r.bottom() + 1});
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].separator)
            continue;
        const auto strip = SToolBarLayout::StripFor(buttons[i], !m_strips[2].IsEmpty());
        // The cast relies on StripFor's values following the order of m_strips: normal 0, pressed
        // 1, disabled 2.
        const WOrvBitmap& picture = m_strips[static_cast<int>(strip)];
        picture.Draw(p, lefts[i], top, SToolBarLayout::kButtonWidth, SToolBarLayout::kImageRows,
                     SToolBarLayout::ImageLeft(buttons[i].image), 0);
        // Without a disabled strip, a translucent grey laid over the picture marks the button as
        // disabled.
        if (!buttons[i].enabled && m_strips[2].IsEmpty())
            p.fillRect(QRect(lefts[i], top, SToolBarLayout::kButtonWidth, SToolBarLayout::kImageRows),
                       QColor(128, 128, 128, 110));
    }
    DrawAfterButtons(p, QRect(QPoint(end + SToolBarLayout::kAfterButtonsGap, r.top()), r.bottomRight()));
}

QRect WOrvToolBar::DrawAfterButtons(QPainter& painter, QRect area)
{
    (void)painter;
    return area;
}

void WOrvToolBar::mousePressEvent(QMouseEvent* event)
{
    const int index = event->button() == Qt::LeftButton ? ButtonAt(event->position().toPoint()) : -1;
    // Separators, disabled buttons and mouse buttons other than the left start no press; without a
    // provider a button counts as enabled.
    if (index < 0 || (m_state && !m_state(m_items[static_cast<size_t>(index)].command).enabled))
        return;
    m_pressed = index;
    m_pressedInside = true;
    update();
}

void WOrvToolBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed < 0)
        return;
    const bool inside = ButtonRect(m_pressed).contains(event->position().toPoint());
    if (inside != m_pressedInside) {
        m_pressedInside = inside;
        update();
    }
}

void WOrvToolBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed < 0 || event->button() != Qt::LeftButton)
        return;
    // The index is copied and the press cleared before the signal goes out, so a slot that opens a
    // dialog finds no button still held.
    const int index = m_pressed;
    const bool inside = ButtonRect(index).contains(event->position().toPoint());
    m_pressed = -1;
    m_pressedInside = false;
    update();
    if (inside)
        emit CommandInvoked(m_items[static_cast<size_t>(index)].command);
}

WSeqToolBar::WSeqToolBar(QWidget* parent) : WOrvToolBar(parent)
{
    m_endPiece.Load(kEndPiecePicture);
}

QRect WSeqToolBar::DrawAfterButtons(QPainter& painter, QRect area)
{
    const int x = SToolBarLayout::EndPieceLeft(area.left(), area.right() + 1, m_endPiece.Width());
    m_endPiece.Draw(painter, x, area.top());
    // Leaves the space between the buttons and the end piece: with area.left() 300 and the piece
    // at x 500, columns 300 to 499.
    return QRect(QPoint(area.left(), area.top()), QPoint(x - 1, area.bottom()));
}
