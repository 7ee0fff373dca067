// The page dialog an update run shows a delivered page in: the page file and the window to show
// it over (none: no parent). DoModal runs it through the windows of the update system
// (SUpdateWindows); the program's own page dialog (shell/ui/WHTMLDlg's SHTMLDlg) derives from it
// and shows the page itself.
#pragma once

#include "foundation/SCrossPlatformDlg.h"
#include "foundation/SFileSpec.h"

class SUpdateWindows;

class SHTMLDlgBase : public SCrossPlatformDlg
{
public:
    /** A page dialog shown through `windows` (none: it has no window and shows nothing). */
    explicit SHTMLDlgBase(const SFileSpec& page, SWindowRef parent = nullptr, SUpdateWindows* windows = nullptr)
        : pageFile(page), m_windows(windows)
    {
        m_parent = parent;
    }
    /** Shows the page modally over the parent given (none: the stored one); true once it was
        shown, false without windows. */
    bool DoModal(SWindowRef parent = nullptr) override;

    SFileSpec pageFile;

private:
    SUpdateWindows* m_windows;
};
