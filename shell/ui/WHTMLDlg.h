// The page dialog: shows a web page (a page file, or a page built into the program) modally in a
// viewer that runs no script and loads nothing from the network. A page file takes pictures and
// style sheets only from its own folder (shell/SPageFolder.h: regular files of a bounded size,
// never a device or a FIFO). A link the user clicks is not followed inside the dialog: web
// addresses open through the desktop, and so do documents in the page's folder; nothing else.
// Pages shown here can come from update lists and packages, so nothing in them may act on its own.
#pragma once

#include "updates/SHTMLDlgBase.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <string>

class QTextBrowser;

class WHTMLDlg final : public QDialog
{
    Q_OBJECT
public:
    /** `isResource`: the page is one built into the program, addressed "res://<program file>/<page>"
        and read from ":/pages/<page>"; else `page` is a file path or a "file:" address. */
    WHTMLDlg(const std::string& page, bool isResource, QWidget* parent = nullptr);

    /** Shows the page modally: 0 when shown, -1 when the page cannot be read. */
    int DoModal();
    /** Loads the page without showing the dialog; false when it cannot be read. */
    bool LoadPage();

    const QUrl& Address() const { return m_address; }
    QTextBrowser* Viewer() const { return m_viewer; }
    /** What opens a clicked link (the desktop's launcher unless a test replaces it); true when it
        started. */
    void SetLinkOpener(std::function<bool(const std::string&)> opener) { m_opener = std::move(opener); }

private:
    void OpenLink(const QUrl& link);

    QUrl m_address;
    QTextBrowser* m_viewer = nullptr;
    std::function<bool(const std::string&)> m_opener;
};

/** The page dialog for a page file, shown in WHTMLDlg. */
class SHTMLDlg final : public SHTMLDlgBase
{
public:
    /** The page and the parent the values name. */
    explicit SHTMLDlg(const SHTMLDlgBase& values) : SHTMLDlgBase(values.pageFile, values.m_parent) {}
    /** Shows the page modally over the parent given (none: the stored one, else no parent); true. */
    bool DoModal(SWindowRef parent = nullptr) override;
};
