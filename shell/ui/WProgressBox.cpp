/*
 * Carries the general progress box's hooks over to Qt widgets. Texts are kept in members as well
 * as sent to the window, so a title or message given before opening is filled in when the window
 * is built. Opening disables a parent window and remembers it; closing enables that same window
 * again and then deletes the progress window.
 */
#include "shell/ui/WProgressBox.h"

#include "shell/ui/WAppWindows.h"
#include "shell/ui/WProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

WProgressBox::WProgressBox(QWidget* parent, bool cancelAllowed) : SProgressBox(cancelAllowed), m_givenParent(parent)
{
}

WProgressBox::~WProgressBox()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class's CloseWindow.
    Close();
}

void WProgressBox::OpenWindow(bool showCancel)
{
    QWidget* parent = m_givenParent ? m_givenParent.data() : GetAppMainWindow();
    if (parent) {
        parent->setEnabled(false);
        m_disabled = parent;
    }
    m_window = new WProgressWindow(true);
    m_window->setWindowTitle(m_title);
    m_window->Message()->setText(m_message);
    m_window->SubMessage()->setText(m_subMessage);
    m_window->CancelButton()->setVisible(showCancel);
    QObject::connect(m_window.data(), &WProgressWindow::CancelPressed, m_window.data(), [this] { OnCancel(); });
    m_window->ShowOver(parent);
}

void WProgressBox::CloseWindow()
{
    // Enabled before the progress window goes, so that the parent can take the activation back.
    if (m_disabled)
        m_disabled->setEnabled(true);
    m_disabled = nullptr;
    // Deleting clears the QPointer; later texts are then only stored.
    delete m_window.data();
}

void WProgressBox::ShowTitle(const std::string& title)
{
    m_title = QString::fromStdString(title);
    if (m_window)
        m_window->setWindowTitle(m_title);
}

void WProgressBox::ShowMessage(const std::string& message)
{
    m_message = QString::fromStdString(message);
    if (m_window)
        m_window->Message()->setText(m_message);
}

void WProgressBox::ShowSubMessage(const std::string& message)
{
    m_subMessage = QString::fromStdString(message);
    if (m_window)
        m_window->SubMessage()->setText(m_subMessage);
}

void WProgressBox::ShowBar(int range, int position)
{
    if (!m_window)
        return;
    // The range comes first because QProgressBar ignores a value outside it: with 0 to 100 still
    // set, position 150 of 200 would be dropped.
    m_window->Bar()->setRange(0, range);
    m_window->Bar()->setValue(position);
}
