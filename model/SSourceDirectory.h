// Where element lists find the sources that 'Esrc' names: the listed sources (flag bit 1) in the
// sequence manager's order, 1-based. A hand-off of the core (foundation/SCore.h); element lists
// reach it with HandOff<SSourceDirectory>().
#pragma once

#include "platform/SPlatformErrors.h"

#include <cstdint>

enum : int {
    kErrElementSourceUnlisted = kErrModelFirst,  // an element's source is not among the listed sources
};
static_assert(IsInErrorBlock(kErrElementSourceUnlisted, kErrModelFirst));

class SSequence;

class SSourceDirectory
{
public:
    virtual ~SSourceDirectory() = default;
    /** The n-th listed source (1-based), or none. */
    virtual SSequence* GetListedSource(int32_t n) const = 0;
    /** The 1-based position of the source among the listed ones; 0 when it is not listed. */
    virtual int32_t IndexOfListedSource(const SSequence* source) const = 0;

    /** The directory of a program without sources: lists none. */
    static SSourceDirectory& DoNothing();
};

inline SSourceDirectory& SSourceDirectory::DoNothing()
{
    struct None final : SSourceDirectory
    {
        SSequence* GetListedSource(int32_t) const override { return nullptr; }
        int32_t IndexOfListedSource(const SSequence*) const override { return 0; }
    };
    static None none;
    return none;
}
