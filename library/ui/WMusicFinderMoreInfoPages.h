// The three pages of the more-info sheet (WMusicFinderMoreInfoSheet), each over the sheet's copy of
// the cue (SMoreInfo keeps the rules): the user's notes, read as the page is shown and written once
// when it is left with other text; the composers, publishers and company, for display only; the
// music-use agreement, read-only. Their controls come from the sheet's form.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class SMoreInfo;

class WMusicFinderMoreInfoUserNotesPage : public QWidget
{
    Q_OBJECT
public:
    explicit WMusicFinderMoreInfoUserNotesPage(QWidget* parent = nullptr) : QWidget(parent) {}
    /** The sheet's cue. */
    void SetInfo(SMoreInfo& info) { m_info = &info; }
    /** Shown: the field shows the cue's notes as they are now. */
    void OnSetActive();
    /** Left (or OK while shown): the field's text is written when it changed. */
    void OnKillActive();

private:
    QPlainTextEdit* Edit() const;
    SMoreInfo* m_info = nullptr;
};

class WMusicFinderMoreInfoComposerPage : public QWidget
{
    Q_OBJECT
public:
    explicit WMusicFinderMoreInfoComposerPage(QWidget* parent = nullptr) : QWidget(parent) {}
    /** The sheet's cue: the company, the composers and the publishers with their affiliations. */
    void SetInfo(const SMoreInfo& info);
};

class WMusicFinderMoreInfoLicensePage : public QWidget
{
    Q_OBJECT
public:
    explicit WMusicFinderMoreInfoLicensePage(QWidget* parent = nullptr) : QWidget(parent) {}
    /** The sheet's cue: its music-use agreement, else its library's. */
    void SetInfo(const SMoreInfo& info);
};
