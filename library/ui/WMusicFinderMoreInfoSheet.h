// The more-info sheet of a cue: three pages (the user's notes, which can be edited; composers,
// publishers and company; the music-use agreement) and one OK button. The rules are SMoreInfo's.
// The pages (library/ui/WMusicFinderMoreInfoPages.h) are the tabs of its form: notesPage,
// composerPage and licensePage, each over the sheet's copy of the cue.
#pragma once

#include "library/SMoreInfo.h"

#include <QDialog>

#include <memory>

namespace Ui {
class WMusicFinderMoreInfoSheet;
}

class WMusicFinderMoreInfoSheet : public QDialog
{
    Q_OBJECT
public:
    enum Page { kNotesPage = 0, kComposerPage = 1, kLicensePage = 2 };

    /** The sheet of the cue (a copy addressing the same catalogue element), opening on the page. */
    WMusicFinderMoreInfoSheet(const SCueInfo& cue, QWidget* parent = nullptr, Page first = kNotesPage);
    ~WMusicFinderMoreInfoSheet() override;

    const SMoreInfo& Info() const { return m_info; }
    Ui::WMusicFinderMoreInfoSheet& Form() { return *m_form; }

    /** OK: the notes page, when shown, is left first. */
    void accept() override;

private:
    void PageShown(int page);

    SMoreInfo m_info;
    std::unique_ptr<Ui::WMusicFinderMoreInfoSheet> m_form;
    int m_page = -1;
};
