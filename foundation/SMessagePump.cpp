/*
 * Drains the thread's window events through the installed pump, falling back to a shared one that
 * reports an empty queue. Both loops fetch the pump once, so one installed by an event's handler
 * takes effect from the next call.
 */
#include "foundation/SMessagePump.h"

#include "foundation/SClockService.h"

namespace {

/** Outside the program's event loop nothing is ever pending. */
class SNoMessagePump final : public SMessagePump
{
public:
    bool DispatchOne() override { return false; }
};

SMessagePump* g_pump = nullptr;

} // namespace

void SetMessagePump(SMessagePump* pump)
{
    g_pump = pump;
}

SMessagePump& GetMessagePump()
{
    static SNoMessagePump none;
    return g_pump ? *g_pump : none;
}

bool PumpMessages(uint32_t limitMilliseconds)
{
    SMessagePump& pump = GetMessagePump();
    SClockService& clock = GetClockService();
    const uint32_t start = clock.Milliseconds();
    for (;;) {
        if (!pump.DispatchOne())
            return false;
        // Checked after a dispatch, so a call handles at least one pending event. With limit 50
        // and start 1000 it goes on at 1050 and stops at 1051.
        if (limitMilliseconds != 0 && clock.Milliseconds() - start > limitMilliseconds)
            return true;
    }
}

bool PumpMessagesExceptTimer(uint32_t deadline)
{
    SMessagePump& pump = GetMessagePump();
    SClockService& clock = GetClockService();
    for (;;) {
        if (!pump.DispatchOneExceptTimer())
            return false;
        if (deadline != 0 && clock.Milliseconds() > deadline)
            return true;
    }
}
