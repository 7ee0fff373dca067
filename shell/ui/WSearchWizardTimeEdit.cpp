/*
 * Fills the wizard's callbacks for one widget type; `set` and `get` cast without a check, so they
 * take only widgets that `make` produced.
 */
#include "shell/ui/WSearchWizardTimeEdit.h"

#include "foundation/ui/WMultiFieldEdit.h"

WSearchWizardTimeField SearchWizardTimeEdit()
{
    WSearchWizardTimeField field;
    field.make = [](QWidget* parent) { return new WTimeValueEditNoHours(parent); };
    field.set = [](QWidget* edit, int32_t samples) { static_cast<WTimeValueEditNoHours*>(edit)->SetTime(samples); };
    field.get = [](QWidget* edit) { return static_cast<WTimeValueEditNoHours*>(edit)->GetTime(); };
    return field;
}
