// The shell's drag source, offered to the model as a hand-off of the core (foundation/SCore.h);
// reached with HandOff<SDragValueHost>().
#pragma once

#include <cstdint>

class SDragValueHost
{
public:
    virtual ~SDragValueHost() = default;
    /** Runs a modal drag of one 4-byte value in a private clipboard format and answers the drop
        effect (0: none). */
    virtual int32_t DoDragValue(uint32_t value, uint32_t clipboardFormat) = 0;

    /** Without windows: no drag, drop effect 0. */
    static SDragValueHost& DoNothing();
};

inline SDragValueHost& SDragValueHost::DoNothing()
{
    struct None final : SDragValueHost
    {
        int32_t DoDragValue(uint32_t, uint32_t) override { return 0; }
    };
    static None none;
    return none;
}
