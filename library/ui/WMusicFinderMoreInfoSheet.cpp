#include "library/ui/WMusicFinderMoreInfoSheet.h"

#include "library/ui/WLibraryText.h"
#include "ui_WMusicFinderMoreInfoSheet.h"

#include <QHeaderView>

WMusicFinderMoreInfoSheet::WMusicFinderMoreInfoSheet(const SCueInfo& cue, QWidget* parent, Page first)
    : QDialog(parent), m_info(cue), m_form(std::make_unique<Ui::WMusicFinderMoreInfoSheet>())
{
    m_form->setupUi(this);
    setWindowTitle(ToQText(m_info.Caption()));
    connect(m_form->buttons, &QDialogButtonBox::accepted, this, &WMusicFinderMoreInfoSheet::accept);
    FillCredits();
    m_form->licenseText->setPlainText(ToQText(m_info.Agreement()));
    m_form->pages->setCurrentIndex(first);
    PageShown(first);
    connect(m_form->pages, &QTabWidget::currentChanged, this, &WMusicFinderMoreInfoSheet::PageShown);
}

WMusicFinderMoreInfoSheet::~WMusicFinderMoreInfoSheet() = default;

void WMusicFinderMoreInfoSheet::PageShown(int page)
{
    if (m_page == kNotesPage && page != kNotesPage)
        m_info.LeaveNotes(FromQText(m_form->notesEdit->toPlainText()));
    if (page == kNotesPage)
        m_form->notesEdit->setPlainText(ToQText(m_info.ActivateNotes()));
    m_page = page;
}

void WMusicFinderMoreInfoSheet::accept()
{
    if (m_page == kNotesPage)
        m_info.LeaveNotes(FromQText(m_form->notesEdit->toPlainText()));
    QDialog::accept();
}

void WMusicFinderMoreInfoSheet::FillCredits()
{
    m_form->companyText->setText(ToQText(m_info.Company()));
    auto fill = [](QTreeWidget* list, const SMoreInfo::Credits& credits) {
        list->clear();
        for (const auto& [name, affiliation] : credits)
            list->addTopLevelItem(new QTreeWidgetItem({ToQText(name), ToQText(affiliation)}));
        list->header()->resizeSection(0, 250);
        list->header()->setStretchLastSection(true);
    };
    fill(m_form->composerList, m_info.Composers());
    fill(m_form->publisherList, m_info.Publishers());
}
