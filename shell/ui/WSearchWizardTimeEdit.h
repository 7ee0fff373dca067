// The search wizard's start and length fields in the program: the shell's time edit
// (minutes:seconds:frames).
#pragma once

#include "library/ui/WSearchWizard.h"

/** Makes WTimeValueEditNoHours fields for the wizard's summary page. */
WSearchWizardTimeField SearchWizardTimeEdit();
