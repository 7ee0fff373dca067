// The music finder and the document's dialog objects in the running program, offscreen on a
// temporary root with the demo library: Ctrl+M on the Timeline opens the finder for the project's
// soundtrack, offering 30 seconds where nothing follows the playhead; its preview plays in a movie
// window; enlarging it moves and stretches its controls by their anchors; Open puts a cue in. Then
// the go-to, fade options and search wizard objects built on the document's dialogs show the
// program's windows, and the wizard hands back the cue it ended on.
#include "DrivenRun.h"

#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "library/SCorvioSheetModel.h"
#include "library/SCueInfo.h"
#include "library/ui/WCorvioSheet.h"
#include "library/ui/WMusicFinderDlg.h"
#include "media/ui/WQTMovieWnd.h"
#include "model/SAssistantDlg.h"
#include "model/SElementBasic.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"
#include "shell/SApplication.h"
#include "shell/WSequenceDoc.h"
#include "timeline/SBlockPropertiesDlg.h"
#include "timeline/SGoToDlg.h"
#include "ui_WMusicFinderDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <gtest/gtest.h>

#include <functional>

namespace {

bool NoModalLeft()
{
    return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000);
}

} // namespace

TEST(FinderWindowSessionTest, CtrlMOpensTheAnchoredFinderAndTheDocumentsDialogObjectsShowTheirWindows)
{
    TempRoot root;
    MarkInstallationStarted();
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        if (!GetCurrentProject())
            QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        WSequenceDoc* project = GetCurrentProject();
        ASSERT_NE(project, nullptr);
        SSequenceDocument& timeline = project->GetTimelineDocument();
        ASSERT_NE(timeline.GetSequence(), nullptr);
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        ASSERT_NE(client, nullptr);
        client->setActiveSubWindow(frame.findChild<QMdiSubWindow*>("TimelineWindow"));

        bool finderShown = false;
        WhenShown<WMusicFinderDlg>([&](WMusicFinderDlg& finder) {
            finderShown = true;
            Ui::WMusicFinderDlg& form = finder.Form();
            // Browse mode for the project's soundtrack: the add-at fields offer the insert range at
            // the playhead, 30 seconds long as no edit point follows it.
            EXPECT_TRUE(form.addAtCheck->isVisible());
            EXPECT_EQ(form.openButton->text(), "Open");
            EXPECT_EQ(form.startEdit->text(), "00:00:00");
            EXPECT_EQ(form.lengthEdit->text(), "00:30:00");
            EXPECT_NE(dynamic_cast<WQTMovieWnd*>(finder.findChild<QWidget*>("previewMovie")), nullptr)
                << "the preview plays in a movie window";

            // Enlarged: the buttons go with the corner, the cue list and the description grow.
            const QRect open = form.openButton->geometry();
            const QRect cues = form.cueList->geometry();
            const QRect description = form.descriptionText->geometry();
            const QRect search = form.searchEdit->geometry();
            finder.resize(finder.size() + QSize(200, 120));
            EXPECT_EQ(form.openButton->geometry(), open.translated(200, 120));
            EXPECT_EQ(form.searchEdit->geometry(), search.translated(200, 0));
            EXPECT_EQ(form.cueList->geometry().left(), cues.left());
            EXPECT_EQ(form.cueList->geometry().right(), cues.right() + 200);
            EXPECT_EQ(form.cueList->geometry().bottom(), cues.bottom() + 120);
            EXPECT_EQ(form.descriptionText->geometry().size(), description.size() + QSize(0, 120));

            // A cue put in with Open at the offered range; the fields move on past it.
            form.searchEdit->setFocus();
            QTest::keyClicks(form.searchEdit, "Festive");
            QTest::keyClick(form.searchEdit, Qt::Key_Return);
            const int row = finder.Model().List().FindRowByName("Village Waltz");
            EXPECT_GE(row, 0);
            if (row >= 0) {
                const QModelIndex index = form.cueList->model()->index(row, 0);
                QTest::mouseClick(form.cueList->viewport(), Qt::LeftButton, {}, form.cueList->visualRect(index).center());
                QTest::mouseClick(form.openButton, Qt::LeftButton);
                EXPECT_NE(form.startEdit->text(), "00:00:00");
            }
            QTest::mouseClick(form.doneButton, Qt::LeftButton);
        });
        QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finderShown; }, 60000));
        ASSERT_TRUE(NoModalLeft());
        SSequence& sequence = *timeline.GetSequence();
        ASSERT_EQ(sequence.CountElements(), 1);
        EXPECT_EQ(sequence.GetElement(1)->first, 0);
        EXPECT_EQ(sequence.GetElement(1)->GetLength(), 1323000) << "the 30 seconds offered";

        // The go-to and fade options objects, built on the document's dialogs, show their windows.
        QString shown;
        WhenShown<QDialog>([&](QDialog& dialog) {
            shown = dialog.objectName();
            dialog.reject();
        });
        SGoToDlg goTo(timeline.Dialogs());
        goTo.time = 44100;
        EXPECT_FALSE(goTo.DoModal());
        EXPECT_EQ(shown, "WGoToDlg");
        shown.clear();
        WhenShown<QDialog>([&](QDialog& dialog) {
            shown = dialog.objectName();
            dialog.accept();
        });
        EXPECT_TRUE(SBlockPropertiesDlg(timeline.Dialogs(), sequence.GetElement(1)).DoModal());
        EXPECT_EQ(shown, "WBlockPropDlg");
        ASSERT_TRUE(NoModalLeft());

        // The wizard, walked to its summary and finished: its object hands back the cue it shows.
        QString summaryName;
        WhenShown<WCorvioSheet>([&](WCorvioSheet& wizard) {
            auto next = [&wizard] { QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton); };
            next();  // welcome
            next();  // music
            next();  // the first style
            auto* keywords = wizard.findChild<QListWidget*>("keywordList");
            if (keywords && keywords->count() > 0)
                keywords->setCurrentRow(0);  // all keywords
            next();
            next();  // the first cue
            if (auto* name = wizard.findChild<QLabel*>("nameText"))
                summaryName = name->text();
            EXPECT_EQ(wizard.currentId(), SCorvioSheetModel::kSummary);
            QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
            if (wizard.isVisible())
                wizard.reject();
        });
        SCueInfo chosen;
        EXPECT_TRUE(SAssistantDlg(timeline.Dialogs(), &timeline).DoModal(chosen));
        EXPECT_FALSE(summaryName.isEmpty());
        EXPECT_EQ(QString::fromStdString(chosen.GetName()), summaryName);
        ASSERT_TRUE(NoModalLeft());

        project->SetModifiedFlag(false);  // no save question on the way out
        frame.close();
    });
    EXPECT_EQ(code, 0);
}
