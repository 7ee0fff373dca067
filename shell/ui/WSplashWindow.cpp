/*
 * Paints the start-up picture and its texts by hand and leaves the decision when to go to m_timer.
 * Timer, key and mouse events are passed to that object, which acts back through StartTimer,
 * StopTimer, CaptureAndActivate and Destroy. Show ties the window to the program with the core's
 * status callback, g_current and an event filter on the application; Destroy unties it again.
 */
#include "shell/ui/WSplashWindow.h"

#include "foundation/SAppInfo.h"
#include "foundation/SPrefsCore.h"
#include "library/SLibraryCore.h"
#include "shell/SStartupSound.h"
#include "shell/STonvaleCore.h"
#include "shell/ui/WAppWindows.h"
#include "shell/ui/WPictures.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QTimerEvent>

#include <utility>

namespace {
// Does not own the window: Show sets it and StopBeingCurrent clears it.
WSplashWindow* g_current = nullptr;

const char* const kFirstNotice =
    "This program is protected by copyright law and international treaties. "
    "Unauthorised copying or distribution is prohibited.";
const char* const kSecondNotice = "Tonvale and Tunara are registered trademarks of Tonvale Software Inc.";

QFont ArialFont(int pixels, int weight)
{
    // Static, so the installed families are searched once, at the first use.
    static const QString family = SplashFontFamily(QFontDatabase::families(),
                                                   QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QFont font(family);
    font.setPixelSize(pixels);
    // Two weights come out: 800 gives ExtraBold, 400 gives Normal.
    font.setWeight(weight >= 700 ? QFont::ExtraBold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}
} // namespace

QString SplashFontFamily(const QStringList& installedFamilies, const QString& desktopFamily)
{
    // The order of this list decides, not that of the installed families: with Arimo and
    // Liberation Sans both present, Liberation Sans is returned.
    for (const char* family : {"Arial", "Liberation Sans", "Arimo"})
        if (installedFamilies.contains(QLatin1String(family), Qt::CaseInsensitive))
            return QLatin1String(family);
    return desktopFamily.isEmpty() ? QStringLiteral("Arial") : desktopFamily;
}

WSplashWindow::WSplashWindow(STonvaleCore& core) : WSplashWindow(core, LoadPicture(kPictureId)) {}

WSplashWindow::WSplashWindow(STonvaleCore& core, QImage picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_core(core),
      m_picture(std::move(picture)),
      m_firstNotice(kFirstNotice),
      m_secondNotice(kSecondNotice),
      m_version(QString::fromStdString(SAppInfo().GetVersionString()))
{
    setObjectName("SplashWindow");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(kWindowRect.size());
    setCursor(Qt::ArrowCursor);
}

WSplashWindow::~WSplashWindow()
{
    m_basicTimer.stop();
    // Needed for a window deleted without Destroy: the status callback holds `this` and would be
    // left dangling in the core.
    StopBeingCurrent();
    m_sound.Stop();
}

WSplashWindow* WSplashWindow::Current()
{
    return g_current;
}

bool WSplashWindow::Show()
{
    m_timer.Created();
    CentreOver(*this, GetAppMainWindow());
    show();
    // Painted within this call, because loading may keep the event loop from running for a while.
    repaint();
    StartStartupSound(m_sound, m_core.GetPrefs().GetUserPrefs().GetPlayStartupSound(),
                      m_core.GetLibraryCore().GetStartupMovieFile());
    m_core.SetSplashStatus([this](const std::string& text) { SetStatusText(QString::fromStdString(text)); });
    g_current = this;
    QCoreApplication::instance()->installEventFilter(this);
    return true;
}

bool WSplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees events of many objects, so the type is tested first; isWidgetType is what
    // makes the cast below valid. The event is passed on, so the modal window still shows.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        const auto* shown = static_cast<QWidget*>(watched);
        if (shown->isWindow() && shown->isModal())
            m_timer.GiveWay();
    }
    return QWidget::eventFilter(watched, event);
}

void WSplashWindow::SetStatusText(const QString& text)
{
    m_status = text;
    // Only the status rectangle is painted again, without waiting for the event loop.
    repaint(kStatusRect);
}

void WSplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
    const auto centred = [&](int top, const QString& text, const QFont& font, QColor colour) {
        p.setFont(font);
        p.setPen(colour);
        // A QRect made from two points includes both corners: top 94 gives rows 94 to 390 and
        // columns 0 to 449, the full width of 450.
        p.drawText(QRect(QPoint(0, top), QPoint(kWindowRect.right(), kWindowRect.bottom())),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    };
    const QFont large = ArialFont(50, 800);
    const QFont medium = ArialFont(14, 400);
    const QFont small = ArialFont(12, 400);
    centred(8, QString::fromUtf8("Tonvale\u00AE"), large, Qt::white);
    centred(94, QString::fromUtf8("Tunara\u00AE Pro"), large, Qt::white);
    p.setFont(medium);
    centred(278, m_firstNotice, medium, Qt::black);
    centred(312, m_secondNotice, small, Qt::black);
    // The call before left the small font in the painter, so the medium one is set again; the
    // black pen carries over.
    p.setFont(medium);
    p.drawText(kVersionRect, Qt::AlignHCenter | Qt::AlignTop, m_version);
    p.drawText(kStatusRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_status);
}

void WSplashWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_basicTimer.timerId())
        m_timer.OnTimer();
    else
        QWidget::timerEvent(event);
}

void WSplashWindow::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    m_timer.OnInput();
}

void WSplashWindow::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
    m_timer.OnInput();
}

void WSplashWindow::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    m_timer.OnInput();
}

void WSplashWindow::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    m_timer.OnInput();
}

void WSplashWindow::StartTimer(int milliseconds)
{
    m_basicTimer.start(milliseconds, this);
}

void WSplashWindow::StopTimer()
{
    m_basicTimer.stop();
}

void WSplashWindow::CaptureAndActivate()
{
    // Only a visible widget can grab the mouse. The grab lasts until Destroy releases it.
    if (isVisible()) {
        grabMouse();
        activateWindow();
    }
}

void WSplashWindow::Destroy()
{
    // The object lives on until deleteLater takes effect, so Destroy can be entered again; the
    // flag makes a repeat do nothing.
    if (m_destroying)
        return;
    m_destroying = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    releaseMouse();
    hide();
    StopBeingCurrent();
    // Deferred, because the call can come from m_timer, a member of this window, inside one of the
    // window's own event handlers.
    deleteLater();
}

void WSplashWindow::StopBeingCurrent()
{
    // If another window has become current since, its pointer and status callback are left alone.
    if (g_current != this)
        return;
    g_current = nullptr;
    m_core.SetSplashStatus({});
}
