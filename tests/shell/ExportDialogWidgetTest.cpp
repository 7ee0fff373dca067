// The "Export Soundtrack" window over its presenter: keys and clicks reach the settings, the
// controls follow the rules, and each button ends the dialog with its answer.
#include "QtWidgetTest.h"

#include "model/SExport.h"
#include "shell/SHostApps.h"
#include "shell/ui/WExportSoundtrackDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Works the real dialog with simulated clicks and keys, then reads back both its controls and the
// settings behind them. Each test builds a presenter over the fixture's settings, the dialog over
// that presenter, shows it and looks up the controls by object name. Input travels from control to
// presenter to settings, and the presenter's rules come back as enabled states, label and summary.
// The describe callback prints raw kind and quality numbers, so the summary text shows which
// settings were described.
class ExportDialogWidgetTest : public QtWidgetTest
{
protected:
    SExportDlgPresenter::Document Document(bool movie)
    {
        SExportDlgPresenter::Document document;
        document.movieOpened = movie;
        document.describe = [](const SExportSettings& s) {
            return "Kind " + std::to_string(s.kind) + ", quality " + std::to_string(s.quality);
        };
        return document;
    }
    // A missing child is reported with EXPECT, since ASSERT cannot return from a function with a
    // result. The caller still receives null and has to assert its pointers before using them.
    template <class T>
    static T* Find(QWidget& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    SExportSettings settings;
    WAppDetector detector{SHostWindowSystem::NoHostWindows()};
};

TEST_F(ExportDialogWidgetTest, KeysAndClicksFollowTheHostRulesAndExportEndsWithItsAnswer)
{
    // The host is picked by position, so the name check that follows catches a reordered host
    // table.
    const WAppInfo& powerPoint = detector.Hosts()[9];
    ASSERT_EQ(powerPoint.GetName(), "Microsoft PowerPoint");
    SExportDlgPresenter presenter(settings, Document(true), &powerPoint);
    WExportSoundtrackDlg dialog(presenter);
    dialog.show();
    auto* kinds = Find<QComboBox>(dialog, "kindList");
    auto* cutting = Find<QComboBox>(dialog, "segmentingList");
    auto* check = Find<QCheckBox>(dialog, "addToHost");
    auto* summary = Find<QTextEdit>(dialog, "summary");
    ASSERT_TRUE(kinds && cutting && check && summary);
    EXPECT_EQ(dialog.windowTitle(), "Export Soundtrack");
    EXPECT_EQ(kinds->count(), 3);
    EXPECT_EQ(kinds->itemData(1).toInt(), SExportSettings::kMovieAndSoundtrack);
    EXPECT_EQ(check->text(), "Add files to Microsoft PowerPoint after saving");
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(cutting->isEnabled());

    // The click lands near the left edge, on the box itself; the middle of a check box wider than
    // its label would not toggle it.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_EQ(settings.addToHost, 1);
    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key_Down);
    QTest::keyClick(kinds, Qt::Key_Down);  // segments: PowerPoint takes none
    EXPECT_EQ(settings.kind, SExportSettings::kSegments);
    EXPECT_TRUE(cutting->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(summary->toPlainText(), "Kind 3, quality 1");
    Grab(dialog, "export-soundtrack");

    QTest::mouseClick(Find<QPushButton>(dialog, "exportButton"), Qt::LeftButton);
    // The dialog was opened with show(), which does not block, so its answer is read from Result()
    // afterwards.
    EXPECT_EQ(dialog.Result(), SExportDlgPresenter::kExport);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings.addToHost, 0);  // the host does not take segments
}

TEST_F(ExportDialogWidgetTest, WithoutAHostTheBoxIsDisabledAndEscapeCancelsKeepingTheChoices)
{
    SExportDlgPresenter presenter(settings, Document(false), nullptr);
    WExportSoundtrackDlg dialog(presenter);
    dialog.show();
    auto* kinds = Find<QComboBox>(dialog, "kindList");
    auto* qualities = Find<QComboBox>(dialog, "qualityList");
    auto* check = Find<QCheckBox>(dialog, "addToHost");
    ASSERT_TRUE(kinds && qualities && check);
    EXPECT_EQ(kinds->count(), 2);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(check->text(), "Add files to Adobe Premiere after exporting");
    EXPECT_TRUE(Find<QPushButton>(dialog, "advancedButton")->isEnabled());

    qualities->setFocus();
    // Quality starts at its default 1, so one Down gives 2, the 48k value.
    QTest::keyClick(qualities, Qt::Key_Down);
    EXPECT_EQ(settings.quality, SExportSettings::kQuality48k);
    // Choices are written to the settings as they are made, and cancelling does not roll them
    // back.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.Result(), SExportDlgPresenter::kCancelled);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings.quality, SExportSettings::kQuality48k);
}

}  // namespace
