/*
 * Runs the search wizard through the document's dialogs, emptying the cue before the run and again
 * after a cancelled one.
 */
#include "model/SAssistantDlg.h"

#include "library/SCueInfo.h"
#include "model/SDocumentDialogs.h"

bool SAssistantDlg::DoModal(SCueInfo& cue, SWindowRef parent)
{
    if (parent)
        m_parent = parent;
    cue = SCueInfo();
    if (m_dialogs.RunSearchWizard(*this, cue))
        return true;
    cue = SCueInfo();
    return false;
}

bool SAssistantDlg::DoModal(SWindowRef parent)
{
    SCueInfo unwanted;
    return DoModal(unwanted, parent);
}
