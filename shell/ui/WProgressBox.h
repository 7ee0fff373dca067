// The general progress box (SProgressBox) in a Qt window: while it shows, the parent window (the
// main window when none was given) is disabled. The parent is watched: a parent that went away
// meanwhile is left alone.
#pragma once

#include "shell/SProgressBox.h"

#include <QPointer>

class QWidget;
#include "shell/ui/WProgressWindow.h"

class WProgressBox final : public SProgressBox
{
public:
    /** `parent` none: the main window when the box is shown. */
    explicit WProgressBox(QWidget* parent, bool cancelAllowed);
    ~WProgressBox() override;
    WProgressBox(const WProgressBox&) = delete;
    WProgressBox& operator=(const WProgressBox&) = delete;

    /** The window while the box is shown, else none. */
    WProgressWindow* Window() const { return m_window; }

protected:
    void OpenWindow(bool showCancel) override;
    void CloseWindow() override;
    void ShowTitle(const std::string& title) override;
    void ShowMessage(const std::string& message) override;
    void ShowSubMessage(const std::string& message) override;
    void ShowBar(int range, int position) override;

private:
    QPointer<QWidget> m_givenParent;
    QPointer<QWidget> m_disabled;
    QPointer<WProgressWindow> m_window;
    QString m_title;
    QString m_message = QStringLiteral("...");
    QString m_subMessage;
};
