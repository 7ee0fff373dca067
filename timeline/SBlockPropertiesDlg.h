// The fade options dialog as the caller runs it: SBlockPropertiesDlgBase names the element whose
// fades are edited; SBlockPropertiesDlg adds the window to show it over and DoModal, which runs it
// through the document's dialogs (SDocumentDialogs::RunBlockPropertiesDlg). The window is
// timeline/ui/WBlockPropDlg, its rules SBlockPropDlgModel.
#pragma once

#include "foundation/SCrossPlatformDlg.h"

class SDocumentDialogs;
class SElementBasic;

class SBlockPropertiesDlgBase
{
public:
    SElementBasic* element = nullptr;  // the element whose fades are edited (not owned)
};

class SBlockPropertiesDlg final : public SBlockPropertiesDlgBase, public SCrossPlatformDlg
{
public:
    /** A dialog over `element` that runs through `dialogs` over `parent` (none: the dialogs' own
        window). */
    SBlockPropertiesDlg(SDocumentDialogs& dialogs, SElementBasic* target, SWindowRef parent = nullptr) : m_dialogs(dialogs)
    {
        element = target;
        m_parent = parent;
    }
    /** Shows the dialog over the parent given (none: the stored one); true when it was closed with
        Close (the edits are already in the element). Without an element, or without windows, false. */
    bool DoModal(SWindowRef parent = nullptr) override;

private:
    SDocumentDialogs& m_dialogs;
};
