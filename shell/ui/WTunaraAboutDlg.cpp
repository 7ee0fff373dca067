/*
 * Lays the about texts out in one grid column beside a picture that is painted onto the dialog
 * itself, not held in a label. The layout knows nothing of the picture, so the left margin keeps
 * the column clear of it and the minimum size makes room for both. The link's tooltip and its
 * click use the same address function.
 */
#include "shell/ui/WTunaraAboutDlg.h"

#include "foundation/SAppInfo.h"
#include "foundation/WHyperLink.h"
#include "foundation/ui/WClickableText.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
const char* const kSupportHost = "https://www.tonvale.example";
const char* const kCredits =
    "Tunara Pro builds music soundtracks for video from libraries of adaptive music.\n\n"
    "Programming, music and design by the Tonvale team.";
const char* const kLegal = "Copyright \u00A9 Tonvale Software Inc. All rights reserved.";
const QPoint kPictureAt(9, 6);
} // namespace

QString WTunaraAboutDlg::SupportAddress()
{
    return QString::fromLatin1(kSupportHost) + "/redirect.pl?app,tnp&location,support";
}

WTunaraAboutDlg::WTunaraAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutDialog");
    setWindowTitle("About Tunara Pro");
    m_picture.Load(442);
    // Left margin of the texts: a picture 200 wide gives 9 + 200 + 12 = 221. One narrower than 96
    // counts as 96, which gives 117.
    const int pictureRight = kPictureAt.x() + std::max(m_picture.Width(), 96) + 12;

    auto* version = new QLabel(QString::fromStdString("Version " + SAppInfo().GetVersionString()), this);
    version->setObjectName("version");
    auto* credits = new QLabel(QString::fromUtf8(kCredits), this);
    credits->setObjectName("credits");
    credits->setWordWrap(true);
    auto* legal = new QLabel(QString::fromUtf8(kLegal), this);
    m_link = new WClickableText(this);
    m_link->setObjectName("supportLink");
    m_link->SetText("Technical support on the web");
    m_link->SetToolTipText(SupportAddress());
    connect(m_link, &WClickableText::Clicked, this, [] { WHyperLink().OpenInBrowser(SupportAddress().toStdString()); });
    auto* close = new QPushButton("Close", this);
    close->setObjectName("close");
    // As the default button it also answers the Enter key.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(pictureRight, 12, 12, 12);
    layout->addWidget(version, 0, 0);
    layout->addWidget(credits, 1, 0);
    layout->addWidget(m_link, 2, 0, Qt::AlignLeft);
    layout->addWidget(legal, 3, 0);
    layout->addWidget(close, 4, 0, Qt::AlignRight);
    // With a picture 200 wide and 100 high this is 221 + 320 = 541 by 120 + 24 = 144.
    setMinimumSize(pictureRight + 320, std::max(m_picture.Height(), 120) + 24);
}

void WTunaraAboutDlg::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the picture lies on top of what it draws.
    QDialog::paintEvent(event);
    QPainter p(this);
    m_picture.DrawTransparent(p, kPictureAt.x(), kPictureAt.y());
}
