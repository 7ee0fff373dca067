// The page dialog (no script, links through the desktop), the resizable dialog's anchors and grip,
// and the painted tool bar.
#include "QtWidgetTest.h"

#include "fakes/TempFolder.h"
#include "shell/ui/WHTMLDlg.h"
#include "foundation/ui/WWindowRef.h"
#include "updates/ui/WUpdateDlg.h"
#include "shell/SAppCommands.h"
#include "shell/SToolBarLayout.h"
#include "shell/ui/WOrvToolBar.h"
#include "foundation/ui/WResizeDialog.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QSizeGrip>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using PageAndLayoutWidgetTest = QtWidgetTest;

namespace {
/** Clicks the first place the text shows in the viewer. */
void ClickText(QTextBrowser& viewer, const QString& text)
{
    const QTextCursor found = viewer.document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor middle(viewer.document());
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, viewer.cursorRect(middle).center());
}
/** Loads and shows the page dialog with its links recorded instead of opened; false when the
    page does not load. */
bool ShowRecordingLinks(WHTMLDlg& dialog, std::vector<std::string>& opened)
{
    dialog.SetLinkOpener([&opened](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    if (!dialog.LoadPage())
        return false;
    dialog.resize(500, 400);
    dialog.show();
    return true;
}
} // namespace

TEST_F(PageAndLayoutWidgetTest, PageDialogRunsNoScriptAndOpensLinksThroughTheDesktop)
{
    TempFolder folder;
    const std::string page = folder.Write(
        "update.html",
        "<html><head><title>New Music</title><script>document.write('INJECTED');</script></head><body>"
        "<p>Three new libraries.</p><img src=\"http://tracker.example/pixel.gif\">"
        "<p><a href=\"https://www.tonvale.example/news\">Read more</a></p>"
        "<p><a href=\"javascript:alert(1)\">Run me</a></p>"
        "<p><a href=\"notes.txt\">Notes</a></p></body></html>");
    folder.Write("notes.txt", "notes");
    WHTMLDlg dialog(page, false);
    std::vector<std::string> opened;
    ASSERT_TRUE(ShowRecordingLinks(dialog, opened));
    const QString text = dialog.Viewer()->toPlainText();
    EXPECT_TRUE(text.contains("Three new libraries."));
    EXPECT_FALSE(text.contains("INJECTED"));
    EXPECT_FALSE(text.contains("document.write"));
    EXPECT_EQ(dialog.windowTitle(), "New Music");

    ClickText(*dialog.Viewer(), "Read more");
    ClickText(*dialog.Viewer(), "Run me");
    ClickText(*dialog.Viewer(), "Notes");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.tonvale.example/news", folder / "notes.txt"}));
    EXPECT_EQ(dialog.Viewer()->source(), QUrl::fromLocalFile(QString::fromStdString(page))) << "links are not followed inside";
    EXPECT_FALSE(Grab(dialog, "page-dialog").isNull());

    WHTMLDlg missing(folder / "gone.html", false);
    EXPECT_EQ(missing.DoModal(), -1);
    WHTMLDlg builtIn("welcome.html", true);
    EXPECT_EQ(builtIn.Address().toString(), "res://" + QCoreApplication::applicationFilePath() + "/welcome.html");
    EXPECT_FALSE(builtIn.LoadPage()) << "the program carries no such page";
}

TEST_F(PageAndLayoutWidgetTest, PageDialogTakesNothingFromOutsideItsFolderAndNeverWaits)
{
    // A page from an update: a device, a FIFO, a file above its folder and a link leading out.
    // Pictures named by full path are never loaded by name behind the folder's back: one outside
    // the folder, and a FIFO inside it (a watcher unblocks and reports whoever opens it).
    TempFolder folder;
    folder.Write("secret.css", "p { color: red }");
    QImage outside(5, 3, QImage::Format_RGB32);
    outside.fill(Qt::red);
    ASSERT_TRUE(outside.save(QString::fromStdString(folder / "outside.png")));
    const QUrl outsideUrl = QUrl::fromLocalFile(QString::fromStdString(folder / "outside.png"));
    const QUrl pipeUrl = QUrl::fromLocalFile(QString::fromStdString(folder / "news/pipe"));
    const std::string page = folder.Write(
        "news/page.html",
        "<html><head><link rel=\"stylesheet\" href=\"../secret.css\"></head><body><p>Hello</p>"
        "<img src=\"" + outsideUrl.toString().toStdString() + "\"><img src=\"" + pipeUrl.toString().toStdString() + "\">"
        "<img src=\"file:///dev/zero\"><img src=\"pipe\"><img src=\"leak.png\"><img src=\"logo.png\">"
        "<p><a href=\"run.sh\">Run</a> <a href=\"file:///bin/sh\">Shell</a> <a href=\"start.desktop\">Start</a>"
        " <a href=\"../secret.css\">Up</a> <a href=\"readme.txt\">Readme</a></p></body></html>");
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(QString::fromStdString(folder / "news/logo.png")));
    folder.Write("news/run.sh", "#!/bin/sh\n");
    folder.Write("news/start.desktop", "[Desktop Entry]\n");
    folder.Write("news/readme.txt", "readme");
    ASSERT_EQ(::mkfifo((folder / "news/pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "secret.css", folder / "news/leak.png");
    std::atomic<bool> watching{true};
    std::atomic<bool> pipeOpened{false};
    std::thread watcher([&] {
        while (watching) {
            // A writer's open that does not wait succeeds only while someone has the FIFO open
            // for reading; closing it again lets that reader go on.
            const int fd = ::open((folder / "news/pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                pipeOpened = true;
                ::close(fd);
            }
            std::this_thread::yield();
        }
    });

    const auto start = std::chrono::steady_clock::now();
    WHTMLDlg dialog(page, false);
    std::vector<std::string> opened;
    ASSERT_TRUE(ShowRecordingLinks(dialog, opened));
    QApplication::processEvents();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    watching = false;
    watcher.join();
    EXPECT_FALSE(pipeOpened);
    QTextDocument* document = dialog.Viewer()->document();
    const QUrl base = QUrl::fromLocalFile(QString::fromStdString(page));
    const auto bytesOf = [&](QTextDocument::ResourceType type, const QString& name) {
        return document->resource(type, base.resolved(QUrl(name))).toByteArray();
    };
    // What the document shows for the outside picture is the blank one, never the file's.
    const QImage shown = qvariant_cast<QImage>(document->resource(QTextDocument::ImageResource, outsideUrl));
    EXPECT_EQ(shown.size(), QSize(1, 1));
    EXPECT_TRUE(bytesOf(QTextDocument::ImageResource, "file:///dev/zero").isEmpty());
    EXPECT_TRUE(bytesOf(QTextDocument::ImageResource, "pipe").isEmpty());
    EXPECT_TRUE(bytesOf(QTextDocument::ImageResource, "leak.png").isEmpty());
    EXPECT_TRUE(bytesOf(QTextDocument::StyleSheetResource, "../secret.css").isEmpty());
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, base.resolved(QUrl("logo.png"))).isNull());

    for (const char* text : {"Run", "Shell", "Start", "Up", "Readme"})
        ClickText(*dialog.Viewer(), text);
    EXPECT_EQ(opened, (std::vector<std::string>{folder / "news/readme.txt"}));

    // A page that is itself a FIFO is not shown, and nothing waits for it.
    ASSERT_EQ(::mkfifo((folder / "news/fifo.html").c_str(), 0600), 0);
    WHTMLDlg fifo(folder / "news/fifo.html", false);
    EXPECT_EQ(fifo.DoModal(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(PageAndLayoutWidgetTest, UpdatePageDialogShowsItsPageOverItsParent)
{
    // The update system runs its page dialog through its windows, which the program wires to the
    // page dialog as here; without windows the dialog shows nothing.
    TempFolder folder;
    const std::string page = folder.Write("news.html", "<html><head><title>Fresh news</title></head><body>Hi</body></html>");
    QWidget owner;
    WUpdateWindows windows([](SHTMLDlgBase& values) { SHTMLDlg(values).DoModal(); });
    QString title;
    QWidget* parent = nullptr;
    std::function<void()> close = [&] {
        auto* dialog = qobject_cast<WHTMLDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, close);
            return;
        }
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        dialog->reject();
    };
    QTimer::singleShot(0, close);

    EXPECT_TRUE(SHTMLDlgBase(SFileSpec(page), WWindowRef::Of(&owner), &windows).DoModal());

    EXPECT_EQ(title, "Fresh news");
    EXPECT_EQ(parent, &owner);
    EXPECT_FALSE(SHTMLDlgBase(SFileSpec(page), WWindowRef::Of(&owner)).DoModal());
}

TEST_F(PageAndLayoutWidgetTest, PagePicturesAreDecodedOncePerFileWithinOneBudget)
{
    // 5600 x 5600 pixels decode to 125 MB from a file of a few hundred KB. Under forty names (and
    // a query, and a second link to the file) one picture is decoded once; of three such pictures
    // two fit the page's budget and the third shows blank, while a small one still fits after it.
    TempFolder folder;
    const auto writeBig = [&folder](const std::string& name, Qt::GlobalColor color) {
        QImage big(5600, 5600, QImage::Format_RGB32);
        big.fill(color);
        ASSERT_TRUE(big.save(QString::fromStdString(folder / name)));
    };
    writeBig("big.png", Qt::red);
    std::filesystem::create_hard_link(folder / "big.png", folder / "same.png");
    std::string html = "<html><body><img src=\"big.png?copy\"><img src=\"same.png\">";
    for (int i = 1; i <= 40; ++i)
        html += "<img src=\"big.png#" + std::to_string(i) + "\">";
    const std::string page = folder.Write("page.html", html + "</body></html>");

    WHTMLDlg dialog(page, false);
    ASSERT_TRUE(dialog.LoadPage());
    QTextDocument* document = dialog.Viewer()->document();
    const QUrl base = QUrl::fromLocalFile(QString::fromStdString(page));
    const auto pictureAt = [&](const QString& name) {
        return qvariant_cast<QPixmap>(document->resource(QTextDocument::ImageResource, base.resolved(QUrl(name))));
    };
    const QPixmap first = pictureAt("big.png#1");
    ASSERT_EQ(first.size(), QSize(5600, 5600));
    QStringList names = {"big.png?copy", "same.png"};
    for (int i = 2; i <= 40; ++i)
        names << QString("big.png#%1").arg(i);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(pictureAt(name).cacheKey(), first.cacheKey());  // the one decoded picture, shared
    }

    writeBig("green.png", Qt::green);
    writeBig("blue.png", Qt::blue);
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::yellow);
    ASSERT_TRUE(small.save(QString::fromStdString(folder / "small.png")));
    const std::string three = folder.Write(
        "three.html", "<html><body><img src=\"big.png\"><img src=\"green.png\"><img src=\"blue.png\">"
                      "<img src=\"small.png\"><img src=\"big.png#2\"><img src=\"green.png#2\"><img src=\"blue.png#2\">"
                      "</body></html>");
    WHTMLDlg budget(three, false);
    ASSERT_TRUE(budget.LoadPage());
    const QUrl threeBase = QUrl::fromLocalFile(QString::fromStdString(three));
    const auto sizeAt = [&](const QString& name) {
        return qvariant_cast<QImage>(
                   budget.Viewer()->document()->resource(QTextDocument::ImageResource, threeBase.resolved(QUrl(name))))
            .size();
    };
    int shown = 0;
    int blank = 0;
    for (const QString name : {"big.png", "green.png", "blue.png"}) {
        const QSize size = sizeAt(name);
        shown += size == QSize(5600, 5600);
        blank += size == QSize(1, 1);
        EXPECT_EQ(sizeAt(name + "#2"), size) << "a second name of the file shows what the first shows";
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(blank, 1);
    EXPECT_EQ(sizeAt("small.png"), QSize(4, 4));
}

TEST_F(PageAndLayoutWidgetTest, ResizableDialogMovesAnchoredControlsAndKeepsItsMinimum)
{
    WResizeDialog dialog;
    auto* stretch = new QWidget(&dialog);
    auto* corner = new QWidget(&dialog);
    auto* scaled = new QWidget(&dialog);
    stretch->setGeometry(10, 10, 380, 20);
    corner->setGeometry(300, 260, 90, 30);
    scaled->setGeometry(100, 50, 100, 30);
    dialog.resize(400, 300);
    dialog.show();
    dialog.InitialiseResizing();
    dialog.AddAnchor(stretch, 0, 0, 1, 0);
    dialog.AddAnchor(corner, 1, 1, 1, 1);
    dialog.AddAnchor(scaled, 2, 0, 2, 0);
    EXPECT_TRUE(dialog.Grip()->isVisible());
    EXPECT_EQ(dialog.Grip()->geometry().bottomRight(), QPoint(399, 299));

    dialog.resize(600, 450);
    EXPECT_EQ(stretch->geometry(), QRect(10, 10, 580, 20));
    EXPECT_EQ(corner->geometry(), QRect(500, 410, 90, 30));
    // Proportions are of the dialog's window, frame included: edge / old window width x new width.
    const int frame = dialog.frameGeometry().width() - dialog.width();
    const auto place = [frame](int edge) {
        return static_cast<int>(static_cast<float>(edge) / static_cast<float>(400 + frame) * static_cast<float>(600 + frame));
    };
    EXPECT_EQ(scaled->geometry(), QRect(QPoint(place(100), 50), QPoint(place(200) - 1, 79)));
    EXPECT_EQ(dialog.Grip()->geometry().bottomRight(), QPoint(599, 449));
    EXPECT_EQ(dialog.minimumSize(), QSize(400, 300));
    dialog.resize(200, 100);
    EXPECT_EQ(dialog.size(), QSize(400, 300)) << "never smaller than it opened";

    dialog.SetResizeDirections(false, true);
    dialog.resize(700, 500);
    EXPECT_EQ(dialog.size(), QSize(400, 500)) << "only the height changes";
    dialog.showMaximized();
    QCoreApplication::processEvents();
    if (dialog.isMaximized()) {
        EXPECT_FALSE(dialog.Grip()->isVisible());
    }
    EXPECT_FALSE(Grab(dialog, "resize-dialog").isNull());
}

TEST_F(PageAndLayoutWidgetTest, ToolBarPaintsItsButtonsAndSendsCommands)
{
    WSeqToolBar bar;
    ASSERT_TRUE(bar.LoadBitmaps(301, 354, 429));
    bar.SetButtons({{1001, 0, "Stop"}, {1002, 1, "Play (Space)"}, {0, 0, {}}, {1003, 8, {}}});
    bool playEnabled = true;
    bar.SetStateProvider([&](int command) {
        return WOrvToolBar::State{command != 1003 || playEnabled, command == 1002};
    });
    bar.resize(700, bar.height());
    bar.show();
    QSignalSpy commands(&bar, &WOrvToolBar::CommandInvoked);
    EXPECT_EQ(bar.ButtonRect(1).left() - bar.ButtonRect(0).left(), 32);
    EXPECT_EQ(bar.ButtonRect(3).left() - bar.ButtonRect(1).left(), 32 + 16);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.ButtonRect(3).center());
    EXPECT_EQ(commands.count(), 1);
    playEnabled = false;
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.ButtonRect(3).center());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.ButtonRect(2).center());  // a separator
    EXPECT_EQ(commands.count(), 1);
    ASSERT_EQ(commands.at(0).at(0).toInt(), 1003);

    // A button's tool tip shows where the mouse rests; a state that changed repaints the bar.
    QHelpEvent help(QEvent::ToolTip, bar.ButtonRect(1).center(), bar.mapToGlobal(bar.ButtonRect(1).center()));
    QCoreApplication::sendEvent(&bar, &help);
    EXPECT_EQ(QToolTip::text(), "Play (Space)");
    QToolTip::hideText();
    bar.RefreshStates();

    // The end piece sits at the right end of a wide bar.
    const QImage shot = Grab(bar, "tool-bar");
    WOrvBitmap end;
    ASSERT_TRUE(end.Load(195));
    EXPECT_EQ(shot.pixel(699, 5), end.Image().pixel(end.Width() - 1, 5));
    // Between the last button and the end piece the band is plain: nothing there looks like an
    // empty button (no frames, no lines), so every column of it is the same.
    const int plainFrom = bar.ButtonRect(3).right() + 1 + SToolBarLayout::kAfterButtonsGap;
    const int plainTo = 700 - end.Width();
    ASSERT_LT(plainFrom + 2 * SToolBarLayout::kBandLineSpacing, plainTo);
    int differing = 0;
    for (int x = plainFrom + 1; x < plainTo; ++x)
        for (int y = 0; y < SToolBarLayout::kBandHeight; ++y)
            differing += shot.pixel(x, y) != shot.pixel(plainFrom, y);
    EXPECT_EQ(differing, 0);

    // Every button of the Timeline window's bar has its picture in each strip.
    int buttons = 0;
    for (AppCommandId id : GetTimelineToolBar())
        buttons += id != 0;
    for (int strip : {301, 354, 429}) {
        WOrvBitmap pictures;
        ASSERT_TRUE(pictures.Load(strip));
        EXPECT_GE(pictures.Width(), SToolBarLayout::ImageLeft(buttons)) << strip;
    }
}
