/*
 * Puts the media layer's progress box into Qt widgets. Disabling the main window and opening the
 * progress window are separate steps, each with its own undo, and the destructor undoes whatever
 * is still in force. A percentage goes straight to the bar, whose range stays at the window's 0 to
 * 100.
 */
#include "shell/ui/WQTProgressBox.h"

#include "foundation/SProductStrings.h"
#include "shell/ui/WAppWindows.h"
#include "shell/ui/WProgressWindow.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>

WQTProgressBox::~WQTProgressBox()
{
    if (m_disabled)
        m_disabled->setEnabled(true);
    delete m_window.data();
}

void WQTProgressBox::DisableMainWindow()
{
    if (QWidget* main = GetAppMainWindow()) {
        main->setEnabled(false);
        m_disabled = main;
    }
}

void WQTProgressBox::EnableMainWindow()
{
    if (m_disabled)
        m_disabled->setEnabled(true);
    m_disabled = nullptr;
}

void WQTProgressBox::OpenWindow(const std::string& message, bool cancelEnabled)
{
    // A window left from an earlier call is replaced, not reused; on the first call this deletes
    // null, which does nothing.
    delete m_window.data();
    m_window = new WProgressWindow(false);
    m_window->setWindowTitle(QString::fromStdString(GetProductName()));
    m_window->Message()->setText(QString::fromStdString(message));
    m_window->CancelButton()->setEnabled(cancelEnabled);
    QObject::connect(m_window.data(), &WProgressWindow::CancelPressed, m_window.data(), [this] { OnCancel(); });
    m_window->ShowOver(GetAppMainWindow());
}

void WQTProgressBox::CloseWindow()
{
    delete m_window.data();
}

void WQTProgressBox::ShowPercent(int percent, bool repaintNow)
{
    if (!m_window)
        return;
    m_window->Bar()->setValue(percent);
    // repaint draws within this call, so the bar moves even while the caller keeps the event loop
    // waiting.
    if (repaintNow)
        m_window->repaint();
}

void WQTProgressBox::DisableCancel()
{
    if (m_window)
        m_window->CancelButton()->setEnabled(false);
}

void WQTProgressBox::PostTaskNotice()
{
    // Queued, so OnTaskNotice runs later, in the thread m_notices belongs to, and never inside
    // this call.
    QMetaObject::invokeMethod(&m_notices, [this] { OnTaskNotice(); }, Qt::QueuedConnection);
}
