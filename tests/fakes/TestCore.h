// A core for tests: installs itself for its lifetime, consumes 10015 and 10019 as the program's
// core does, and records the status text it is given. A fresh test core also clears the two
// global message switches, as a fresh program start has them. The core's parts a test needs (the
// folders, the preferences, the library part...) are plain objects beside it, handed to the code
// under test as the program's core hands them; a test core that implements a hand-off derives from
// it and provides it in its constructor (Provide<SSourceDirectory>(*this)), as the program's core
// does for its whole list.
#pragma once

#include "foundation/SChanges.h"
#include "foundation/SCore.h"

#include <string>
#include <utility>
#include <vector>

class TestCore : public SCore
{
public:
    TestCore()
    {
        SuspendChangeNotifications = false;
        MessagesShutDown = false;
        SetCore(this);
    }

    bool PreDispatch(int32_t id, intptr_t parameter) override { return ConsumeModelMessage(id, parameter); }
    void SetStatus(const std::string& text, int percent) override { status.emplace_back(text, percent); }

    std::vector<std::pair<std::string, int>> status;  // every SetStatus call, oldest first
};
