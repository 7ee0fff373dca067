// The about dialog of the Help menu: the program's version, the about picture with its white parts
// transparent, a credits text, a legal notice, and a link to the maker's support page that opens
// in the web browser through the desktop.
#pragma once

#include "shell/ui/WPictures.h"

#include <QDialog>

class WClickableText;

class WTunaraAboutDlg final : public QDialog
{
    Q_OBJECT
public:
    /** The support page: the maker's site, "redirect.pl" with the query of this program. */
    static QString SupportAddress();

    explicit WTunaraAboutDlg(QWidget* parent = nullptr);

    WClickableText* Link() const { return m_link; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WClickableText* m_link = nullptr;
    WOrvTranspBitmap m_picture;
};
