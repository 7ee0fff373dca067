// The search wizard's window offscreen, walked as a user would through its six pages: Next and Back,
// rows clicked and double-clicked, the preview of the chosen cue, the summary's insert fields and
// Finish; and a cancel that leaves the catalogue's search settings as they were. Each page is grabbed.
#include "LibraryWindowTest.h"

#include "WindowChildren.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SampleTime.h"
#include "foundation/ui/WMultiFieldEdit.h"
#include "library/FinderFixture.h"
#include "library/WizardTarget.h"
#include "library/ui/WCorvioSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

using namespace finder_test;
using library_ui_test::Child;
using library_ui_test::Grab;

namespace {

// Walks a WCorvioSheet from page to page with simulated mouse and key events, and reads the
// results from page ids, named controls, the model and a recording target. What one page offers
// depends on the choices made on the pages before it, so the steps of a walk cannot be reordered.
// The first test goes the whole way and finishes; the second has the target refuse, then cancels
// and compares the manager's search settings with those it set at the start.
class SearchWizardWindowTest : public FinderTest
{
protected:
    // The members below are built before this body runs, so only what the tests themselves create
    // can count on the application that App() sets up.
    SearchWizardWindowTest() { library_ui_test::App(); }

    // The text must match exactly one row. A failed ASSERT returns from this helper only, so the
    // calling test goes on and may report further failures. Scrolling comes first because the
    // row's rectangle is in viewport coordinates, and a row out of view would give a point that
    // the click cannot hit.
    static void ClickRow(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        list->scrollToItem(items.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
    }
    static QStringList Rows(QListWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    static void Next(WCorvioSheet& wizard) { QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton); }

    // The wizard works on this object itself, so the second test can still read the stored choice
    // after the wizard is destroyed.
    SPrefsApp prefs;
    RecordingWizardTarget target;
};

} // namespace

TEST_F(SearchWizardWindowTest, WalkThroughAllSixPagesAndFinishIntoTheSoundtrack)
{
    WCorvioSheet wizard(*manager, prefs, &target);
    wizard.show();
    // Waits until the window is exposed, because the clicks below take their positions from the
    // laid-out controls.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    EXPECT_EQ(wizard.currentId(), SCorvioSheetModel::kWelcome);
    EXPECT_FALSE(wizard.button(QWizard::BackButton)->isVisible());
    Grab(wizard, "wizard-1-welcome");
    Next(wizard);

    ASSERT_EQ(wizard.currentId(), SCorvioSheetModel::kScope);
    EXPECT_TRUE(Child<QRadioButton>(wizard, "musicRadio")->isChecked());
    Grab(wizard, "wizard-2-type");
    Next(wizard);

    ASSERT_EQ(wizard.currentId(), SCorvioSheetModel::kStyle);
    QListWidget* styles = Child<QListWidget>(wizard, "styleList");
    EXPECT_EQ(Rows(styles), (QStringList{"Action", "Ambient", "Rock"}));
    EXPECT_EQ(styles->selectedItems().size(), 1) << "the first style is offered: Next goes on at once";
    EXPECT_EQ(styles->currentRow(), 0);
    // Moves off the offered row, so that the keywords and the summary must follow the click and
    // not the default.
    ClickRow(styles, "Ambient");
    Grab(wizard, "wizard-3-style");
    Next(wizard);

    ASSERT_EQ(wizard.currentId(), SCorvioSheetModel::kKeyword);
    QListWidget* keywords = Child<QListWidget>(wizard, "keywordList");
    // The number in the first row counts the keywords under it: Calm, Morning and Rain make 3.
    // With several keywords none is preselected, unlike the single keyword in the second test.
    EXPECT_EQ(Rows(keywords), (QStringList{"All - 3 Keyword(s)", "Calm", "Morning", "Rain"}));
    EXPECT_TRUE(keywords->selectedItems().isEmpty());
    Next(wizard);  // nothing chosen: the page stays and says what is missing
    EXPECT_EQ(wizard.currentId(), SCorvioSheetModel::kKeyword);
    // The search starts at the keyword page, so a label of the same name on another page cannot be
    // found instead.
    auto* missing = wizard.page(SCorvioSheetModel::kKeyword)->findChild<QLabel*>("missingText");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isVisible());
    EXPECT_EQ(missing->text(), "Choose a keyword in the list (or All), then press Next.");
    ClickRow(keywords, "Calm");
    EXPECT_FALSE(missing->isVisible());
    Grab(wizard, "wizard-4-keyword");
    // A double click presses Next.
    const QList<QListWidgetItem*> calm = keywords->findItems("Calm", Qt::MatchExactly);
    QTest::mouseDClick(keywords->viewport(), Qt::LeftButton, {}, keywords->visualItemRect(calm.front()).center());

    ASSERT_EQ(wizard.currentId(), SCorvioSheetModel::kCue);
    QListWidget* cues = Child<QListWidget>(wizard, "cueList");
    // The two cues come from different libraries, Alpha and Beta, so the library label shows
    // whether the details follow the selection.
    EXPECT_EQ(Rows(cues), (QStringList{"Dawn", "Drift"}));
    EXPECT_EQ(cues->currentRow(), 0);
    EXPECT_EQ(Child<QLabel>(wizard, "libraryName")->text(), "Alpha");
    EXPECT_TRUE(Child<QTextEdit>(wizard, "description")->toPlainText().startsWith("use for the intro"));
    EXPECT_NE(wizard.Preview().GetState(), SCuePreview::State::Hidden);  // Dawn's file plays
    ClickRow(cues, "Drift");
    EXPECT_EQ(Child<QLabel>(wizard, "libraryName")->text(), "Beta");
    // The key goes to the list, not to a preview button: the first Space starts the cue and the
    // second stops it.
    QTest::keyClick(cues, Qt::Key_Space);
    EXPECT_TRUE(wizard.Preview().IsPlaying());
    QTest::keyClick(cues, Qt::Key_Space);
    EXPECT_FALSE(wizard.Preview().IsPlaying());
    Grab(wizard, "wizard-5-selection");
    // Back to the keywords hides the preview; forward again keeps the chosen keyword and cue.
    QTest::mouseClick(wizard.button(QWizard::BackButton), Qt::LeftButton);
    EXPECT_EQ(wizard.Preview().GetState(), SCuePreview::State::Hidden);
    // No row is clicked before this Next, so leaving the page proves that Calm is still selected.
    // The pointer to the cue list is also used again, which needs the page to keep its widget
    // between visits.
    Next(wizard);
    ASSERT_EQ(wizard.currentId(), SCorvioSheetModel::kCue);
    ClickRow(cues, "Drift");
    Next(wizard);

    ASSERT_EQ(wizard.currentId(), SCorvioSheetModel::kSummary);
    EXPECT_EQ(Child<QLabel>(wizard, "nameText")->text(), "Drift");
    EXPECT_EQ(Child<QLabel>(wizard, "styleText")->text(), "Ambient");
    EXPECT_EQ(Child<QLabel>(wizard, "keywordText")->text(), "Calm");
    QCheckBox* add = Child<QCheckBox>(wizard, "addCheck");
    EXPECT_TRUE(add->isVisible());
    auto* start = Child<WTimeValueEditNoHours>(wizard, "startField");
    EXPECT_EQ(start->text(), "00:01:00");
    // The click lands near the left edge, on the box itself, because the centre of a wide check
    // box can lie beyond its text, where a click does nothing.
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(8, add->height() / 2));  // off: the fields are disabled
    EXPECT_FALSE(start->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(8, add->height() / 2));
    // Two seconds at 44100 samples each give the 88200 expected below. The field must be enabled
    // again first, as a user would have it.
    start->SetTime(2 * kSamplesPerSecond);
    Grab(wizard, "wizard-6-summary");
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    // The number after the plus is left as the wizard filled it: 1323000 samples are 30 seconds at
    // 44100. Comparing the whole vector also proves that Finish called the target exactly once.
    EXPECT_EQ(target.opened, std::vector<std::string>{"Drift insert 88200+1323000"});
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.Model().GetCue().GetName(), "Drift");
}

TEST_F(SearchWizardWindowTest, AFailedOpeningStaysAndCancelLeavesTheSearchSettings)
{
    // Set before the wizard is built, so the checks at the end can tell restored values from ones
    // the wizard's own queries left.
    manager->SetQueryScope(7);
    manager->SetBrowseMode(9);
    // The target still records the call but reports that nothing was opened.
    target.opens = false;
    {
        // The inner block destroys the wizard before the manager is checked, so the checks see
        // what remains after both the cancel and the destructor.
        WCorvioSheet wizard(*manager, prefs, &target);
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        Next(wizard);
        QTest::mouseClick(Child<QRadioButton>(wizard, "effectsRadio"), Qt::LeftButton, {}, QPoint(8, 8));
        Next(wizard);
        QListWidget* styles = Child<QListWidget>(wizard, "styleList");
        EXPECT_EQ(Rows(styles), QStringList{"Explosion"});
        ClickRow(styles, "Explosion");
        Next(wizard);
        // Exactly one keyword: "All" is preselected.
        EXPECT_EQ(Child<QListWidget>(wizard, "keywordList")->currentRow(), 0);
        // Two presses without a click: the preselected "All" lets the keyword page go, and the cue
        // page must offer a cue by itself for the summary to be reached.
        Next(wizard);
        Next(wizard);
        ASSERT_EQ(wizard.currentId(), SCorvioSheetModel::kSummary);
        EXPECT_EQ(Child<QLabel>(wizard, "styleText")->text(), "Explosion");
        EXPECT_EQ(Child<QLabel>(wizard, "keywordText")->text(), "All") << "All was chosen, not the style";
        QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
        // One recorded call shows that Finish did reach the target, so staying on the page is the
        // answer to its refusal.
        EXPECT_EQ(target.opened.size(), 1u);
        EXPECT_EQ(wizard.currentId(), SCorvioSheetModel::kSummary);  // not opened: stays
        EXPECT_TRUE(wizard.isVisible());
        wizard.reject();
    }
    EXPECT_EQ(manager->GetQueryScope(), 7);
    EXPECT_EQ(manager->GetQueryType(), 1);
    EXPECT_EQ(manager->GetBrowseMode(), 9);
    EXPECT_TRUE(prefs.ApB1);  // the type page's choice is kept for the next run
}
