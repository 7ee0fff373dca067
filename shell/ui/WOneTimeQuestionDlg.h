// The box of a one-time message: the message with a system icon chosen by its kind (16 stop, 32
// question, 48 exclamation, anything else information), an OK button and the check box "Do not
// show this message again". The caption is the application's title.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

class WOneTimeQuestionDlg final : public QDialog
{
    Q_OBJECT
public:
    WOneTimeQuestionDlg(const QString& message, int iconKind = 64, QWidget* parent = nullptr);

    /** Whether the check box is ticked. */
    bool DontShowAgain() const;
    QCheckBox* CheckBox() const { return m_check; }
    QLabel* MessageLabel() const { return m_message; }

private:
    QCheckBox* m_check = nullptr;
    QLabel* m_message = nullptr;
};
