/*
 * Carries each dialog's DoModal to whichever SLibraryDialogs object the core hands off, and
 * supplies the fallback object for programs without windows. The DoModal methods follow one path:
 * Over stores a given parent in the parameter object, then the matching Run method gets that same
 * object, so results written into it are what the caller reads afterwards. The fallback answers
 * from the parameters alone.
 */
#include "library/SLibraryDialogs.h"

#include "foundation/SCore.h"

namespace {

/** A progress box that shows nothing. */
class SSilentProgressBox final : public SProgressBoxBase
{
public:
    explicit SSilentProgressBox(bool cancelAllowed) : SProgressBoxBase(cancelAllowed) {}
    void SetTitle(const std::string&) override {}
    void SetMessage(const std::string&) override {}
    void SetSubMessage(const std::string&) override {}
    void SetRange(int) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    void SetBytesDone(int64_t) override {}
    // Resets the cancelled state, so a box shown again for a second step does not start out
    // cancelled.
    void Show() override { SetCancelled(false); }
    void Close() override {}
};

class SNoLibraryDialogs final : public SLibraryDialogs
{
public:
    bool RunRequestMedia(SRequestMediaDlgBase&) override { return false; }
    bool RunLibraryCopyCD(SLibraryCopyCDDlgBase&) override { return false; }
    bool RunLibraryRemove(SLibraryRemoveDlgBase& dialog) override
    {
        // Cleared so that a value the caller preset cannot be read as a wish to delete files.
        dialog.m_removeLocalCopies = false;
        return false;
    }
    bool RunLibraryFormat(SLibraryFormatDlgBase&) override { return false; }
    bool RunLicenseAgreement(SLicenseAgreementDlgBase& dialog) override { return !dialog.m_acceptRequired; }
    std::unique_ptr<SProgressBoxBase> MakeProgressBox(SWindowRef, bool cancelAllowed) override
    {
        return std::make_unique<SSilentProgressBox>(cancelAllowed);
    }
};

} // namespace

SLibraryDialogs& SLibraryDialogs::DoNothing()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static SNoLibraryDialogs dialogs;
    return dialogs;
}

namespace {

/** The dialog over the parent given, else over the one it holds. */
template <class Dialog>
Dialog& Over(Dialog& dialog, SWindowRef parent)
{
    // A null parent keeps the stored one, so a caller may set m_parent first and call DoModal
    // without an argument, as InstallLibrary does.
    if (parent)
        dialog.m_parent = parent;
    return dialog;
}

} // namespace

bool SRequestMediaDlg::DoModal(SWindowRef parent)
{
    return HandOff<SLibraryDialogs>().RunRequestMedia(Over(*this, parent));
}

bool SLibraryCopyCDDlg::DoModal(SWindowRef parent)
{
    return HandOff<SLibraryDialogs>().RunLibraryCopyCD(Over(*this, parent));
}

bool SLibraryRemoveDlg::DoModal(SWindowRef parent)
{
    return HandOff<SLibraryDialogs>().RunLibraryRemove(Over(*this, parent));
}

bool SLibraryFormatDlg::DoModal(SWindowRef parent)
{
    return HandOff<SLibraryDialogs>().RunLibraryFormat(Over(*this, parent));
}

bool SLicenseAgreementDlg::DoModal(SWindowRef parent)
{
    return HandOff<SLibraryDialogs>().RunLicenseAgreement(Over(*this, parent));
}
