// The library manager's dialogs in the program: the five dialogs of library/ui and the shell's
// progress box. The application installs it in the core (STonvaleCore::SetLibraryDialogs).
#pragma once

#include "library/SLibraryDialogs.h"

class WLibraryDialogRunner final : public SLibraryDialogs
{
public:
    bool RunRequestMedia(SRequestMediaDlgBase& dialog) override;
    bool RunLibraryCopyCD(SLibraryCopyCDDlgBase& dialog) override;
    bool RunLibraryRemove(SLibraryRemoveDlgBase& dialog) override;
    bool RunLibraryFormat(SLibraryFormatDlgBase& dialog) override;
    bool RunLicenseAgreement(SLicenseAgreementDlgBase& dialog) override;
    /** A WProgressBox over the parent (a QWidget; none: the main window). */
    std::unique_ptr<SProgressBoxBase> MakeProgressBox(SWindowRef parent, bool cancelAllowed) override;
};
