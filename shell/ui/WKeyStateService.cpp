#include "shell/ui/WKeyStateService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace {

constexpr uint32_t kTakeEveryMs = 5;

/** Events a user's input makes, which must not reach the windows while long work runs. */
bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

/** Whether the window (or widget) is still there and shown. */
bool StillShown(const QObject* object)
{
    if (!object)
        return false;
    if (object->isWidgetType())
        return static_cast<const QWidget*>(object)->isVisible();
    if (object->isWindowType())
        return static_cast<const QWindow*>(object)->isVisible();
    return true;
}

} // namespace

WKeyStateService::WKeyStateService()
{
    QCoreApplication::instance()->installEventFilter(this);
}

WKeyStateService::~WKeyStateService()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

uint32_t WKeyStateService::Milliseconds()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void WKeyStateService::TakeWindowSystemEvents()
{
    const uint32_t now = Milliseconds();
    if (m_taking || now - m_lastTaken < kTakeEveryMs || QThread::currentThread() != thread())
        return;  // the window system's events are the user-interface thread's alone
    m_lastTaken = now;
    m_taking = true;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    m_taking = false;
}

bool WKeyStateService::IsKeyDown(Key key)
{
    // Long work runs on this thread: let the key events waiting for it reach the filter first.
    if (key == Key::Escape) {
        TakeWindowSystemEvents();
        // A window that went when Escape went down (the dialog it closed) never hears the key come
        // up: the window system hands the release to whatever has the keyboard then, maybe no
        // window of ours. Held Escape counts only while the window that took its press is shown.
        if (m_escapeDown && !StillShown(m_escapeWindow))
            m_escapeDown = false;
        const bool down = m_escapeDown || m_escapePressed;
        m_escapePressed = false;
        return down;
    }
    QCoreApplication::sendPostedEvents();
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (key) {
    case Key::Ctrl:
        return modifiers.testFlag(Qt::ControlModifier);
    case Key::Alt:
        return modifiers.testFlag(Qt::AltModifier);
    case Key::Shift:
        return modifiers.testFlag(Qt::ShiftModifier);
    case Key::Escape:
        break;
    }
    return false;
}

void WKeyStateService::Sleep(uint32_t milliseconds)
{
    QThread::msleep(milliseconds);
}

bool WKeyStateService::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            m_escapeDown = event->type() == QEvent::KeyPress;
            if (m_escapeDown)
                m_escapeWindow = watched->isWidgetType() ? static_cast<QWidget*>(watched)->window() : watched;
            // Only a press the work's own poll let in is kept for its answer: one that closed a
            // dialog or reached a window while nothing ran is no request to stop later work.
            m_escapePressed = m_escapePressed || (m_escapeDown && m_taking);
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        m_escapeDown = false;
    }
    // While the long work asks for Escape, what the user does meanwhile runs no command. A shortcut
    // is asked for before its key goes anywhere: the accepted override keeps it from running.
    if (m_taking && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::Shortcut)) {
        event->accept();
        return true;
    }
    if (m_taking && event->spontaneous() && IsInput(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}
