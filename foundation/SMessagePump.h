// Letting the window system breathe during long work on the user-interface thread: PumpMessages
// hands the thread's pending window events to their windows, one at a time, for at most a given
// time. The foundation knows no window system: the shell installs a pump over its event loop; the
// default pump (tests, tools) never has anything pending.
#pragma once

#include "platform/StInstalled.h"

#include <cstdint>

class SMessagePump
{
public:
    virtual ~SMessagePump() = default;
    /** Dispatches one pending window event; false when none was pending. */
    virtual bool DispatchOne() = 0;
    /** The same, except that timer events are taken and dropped, never dispatched. A pump over a
        queue without timer events dispatches as DispatchOne. */
    virtual bool DispatchOneExceptTimer() { return DispatchOne(); }
};

/** Installs the pump (not owned); none restores the default, with nothing ever pending. */
void SetMessagePump(SMessagePump* pump);
/** The installed pump, or the default one. */
SMessagePump& GetMessagePump();

/** Installs a pump for its lifetime and restores the previous one after. */
using StMessagePump = StInstalled<SMessagePump, GetMessagePump, SetMessagePump>;

/** Dispatches pending window events until none is left or, with a limit (milliseconds, 0 = none),
    until more than the limit has passed since the call began (clock service). Returns the result of
    the last look at the queue: true when an event was still being taken when the time ran out. */
bool PumpMessages(uint32_t limitMilliseconds);
/** Dispatches pending window events except timer events, which are dropped (the main window's
    deferred idle work must not run meanwhile), until none is left or, with a deadline (clock
    service milliseconds, 0 = none), until the clock has passed it. The result of the last look. */
bool PumpMessagesExceptTimer(uint32_t deadline);
