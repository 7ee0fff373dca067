/*
 * Runs the two modal dialogs through the update system's windows; a parent passed to DoModal
 * replaces the stored one for later calls too.
 */
#include "updates/SHTMLDlgBase.h"
#include "updates/SUpdateDlgBase.h"
#include "updates/SUpdateManager.h"

bool SUpdateDlgBase::DoModal(SWindowRef parent)
{
    if (parent)
        m_parent = parent;
    return m_manager.GetWindows().RunUpdateDialog(*this);
}

bool SHTMLDlgBase::DoModal(SWindowRef parent)
{
    if (parent)
        m_parent = parent;
    if (!m_windows)
        return false;
    m_windows->ShowPage(*this);
    return true;
}
