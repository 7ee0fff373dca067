/*
 * Passes the library's dialog requests on to the dialog functions of library/ui and hands their
 * answers back unchanged, keeping no state between calls. The progress box is built here instead,
 * over the widget the parent reference stands for, and belongs to the caller.
 */
#include "foundation/ui/WWindowRef.h"
#include "shell/ui/WLibraryDialogRunner.h"

#include "library/ui/WLibraryDlgs.h"
#include "shell/ui/WProgressBox.h"

bool WLibraryDialogRunner::RunRequestMedia(SRequestMediaDlgBase& dialog)
{
    return RunRequestMediaDlg(dialog);
}

bool WLibraryDialogRunner::RunLibraryCopyCD(SLibraryCopyCDDlgBase& dialog)
{
    return RunQueryCopyCDDlg(dialog);
}

bool WLibraryDialogRunner::RunLibraryRemove(SLibraryRemoveDlgBase& dialog)
{
    return RunQueryRemoveLibraryDlg(dialog);
}

bool WLibraryDialogRunner::RunLibraryFormat(SLibraryFormatDlgBase& dialog)
{
    return RunLibraryFormatDlg(dialog);
}

bool WLibraryDialogRunner::RunLicenseAgreement(SLicenseAgreementDlgBase& dialog)
{
    return RunLicenseAgreementDlg(dialog);
}

std::unique_ptr<SProgressBoxBase> WLibraryDialogRunner::MakeProgressBox(SWindowRef parent, bool cancelAllowed)
{
    return std::make_unique<WProgressBox>(WWindowRef::Widget(parent), cancelAllowed);
}
