/*
 * Supplies the wording of the library dialogs and turns the button pressed and the state of the
 * controls into the fields and result the caller reads. The text functions only read the dialog's
 * data; the Finish functions take the user's answer, store the choice where there is one, and
 * return whether to go on.
 */
#include "library/SLibraryDialogRules.h"

#include "foundation/STextFormat.h"

namespace library_dialogs {

std::string RequestMediaPrompt(const SRequestMediaDlgBase& dialog)
{
    return FormatText("Please insert the \"%1\" CD into your drive.", {dialog.m_cue.GetLibraryName()});
}

std::string RequestMediaCopyText(const SRequestMediaDlgBase& dialog)
{
    return FormatText("Copy the selection \"%1\" to your hard drive so the CD won't be needed in the future",
                      {dialog.m_cue.GetName()});
}

bool FinishRequestMedia(SRequestMediaDlgBase& dialog, bool retry, bool copyChecked)
{
    // Without a retry m_copyToDisk keeps its earlier value, so it reflects the check box only
    // after a true result.
    if (retry)
        dialog.m_copyToDisk = copyChecked;
    return retry;
}

std::string CopyCDHeadline(const SLibraryCopyCDDlgBase& dialog)
{
    return FormatText("The \"%s\" library was added successfully.", {dialog.m_libraryName});
}

std::string CopyCDText()
{
    return "Tonvale will need to access sound files from this CD while it is creating soundtracks. However, you "
           "might find it convenient to copy the sound files to your hard drive so the CD will not be required.";
}

std::string CopyCDSizeNote()
{
    return "\t22k libraries take approximately 200MB\n"
           "\t44k libraries take approximately 400MB\n"
           "\tSound effects libraries take approximately 130MB";
}

std::string RemoveQuestion(const SLibraryRemoveDlgBase& dialog)
{
    return FormatText("Are you sure you want to remove the \"%1\" library?", {dialog.m_libraryName});
}

std::string RemoveFilesText(const SLibraryRemoveDlgBase& dialog)
{
    return FormatText("Additionally remove all the \"%1\" selections from the hard drive", {dialog.m_libraryName});
}

bool FinishLibraryRemove(SLibraryRemoveDlgBase& dialog, bool yes, bool removeChecked)
{
    // Assigned on both answers, so a No clears an earlier true. Yes with the box checked still
    // gives false when the library has no local copies.
    dialog.m_removeLocalCopies = yes && dialog.m_hasLocalCopies && removeChecked;
    return yes;
}

std::string FormatDialogText()
{
    return "A compact disk containing a Tonvale library was detected.  Please choose which version of the "
           "library to install.";
}

std::vector<std::string> FormatChoices(const SLibraryFormatDlgBase& dialog)
{
    std::vector<std::string> choices;
    for (const std::string& format : dialog.m_formatNames) {
        // Tested before adding, so at most kMaxFormatChoices entries result. They keep the order
        // of m_formatNames, which makes an index into the choices valid for the names too.
        if (choices.size() == kMaxFormatChoices)
            break;
        choices.push_back(FormatText("%s %s", {dialog.m_libraryName, format}));
    }
    return choices;
}

bool FinishLibraryFormat(SLibraryFormatDlgBase& dialog, bool ok, int selected)
{
    if (!ok)
        return false;
    // Counted from the same capped list the user is offered, not from m_formatNames, which may be
    // longer.
    const int offered = static_cast<int>(FormatChoices(dialog).size());
    // With two choices, 1 stays 1, while -1 (no selection) and 2 become 0. An empty list also
    // gives 0 and a true result, so the caller must have at least one format before using the
    // index.
    dialog.m_chosenIndex = selected >= 0 && selected < offered ? selected : 0;
    return true;
}

std::string LicenseCloseButtonText(const SLicenseAgreementDlgBase& dialog)
{
    return dialog.m_acceptRequired ? "Decline" : "Close";
}

bool FinishLicenseAgreement(const SLicenseAgreementDlgBase& dialog, bool accepted)
{
    // A licence shown only for reading cannot be refused: closing it counts as success whatever
    // `accepted` says.
    return dialog.m_acceptRequired ? accepted : true;
}

} // namespace library_dialogs
