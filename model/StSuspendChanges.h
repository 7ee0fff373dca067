// Sets SuspendChangeNotifications for a scope and restores the value it had before, so that bulk
// element edits nest: an inner edit never lifts an outer caller's suspension.
#pragma once

#include "foundation/SChanges.h"

class StSuspendChanges
{
public:
    StSuspendChanges() : m_previous(SuspendChangeNotifications) { SuspendChangeNotifications = true; }
    ~StSuspendChanges() { SuspendChangeNotifications = m_previous; }
    StSuspendChanges(const StSuspendChanges&) = delete;
    StSuspendChanges& operator=(const StSuspendChanges&) = delete;

private:
    bool m_previous;
};
