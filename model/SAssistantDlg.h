// The search wizard as the sequence document runs it: SAssistantDlgBase names the document the
// chosen cue goes into (none: the cue is only opened); SAssistantDlg adds the window to show it
// over and DoModal, which runs it through the document's dialogs (SDocumentDialogs). The wizard's
// window is library/ui/WCorvioSheet, its rules library/SCorvioSheetModel.
#pragma once

#include "foundation/SCrossPlatformDlg.h"

class SCueInfo;
class SDocumentDialogs;
class SSequenceDocument;

class SAssistantDlgBase
{
public:
    SSequenceDocument* document = nullptr;  // where the chosen cue is inserted (not owned); may be none
};

class SAssistantDlg final : public SAssistantDlgBase, public SCrossPlatformDlg
{
public:
    /** The wizard for `target` run through `dialogs` over `parent` (none: the dialogs' own window). */
    SAssistantDlg(SDocumentDialogs& dialogs, SSequenceDocument* target, SWindowRef parent = nullptr) : m_dialogs(dialogs)
    {
        document = target;
        m_parent = parent;
    }
    /** Shows the wizard over the parent given (none: the stored one). `cue` becomes the chosen cue
        and the answer true; when the user cancelled (and always without windows) `cue` becomes an
        empty cue and the answer false. */
    bool DoModal(SCueInfo& cue, SWindowRef parent = nullptr);
    /** The same for a caller that does not want the cue. */
    bool DoModal(SWindowRef parent = nullptr) override;

private:
    SDocumentDialogs& m_dialogs;
};
