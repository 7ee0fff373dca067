#include "library/SLibraryDialogs.h"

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
    static SNoLibraryDialogs dialogs;
    return dialogs;
}
