// The "Library Updates" dialog as the update system runs it: the manager whose list it shows and
// whether that is the server list (a server check) or the local list, and the window to show it
// over (none: the program's main window). DoModal runs it through the manager's windows
// (SUpdateWindows); the dialog's rules are SUpdateDlg, its window updates/ui/WUpdateDlg.
#pragma once

#include "foundation/SCrossPlatformDlg.h"

class SUpdateManager;

class SUpdateDlgBase : public SCrossPlatformDlg
{
public:
    SUpdateDlgBase(SUpdateManager& manager, bool server, SWindowRef parent = nullptr)
        : serverCheck(server), m_manager(manager)
    {
        m_parent = parent;
    }
    /** Shows the dialog over the parent given (none: the stored one); true when it ended with OK,
        false when it was cancelled or the list was missing or empty, and always without windows. */
    bool DoModal(SWindowRef parent = nullptr) override;

    SUpdateManager& GetManager() const { return m_manager; }

    bool serverCheck;  // set: the server list; clear: the local list

private:
    SUpdateManager& m_manager;
};
