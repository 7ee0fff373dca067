// The splash window: its picture and status line, the core's status routed to it, a click and the
// hide request ending it, deleting it handing the status back, the about dialog's picture and texts.
#include "QtWidgetTest.h"

#include "fakes/TempFolder.h"
#include "foundation/SChanges.h"
#include "shell/STonvaleCore.h"
#include "foundation/ui/WClickableText.h"
#include "shell/ui/WPictures.h"
#include "shell/ui/WSplashWindow.h"
#include "shell/ui/WTunaraAboutDlg.h"

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>

using SplashWindowWidgetTest = QtWidgetTest;

namespace {
/** Whether any pixel of the rectangle differs between the two pictures. */
bool Differs(const QImage& a, const QImage& b, const QRect& area)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=. The
    // area must lie within both images, as pixel() needs valid coordinates.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}
} // namespace

TEST_F(SplashWindowWidgetTest, ShowsStatusFromTheCoreAndGoesAfterClickAndHide)
{
    TempRoot root;
    MessagesShutDown = false;
    STonvaleCore core;
    // The window deletes itself after Hide, so the test holds it through a QPointer, which turns
    // null at that moment, and does not delete it.
    QPointer<WSplashWindow> splash = new WSplashWindow(core);
    ASSERT_TRUE(splash->Show());
    EXPECT_EQ(WSplashWindow::Current(), splash.data());
    EXPECT_EQ(splash->size(), QSize(450, 391));
    // Taken before any status is set, so that the comparison below shows just what SetStatus
    // painted.
    const QImage before = splash->grab().toImage();
    core.SetStatus("Opening the libraries...", 20);
    EXPECT_EQ(splash->StatusText(), "Opening the libraries...");
    const QImage after = Grab(*splash, "splash");
    EXPECT_TRUE(Differs(before, after, WSplashWindow::kStatusRect));
    EXPECT_FALSE(Differs(before, after, QRect(0, 0, 450, 300))) << "only the status line is painted again";

    // The click comes first so that Hide need not wait out the minimum time.
    QTest::mouseClick(splash.data(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_FALSE(splash->Timer().IsTimerRunning()) << "a click ends the minimum time";
    splash->Hide();
    // Deferred deletion normally waits for an event loop. None runs here, so the posted delete
    // events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(WSplashWindow::Current(), nullptr);
    core.SetStatus("Ready", 100);  // no splash any more: nothing reaches a deleted window
}

TEST_F(SplashWindowWidgetTest, GoesBeforeAQuestionShowsAndStaysForAPlainWindow)
{
    TempRoot root;
    MessagesShutDown = false;
    STonvaleCore core;
    QPointer<WSplashWindow> splash = new WSplashWindow(core);
    ASSERT_TRUE(splash->Show());
    QWidget plain;
    plain.show();
    EXPECT_TRUE(splash->isVisible()) << "only a modal window makes it go";
    // Starts as true so that the test also fails if the timer below does not run.
    bool splashWithQuestion = true;
    QMessageBox question(QMessageBox::Question, "Tunara Pro", "Migrate?", QMessageBox::Yes | QMessageBox::No);
    // A zero timer set before exec() fires inside the box's own event loop, when the question is
    // already up. It notes whether the splash is still visible, and reject() then ends exec(),
    // which would otherwise block the test.
    QTimer::singleShot(0, &question, [&] {
        splashWithQuestion = !splash.isNull() && splash->isVisible();
        question.reject();
    });
    question.exec();
    EXPECT_FALSE(splashWithQuestion);
    EXPECT_EQ(WSplashWindow::Current(), nullptr);
    // The pointer may still be set here, because a window that has gone can be waiting for its
    // deferred deletion.
    if (splash)
        splash->Hide();  // the start-up's own request afterwards changes nothing
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST_F(SplashWindowWidgetTest, DeletedWhileShowingItHandsTheStatusBackToTheBar)
{
    // The program ends during the minimum time: the application deletes the window, the core lives on.
    TempRoot root;
    MessagesShutDown = false;
    STonvaleCore core;
    std::vector<std::string> bar;
    core.SetStatusSink([&](const std::string* text, int) { bar.push_back(text ? *text : "(none)"); });
    // A plain pointer, as this test deletes the window itself instead of letting Hide do it.
    auto* splash = new WSplashWindow(core);
    ASSERT_TRUE(splash->Show());
    core.SetStatus("Loading", 10);
    // The destructor must take the splash's handler out of the core, or the next SetStatus would
    // call into a deleted window. "Loading" reached the bar without its text; "Ready" arrives with
    // it, which shows the handler is gone.
    delete splash;
    EXPECT_EQ(WSplashWindow::Current(), nullptr);
    core.SetStatus("Ready", 100);
    EXPECT_EQ(bar, (std::vector<std::string>{"(none)", "Ready"}));
}

TEST_F(SplashWindowWidgetTest, TransparentPictureLeavesWhiteParts)
{
    WOrvTranspBitmap picture;
    ASSERT_TRUE(picture.Load(442));
    QImage target(picture.Width(), picture.Height(), QImage::Format_RGB32);
    // The target is filled with a red that serves as the marker: where it survives, the picture
    // was transparent.
    target.fill(QColor(200, 0, 0));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read or copied.
        QPainter p(&target);
        EXPECT_TRUE(picture.DrawTransparent(p, 0, 0));
    }
    EXPECT_EQ(target.pixelColor(0, 0), QColor(200, 0, 0)) << "a white corner shows the target";
    // A point 10 above the centre belongs to the drawn part of the picture, so the red must be
    // covered there.
    EXPECT_NE(target.pixelColor(picture.Width() / 2, picture.Height() / 2 - 10), QColor(200, 0, 0));
    // An outline drawn twice with exclusive-or leaves the picture as it was.
    WOrvBitmap outline;
    // SetSize makes a bitmap of 20 by 10 without loading one. Drawn at (5, 5), its frame covers
    // the pixel (5, 5), while (10, 10) falls inside it.
    ASSERT_TRUE(outline.SetSize(20, 10));
    const QImage original = target.copy();
    {
        QPainter p(&target);
        outline.DrawAt(p, 5, 5);
    }
    EXPECT_NE(target.pixelColor(5, 5), original.pixelColor(5, 5)) << "the frame is drawn";
    EXPECT_EQ(target.pixelColor(10, 10), original.pixelColor(10, 10)) << "its black inside changes nothing";
    {
        // Exclusive-or with the same value twice gives back the first value, so the whole target
        // must equal the copy, not just the two sampled points.
        QPainter p(&target);
        outline.DrawAt(p, 5, 5);
    }
    EXPECT_EQ(target, original);
    WOrvBitmap missing;
    EXPECT_FALSE(missing.Load(99999));
    QPainter p(&target);
    missing.Draw(p, 0, 0);  // an empty picture copies nothing
    EXPECT_FALSE(GetAppIcon().isNull());
}

TEST_F(SplashWindowWidgetTest, AboutDialogShowsVersionLinkAndPicture)
{
    WTunaraAboutDlg about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "About Tunara Pro");
    auto* version = about.findChild<QLabel*>("version");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text().startsWith("Version "));
    EXPECT_TRUE(about.Link()->IsClickable());
    // Only the end of the address is compared, which leaves its beginning free to change.
    EXPECT_TRUE(WTunaraAboutDlg::SupportAddress().endsWith("/redirect.pl?app,tnp&location,support"));
    const QImage shot = Grab(about, "about");
    // The sampled point is 48 right and 52 down inside the picture. Without the picture it would
    // show the dialog's background colour.
    EXPECT_NE(shot.pixelColor(9 + 48, 6 + 52), about.palette().color(QPalette::Window)) << "the picture at (9, 6)";
}

TEST(SplashFontTest, ArialOrAnInstalledCloneElseTheDesktopsFace)
{
    // The chosen face depends on the installed families and the desktop's own font, both passed
    // in, so the outcome does not hang on the fonts of the machine running the test.
    struct Case {
        QStringList installed;
        QString desktop;
        QString chosen;
    };
    // Preference goes Arial, Liberation Sans, Arimo, then the desktop's face, whatever the order
    // of the installed list: in the second row Arimo is listed first, yet Liberation Sans is
    // chosen. Arial comes back in its usual spelling even when listed as "arial".
    const Case cases[] = {
        {{"DejaVu Sans", "arial", "Liberation Sans"}, "DejaVu Sans", "Arial"},  // found in any letter case
        {{"Nimbus Sans", "Arimo", "Liberation Sans"}, "DejaVu Sans", "Liberation Sans"},
        {{"Nimbus Sans", "Arimo"}, "DejaVu Sans", "Arimo"},
        {{"Nimbus Sans", "DejaVu Sans"}, "DejaVu Sans", "DejaVu Sans"},  // not the substitute of a missing Arial
        {{}, "", "Arial"},                                                // nothing known: the font system picks
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashFontFamily(c.installed, c.desktop), c.chosen) << c.installed.join(",").toStdString();
}
