// A clock that stands still until told, or moves a fixed step at every read, and keys that are down
// when the test says so (or from a given time on). Install it with StFakeClock for a test's scope.
#pragma once

#include "foundation/SClockService.h"

#include <set>

class FakeClockService final : public SClockService
{
public:
    uint32_t now = 0;               // current milliseconds
    uint32_t stepPerRead = 0;       // added after every Milliseconds() read
    std::set<Key> down;             // keys held now
    uint32_t escapeFrom = UINT32_MAX; // Escape counts as down from this time on
    uint32_t slept = 0;             // total milliseconds asked of Sleep

    uint32_t Milliseconds() override
    {
        const uint32_t t = now;
        now += stepPerRead;
        return t;
    }
    bool IsKeyDown(Key key) override
    {
        if (key == Key::Escape && now >= escapeFrom)
            return true;
        return down.count(key) != 0;
    }
    void Sleep(uint32_t milliseconds) override
    {
        slept += milliseconds;
        now += milliseconds;
    }
};

/** Installs a fake clock for its lifetime and restores the previous service after. */
using StFakeClock = StClockService;
