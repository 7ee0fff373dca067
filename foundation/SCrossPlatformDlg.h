// The base of the dialogs that code without windows runs: the parameter object holds the dialog's
// values and the window to show it over; DoModal runs the dialog over the given window (none: the
// stored one), copies the user's answer back into the object and answers as each dialog says.
// Each derived dialog reaches its window through a hand-off of the layer above, so that a program
// without windows answers every dialog as cancelled.
#pragma once

#include "foundation/SWindowRef.h"

class SCrossPlatformDlg
{
public:
    virtual ~SCrossPlatformDlg() = default;
    /** Runs the dialog; a dialog with no window of its own answers false (cancelled). */
    virtual bool DoModal(SWindowRef parent = nullptr)
    {
        (void)parent;
        return false;
    }

    SWindowRef m_parent = nullptr;  // the window to show the dialog over; may be none
};
