// The millisecond clock and the key state, behind one injectable service. Time-boxed work (the
// variation search, the waveform overview build) reads its 17 ms ticks and polls Escape through it,
// so tests drive it with a fake clock and scripted keys. The default service reads the steady clock
// and answers "up" for every key; the shell installs one that knows the keyboard.
#pragma once

#include "platform/StInstalled.h"

#include <cstdint>

class SClockService
{
public:
    enum class Key { Ctrl, Alt, Shift, Escape };

    virtual ~SClockService() = default;
    /** Milliseconds since an arbitrary start; wraps like a 32-bit millisecond counter. */
    virtual uint32_t Milliseconds() = 0;
    /** True while the key is held down at this moment. */
    virtual bool IsKeyDown(Key key) = 0;
    /** Waits about this many milliseconds. */
    virtual void Sleep(uint32_t milliseconds) = 0;
};

/** The installed service (the system one when none is installed). */
SClockService& GetClockService();
/** Installs a service (not owned); none restores the system service. */
void SetClockService(SClockService* service);

/** Installs a service for its lifetime and restores the previous one after. */
using StClockService = StInstalled<SClockService, GetClockService, SetClockService>;

/** Ticks of 17 ms: the millisecond clock divided by 17, in whole numbers. */
uint32_t GetTicks17();

/** True when the key is held down now: code 2 or 4 (0x4000 counts as 4) Ctrl, 8 Alt, 16 Shift,
    256 Escape; every other code answers false. */
bool IsModifierDown(uint16_t code);

/** Seconds of a sample count at 44100 per second, through the single-precision factor 1/44100. */
double SamplesToSeconds(int32_t samples);
