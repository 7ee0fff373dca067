// Failure codes of the installer stand-in (block kErrMsiFirst of platform/SPlatformErrors.h).
#pragma once

#include "platform/SPlatformErrors.h"

enum : int {
    kErrMsiNotStarted = kErrMsiFirst,  // the program could not be started (missing, not executable)
    kErrMsiTimedOut,                   // the program outran its time limit and was stopped
    kErrMsiExitStatus,                 // the program ended with a non-zero exit status
    kErrMsiKilled,                     // the program was ended by a signal
};
