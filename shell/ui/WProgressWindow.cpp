/*
 * Builds the progress dialog and lays it out as the icon beside the texts and bar, with the Cancel
 * button pushed to the right below. A click on Cancel and an attempt to dismiss the dialog both
 * end in the CancelPressed signal. Nothing here closes the window: that is left to whoever
 * receives the signal.
 */
#include "shell/ui/WProgressWindow.h"

#include "shell/ui/WAppWindows.h"
#include "shell/ui/WPictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

WProgressWindow::WProgressWindow(bool subMessage)
{
    setObjectName("ProgressWindow");
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* icon = new QLabel(this);
    icon->setPixmap(GetAppIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    m_message = new QLabel("...", this);
    m_message->setObjectName("message");
    m_message->setMinimumWidth(320);
    // Without the second line SubMessage() returns null, so a caller that passes false must not
    // use it.
    if (subMessage) {
        m_subMessage = new QLabel(this);
        m_subMessage->setObjectName("subMessage");
    }
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("bar");
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    connect(m_cancel, &QPushButton::clicked, this, &WProgressWindow::CancelPressed);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_message);
    if (m_subMessage)
        texts->addWidget(m_subMessage);
    texts->addWidget(m_bar);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void WProgressWindow::ShowOver(QWidget* owner)
{
    // Sized first, so that the centring works with the final size.
    adjustSize();
    CentreOver(*this, owner);
    show();
    raise();
}

void WProgressWindow::reject()
{
    // QDialog::reject is not called, so Escape alone never hides the dialog. With Cancel hidden or
    // disabled the request is dropped.
    if (m_cancel->isVisible() && m_cancel->isEnabled())
        emit CancelPressed();
}
