/*
 * Moves a cue's details between SMoreInfo and the form's widgets, which the pages look up by
 * object name at each use. The notes page works in both directions, loading its field when
 * activated and handing the text back when left; the other two pages only display what SetInfo
 * gives them.
 */
#include "library/ui/WMusicFinderMoreInfoPages.h"

#include "library/SMoreInfo.h"
#include "library/ui/WLibraryText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

QPlainTextEdit* WMusicFinderMoreInfoUserNotesPage::Edit() const
{
    // Null when the page has no child of that name and type, so both callers test it first.
    return findChild<QPlainTextEdit*>("notesEdit");
}

void WMusicFinderMoreInfoUserNotesPage::OnSetActive()
{
    if (m_info && Edit())
        Edit()->setPlainText(ToQText(m_info->ActivateNotes()));
}

void WMusicFinderMoreInfoUserNotesPage::OnKillActive()
{
    // The text is handed over on every leave; no comparison happens here, that is up to
    // LeaveNotes.
    if (m_info && Edit())
        m_info->LeaveNotes(FromQText(Edit()->toPlainText()));
}

void WMusicFinderMoreInfoComposerPage::SetInfo(const SMoreInfo& info)
{
    if (auto* company = findChild<QLabel*>("companyText"))
        company->setText(ToQText(info.Company()));
    auto fill = [](QTreeWidget* list, const SMoreInfo::Credits& credits) {
        if (!list)
            return;
        // Cleared first so that a second SetInfo replaces the rows instead of adding to them.
        list->clear();
        for (const auto& [name, affiliation] : credits)
            list->addTopLevelItem(new QTreeWidgetItem({ToQText(name), ToQText(affiliation)}));
        list->header()->resizeSection(0, 250);
        list->header()->setStretchLastSection(true);
    };
    fill(findChild<QTreeWidget*>("composerList"), info.Composers());
    fill(findChild<QTreeWidget*>("publisherList"), info.Publishers());
}

void WMusicFinderMoreInfoLicensePage::SetInfo(const SMoreInfo& info)
{
    if (auto* text = findChild<QPlainTextEdit*>("licenseText"))
        text->setPlainText(ToQText(info.Agreement()));
}
