// The Movie view and the markers dialog offscreen: a document without a reference video gets the
// media layer's window, the title "Movie Window" and a disabled volume; the volume reaches the
// document once, when the thumb is let go; project files dropped on it are refused. In the markers
// dialog only a click shows a row (the arrow keys do not), Remove takes the highlighted row, showing a
// row rewrites nothing, and OK keeps the video's end marker. An attached movie shows its picture at once, and the picture and the
// time follow the document while it plays.
#include "SampleProject.h"

#include "fakes/PictureChecks.h"
#include "fakes/Waits.h"
#include "media/ui/WVideoWnd.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SMarkers.h"
#include "timeline/SSeqDocPackage.h"
#include "timeline/ui/WTimelineDialogs.h"
#include "timeline/ui/WTunaraMovieView.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <functional>

namespace {

struct Host : STimelineHost
{
    SSeqDocPackage* GetProject() override { return project; }
    void MarkProjectModified() override { ++modified; }
    SSeqDocPackage* project = nullptr;
    int modified = 0;
};

// A project in timeline mode and the 400 by 300 Movie view of its host.
struct ProjectInMovieView
{
    ProjectInMovieView()
    {
        package.SetEditMode(SSeqDocPackage::kModeTimeline);
        host.project = &package;
        view.resize(400, 300);
    }
    /** Shows the view with the timeline document; false when the window is never exposed. */
    bool ShowDocument()
    {
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        view.HandleDocumentChanged(MessageParam(&package.GetTimelineDocument()));
        return true;
    }

    DocumentParts parts;
    SSeqDocPackage package{SSeqDocPackage::Display{}, parts.Links()};
    Host host;
    WTunaraMovieView view{nullptr, &host};
};

// Runs the markers dialog on the list; `drive` works the shown dialog, its rows and its name field,
// and closes it. The dialog's answer.
bool RunMarkersDialog(SMarkers& list, std::function<void(QDialog&, QTreeWidget&, QLineEdit&)> drive)
{
    WTimelineDialogs dialogs;
    dialogs.SetBeforeRun([&drive](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &drive] {
            drive(dialog, *dialog.findChild<QTreeWidget*>("list"), *dialog.findChild<QLineEdit*>("nameEdit"));
        });
    });
    return dialogs.RunMarkersDialog(list);
}

/** Clicks the row as a user does. */
void ClickRow(QTreeWidget& rows, int row)
{
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier,
                      rows.visualItemRect(rows.topLevelItem(row)).center());
}

} // namespace

TEST(WTimelineWidgetsTest, TheMovieViewFollowsTheDocumentAndItsVolume)
{
    App();
    TimelineTestCore core;
    MediaLayerOn media;
    ProjectInMovieView shown;
    WTunaraMovieView& view = shown.view;
    std::vector<std::string> titles;
    std::vector<std::string> said;
    view.SetTitleHandler([&](const std::string& title) { titles.push_back(title); });
    view.SetMessageHandler([&](const std::string& text) { said.push_back(text); });
    ASSERT_TRUE(shown.ShowDocument());

    SSequenceDocument& document = shown.package.GetTimelineDocument();
    EXPECT_EQ(view.GetTitle(), "Movie Window");
    ASSERT_NE(view.GetVideoWindow(), nullptr);
    EXPECT_EQ(view.GetVideoWindow()->State().GetKind(), SVideoWindow::kMovieController);
    auto* volume = view.findChild<QSlider*>("volume");
    EXPECT_FALSE(volume->isEnabled()) << "no reference video with sound";

    // A slider that works: moving changes nothing, letting go sends the percent once.
    volume->setEnabled(true);
    volume->setSliderDown(true);  // the thumb is held, as a drag holds it
    volume->setSliderPosition(40);
    volume->setSliderPosition(25);
    EXPECT_EQ(document.GetMovieAudioVolume(), 100);
    volume->setSliderDown(false);
    EXPECT_EQ(document.GetMovieAudioVolume(), 75);
    EXPECT_EQ(shown.host.modified, 1);
    // The keys and a click in the groove reach the document too, once each.
    QTest::keyClick(volume, Qt::Key_Home);  // the top: 100 percent
    EXPECT_EQ(document.GetMovieAudioVolume(), 100);
    EXPECT_EQ(volume->value(), 0);
    EXPECT_EQ(shown.host.modified, 2);
    QTest::keyClick(volume, Qt::Key_PageUp);
    EXPECT_EQ(document.GetMovieAudioVolume(), 100 - volume->pageStep());
    EXPECT_EQ(shown.host.modified, 3);

    view.DropFiles({"/tmp/Other Project.SEQ"});
    EXPECT_EQ(said, (std::vector<std::string>{"Can't drop \"/tmp/Other Project.SEQ\" in this window.\nOpen it as a project instead."}));
    view.OnIdleUpdate();
    EXPECT_FALSE(view.grab().isNull());
    view.HandleDocumentChanged(0);
    EXPECT_EQ(view.GetDocument(), nullptr);
}

TEST(WTimelineWidgetsTest, TheMovieViewShowsTheAttachedMovieAtOnceAndFollowsThePlay)
{
    App();
    TimelineTestCore core;
    MediaLayerOn media;
    ASSERT_TRUE(media.started);
    if (!movietest::HaveProgram("ffmpeg"))
        GTEST_SKIP() << "no ffmpeg";
    TempFolder folder;
    // A test pattern whose picture changes every frame, with sound, as a user's movie has.
    const std::string path = folder / "Pattern.mov";
    ASSERT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=duration=4:size=160x120:rate=25", "-f", "lavfi", "-i",
                                     "sine=duration=4", "-shortest", "-c:v", "mpeg4", "-c:a", "pcm_s16le", path}),
              0);
    ProjectInMovieView shown;
    WTunaraMovieView& view = shown.view;
    ASSERT_TRUE(shown.ShowDocument());
    SSequenceDocument& document = shown.package.GetTimelineDocument();
    WVideoWnd* video = view.GetVideoWindow();
    ASSERT_NE(video, nullptr);
    EXPECT_LT(LitShare(video->grab().toImage()), 0.01) << "no movie: the window is black";

    // Attached: the picture of the current time is there when the call returns, before any event.
    const SFileSpec movie(path);
    ASSERT_EQ(document.ImportMovie(&movie), 0);
    ASSERT_EQ(view.GetVideoWindow(), video) << "the media layer plays the movie in the same window";
    const QImage attached = video->grab().toImage();
    EXPECT_GT(LitShare(attached), 0.3) << "the attached movie's picture is shown";

    // Played: the controller's time, the time field and the picture follow the document's play.
    document.DoCommand(kDocPlayStop);  // play/stop
    ASSERT_TRUE(document.IsPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.Controller().GetTime() > 44100 / 2; }, 5000))
        << "the view's time follows the play position";
    EXPECT_TRUE(QTest::qWaitFor([&] { return video->grab().toImage() != attached; }, testwait::kGenerousMs))
        << "the picture follows the play position";
    QWidget* timeField = view.findChild<QWidget*>("timeField");
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeField->property("text").toString() != "00:00:00:00"; },
                                testwait::kGenerousMs))
        << "the time field follows the play position";
    // The meters show the levels of the sound that plays (the tone peaks near 1/8 of full scale).
    auto* firstMeter = view.findChild<QProgressBar*>("firstMeter");
    auto* secondMeter = view.findChild<QProgressBar*>("secondMeter");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        view.OnIdleUpdate();
        return firstMeter->value() > 0 && secondMeter->value() > 0;
    }, 3000)) << "the meters follow the playing sound";
    EXPECT_LT(firstMeter->value(), 64);
    document.DoCommand(kDocPlayStop);
    EXPECT_FALSE(document.IsPlaying());
    view.OnIdleUpdate();
    EXPECT_EQ(firstMeter->value(), 0) << "stopped: the meters rest";
    EXPECT_EQ(secondMeter->value(), 0);
    view.close();
}

TEST(WTimelineWidgetsTest, TheMarkersDialogShowsOnlyClickedRowsAndKeepsTheVideoEnd)
{
    App();
    SMarkers list;
    const std::string verse = "Verse";
    list.SetMarker(SMarkerType::kUserMarker, 1000000, &verse);  // not a whole frame
    list.SetMarker(SMarkerType::kVideoEnd, 2000000, nullptr);
    list.ClearModified();
    EXPECT_TRUE(RunMarkersDialog(list, [](QDialog& dialog, QTreeWidget& rows, QLineEdit& name) {
        ASSERT_EQ(rows.topLevelItemCount(), 2);
        EXPECT_FALSE(name.isEnabled());
        ClickRow(rows, 0);
        EXPECT_EQ(name.text(), "Verse");
        QTest::keyClick(&rows, Qt::Key_Down);
        EXPECT_EQ(name.text(), "Verse") << "the arrow keys do not change the row shown";
        EXPECT_FALSE(dialog.grab().isNull());
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    }));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.SelectEntry(1).GetStart(), 1000000) << "showing the row rewrote nothing";
    EXPECT_EQ(list.SelectEntry(2).GetType(), SMarkerType::kVideoEnd);
    EXPECT_FALSE(list.IsModified());
}

TEST(WTimelineWidgetsTest, TheMarkersDialogRemovesTheHighlightedRow)
{
    App();
    SMarkers list;
    const std::string a = "A", b = "B";
    list.SetMarker(SMarkerType::kUserMarker, 44100, &a);
    list.SetMarker(SMarkerType::kUserMarker, 2 * 44100, &b);
    list.ClearModified();
    EXPECT_TRUE(RunMarkersDialog(list, [](QDialog& dialog, QTreeWidget& rows, QLineEdit& name) {
        ClickRow(rows, 0);
        QTest::keyClick(&rows, Qt::Key_Down);  // B is highlighted, A still shown
        QTest::mouseClick(dialog.findChild<QPushButton*>("removeButton"), Qt::LeftButton);
        ASSERT_EQ(rows.topLevelItemCount(), 1);
        EXPECT_EQ(rows.topLevelItem(0)->text(0), "A");
        EXPECT_FALSE(name.isEnabled()) << "nothing is shown after Remove";
        QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    }));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.SelectEntry(1).GetStart(), 44100) << "A stays, B is gone";
    EXPECT_TRUE(list.IsModified());
}
