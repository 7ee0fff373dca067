/*
 * Fetches, holds and paints the picture of a video window. Tick services the state, reports the
 * fitted size and wraps the current picture in an image, which paintEvent centres on black. On a
 * resize the state's answer decides whether the derived window lays out its content again.
 */
#include "media/ui/WVideoWnd.h"

#include "media/ui/WDirectShowWnd.h"
#include "media/ui/WHybridMovieWnd.h"
#include "media/ui/WQTMovieWnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTickMilliseconds = 5;  // well under one frame at 60 frames per second
}

WVideoWnd* WVideoWnd::Create(SVideoWindow::Kind kind, SMovieController& controller, QWidget* parent)
{
    switch (kind) {
    case SVideoWindow::kFilePlayer: return new WDirectShowWnd(parent);
    case SVideoWindow::kHybrid: return new WHybridMovieWnd(controller, parent);
    case SVideoWindow::kMovieController: break;
    }
    return new WQTMovieWnd(controller, parent);
}

// Both callbacks run from the timer, not during construction, so DrawsPicture reaches the derived
// class's version.
WVideoWnd::WVideoWnd(SVideoWindow& state, QWidget* parent)
    : QWidget(parent), m_state(state),
      m_timer(kTickMilliseconds, [this] { Tick(); }, [this] { return DrawsPicture() && m_state.NeedsService(); }, this)
{
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

WVideoWnd::~WVideoWnd() = default;

void WVideoWnd::FitPicture()
{
    const int width = m_state.Frames().Width();
    const int height = m_state.Frames().Height();
    if (width < 1 || height < 1)
        return;
    int pictureHeight = 0;
    m_state.PictureArea(this->width(), this->height(), pictureHeight);
    // A 1920 by 1080 frame in a 640 by 480 area is fitted to 640 by 360.
    const QSize fitted = QSize(width, height).scaled(std::max(this->width(), 1), std::max(pictureHeight, 1),
                                                     Qt::KeepAspectRatio);
    // m_fitted starts as an invalid size, so the first fit is passed on; later ones only when they
    // differ.
    if (fitted != m_fitted) {
        m_fitted = fitted;
        m_state.SetPictureSize(fitted.width(), fitted.height());
    }
}

bool WVideoWnd::Tick()
{
    m_state.Idle();
    if (!DrawsPicture())
        return false;
    FitPicture();
    bool changed = false;
    if (!m_state.CurrentPicture(m_frame, &changed)) {
        // Clears and repaints once when the picture goes, not on each tick without one.
        if (!m_picture.isNull()) {
            m_picture = QImage();
            update();
        }
        return false;
    }
    // An unchanged picture is still taken up when no image is held.
    if (!changed && !m_picture.isNull())
        return false;
    // The image shares the decoded pixels, which stay alive as long as it does.
    auto* hold = new std::shared_ptr<const uint8_t[]>(m_frame.pixels);
    // The cleanup function deletes the extra shared_ptr with the last copy of the image, so
    // m_frame may be overwritten meanwhile. Each pixel takes 4 bytes: a width of 640 gives rows of
    // 2560.
    m_picture = QImage(
        hold->get(), m_frame.width, m_frame.height, m_frame.width * 4, QImage::Format_RGB32,
        [](void* held) { delete static_cast<std::shared_ptr<const uint8_t[]>*>(held); }, hold);
    ++m_shown;
    update();
    return true;
}

void WVideoWnd::Refresh()
{
    Tick();
    // Paints before returning, where update would wait for the event loop.
    repaint();
}

void WVideoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!DrawsPicture() || m_picture.isNull() || !m_state.IsVisible())
        return;
    int pictureHeight = 0;
    m_state.PictureArea(width(), height(), pictureHeight);
    const QSize fitted = m_picture.size().scaled(width(), pictureHeight, Qt::KeepAspectRatio);
    // A 640 by 360 picture in a 640 by 480 area starts at y = (480 - 360) / 2 = 60.
    const QRect target((width() - fitted.width()) / 2, (pictureHeight - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

void WVideoWnd::resizeEvent(QResizeEvent* event)
{
    if (m_state.OnSize(event->size().width(), event->size().height())) {
        LayoutContent();
        update();
    }
}

void WVideoWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && parentWidget()) {
        // The copy carries parent coordinates: (10, 20) in a child at (5, 5) becomes (15, 25). It
        // is made with new because postEvent takes ownership.
        const QPointF inParent = mapToParent(event->position());
        QCoreApplication::postEvent(parentWidget(),
                                    new QMouseEvent(event->type(), inParent, event->globalPosition(), event->button(),
                                                    event->buttons(), event->modifiers()));
        event->accept();  // handed on once: not again as an ignored event
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
