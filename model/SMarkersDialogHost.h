// The timeline's markers dialog, offered to the model as a hand-off of the core (foundation/SCore.h);
// reached with HandOff<SMarkersDialogHost>().
#pragma once

class SMarkers;

class SMarkersDialogHost
{
public:
    virtual ~SMarkersDialogHost() = default;
    /** Runs the modal markers dialog on the list, which it edits in place; true on OK. */
    virtual bool RunMarkersDialog(SMarkers& list) = 0;

    /** Without a window to show it: the dialog is cancelled at once. */
    static SMarkersDialogHost& DoNothing();
};

inline SMarkersDialogHost& SMarkersDialogHost::DoNothing()
{
    struct None final : SMarkersDialogHost
    {
        bool RunMarkersDialog(SMarkers&) override { return false; }
    };
    static None none;
    return none;
}
