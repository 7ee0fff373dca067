/*
 * Ties together the form's cue list, an SLibraryPropertiesPage model that holds rows and
 * selection, and an SCuePreview tied to the form's player. Changes in the model reach the list
 * through ShowRows, while the user's selection goes the other way through Select; m_showing keeps
 * the first from setting off the second. Model and player both hold a pointer to the preview,
 * which fixes the order of construction and destruction.
 */
#include "library/ui/WPRFLibraryPropertiesPage.h"

#include "foundation/ui/WWindowRef.h"

#include "library/SCuePreview.h"
#include "library/SLibraryManager.h"
#include "library/ui/WCuePreviewWnd.h"
#include "library/ui/WLibraryPictures.h"
#include "library/ui/WLibraryText.h"
#include "ui_WPRFLibraryPropertiesPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

WPRFLibraryPropertiesPage::WPRFLibraryPropertiesPage(SLibraryManager& manager, const SLibraryInfo& library, QWidget* parent)
    : QWidget(parent), m_form(std::make_unique<Ui::WPRFLibraryPropertiesPage>())
{
    m_form->setupUi(this);
    // Made before the model, which takes a pointer to it.
    m_preview = std::make_unique<SCuePreview>(manager.GetLocations(), manager.GetPrefs(), m_form->previewPlayer, WWindowRef::Of(this));
    m_form->previewPlayer->SetPreview(m_preview.get());
    m_form->previewPlayer->hide();
    m_model = std::make_unique<SLibraryPropertiesPage>(manager, library, m_preview.get());
    // Set before Fill below, so that a change reported by the fill already reaches the list.
    m_model->SetChanged([this] { ShowRows(); });

    m_form->icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    m_form->nameLine->setText(ToQText(m_model->GetNameLine()));
    m_form->description->setText(ToQText(m_model->GetDescription()));
    m_form->countLine->setText(ToQText(m_model->GetCountLine()));
    QHeaderView* header = m_form->cueList->header();
    header->setSectionsClickable(false);
    header->resizeSection(0, 210);
    header->setDefaultAlignment(Qt::AlignLeft);
    // The filter sees key presses before the list does, which would otherwise use Space and the
    // arrows itself.
    m_form->cueList->installEventFilter(this);
    m_model->Fill();
    m_form->noteLine->hide();

    connect(m_form->cueList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_showing)
            return;
        // The rows are walked from the top, so the model gets their numbers in ascending order:
        // the second and fourth row selected give 1 and 3.
        std::vector<int> rows;
        for (int i = 0; i < m_form->cueList->topLevelItemCount(); ++i) {
            if (m_form->cueList->topLevelItem(i)->isSelected())
                rows.push_back(i);
        }
        m_model->Select(rows);
        ShowSelection();
    });
    connect(m_form->cueList, &QTreeWidget::itemDoubleClicked, this, [this] { m_preview->PlayFromCurrent(); });
    connect(m_form->copyButton, &QPushButton::clicked, this, [this] { m_model->Copy(WWindowRef::Of(this)); });
    connect(m_form->removeButton, &QPushButton::clicked, this, [this] { m_model->Remove(WWindowRef::Of(this)); });
}

WPRFLibraryPropertiesPage::~WPRFLibraryPropertiesPage()
{
    // Users go before what they use: first the model, then the player's pointer, and only then the
    // preview. The player widget still exists here, as QWidget deletes its children later.
    m_model.reset();
    m_form->previewPlayer->SetPreview(nullptr);
    m_preview.reset();
}

void WPRFLibraryPropertiesPage::ShowRows()
{
    QTreeWidget* list = m_form->cueList;
    const std::vector<SLibraryPropertiesPage::SRow>& rows = m_model->GetRows();
    m_showing = true;
    // Items are made anew only when their number differs. With 12 rows before and after, the texts
    // and icons are rewritten in place and the list is not cleared.
    if (list->topLevelItemCount() != static_cast<int>(rows.size())) {
        list->clear();
        for (size_t i = 0; i < rows.size(); ++i)
            new QTreeWidgetItem(list);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(i));
        item->setText(0, ToQText(rows[i].cue.GetName()));
        item->setIcon(0, CueLocationIcon(rows[i].image));
        item->setText(1, ToQText(rows[i].copied));
        item->setTextAlignment(1, Qt::AlignHCenter);
    }
    // The model may have dropped the selection (a refill): the list follows it.
    const std::vector<int>& selection = m_model->GetSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(std::find(selection.begin(), selection.end(), i) != selection.end());
    m_showing = false;
    m_form->countLine->setText(ToQText(m_model->GetCountLine()));
    ShowSelection();
}

void WPRFLibraryPropertiesPage::ShowSelection()
{
    m_form->copyButton->setEnabled(m_model->CanCopy());
    m_form->removeButton->setEnabled(m_model->CanRemove());
    m_form->noteLine->setText(ToQText(m_model->GetNote()));
    // An empty note hides the line altogether.
    m_form->noteLine->setVisible(!m_model->GetNote().empty());
}

bool WPRFLibraryPropertiesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form->cueList && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Space:
            // Returning true ends the event here, so the list does not act on the key as well.
            m_preview->TogglePlay();
            return true;
        case Qt::Key_Left:
        // Both arrows make the same call and the direction is not passed on; whether to copy or
        // remove is the model's choice.
        case Qt::Key_Right:
            m_model->LeftOrRight(WWindowRef::Of(this));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
