// The message pump over Qt's event loop, installed by the application for its lifetime (StMessagePump),
// through which long work on the user-interface thread lets windows repaint and buttons answer.
#pragma once

#include "foundation/SMessagePump.h"

class WEventLoopPump final : public SMessagePump
{
public:
    WEventLoopPump() = default;
    WEventLoopPump(const WEventLoopPump&) = delete;
    WEventLoopPump& operator=(const WEventLoopPump&) = delete;

    bool DispatchOne() override;
    bool DispatchOneExceptTimer() override;
};
