#include "media/ui/WVideoWnd.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTickMilliseconds = 5;  // well under one frame at 60 frames per second
}

WVideoWnd::WVideoWnd(SVideoWindow::Kind kind, QWidget* parent) : QWidget(parent), m_state(kind)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
    m_timer.start();
}

WVideoWnd::~WVideoWnd() = default;

bool WVideoWnd::Tick()
{
    bool changed = false;
    if (!m_state.CurrentPicture(m_pixels, &changed)) {
        if (!m_picture.isNull()) {
            m_picture = QImage();
            update();
        }
        return false;
    }
    if (!changed && !m_picture.isNull())
        return false;
    const int width = m_state.Frames().Width();
    const int height = m_state.Frames().Height();
    m_picture = QImage(m_pixels.data(), width, height, width * 4, QImage::Format_RGBA8888).copy();
    ++m_shown;
    update();
    return true;
}

void WVideoWnd::Refresh()
{
    Tick();
    repaint();
}

void WVideoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull() || !m_state.IsVisible())
        return;
    int pictureHeight = 0;
    m_state.PictureArea(width(), height(), pictureHeight);
    const QSize fitted = m_picture.size().scaled(width(), pictureHeight, Qt::KeepAspectRatio);
    const QRect target((width() - fitted.width()) / 2, (pictureHeight - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

void WVideoWnd::resizeEvent(QResizeEvent* event)
{
    if (m_state.OnSize(event->size().width(), event->size().height()))
        update();
}

void WVideoWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && parentWidget()) {
        const QPointF inParent = mapToParent(event->position());
        QCoreApplication::postEvent(parentWidget(),
                                    new QMouseEvent(event->type(), inParent, event->globalPosition(), event->button(),
                                                    event->buttons(), event->modifiers()));
        event->accept();  // handed on once: not again as an ignored event
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
