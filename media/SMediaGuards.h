// Guards of the two process-wide media flags: each sets its flag for its lifetime and then puts
// back the value the flag had before, so guards nest.
#pragma once

#include "media/SMediaLayer.h"

/** Sets the flag that `Flag` names for the guard's lifetime. Not copyable. */
template <uint8_t& (*Flag)()>
class StMediaFlagGuard
{
public:
    explicit StMediaFlagGuard(uint8_t value) : m_previous(Flag()) { Flag() = value; }
    ~StMediaFlagGuard() { Flag() = m_previous; }
    StMediaFlagGuard(const StMediaFlagGuard&) = delete;
    StMediaFlagGuard& operator=(const StMediaFlagGuard&) = delete;

private:
    uint8_t m_previous;
};

/** The export-box flag (SMediaLayer.h) for a scope. */
using StUseQTExportBoxGuard = StMediaFlagGuard<UseQTExportBoxFlag>;
/** The tracks-in-memory flag (SMediaLayer.h) for a scope. */
using StTracksAreRAMGuard = StMediaFlagGuard<TracksAreRAMFlag>;
