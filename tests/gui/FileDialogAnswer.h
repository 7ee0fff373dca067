#pragma once
// How the whole-program tests answer the program's file dialogs.
#include <QFileDialog>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

/** Answers the file dialog with the path as the user would: the path in the file name field, then
    OK. QFileDialog::selectFile() alone does not do: it leaves the file name field as it is while
    the field has the focus (so as not to replace what is being typed there), and the dialog gives
    the field the focus once it is activated, so an answer that came after the activation saved
    under the dialog's suggested name, or left an open dialog with an empty name waiting forever.
    A dialog that still refuses the answer is cancelled and the test fails instead of waiting. */
inline void AnswerFileDialog(QFileDialog& dialog, const QString& path)
{
    dialog.selectFile(path);  // the path's folder, and the name when the field is not focused
    if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(path);
    static_cast<QDialog&>(dialog).accept();  // the dialog's own OK
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the file dialog refused " << path.toStdString();
        dialog.reject();
    }
}
