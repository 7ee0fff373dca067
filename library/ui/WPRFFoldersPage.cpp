/*
 * Shows the folder rows of an SFoldersPage model and turns button clicks into calls on it. Showing
 * the page refills the model and hiding it applies the model. Add and Remove answer with a result
 * whose message key, if there is one, goes to the message dialog, and a result that is done leads
 * to new rows. The list is rebuilt in the model's order, so a list index serves as the model's row
 * number.
 */
#include "foundation/ui/WWindowRef.h"
#include "library/ui/WPRFFoldersPage.h"

#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SMessageDialogBase.h"
#include "library/SFoldersPage.h"
#include "library/ui/WLibraryText.h"
#include "ui_WPRFFoldersPage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QUrl>

namespace {

/** A refusal's message through the core's message dialog (an information box). */
void Refuse(const SFoldersPage::SResult& result)
{
    // An empty key means there is nothing to tell, so such a result passes silently.
    if (!result.messageKey.empty())
        HandOff<SMessageDialogBase>().ShowMessage(result.messageKey, kMessageInformation, std::string(), std::string());
}

} // namespace

WPRFFoldersPage::WPRFFoldersPage(SLibraryUserData& userData, SLocationCore& locations, SLibraryDatabase& catalogue,
                           QWidget* parent)
    : QWidget(parent), m_form(std::make_unique<Ui::WPRFFoldersPage>())
{
    m_form->setupUi(this);
    m_model = std::make_unique<SFoldersPage>(userData, locations, catalogue);
    m_inform = [this](const std::string& text) {
        QMessageBox::information(this, QApplication::applicationDisplayName(), ToQText(text));
    };
    m_form->folderList->header()->setSectionsClickable(false);
    m_form->folderList->header()->resizeSection(0, 330);
    const QString root = ToQText(m_model->GetDataRootPath());
    m_form->browseLink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                    .arg(QUrl::fromLocalFile(root).toString().toHtmlEscaped(), tr("Click here to browse this folder")));
    // Makes the link clickable; the handler below then opens its URL through the desktop.
    m_form->browseLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(m_form->browseLink, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    ShowDataRoot();

    connect(m_form->addButton, &QPushButton::clicked, this, [this] {
        const SFileSpec folder = SFileChooser().ChooseFolder(WWindowRef::Of(this), "Choose a folder");
        // An unset folder means none was chosen, and the model is left alone.
        if (!folder.IsSet())
            return;
        const SFoldersPage::SResult result = m_model->Add(folder);
        Refuse(result);
        // The added folder is taken to be the last row: with four rows after the call, row 3 is
        // selected.
        if (result.done)
            ShowRows(static_cast<int>(m_model->GetRows().size()) - 1);
    });
    connect(m_form->removeButton, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow();
        // Without a selection the row is -1 and is passed on as it is; the model's result decides
        // what follows.
        const SFoldersPage::SResult result = m_model->Remove(row);
        Refuse(result);
        if (result.done)
            ShowRows(-1);
    });
    connect(m_form->destinationButton, &QPushButton::clicked, this, [this] {
        // Read before ShowRows clears the list, so that the same row can be selected again
        // afterwards.
        const int row = SelectedRow();
        const SFoldersPage::SResult result = m_model->SetDestination(row);
        if (!result.done)
            return;
        ShowRows(row);
        m_inform(result.text);
    });
}

WPRFFoldersPage::~WPRFFoldersPage() = default;

void WPRFFoldersPage::showEvent(QShowEvent* event)
{
    // Fill has to come before ShowRows, which only mirrors the rows the model already holds.
    m_model->Fill();
    ShowRows(-1);
    QWidget::showEvent(event);
}

void WPRFFoldersPage::hideEvent(QHideEvent* event)
{
    m_model->Apply();
    QWidget::hideEvent(event);
}

void WPRFFoldersPage::resizeEvent(QResizeEvent* event)
{
    // The label's width may have changed with the page, so the path is shortened anew.
    QWidget::resizeEvent(event);
    ShowDataRoot();
}

void WPRFFoldersPage::ShowDataRoot()
{
    const QString root = ToQText(m_model->GetDataRootPath());
    // A label narrower than 40 pixels, as it can be before layout, is treated as 40 wide; the full
    // path stays readable in the tooltip.
    const int width = std::max(40, m_form->dataRootName->width());
    m_form->dataRootName->setText(m_form->dataRootName->fontMetrics().elidedText(root, Qt::ElideMiddle, width));
    m_form->dataRootName->setToolTip(root);
}

void WPRFFoldersPage::ShowRows(int selected)
{
    QTreeWidget* list = m_form->folderList;
    list->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon destination = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (const SFoldersPage::SRow& row : m_model->GetRows()) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, ToQText(SFoldersPage::RowText(row)));
        item->setIcon(0, SFoldersPage::RowImage(row) == SFoldersPage::kImageDestination ? destination : folder);
    }
    // topLevelItem gives null for an index out of range, so -1 leaves the list without a
    // selection.
    if (QTreeWidgetItem* item = list->topLevelItem(selected)) {
        item->setSelected(true);
        list->setCurrentItem(item);
    }
}

int WPRFFoldersPage::SelectedRow() const
{
    const QList<QTreeWidgetItem*> items = m_form->folderList->selectedItems();
    return items.isEmpty() ? -1 : m_form->folderList->indexOfTopLevelItem(items.front());
}
