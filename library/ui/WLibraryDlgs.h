// The library manager's five modal dialogs: insert the library CD, copy a newly added library to
// disk, remove a library, choose the version of a library to install, and the usage terms. Each
// shows the texts of library/SLibraryDialogRules.h for its parameter object and writes the result
// back into it when it closes (however it closes: a closed window counts as the cancel button).
// Run... builds the dialog, runs it modally and answers the parameter object's result.
#pragma once

#include "library/SLibraryDialogs.h"

#include <QDialog>

#include <memory>

class QAbstractButton;
class QPushButton;
class QRadioButton;
namespace Ui {
class WRequestMediaDialog;
class WQueryCopyEntireCD;
class WQueryRemoveLibrary;
class WPRFQueryLibraryAdd;
class WPRFLibraryLicenseAgreement;
} // namespace Ui

/** What the dialogs share: the parameter object's result once closed, and the OK and cancel
    buttons by role. */
class WLibraryDlgBase : public QDialog
{
    Q_OBJECT
public:
    /** The parameter object's result; false until the dialog closed. */
    bool GetResult() const { return m_result; }
    /** The button that ends the dialog with OK (Retry, Copy, Yes, OK, Accept), and the other. */
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    /** exec(), then the result. */
    bool Run();

protected:
    explicit WLibraryDlgBase(QWidget* parent);
    /** Fills the button box with the two buttons (OK the default). */
    void MakeButtons(class QDialogButtonBox* box, const QString& ok, const QString& cancel);
    /** Writes the result into the parameter object for an OK or a cancel end. */
    virtual bool Finish(bool ok) = 0;
    void done(int result) override;

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_result = false;
};

class WRequestMediaDialog final : public WLibraryDlgBase
{
    Q_OBJECT
public:
    WRequestMediaDialog(SRequestMediaDlgBase& params, QWidget* parent = nullptr);
    ~WRequestMediaDialog() override;
    Ui::WRequestMediaDialog& Form() { return *m_ui; }

protected:
    bool Finish(bool ok) override;

private:
    SRequestMediaDlgBase& m_params;
    std::unique_ptr<Ui::WRequestMediaDialog> m_ui;
};

class WQueryCopyEntireCD final : public WLibraryDlgBase
{
    Q_OBJECT
public:
    WQueryCopyEntireCD(SLibraryCopyCDDlgBase& params, QWidget* parent = nullptr);
    ~WQueryCopyEntireCD() override;
    Ui::WQueryCopyEntireCD& Form() { return *m_ui; }

protected:
    bool Finish(bool ok) override { return ok; }

private:
    std::unique_ptr<Ui::WQueryCopyEntireCD> m_ui;
};

class WQueryRemoveLibrary final : public WLibraryDlgBase
{
    Q_OBJECT
public:
    WQueryRemoveLibrary(SLibraryRemoveDlgBase& params, QWidget* parent = nullptr);
    ~WQueryRemoveLibrary() override;
    Ui::WQueryRemoveLibrary& Form() { return *m_ui; }

protected:
    bool Finish(bool ok) override;

private:
    SLibraryRemoveDlgBase& m_params;
    std::unique_ptr<Ui::WQueryRemoveLibrary> m_ui;
};

class WPRFQueryLibraryAdd final : public WLibraryDlgBase
{
    Q_OBJECT
public:
    WPRFQueryLibraryAdd(SLibraryFormatDlgBase& params, QWidget* parent = nullptr);
    ~WPRFQueryLibraryAdd() override;
    Ui::WPRFQueryLibraryAdd& Form() { return *m_ui; }
    /** The radio button of the choice (0 to 3). */
    QRadioButton* Choice(int index) const;

protected:
    bool Finish(bool ok) override;

private:
    SLibraryFormatDlgBase& m_params;
    std::unique_ptr<Ui::WPRFQueryLibraryAdd> m_ui;
};

class WPRFLibraryLicenseAgreement final : public WLibraryDlgBase
{
    Q_OBJECT
public:
    WPRFLibraryLicenseAgreement(SLicenseAgreementDlgBase& params, QWidget* parent = nullptr);
    ~WPRFLibraryLicenseAgreement() override;
    Ui::WPRFLibraryLicenseAgreement& Form() { return *m_ui; }

protected:
    bool Finish(bool ok) override;

private:
    SLicenseAgreementDlgBase& m_params;
    std::unique_ptr<Ui::WPRFLibraryLicenseAgreement> m_ui;
};

/** Each builds its dialog over the parent (none: the parameter object's parent), runs it modally
    and answers the result. */
bool RunRequestMediaDlg(SRequestMediaDlgBase& params, QWidget* parent = nullptr);
bool RunQueryCopyCDDlg(SLibraryCopyCDDlgBase& params, QWidget* parent = nullptr);
bool RunQueryRemoveLibraryDlg(SLibraryRemoveDlgBase& params, QWidget* parent = nullptr);
bool RunLibraryFormatDlg(SLibraryFormatDlgBase& params, QWidget* parent = nullptr);
bool RunLicenseAgreementDlg(SLicenseAgreementDlgBase& params, QWidget* parent = nullptr);
