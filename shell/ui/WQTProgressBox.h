// The media layer's progress box (SQTProgressBox) in a Qt window. The main window it disabled is
// watched: when it was destroyed meanwhile, closing the box does not touch it. A followed task's
// notices arrive as queued calls; those still queued when the box goes are dropped with it.
#pragma once

#include "shell/SQTProgressBox.h"

#include <QObject>
#include <QPointer>

class QWidget;
#include "shell/ui/WProgressWindow.h"

class WQTProgressBox final : public SQTProgressBox
{
public:
    WQTProgressBox() = default;
    ~WQTProgressBox() override;
    WQTProgressBox(const WQTProgressBox&) = delete;
    WQTProgressBox& operator=(const WQTProgressBox&) = delete;

    /** The window while the box is open, else none. */
    WProgressWindow* Window() const { return m_window; }

protected:
    void DisableMainWindow() override;
    void EnableMainWindow() override;
    void OpenWindow(const std::string& message, bool cancelEnabled) override;
    void CloseWindow() override;
    void ShowPercent(int percent, bool repaintNow) override;
    void DisableCancel() override;
    void PostTaskNotice() override;

private:
    QPointer<QWidget> m_disabled;
    QPointer<WProgressWindow> m_window;
    QObject m_notices;  // the context of queued task notices
};
