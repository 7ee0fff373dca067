/*
 * Passes itself to m_dialogs to run; a null parent keeps the earlier one.
 */
#include "model/SMusicFinderDlg.h"

#include "model/SDocumentDialogs.h"

bool SMusicFinderDlg::DoModal(SWindowRef parent)
{
    if (parent)
        m_parent = parent;
    return m_dialogs.RunMusicFinder(*this);
}
