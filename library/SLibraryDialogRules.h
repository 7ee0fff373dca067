// What the library manager's five dialogs show and answer, without windows: the texts filled from
// the parameters, the format choices on offer, and how the buttons and boxes the user left map to
// the parameter object's results. The windows (library/ui) show these texts and call Finish... with
// what the user did.
#pragma once

#include "library/SLibraryDialogs.h"

#include <string>
#include <vector>

namespace library_dialogs {

/** The most format choices the version dialog offers. */
constexpr size_t kMaxFormatChoices = 4;

// --- insert the library CD -------------------------------------------------------------------------
std::string RequestMediaPrompt(const SRequestMediaDlgBase& dialog);
std::string RequestMediaCopyText(const SRequestMediaDlgBase& dialog);
/** Retry: the copy flag takes the box's state; Cancel leaves it as it was. The result: Retry. */
bool FinishRequestMedia(SRequestMediaDlgBase& dialog, bool retry, bool copyChecked);

// --- a library was added -----------------------------------------------------------------------
std::string CopyCDHeadline(const SLibraryCopyCDDlgBase& dialog);
std::string CopyCDText();
/** The tab-indented note of disk sizes, one line each. */
std::string CopyCDSizeNote();

// --- remove a library --------------------------------------------------------------------------
std::string RemoveQuestion(const SLibraryRemoveDlgBase& dialog);
std::string RemoveFilesText(const SLibraryRemoveDlgBase& dialog);
/** The remove-files box is shown only when removing files is offered. */
inline bool ShowsRemoveFilesBox(const SLibraryRemoveDlgBase& dialog) { return dialog.m_hasLocalCopies; }
/** Yes: files are removed only when offered and ticked. The result: Yes. */
bool FinishLibraryRemove(SLibraryRemoveDlgBase& dialog, bool yes, bool removeChecked);

// --- choose the library's version --------------------------------------------------------------
std::string FormatDialogText();
/** The radio button texts "<library> <format>", one per entry, at most kMaxFormatChoices. */
std::vector<std::string> FormatChoices(const SLibraryFormatDlgBase& dialog);
/** OK: the chosen index is the selected button's (an index outside the choices counts as the
    first). The result: OK. */
bool FinishLibraryFormat(SLibraryFormatDlgBase& dialog, bool ok, int selected);

// --- the usage terms ---------------------------------------------------------------------------
/** The accept button and the footer show only in accept mode; the other button reads "Decline"
    there and "Close" in view mode. */
inline bool ShowsAccept(const SLicenseAgreementDlgBase& dialog) { return dialog.m_acceptRequired; }
std::string LicenseCloseButtonText(const SLicenseAgreementDlgBase& dialog);
/** Accept mode: true on Accept; view mode: true however the dialog was closed. */
bool FinishLicenseAgreement(const SLicenseAgreementDlgBase& dialog, bool accepted);

} // namespace library_dialogs
