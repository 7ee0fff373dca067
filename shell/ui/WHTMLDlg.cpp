#include "shell/ui/WHTMLDlg.h"

#include "platform/fs/SLauncher.h"
#include "foundation/SClickableText.h"
#include "shell/SPageFolder.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

/** The program's own pages are built in under ":/pages/": "res://<program>/<page>" names one. */
QString BuiltInPagePath(const QUrl& address)
{
    return QStringLiteral("qrc:/pages/") + address.fileName();
}

/** A browser that reads only the page's own folder (SPageFolder) or the program's pages: no
    network, no script (the viewer has no script engine), no following of links by itself. A
    refused resource answers empty bytes, never nothing: with nothing the document would read the
    file itself. A picture is answered as a picture, decoded here, and one that is refused or
    does not decode as a blank one: given bytes that are no picture, the document's picture
    handling would load the picture itself by the name the page wrote, from anywhere and waiting
    on whatever lies there. */
class WPageViewer final : public QTextBrowser
{
public:
    WPageViewer(const QUrl& page, QWidget* parent)
        : QTextBrowser(parent), m_page(page), m_folder(page.isLocalFile() ? page.toLocalFile().toStdString() : std::string())
    {
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QByteArray bytes = Bytes(type, name);
        if (type != QTextDocument::ImageResource)
            return bytes;
        QImage picture;
        if (bytes.isEmpty() || !picture.loadFromData(bytes) || picture.isNull())
            return BlankPicture();
        return picture;
    }

    const SPageFolder& Folder() const { return m_folder; }

private:
    /** The resource's bytes: the program's page, or a file of the page's folder; empty for
        anything else. */
    QByteArray Bytes(int type, const QUrl& name)
    {
        const QUrl target = name.isRelative() ? m_page.resolved(name) : name;
        if (m_page.scheme() == "res" && target.scheme() == "res")
            return QTextBrowser::loadResource(type, QUrl(BuiltInPagePath(target))).toByteArray();
        if (!m_page.isLocalFile() || !target.isLocalFile())
            return QByteArray();  // nothing from the network, nothing outside the page's folder
        std::string bytes;
        if (!m_folder.Read(target.toLocalFile().toStdString(), bytes))
            return QByteArray();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    /** What a picture that is not shown shows: one transparent pixel. */
    static QImage BlankPicture()
    {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }

    QUrl m_page;
    SPageFolder m_folder;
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

    m_viewer = new WPageViewer(m_address, this);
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
    if (m_address.scheme() == "res") {
        if (!QFile::exists(":/pages/" + m_address.fileName()))
            return false;
    } else if (!m_address.isLocalFile() ||
               !static_cast<WPageViewer*>(m_viewer)->Folder().Contains(m_address.toLocalFile().toStdString())) {
        return false;  // only a regular file is shown
    }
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
    const QUrl target = m_address.resolved(link);
    // Only web pages and documents of the page's own folder are handed on; other schemes (script,
    // data, mail), programs and files elsewhere go nowhere.
    const QString scheme = target.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        m_opener(target.toString().toStdString());
    else if (target.isLocalFile() && m_address.isLocalFile() &&
             static_cast<WPageViewer*>(m_viewer)->Folder().MayOpenThroughDesktop(target.toLocalFile().toStdString()))
        m_opener(target.toLocalFile().toStdString());
}

bool SHTMLDlg::DoModal(QWidget* parent)
{
    WHTMLDlg dialog(m_pageFile, false, parent ? parent : m_parent);
    dialog.DoModal();
    return true;
}
