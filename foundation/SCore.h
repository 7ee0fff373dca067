// The process-wide core object. The shell makes one STonvaleCore at start-up and installs it with
// SetCore; every subsystem reaches it through GetCore(), which answers none before start-up and
// again after the core's shut-down step. The core aggregates the services of subsystems 1 to 4 as
// bases: a subsystem reaches its own base with GetCoreAs<ItsBase>(), so no lower layer needs to know
// the shell's class. The message centre is the first base of every core: listeners and model
// objects reach it through GetCore() directly.
#pragma once

#include "foundation/SMessageCore.h"

#include <string>

class SCore : public SMessageCore
{
public:
    /** A core that is destroyed while installed uninstalls itself. */
    ~SCore() override;

    /** Shows status text during long work (splash window or timeline control bar), with a
        progress percentage 0..100. Does nothing where no window can show it. */
    virtual void SetStatus(const std::string& text, int percent) = 0;
    /** SetStatus with the empty text and 0. */
    void ClearStatus() { SetStatus(std::string(), 0); }
};

/** The one core object, or none before start-up and after shut-down. */
SCore* GetCore();
/** Installs the core (the shell at start-up, a test fixture); none clears it. */
void SetCore(SCore* core);

/** The core seen as one of its bases, or none when there is no core or it lacks that base. */
template <class T>
T* GetCoreAs()
{
    return dynamic_cast<T*>(GetCore());
}
