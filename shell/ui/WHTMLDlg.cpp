#include "shell/ui/WHTMLDlg.h"

#include "platform/fs/SLauncher.h"
#include "foundation/SClickableText.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

/** The program's own pages are built in under ":/pages/": "res://<program>/<page>" names one. */
QString BuiltInPagePath(const QUrl& address)
{
    return QStringLiteral("qrc:/pages/") + address.fileName();
}

/** A browser that reads only the page's own folder (or the program's pages): no network, no
    script (the viewer has no script engine), no following of links by itself. */
class WPageViewer final : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme() == "res")
            return QTextBrowser::loadResource(type, QUrl(BuiltInPagePath(name)));
        if (name.isLocalFile() || name.scheme() == "qrc" || name.scheme().isEmpty())
            return QTextBrowser::loadResource(type, name);
        return QVariant();  // nothing from the network
    }
};

bool OpenThroughDesktop(const std::string& target)
{
    return fsys::OpenWithDesktop(target);
}

} // namespace

WHTMLDlg::WHTMLDlg(const std::string& page, bool isResource, QWidget* parent)
    : QDialog(parent), m_opener(OpenThroughDesktop)
{
    setObjectName("PageDialog");
    const QString text = QString::fromStdString(page);
    if (isResource)
        m_address = QUrl(QString::fromStdString(
            ResourcePageAddress(QCoreApplication::applicationFilePath().toStdString(), page)));
    else if (text.startsWith("file:", Qt::CaseInsensitive))
        m_address = QUrl(text);
    else
        m_address = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());

    m_viewer = new WPageViewer(this);
    m_viewer->setObjectName("page");
    m_viewer->setOpenLinks(false);
    m_viewer->setOpenExternalLinks(false);
    connect(m_viewer, &QTextBrowser::anchorClicked, this, &WHTMLDlg::OpenLink);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_viewer, 1);
    layout->addWidget(buttons);
    resize(640, 480);
}

bool WHTMLDlg::LoadPage()
{
    const QString path = m_address.scheme() == "res" ? ":/pages/" + m_address.fileName() : m_address.toLocalFile();
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    m_viewer->setSource(m_address, QTextDocument::HtmlResource);
    if (!m_viewer->documentTitle().isEmpty())
        setWindowTitle(m_viewer->documentTitle());
    return true;
}

int WHTMLDlg::DoModal()
{
    if (!LoadPage())
        return -1;
    exec();
    return 0;
}

void WHTMLDlg::OpenLink(const QUrl& link)
{
    const QUrl target = m_viewer->source().resolved(link);
    // Only web pages and local files are handed on; other schemes (script, data, mail) go nowhere.
    const QString scheme = target.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        m_opener(target.toString().toStdString());
    else if (target.isLocalFile())
        m_opener(target.toLocalFile().toStdString());
}

bool SHTMLDlg::DoModal(QWidget* parent)
{
    WHTMLDlg dialog(m_pageFile, false, parent ? parent : m_parent);
    dialog.DoModal();
    return true;
}
