// Whole-program tests on a fresh root stand for an installation that has started before: the
// migration question of an installation's first start (a modal box) is not asked.
#pragma once

#include "foundation/CRegistry.h"
#include "shell/STonvaleCore.h"

inline void MarkInstallationStarted()
{
    CRegistry key;
    if (key.Open(SRegistryRoot::LocalMachine, STonvaleCore::kInstallationKey) == 0)
        (void)key.SetString(STonvaleCore::kFirstStartValue, "No");
}
