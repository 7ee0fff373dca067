#include "foundation/SMessagePump.h"

#include "foundation/SClockService.h"

namespace {
SMessagePump* g_pump = nullptr;
}

void SetMessagePump(SMessagePump* pump)
{
    g_pump = pump;
}

SMessagePump* GetMessagePump()
{
    return g_pump;
}

bool PumpMessages(uint32_t limitMilliseconds)
{
    if (!g_pump)
        return false;
    SClockService& clock = GetClockService();
    const uint32_t start = clock.Milliseconds();
    for (;;) {
        if (!g_pump->DispatchOne())
            return false;
        if (limitMilliseconds != 0 && clock.Milliseconds() - start > limitMilliseconds)
            return true;
    }
}

bool PumpMessagesExceptTimer(uint32_t deadline)
{
    if (!g_pump)
        return false;
    SClockService& clock = GetClockService();
    for (;;) {
        if (!g_pump->DispatchOneExceptTimer())
            return false;
        if (deadline != 0 && clock.Milliseconds() > deadline)
            return true;
    }
}
