// A window for GUI-free tests: each FakeWindow is a distinct window reference that nothing shows
// or looks into.
#pragma once

#include "foundation/ui/WWindowRef.h"

struct FakeWindow
{
    char byte = 0;   // gives the window an address of its own
    /** This window's reference. */
    SWindowRef Ref() { return WWindowRef::Of(reinterpret_cast<QWidget*>(this)); }
};
