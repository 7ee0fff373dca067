/*
 * Holds the installed core as a plain, non-owning pointer.
 */
#include "foundation/SCore.h"

namespace {
SCore* g_core = nullptr;
}

SCore* GetCore()
{
    return g_core;
}

void SetCore(SCore* core)
{
    g_core = core;
}

SCore::~SCore()
{
    // Another core may be installed by now and must stay so.
    if (g_core == this)
        g_core = nullptr;
}
