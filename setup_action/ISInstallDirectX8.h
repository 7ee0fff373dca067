// The one export of the installer action library: installs the multimedia runtime from the
// installation source during setup and asks the installer for a reboot when the run left file
// operations pending for the next start.
#pragma once

#include "platform/msi/SMsiSession.h"

extern "C" {

/** Custom-action entry point: `installer` is the handle of the running installation. Returns
    kMsiActionSuccess, or kMsiInstallFailure when setup must fail. */
__attribute__((visibility("default"))) unsigned ISInstallDirectX8(MSIHANDLE installer);

}
