/*
 * Runs the Options window as a thin Qt layer over the SOptionsSheet model. The page widgets fill
 * their controls from the model's page objects and pass edits straight back to them, so they keep
 * references and the model must outlive them. WPRFSheet first builds empty tab frames, then fills
 * each on its first visit, once the model has agreed to leave the shown page. RunOptions owns the
 * services, the model and the window for one run and applies the result afterwards.
 */
#include "foundation/ui/WWindowRef.h"
#include "shell/ui/WPRFSheet.h"

#include "library/SFoldersPage.h"
#include "library/SLibraryManager.h"
#include "library/ui/WPRFFoldersPage.h"
#include "library/ui/WPRFLibrariesPage.h"
#include "shell/STonvaleCore.h"
#include "shell/ui/WOptionsServices.h"
#include "shell/ui/WPictures.h"
#include "ui_WPRFExportPage.h"
#include "ui_WPRFTNPGeneralPage.h"
#include "ui_WPRFUpdatesPage.h"
#include "ui_WPRFMigrationPage.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

/** "General": the frame rate and the start-up sound. */
class WPRFTNPGeneralPage final : public QWidget
{
public:
    WPRFTNPGeneralPage(SOptionsGeneralPage& page, QWidget* parent) : QWidget(parent)
    {
        m_ui.setupUi(this);
        for (const char* text : SOptionsGeneralPage::RateTexts())
            m_ui.rateList->addItem(text);
        // Set before the signals are connected, so filling the controls doesn't write back into
        // the page.
        m_ui.rateList->setCurrentIndex(page.rateIndex);
        m_ui.startupSound->setChecked(page.playStartupSound);
        connect(m_ui.rateList, &QComboBox::currentIndexChanged, this, [&page](int index) { page.rateIndex = index; });
        connect(m_ui.startupSound, &QCheckBox::toggled, this, [&page](bool on) { page.playStartupSound = on; });
    }

private:
    Ui::WPRFTNPGeneralPage m_ui;
};

/** "Internet": previews, the update reminder and the last check. */
class WPRFUpdatesPage final : public QWidget
{
public:
    WPRFUpdatesPage(SOptionsInternetPage& page, QWidget* parent) : QWidget(parent), m_page(page)
    {
        m_ui.setupUi(this);
        m_ui.downloadPreviews->setChecked(page.downloadPreviews);
        m_ui.showReminder->setChecked(page.showReminder);
        m_ui.intervalList->setCurrentIndex(page.intervalIndex);
        connect(m_ui.downloadPreviews, &QCheckBox::toggled, this, [this](bool on) { m_page.downloadPreviews = on; });
        connect(m_ui.intervalList, &QComboBox::currentIndexChanged, this, [this](int index) { m_page.intervalIndex = index; });
        // The click goes through the model, and Refresh then asks it again whether the interval
        // may be edited.
        connect(m_ui.showReminder, &QCheckBox::clicked, this, [this](bool on) {
            m_page.ClickReminder(on);
            Refresh();
        });
        connect(m_ui.checkNow, &QPushButton::clicked, this, [this] {
            m_page.CheckNow();
            Refresh();
        });
        connect(m_ui.clearPreviews, &QPushButton::clicked, this, [this] { m_page.ClearPreviews(); });
        Refresh();
    }

private:
    // Copies the model's present state to the controls, so it has to follow each call that may
    // change the interval's availability or the date line.
    void Refresh()
    {
        m_ui.intervalLabel->setEnabled(m_page.IsIntervalEnabled());
        m_ui.intervalList->setEnabled(m_page.IsIntervalEnabled());
        // Without a recorded check the line keeps its text.
        const std::string line = m_page.DateLine();
        if (!line.empty())
            m_ui.dateLine->setText(Text(line));
    }

    SOptionsInternetPage& m_page;
    Ui::WPRFUpdatesPage m_ui;
};

/** "Migration": older installations taken over. */
class WPRFMigrationPage final : public QWidget
{
public:
    WPRFMigrationPage(SOptionsMigrationPage& page, QWidget* parent) : QWidget(parent)
    {
        m_ui.setupUi(this);
        connect(m_ui.selectFolder, &QPushButton::clicked, this, [&page] { page.SelectFolder(); });
        connect(m_ui.searchDrives, &QPushButton::clicked, this, [&page] { page.SearchHardDrives(); });
    }

private:
    Ui::WPRFMigrationPage m_ui;
};

/** "Export": the naming template, its sample and legend. */
class WPRFExportPage final : public QWidget
{
public:
    WPRFExportPage(SOptionsExportPage& page, QWidget* parent) : QWidget(parent), m_page(page)
    {
        m_ui.setupUi(this);
        m_ui.legend->setText("#SN\tSource Name\n#BN\tBlock Name\n#SM\tStart Minutes\n#SS\tStart Seconds\n"
                             "#SF\tStart Frames\n#DM\tDuration Minutes\n#DS\tDuration Seconds\n#DF\tDuration Frames");
        m_ui.templateEdit->setText(Text(page.FieldText()));
        // textEdited fires for the user's typing but not for setText. The default button below can
        // therefore refill the field without a second SetText, and has to refresh the sample
        // itself.
        connect(m_ui.templateEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_page.SetText(text.toStdString());
            Refresh();
        });
        connect(m_ui.setToDefault, &QPushButton::clicked, this, [this] {
            m_page.SetToDefault();
            m_ui.templateEdit->setText(Text(m_page.FieldText()));
            Refresh();
        });
        Refresh();
    }

private:
    void Refresh() { m_ui.sample->setText(Text(m_page.Sample())); }

    SOptionsExportPage& m_page;
    Ui::WPRFExportPage m_ui;
};

}  // namespace

// The sheet is held by reference, while the makers are moved into members because a page may be
// made long after the constructor has returned.
WPRFSheet::WPRFSheet(SOptionsSheet& sheet, QWidget* parent, PageMaker libraries, PageMaker folders)
    : QDialog(parent), m_sheet(sheet), m_libraries(std::move(libraries)), m_folders(std::move(folders))
{
    setWindowTitle(SOptionsSheet::kCaption);
    setWindowIcon(GetAppIcon());
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    for (int index = 0; index < SOptionsSheet::kPageCount; ++index) {
        auto* holder = new QWidget(m_tabs);
        // The layout stays empty until MakePage adds the page; zero margins keep the frame from
        // adding to the page's own.
        new QVBoxLayout(holder);
        holder->layout()->setContentsMargins(0, 0, 0, 0);
        m_holders[static_cast<size_t>(index)] = holder;
        m_tabs->addTab(holder, SOptionsSheet::PageTitles()[static_cast<size_t>(index)]);
    }
    layout->addWidget(m_tabs);
    // No Apply and no Cancel: OK alone, where the last button stands.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    // OK is not tied to accept directly: the model is asked first, and if it refuses the dialog
    // stays open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_sheet.Ok())
            accept();
    });
    m_sheet.Start();
    // Adding the first tab made it current before currentChanged was connected, so this page has
    // to be made by hand. Connecting afterwards also keeps the building of the tabs from reaching
    // OnTabChanged.
    MakePage(SOptionsSheet::kGeneral);
    connect(m_tabs, &QTabWidget::currentChanged, this, &WPRFSheet::OnTabChanged);
    resize(520, 460);
}

// Qt has already switched the tab when this runs, so a refusal must switch it back. That
// setCurrentIndex emits currentChanged again, nested in this call, and m_puttingBack makes the
// inner call return at once. Take a bad template on the Export tab: SelectPage gives false, the
// tab returns to CurrentPage(), and the page clicked on is not made.
void WPRFSheet::OnTabChanged(int index)
{
    if (m_puttingBack)
        return;
    if (!m_sheet.SelectPage(index)) {
        m_puttingBack = true;
        m_tabs->setCurrentIndex(m_sheet.CurrentPage());
        m_puttingBack = false;
        return;
    }
    MakePage(index);
}

// Does its work once per index; later visits find m_made set, so a page keeps its controls and
// what was typed in them.
void WPRFSheet::MakePage(int index)
{
    if (m_made[static_cast<size_t>(index)])
        return;
    m_made[static_cast<size_t>(index)] = true;
    QWidget* holder = m_holders[static_cast<size_t>(index)];
    QWidget* page = nullptr;
    switch (index) {
    case SOptionsSheet::kGeneral:
        page = new WPRFTNPGeneralPage(m_sheet.General(), holder);
        break;
    case SOptionsSheet::kInternet:
        page = new WPRFUpdatesPage(m_sheet.Internet(), holder);
        break;
    case SOptionsSheet::kMigration:
        page = new WPRFMigrationPage(m_sheet.Migration(), holder);
        break;
    case SOptionsSheet::kExport:
        page = new WPRFExportPage(m_sheet.Export(), holder);
        break;
    case SOptionsSheet::kLibraries:
    case SOptionsSheet::kFolders: {
        const PageMaker& maker = index == SOptionsSheet::kLibraries ? m_libraries : m_folders;
        page = maker ? maker(holder) : new QWidget(holder);
        break;
    }
    default:
        return;
    }
    holder->layout()->addWidget(page);
    // A child added to a window that is already visible stays hidden until it is shown.
    page->show();
}

// The order of the locals matters: window is declared last and so destroyed first, while the
// services, the model and the foldersPage pointer that it or its lambdas refer to still exist.
void WPRFSheet::RunOptions(STonvaleCore& core, QWidget* mainWindow)
{
    WOptionsServices services(core, mainWindow);
    SOptionsSheet sheet(core.GetPrefs(), services);
    SLibraryManager* manager = core.GetLibraryCore().GetLibraryManager();
    SLibraryUserData* userData = core.GetLibraryCore().GetLibraryUserData();
    // Stays null until the Folders tab is first opened, so a page never visited counts as
    // unchanged.
    WPRFFoldersPage* foldersPage = nullptr;
    PageMaker libraries;
    PageMaker folders;
    // If either is missing, both makers stay empty and their tabs show blank pages.
    if (manager && userData) {
        libraries = [manager](QWidget* parent) { return new WPRFLibrariesPage(*manager, parent); };
        folders = [&](QWidget* parent) { return foldersPage = new WPRFFoldersPage(*userData, core.GetLocations(), *manager, parent); };
    }
    // The Folders page applies its rows as it is hidden, so the closed sheet knows whether they changed.
    sheet.SetFoldersChanged([&foldersPage] { return foldersPage && foldersPage->Model().IsChanged(); });
    WPRFSheet window(sheet, mainWindow, libraries, folders);
    // From here on the services' boxes open over the sheet instead of the main window behind it.
    services.SetOwner(&window);
    // exec() returns with the window closed but not destroyed, so foldersPage still points to a
    // live page in the steps below.
    window.exec();
    // Whatever closed the sheet, the changes are applied.
    sheet.ApplyChanges(core);
    if (sheet.NeedsRebuild() && manager)
        manager->RebuildDatabase(WWindowRef::Of(mainWindow));
}
