/*
 * Shows the core's messages modally and reduces the user's reply to one bool, true for OK or Yes
 * and false for the other buttons. The one-time variant also hands back its check box through a
 * reference.
 */
#include "shell/ui/WMessageBoxes.h"

#include "shell/ui/WAppWindows.h"
#include "shell/ui/WOneTimeQuestionDlg.h"

#include <QApplication>
#include <QMessageBox>

bool WMessageBoxes::Show(const std::string& text, int kind)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationName());
    box.setText(QString::fromStdString(text));
    if (kind == kMessageQuestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    } else if (kind == kMessageYesNoCancel) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // No and Cancel both give false, so the caller can't tell them apart.
        return box.exec() == QMessageBox::Yes;
    } else {
        box.setIcon(kind == kMessageInformation ? QMessageBox::Information : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Ok;
}

bool WMessageBoxes::ShowOnce(const std::string& text, bool& dontShowAgain)
{
    WOneTimeQuestionDlg box(QString::fromStdString(text), 64, GetAppMainWindow());
    const bool ok = box.exec() == QDialog::Accepted;
    // Read however the box was closed, so a tick counts even without OK.
    dontShowAgain = box.DontShowAgain();
    return ok;
}
