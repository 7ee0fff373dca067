// The program's clock and key-state service: the steady millisecond clock, and the keys as the
// keyboard has them now. Ctrl, Alt and Shift are asked of the window system at each call; Escape is
// followed by an application-wide event filter, so long work that polls it can be cancelled.
#pragma once

#include "foundation/SClockService.h"

#include <QObject>

class WKeyStateService final : public QObject, public SClockService
{
public:
    WKeyStateService();
    ~WKeyStateService() override;

    uint32_t Milliseconds() override;
    bool IsKeyDown(Key key) override;
    void Sleep(uint32_t milliseconds) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_escapeDown = false;
};
