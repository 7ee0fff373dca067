// Failure codes of the installer stand-in (block kErrMsiFirst of platform/SPlatformErrors.h).
#pragma once

#include "platform/SPlatformErrors.h"

enum : int {
    kErrMsiNotStarted = kErrMsiFirst,      // the program could not be started (missing, not executable)
    kErrMsiTimedOut = kErrMsiFirst - 1,    // the program outran its time limit and was stopped
    kErrMsiExitStatus = kErrMsiFirst - 2,  // the program ended with a non-zero exit status
    kErrMsiKilled = kErrMsiFirst - 3,      // the program was ended by a signal
};
static_assert(IsInErrorBlock(kErrMsiKilled, kErrMsiFirst));
