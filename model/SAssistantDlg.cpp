#include "model/SAssistantDlg.h"

#include "model/SDocumentDialogs.h"

bool SAssistantDlg::DoModal(SWindowRef parent)
{
    if (parent)
        m_parent = parent;
    return m_dialogs.RunSearchWizard(*this);
}
