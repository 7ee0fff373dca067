/*
 * Stores a given parent, then runs the dialog only if an element is set.
 */
#include "timeline/SBlockPropertiesDlg.h"

#include "model/SDocumentDialogs.h"

bool SBlockPropertiesDlg::DoModal(SWindowRef parent)
{
    if (parent)
        m_parent = parent;
    return element && m_dialogs.RunBlockPropertiesDlg(*this);
}
