// The library manager's talks with the user: the parameter objects of its five modal dialogs (the
// request to insert a library CD, the offer to copy a new library to disk, the removal question,
// the choice of format and the usage terms) and SLibraryDialogs, what runs them and makes the
// progress boxes of long library steps. The library fills a parameter object and acts on the
// result; the windows themselves live above the library (library/ui): SLibraryDialogs is a hand-off
// the core provides (HandOff<SLibraryDialogs>()). Without windows, its do-nothing object answers
// every dialog as cancelled, so nothing is installed, copied or removed without the user's word.
// User-interface thread only; every dialog is modal.
#pragma once

#include "foundation/SCrossPlatformDlg.h"
#include "foundation/SFileSpec.h"
#include "foundation/SProgressBoxBase.h"
#include "foundation/SWindowRef.h"
#include "library/SCueInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** Insert the library CD: true on Retry, which also sets the copy flag to the check box's state. */
class SRequestMediaDlgBase : public SCrossPlatformDlg
{
public:
    SCueInfo m_cue;            // the cue whose CD is needed
    bool m_copyToDisk = true;  // copy the cue to disk once the CD is there
};

/** A library was added: true on Copy (copy its sound files to disk). */
class SLibraryCopyCDDlgBase : public SCrossPlatformDlg
{
public:
    std::string m_libraryName;
    SFileSpec m_descriptionFolder;  // where the library's description was found
};

/** Remove a library: true on Yes; the remove-files result is set only when offered and ticked. */
class SLibraryRemoveDlgBase : public SCrossPlatformDlg
{
public:
    std::string m_libraryName;
    bool m_hasLocalCopies = false;     // offer to remove the library's files from disk
    bool m_removeLocalCopies = false;  // set by the dialog
};

/** Choose the format to install: true on OK with the chosen index into the names. */
class SLibraryFormatDlgBase : public SCrossPlatformDlg
{
public:
    std::string m_libraryName;
    std::vector<std::string> m_formatNames;  // in order; the dialog offers the first four
    int32_t m_chosenIndex = -1;
};

/** The usage terms: in accept mode true on Accept; in view mode always true. */
class SLicenseAgreementDlgBase : public SCrossPlatformDlg
{
public:
    std::string m_libraryName;
    std::string m_agreement;
    bool m_acceptRequired = true;
};

/** Runs the library's dialogs and makes its progress boxes. */
class SLibraryDialogs
{
public:
    virtual ~SLibraryDialogs() = default;
    /** The dialogs of a program without windows: every dialog answers as cancelled (the terms in
        view mode as closed) and progress boxes show nothing. */
    static SLibraryDialogs& DoNothing();

    virtual bool RunRequestMedia(SRequestMediaDlgBase& dialog) = 0;
    virtual bool RunLibraryCopyCD(SLibraryCopyCDDlgBase& dialog) = 0;
    virtual bool RunLibraryRemove(SLibraryRemoveDlgBase& dialog) = 0;
    virtual bool RunLibraryFormat(SLibraryFormatDlgBase& dialog) = 0;
    virtual bool RunLicenseAgreement(SLicenseAgreementDlgBase& dialog) = 0;
    /** A new progress box over the parent (none: the main window), not yet shown. */
    virtual std::unique_ptr<SProgressBoxBase> MakeProgressBox(SWindowRef parent, bool cancelAllowed) = 0;
};

// The dialogs themselves: each runs through the library's dialogs (HandOff<SLibraryDialogs>())
// over the given parent (none: the stored one) and answers as its parameter object says.

class SRequestMediaDlg final : public SRequestMediaDlgBase
{
public:
    bool DoModal(SWindowRef parent = nullptr) override;
};

class SLibraryCopyCDDlg final : public SLibraryCopyCDDlgBase
{
public:
    bool DoModal(SWindowRef parent = nullptr) override;
};

class SLibraryRemoveDlg final : public SLibraryRemoveDlgBase
{
public:
    bool DoModal(SWindowRef parent = nullptr) override;
};

class SLibraryFormatDlg final : public SLibraryFormatDlgBase
{
public:
    bool DoModal(SWindowRef parent = nullptr) override;
};

class SLicenseAgreementDlg final : public SLicenseAgreementDlgBase
{
public:
    bool DoModal(SWindowRef parent = nullptr) override;
};
