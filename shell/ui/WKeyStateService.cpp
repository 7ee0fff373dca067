#include "shell/ui/WKeyStateService.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>

#include <chrono>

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

bool WKeyStateService::IsKeyDown(Key key)
{
    // Long work runs on this thread: let pending key events reach the filter first.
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
        return m_escapeDown;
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
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            m_escapeDown = event->type() == QEvent::KeyPress;
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        m_escapeDown = false;
    }
    return QObject::eventFilter(watched, event);
}
