/*
 * Runs the more-info dialog around its own copy of the cue, m_info, which the pages are given by
 * reference. PageShown keeps the current tab in m_page and turns tab changes into activate and
 * leave calls on the notes page.
 */
#include "library/ui/WMusicFinderMoreInfoSheet.h"

#include "library/ui/WLibraryText.h"
#include "library/ui/WMusicFinderMoreInfoPages.h"
#include "ui_WMusicFinderMoreInfoSheet.h"

WMusicFinderMoreInfoSheet::WMusicFinderMoreInfoSheet(const SCueInfo& cue, QWidget* parent, Page first)
    : QDialog(parent), m_info(cue), m_form(std::make_unique<Ui::WMusicFinderMoreInfoSheet>())
{
    m_form->setupUi(this);
    setWindowTitle(ToQText(m_info.Caption()));
    connect(m_form->buttons, &QDialogButtonBox::accepted, this, &WMusicFinderMoreInfoSheet::accept);
    m_form->notesPage->SetInfo(m_info);
    m_form->composerPage->SetInfo(m_info);
    m_form->licensePage->SetInfo(m_info);
    m_form->pages->setCurrentIndex(first);
    // Called directly because the signal is connected only afterwards; this loads the notes when
    // they are the first page.
    PageShown(first);
    connect(m_form->pages, &QTabWidget::currentChanged, this, &WMusicFinderMoreInfoSheet::PageShown);
}

WMusicFinderMoreInfoSheet::~WMusicFinderMoreInfoSheet() = default;

void WMusicFinderMoreInfoSheet::PageShown(int page)
{
    // m_page still names the tab being left; it starts at -1, so opening the sheet writes nothing.
    if (m_page == kNotesPage && page != kNotesPage)
        m_form->notesPage->OnKillActive();
    if (page == kNotesPage)
        m_form->notesPage->OnSetActive();
    m_page = page;
}

void WMusicFinderMoreInfoSheet::accept()
{
    // Closing changes no tab, so the leave call has to be made here.
    if (m_page == kNotesPage)
        m_form->notesPage->OnKillActive();
    QDialog::accept();
}
