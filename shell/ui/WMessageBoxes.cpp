#include "shell/ui/WMessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

bool WMessageBoxes::Show(const std::string& text, int kind)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationName());
    box.setText(QString::fromStdString(text));
    if (kind == kMessageQuestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    } else {
        box.setIcon(kind == kMessageInformation ? QMessageBox::Information : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Ok;
}

bool WMessageBoxes::ShowOnce(const std::string& text, bool& dontShowAgain)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::applicationName());
    box.setText(QString::fromStdString(text));
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    auto* check = new QCheckBox("Do not show this message again", &box);
    box.setCheckBox(check);
    const bool ok = box.exec() == QMessageBox::Ok;
    dontShowAgain = check->isChecked();
    return ok;
}
