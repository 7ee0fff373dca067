// The application core: one object that aggregates the services of subsystems 1 to 4 as bases.
// The application object makes it at start-up, installs it as the process-wide core and deletes it
// at exit after its shut-down step. Bases are added as their subsystems land.
#pragma once

#include "foundation/SCore.h"

#include <functional>
#include <string>

class STonvaleCore : public SCore
{
public:
    STonvaleCore();
    ~STonvaleCore() override;

    /** Consumes 10015 (the element rebuilds) and 10019 (the object commits); every other id goes
        to the listeners. */
    bool PreDispatch(int32_t id, intptr_t parameter) override;

    /** Status text: the splash window while it exists, else the timeline frame's control bar. */
    void SetStatus(const std::string& text, int percent) override;

    /** Where status text goes; the shell's windows set it when they exist. */
    void SetStatusSink(std::function<void(const std::string&, int)> sink) { m_statusSink = std::move(sink); }

    /** The core's shut-down step at exit: stops change messages for good (MessagesShutDown) and
        clears the core accessor. */
    void Shutdown();

private:
    std::function<void(const std::string&, int)> m_statusSink;
    bool m_shutDown = false;
};
