// The music finder as the sequence document runs it: SMusicFinderDlgBase (library/SMusicFinderModel.h)
// holds the cue to show first and the chosen one, pick mode and whether Open may add to the
// soundtrack; SMusicFinderDlg adds the document the cue goes into and DoModal, which runs the
// finder through the document's dialogs (SDocumentDialogs). The finder's window is
// library/ui/WMusicFinderDlg, its rules library/SMusicFinderModel.
#pragma once

#include "foundation/SCrossPlatformDlg.h"
#include "library/SMusicFinderModel.h"

class SDocumentDialogs;
class SSequenceDocument;

class SMusicFinderDlg final : public SMusicFinderDlgBase, public SCrossPlatformDlg
{
public:
    /** The finder for `target` (none: Open only picks), starting at `chosen` (none: no cue is
        handed back), run through `dialogs` over `parent` (none: the dialogs' own window). */
    SMusicFinderDlg(SDocumentDialogs& dialogs, SCueInfo* chosen, SSequenceDocument* target, SWindowRef parent = nullptr)
        : m_dialogs(dialogs)
    {
        cue = chosen;
        document = target;
        m_parent = parent;
    }
    /** Shows the finder over the parent given (none: the stored one). The chosen cue goes into
        `cue`; true in browse mode, in pick mode only when Select closed it. Without windows false. */
    bool DoModal(SWindowRef parent = nullptr) override;

    SSequenceDocument* document = nullptr;  // receives an inserted cue (not owned); may be none

private:
    SDocumentDialogs& m_dialogs;
};
