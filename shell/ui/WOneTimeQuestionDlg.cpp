/*
 * Sets the icon beside the message, with the check box and the OK button below. The dialog stores
 * no answer of its own: the caller runs it, then reads the check box, which keeps its state as
 * long as the dialog object lives.
 */
#include "shell/ui/WOneTimeQuestionDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

WOneTimeQuestionDlg::WOneTimeQuestionDlg(const QString& message, int iconKind, QWidget* parent) : QDialog(parent)
{
    setObjectName("OneTimeMessage");
    setWindowTitle(QApplication::applicationName());
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    if (iconKind == 16)
        pixmap = QStyle::SP_MessageBoxCritical;
    else if (iconKind == 32)
        pixmap = QStyle::SP_MessageBoxQuestion;
    else if (iconKind == 48)
        pixmap = QStyle::SP_MessageBoxWarning;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    m_message = new QLabel(message, this);
    m_message->setObjectName("message");
    m_message->setWordWrap(true);
    // A word-wrapping label could otherwise shrink to a tall, narrow column.
    m_message->setMinimumWidth(300);
    m_check = new QCheckBox("Do not show this message again", this);
    m_check->setObjectName("dontShowAgain");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Only OK leads to accept; Escape or the title bar's close button ends the dialog as rejected.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_message, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_check);
    layout->addWidget(buttons);
}

bool WOneTimeQuestionDlg::DontShowAgain() const
{
    return m_check->isChecked();
}
