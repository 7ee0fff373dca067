// The window of both progress boxes: the application icon, one or two lines of text, a bar and a
// Cancel button. It has no Qt parent, so disabling the window it stands over never disables it; it
// is placed over that window's centre. The boxes (WProgressBox, WQTProgressBox) own it.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class WProgressWindow final : public QDialog
{
    Q_OBJECT
public:
    /** `subMessage`: the second line of text exists. */
    explicit WProgressWindow(bool subMessage);

    QLabel* Message() const { return m_message; }
    QLabel* SubMessage() const { return m_subMessage; }
    QProgressBar* Bar() const { return m_bar; }
    QPushButton* CancelButton() const { return m_cancel; }
    /** Centres the window over `owner` (the screen when none or hidden) and shows it. */
    void ShowOver(QWidget* owner);

signals:
    void CancelPressed();

protected:
    /** Closing the window by the window system counts as Cancel; the box stays until its user ends it. */
    void reject() override;

private:
    QLabel* m_message = nullptr;
    QLabel* m_subMessage = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
