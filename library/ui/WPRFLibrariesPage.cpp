/*
 * Mirrors the rows of an SLibrariesPage model in a list and feeds selection and button clicks back
 * to it. The model calls ShowRows when it is refilled, and ShowButtons then enables Remove and
 * Properties as the model allows. m_showing marks a rebuild, so that the list's own selection
 * signals during it do not reach the model.
 */
#include "foundation/ui/WWindowRef.h"
#include "library/ui/WPRFLibrariesPage.h"

#include "library/SLibrariesPage.h"
#include "library/ui/WLibraryPictures.h"
#include "library/ui/WPRFLibraryPropertiesSheet.h"
#include "library/ui/WLibraryText.h"
#include "ui_WPRFLibrariesPage.h"

#include <QHeaderView>
#include <QStyle>

WPRFLibrariesPage::WPRFLibrariesPage(SLibraryManager& manager, QWidget* parent)
    : QWidget(parent), m_form(std::make_unique<Ui::WPRFLibrariesPage>()), m_manager(manager)
{
    m_form->setupUi(this);
    m_form->icon->setPixmap(style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(32, 32));
    QHeaderView* header = m_form->libraryList->header();
    header->setSectionsClickable(false);
    header->resizeSection(0, 230);
    m_runProperties = [this](const SLibraryInfo& library, const QString& title) {
        WPRFLibraryPropertiesSheet(m_manager, library, title, this).exec();
    };
    m_model = std::make_unique<SLibrariesPage>(manager);
    // The callback and the text order are set before the first Refill, so that this fill can
    // already use both.
    m_model->SetRefilled([this] { ShowRows(); });
    m_model->SetTextOrder([](const std::string& a, const std::string& b) {
        return QString::localeAwareCompare(ToQText(a), ToQText(b)) < 0;
    });
    m_model->Refill();

    // Any selection (click or keyboard) makes the row current.
    connect(m_form->libraryList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_showing)
            return;
        const QList<QTreeWidgetItem*> items = m_form->libraryList->selectedItems();
        // -1 tells the model that no row is selected.
        m_model->SelectRow(items.isEmpty() ? -1 : m_form->libraryList->indexOfTopLevelItem(items.front()));
        ShowButtons();
    });
    connect(m_form->libraryList, &QTreeWidget::itemDoubleClicked, this, [this] { RunProperties(); });
    connect(m_form->addButton, &QPushButton::clicked, this, [this] {
        if (m_model->Add(WWindowRef::Of(this)))
            ShowButtons();
    });
    connect(m_form->removeButton, &QPushButton::clicked, this, [this] { m_model->Remove(WWindowRef::Of(this)); });
    connect(m_form->propertiesButton, &QPushButton::clicked, this, [this] { RunProperties(); });
}

WPRFLibrariesPage::~WPRFLibrariesPage() = default;

void WPRFLibrariesPage::ShowRows()
{
    QTreeWidget* list = m_form->libraryList;
    m_showing = true;
    list->clear();
    // The current row comes from the model, since clear has just dropped the list's own selection;
    // m_showing kept that loss from reaching the model.
    const int current = m_model->GetCurrentRow();
    for (const SLibrariesPage::SRow& row : m_model->GetRows()) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, ToQText(row.text));
        item->setIcon(0, CueLocationIcon(row.image));
        item->setText(1, ToQText(row.copied));
        item->setTextAlignment(1, Qt::AlignHCenter);
    }
    if (QTreeWidgetItem* item = list->topLevelItem(current)) {
        item->setSelected(true);
        list->setCurrentItem(item);
        list->scrollToItem(item);
    }
    m_showing = false;
    ShowButtons();
}

void WPRFLibrariesPage::ShowButtons()
{
    m_form->removeButton->setEnabled(m_model->CanRemove());
    m_form->propertiesButton->setEnabled(m_model->CanShowProperties());
}

void WPRFLibrariesPage::RunProperties()
{
    const SLibraryInfo* library = m_model->GetCurrentLibrary();
    if (!library)
        return;
    // A copy, because the pointer leads into the model, and a refill while the sheet runs could
    // replace what it points to; AfterProperties still needs the library then.
    const SLibraryInfo shown = *library;
    m_runProperties(shown, ToQText(m_model->PropertiesTitle()));
    m_model->AfterProperties(shown);
}
