/*
 * Turns the parameter objects of the library dialogs into modal windows and returns the user's
 * answer as a bool. A constructor fills its form with texts from the library_dialogs rules, and
 * each Run function builds the dialog and runs it. Closing goes through done, which calls Finish;
 * the overrides here pass the widgets' state to the rules together with the accept or cancel
 * answer. What Finish returns is what the caller gets.
 */
#include "foundation/ui/WWindowRef.h"
#include "library/ui/WLibraryDlgs.h"

#include "library/SLibraryDialogRules.h"
#include "library/ui/WLibraryText.h"
#include "ui_WPRFQueryLibraryAdd.h"
#include "ui_WPRFLibraryLicenseAgreement.h"
#include "ui_WQueryCopyEntireCD.h"
#include "ui_WQueryRemoveLibrary.h"
#include "ui_WRequestMediaDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>

using namespace library_dialogs;

namespace {

QPixmap StandardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(32, 32);
}

/** The dialogs 274 to 276 carry the application's title. */
QString AppTitle()
{
    const QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("Tunara Pro") : title;
}

QWidget* ParentOf(QWidget* parent, const SCrossPlatformDlg& params)
{
    // A parent given by the caller wins; otherwise the one stored in the parameters is used.
    return parent ? parent : WWindowRef::Widget(params.m_parent);
}

} // namespace

// --- the common part ------------------------------------------------------------------------------

WLibraryDlgBase::WLibraryDlgBase(QWidget* parent) : QDialog(parent) {}

// Works on the form's empty button box, so it must follow setupUi. The roles, not the labels,
// decide what a button does, which lets each dialog name its own pair. Enter presses the accepting
// button unless the dialog changes the default afterwards.
void WLibraryDlgBase::MakeButtons(QDialogButtonBox* box, const QString& ok, const QString& cancel)
{
    m_ok = box->addButton(ok, QDialogButtonBox::AcceptRole);
    m_cancel = box->addButton(cancel, QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void WLibraryDlgBase::done(int result)
{
    // Accept, cancel, Escape and the window's close button all end here. Finish runs before the
    // base class ends the dialog, so m_result is set by the time exec returns to Run.
    m_result = Finish(result == QDialog::Accepted);
    QDialog::done(result);
}

bool WLibraryDlgBase::Run()
{
    exec();
    // The answer is the one Finish gave, not the code from exec.
    return m_result;
}

// --- insert the library CD --------------------------------------------------------------------------

WRequestMediaDialog::WRequestMediaDialog(SRequestMediaDlgBase& params, QWidget* parent)
    : WLibraryDlgBase(parent), m_params(params), m_ui(std::make_unique<Ui::WRequestMediaDialog>())
{
    m_ui->setupUi(this);
    setWindowTitle(AppTitle());
    m_ui->icon->setPixmap(StandardIcon(QStyle::SP_MessageBoxInformation));
    m_ui->prompt->setText(ToQText(RequestMediaPrompt(params)));
    m_ui->copyBox->setText(ToQText(RequestMediaCopyText(params)));
    m_ui->copyBox->setChecked(params.m_copyToDisk);
    MakeButtons(m_ui->buttons, tr("&Retry"), tr("Cancel"));
}

WRequestMediaDialog::~WRequestMediaDialog() = default;

bool WRequestMediaDialog::Finish(bool ok)
{
    // The box's state is passed on cancel too, with ok false; the rules decide what to keep.
    return FinishRequestMedia(m_params, ok, m_ui->copyBox->isChecked());
}

// --- a library was added ----------------------------------------------------------------------------

WQueryCopyEntireCD::WQueryCopyEntireCD(SLibraryCopyCDDlgBase& params, QWidget* parent)
    : WLibraryDlgBase(parent), m_ui(std::make_unique<Ui::WQueryCopyEntireCD>())
{
    m_ui->setupUi(this);
    setWindowTitle(AppTitle());
    m_ui->icon->setPixmap(StandardIcon(QStyle::SP_MessageBoxQuestion));
    m_ui->headline->setText(ToQText(CopyCDHeadline(params)));
    m_ui->text->setText(ToQText(CopyCDText()));
    // Each tab becomes eight spaces, so the indent does not depend on how the label draws a tab.
    m_ui->sizeNote->setText(ToQText(CopyCDSizeNote()).replace('\t', QStringLiteral("        ")));
    MakeButtons(m_ui->buttons, tr("&Copy"), tr("&Don't Copy"));
}

WQueryCopyEntireCD::~WQueryCopyEntireCD() = default;

// --- remove a library ---------------------------------------------------------------------------------

WQueryRemoveLibrary::WQueryRemoveLibrary(SLibraryRemoveDlgBase& params, QWidget* parent)
    : WLibraryDlgBase(parent), m_params(params), m_ui(std::make_unique<Ui::WQueryRemoveLibrary>())
{
    m_ui->setupUi(this);
    setWindowTitle(AppTitle());
    m_ui->icon->setPixmap(StandardIcon(QStyle::SP_MessageBoxQuestion));
    m_ui->question->setText(ToQText(RemoveQuestion(params)));
    m_ui->removeFilesBox->setText(ToQText(RemoveFilesText(params)));
    // Hiding the box does not change its state, and Finish still passes that state on.
    m_ui->removeFilesBox->setVisible(ShowsRemoveFilesBox(params));
    MakeButtons(m_ui->buttons, tr("&Yes"), tr("&No"));
}

WQueryRemoveLibrary::~WQueryRemoveLibrary() = default;

bool WQueryRemoveLibrary::Finish(bool ok)
{
    return FinishLibraryRemove(m_params, ok, m_ui->removeFilesBox->isChecked());
}

// --- choose the library's version ------------------------------------------------------------------

WPRFQueryLibraryAdd::WPRFQueryLibraryAdd(SLibraryFormatDlgBase& params, QWidget* parent)
    : WLibraryDlgBase(parent), m_params(params), m_ui(std::make_unique<Ui::WPRFQueryLibraryAdd>())
{
    m_ui->setupUi(this);
    m_ui->icon->setPixmap(StandardIcon(QStyle::SP_DriveCDIcon));
    m_ui->text->setText(ToQText(FormatDialogText()));
    const std::vector<std::string> choices = FormatChoices(params);
    // Fills the fixed row of radio buttons. With two choices the first two are shown and the
    // others are blank and hidden; with none the first stays visible without a text. The loop
    // relies on kMaxFormatChoices being at most 4, the number of buttons Choice knows.
    for (int i = 0; i < static_cast<int>(kMaxFormatChoices); ++i) {
        QRadioButton* button = Choice(i);
        const bool shown = i < static_cast<int>(choices.size());
        button->setText(shown ? ToQText(choices[static_cast<size_t>(i)]) : QString());
        button->setVisible(shown || i == 0);
    }
    MakeButtons(m_ui->buttons, tr("OK"), tr("Cancel"));
}

WPRFQueryLibraryAdd::~WPRFQueryLibraryAdd() = default;

QRadioButton* WPRFQueryLibraryAdd::Choice(int index) const
{
    QRadioButton* const buttons[] = {m_ui->choice0, m_ui->choice1, m_ui->choice2, m_ui->choice3};
    return index >= 0 && index < 4 ? buttons[index] : nullptr;
}

bool WPRFQueryLibraryAdd::Finish(bool ok)
{
    // With no button checked the first choice, index 0, is reported.
    int selected = 0;
    for (int i = 0; i < 4; ++i) {
        if (Choice(i)->isChecked())
            selected = i;
    }
    return FinishLibraryFormat(m_params, ok, selected);
}

// --- the usage terms --------------------------------------------------------------------------------

WPRFLibraryLicenseAgreement::WPRFLibraryLicenseAgreement(SLicenseAgreementDlgBase& params, QWidget* parent)
    : WLibraryDlgBase(parent), m_params(params), m_ui(std::make_unique<Ui::WPRFLibraryLicenseAgreement>())
{
    m_ui->setupUi(this);
    m_ui->nameLine->setText(ToQText(params.m_libraryName));
    // Set as plain text, so characters such as "<" in the agreement are shown and not read as
    // markup.
    m_ui->terms->setPlainText(ToQText(params.m_agreement));
    MakeButtons(m_ui->buttons, tr("Accept"), ToQText(LicenseCloseButtonText(params)));
    // Must follow MakeButtons, which creates both buttons and makes the accepting one the default.
    // When there is nothing to accept, that button and the footer are hidden and Enter goes to the
    // closing button, so Finish then gets ok false.
    const bool accept = ShowsAccept(params);
    OkButton()->setVisible(accept);
    m_ui->footer->setVisible(accept);
    if (!accept)
        CancelButton()->setDefault(true);
}

WPRFLibraryLicenseAgreement::~WPRFLibraryLicenseAgreement() = default;

bool WPRFLibraryLicenseAgreement::Finish(bool ok)
{
    return FinishLicenseAgreement(m_params, ok);
}

// --- running them ------------------------------------------------------------------------------------

bool RunRequestMediaDlg(SRequestMediaDlgBase& params, QWidget* parent)
{
    // The dialog is a temporary that lives until Run has returned. It keeps a reference to the
    // parameters, and Finish writes through it before the caller reads them.
    return WRequestMediaDialog(params, ParentOf(parent, params)).Run();
}

bool RunQueryCopyCDDlg(SLibraryCopyCDDlgBase& params, QWidget* parent)
{
    return WQueryCopyEntireCD(params, ParentOf(parent, params)).Run();
}

bool RunQueryRemoveLibraryDlg(SLibraryRemoveDlgBase& params, QWidget* parent)
{
    return WQueryRemoveLibrary(params, ParentOf(parent, params)).Run();
}

bool RunLibraryFormatDlg(SLibraryFormatDlgBase& params, QWidget* parent)
{
    return WPRFQueryLibraryAdd(params, ParentOf(parent, params)).Run();
}

bool RunLicenseAgreementDlg(SLicenseAgreementDlgBase& params, QWidget* parent)
{
    return WPRFLibraryLicenseAgreement(params, ParentOf(parent, params)).Run();
}
