// Guards of the two process-wide media flags: each sets its flag for its lifetime and then puts
// back the value the flag had before, so guards nest.
#pragma once

#include "media/SMediaLayer.h"

/** The export-box flag (SMediaLayer.h) for a scope. */
class StUseQTExportBoxGuard
{
public:
    explicit StUseQTExportBoxGuard(uint8_t value) : m_previous(UseQTExportBoxFlag()) { UseQTExportBoxFlag() = value; }
    ~StUseQTExportBoxGuard() { UseQTExportBoxFlag() = m_previous; }
    StUseQTExportBoxGuard(const StUseQTExportBoxGuard&) = delete;
    StUseQTExportBoxGuard& operator=(const StUseQTExportBoxGuard&) = delete;

private:
    uint8_t m_previous;
};

/** The tracks-in-memory flag (SMediaLayer.h) for a scope. */
class StTracksAreRAMGuard
{
public:
    explicit StTracksAreRAMGuard(uint8_t value) : m_previous(TracksAreRAMFlag()) { TracksAreRAMFlag() = value; }
    ~StTracksAreRAMGuard() { TracksAreRAMFlag() = m_previous; }
    StTracksAreRAMGuard(const StTracksAreRAMGuard&) = delete;
    StTracksAreRAMGuard& operator=(const StTracksAreRAMGuard&) = delete;

private:
    uint8_t m_previous;
};
