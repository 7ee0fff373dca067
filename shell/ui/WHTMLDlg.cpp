#include "shell/ui/WHTMLDlg.h"

#include "platform/fs/SLauncher.h"
#include "foundation/SClickableText.h"
#include "foundation/ui/WWindowRef.h"
#include "shell/SPageFolder.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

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
    on whatever lies there.

    A page's pictures share one memory budget. Each picture file is decoded once for the page,
    whatever name the page gives it ("big.png#1", "big.png?2", another path to the same file): the
    document keeps one copy per name, and every copy shares that decoded picture. A picture whose
    decoded size would pass what is left of the budget is not decoded, and shows blank. */
class WPageViewer final : public QTextBrowser
{
public:
    /** What all the pictures of one page may take once decoded. */
    static constexpr qint64 kMaxPictureBytes = qint64(256) << 20;

    WPageViewer(const QUrl& page, QWidget* parent)
        : QTextBrowser(parent), m_page(page), m_folder(page.isLocalFile() ? page.toLocalFile().toStdString() : std::string())
    {
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource)
            ForgetPictures();  // a new page starts with the whole budget
        SPageFolder::FileId id;
        bool identified = false;
        const QByteArray bytes = Bytes(type, name, &id, &identified);
        if (type != QTextDocument::ImageResource)
            return bytes;
        if (identified) {
            const auto known = m_pictures.find(id);
            if (known != m_pictures.end())
                return Shown(known->second);
        }
        const QPixmap picture = Decode(bytes);
        if (identified)
            m_pictures[id] = picture;
        return Shown(picture);
    }

    const SPageFolder& Folder() const { return m_folder; }

private:
    /** The resource's bytes: the program's page, or a file of the page's folder; empty for
        anything else. `identified` is set when a file of the folder was read, `id` naming it. */
    QByteArray Bytes(int type, const QUrl& name, SPageFolder::FileId* id, bool* identified)
    {
        const QUrl target = name.isRelative() ? m_page.resolved(name) : name;
        if (m_page.scheme() == "res" && target.scheme() == "res")
            return QTextBrowser::loadResource(type, QUrl(BuiltInPagePath(target))).toByteArray();
        if (!m_page.isLocalFile() || !target.isLocalFile())
            return QByteArray();  // nothing from the network, nothing outside the page's folder
        std::string bytes;
        if (!m_folder.Read(target.toLocalFile().toStdString(), bytes, SPageFolder::kMaxFileBytes, id))
            return QByteArray();
        *identified = true;
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    /** The picture the bytes hold, counted against the page's budget; null when they hold none or
        it would not fit. Its size is read first, so one that would not fit is never decoded. */
    QPixmap Decode(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return QPixmap();
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        const QImage::Format format = reader.imageFormat();
        const int bitsPerPixel = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
        const qint64 expected = size.isValid() ? qint64(size.width()) * size.height() * std::max(bitsPerPixel, 32) / 8 : 0;
        if (expected > kMaxPictureBytes - m_pictureBytes)
            return QPixmap();
        QImage image;
        if (!reader.read(&image) || image.isNull())
            return QPixmap();
        const qint64 decoded = std::max<qint64>(image.sizeInBytes(), expected);
        if (decoded > kMaxPictureBytes - m_pictureBytes)
            return QPixmap();
        m_pictureBytes += decoded;
        // One picture the document's copies all share, in the form the viewer paints.
        return QPixmap::fromImage(std::move(image));
    }

    void ForgetPictures()
    {
        m_pictures.clear();
        m_pictureBytes = 0;
    }

    /** What the document gets for a picture: never nothing, which would have it load the picture
        by its name itself. */
    static QVariant Shown(const QPixmap& picture)
    {
        return picture.isNull() ? QVariant(BlankPicture()) : QVariant(picture);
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
    std::map<SPageFolder::FileId, QPixmap> m_pictures;  // by file: decoded, or null when not shown
    qint64 m_pictureBytes = 0;                          // what the decoded ones take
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

bool SHTMLDlg::DoModal(SWindowRef parent)
{
    if (parent)
        m_parent = parent;
    WHTMLDlg dialog(pageFile.GetFullPath(), false, WWindowRef::Widget(m_parent));
    dialog.DoModal();
    return true;
}
