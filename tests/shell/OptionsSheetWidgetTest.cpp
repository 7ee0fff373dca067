// The Options window over its rules: each page opened by its tab, the user's clicks and keys stored
// as the page is left, a bad template keeping its tab, a page never shown storing nothing.
#include "QtWidgetTest.h"

#include "ScriptedOptionsServices.h"
#include "fakes/TempFolder.h"
#include "fakes/TempRegistry.h"
#include "fakes/TestCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "shell/ui/WPRFSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the real window with mouse and key events, then looks at the preferences to see what
// reached them. A tab click makes the sheet leave the current page, which stores its values or
// refuses, and only then open the next. Widgets are found by object name, and the scripted
// services take the place of message boxes, the folder browser and the update dialog.
class OptionsSheetWidgetTest : public QtWidgetTest
{
protected:
    // Clicks the tab bar itself instead of setting the index, so the window can still refuse the
    // change; callers read currentIndex to see the outcome.
    void ClickTab(WPRFSheet& window, int index)
    {
        QTabBar* bar = window.Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    /** Clicks a check box on its box, where a user clicks it. */
    static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // A missing child is recorded as a failure but does not stop the test, and null is returned.
    // Tests that keep the pointer assert it before use.
    template <class T>
    static T* Find(QWidget& window, const char* name)
    {
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    StTempRegistry registry;
    TestCore core;
    TempRoot roots;
    SLocationCore locations;
    SPrefsCore prefs{locations};
    ScriptedOptionsServices services;
};

TEST_F(OptionsSheetWidgetTest, PagesOpenByTheirTabsAndStoreWhatTheUserChoseAsTheyAreLeft)
{
    prefs.GetUserPrefs().DsFR = 29;
    prefs.GetUserPrefs().SetFlags(1u << 17);
    prefs.GetUserPrefs().ExTS = "";
    SOptionsSheet sheet(prefs, services);
    WPRFSheet window(sheet);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Options");
    ASSERT_EQ(window.Tabs()->count(), 6);
    EXPECT_EQ(window.Tabs()->tabText(5), "Export");
    ASSERT_NE(window.findChild<QDialogButtonBox*>(), nullptr);
    // OK is the only button in the box.
    EXPECT_EQ(window.findChild<QDialogButtonBox*>()->buttons(), QList<QAbstractButton*>{window.OkButton()});
    EXPECT_EQ(window.findChild<QComboBox*>("intervalList"), nullptr);  // made when its tab is shown

    auto* rates = Find<QComboBox>(window, "rateList");
    ASSERT_NE(rates, nullptr);
    EXPECT_EQ(rates->currentText(), "30 fps (NTSC)");
    rates->setFocus();
    // The unknown rate 29 opened at entry 0, so one step down selects entry 1, which is 25.
    QTest::keyClick(rates, Qt::Key_Down);
    // The flag was set before the window opened, so this click takes the tick away.
    Tick(Find<QCheckBox>(window, "startupSound"));
    Grab(window, "options-general");

    ClickTab(window, SOptionsSheet::kMigration);
    EXPECT_EQ(prefs.GetUserPrefs().DsFR, 25);
    EXPECT_FALSE(prefs.GetUserPrefs().GetPlayStartupSound());
    Grab(window, "options-migration");
    // No folder is scripted, so the browser counts as cancelled and its title is the last text
    // recorded.
    QTest::mouseClick(Find<QPushButton>(window, "selectFolder"), Qt::LeftButton);
    ASSERT_FALSE(services.shown.empty());
    EXPECT_EQ(services.shown.back(), "Choose a folder to scan for Tonvale applications:");

    ClickTab(window, SOptionsSheet::kExport);
    auto* edit = Find<QLineEdit>(window, "templateEdit");
    auto* sample = Find<QLabel>(window, "sample");
    ASSERT_TRUE(edit && sample);
    EXPECT_EQ(edit->text(), "#SN - #BN [#SM;#SS;#SF]");
    // With everything selected, the first key typed replaces the default template.
    edit->selectAll();
    QTest::keyClicks(edit, "#BN #SN?");
    // The sample follows the typing and shows the "?" too; the character is refused only when the
    // page is left.
    EXPECT_EQ(sample->text(), "Block Name Source Name?");
    ClickTab(window, SOptionsSheet::kGeneral);
    EXPECT_EQ(window.Tabs()->currentIndex(), SOptionsSheet::kExport);
    ASSERT_FALSE(services.shown.empty());
    // rfind with position 0 matches only at the start, so this tests how the message begins.
    EXPECT_EQ(services.shown.back().rfind("A filename cannot contain", 0), 0u);
    Grab(window, "options-export");
    // The cursor still stands after the "?", so one Backspace makes the template valid and the
    // next tab click goes through.
    QTest::keyClick(edit, Qt::Key_Backspace);
    ClickTab(window, SOptionsSheet::kFolders);
    EXPECT_EQ(window.Tabs()->currentIndex(), SOptionsSheet::kFolders);
    EXPECT_EQ(prefs.GetUserPrefs().ExTS, "#BN #SN");
    ClickTab(window, SOptionsSheet::kLibraries);
    Grab(window, "options-libraries");

    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // The Internet page was never shown: its bits are as they were.
    EXPECT_EQ(prefs.GetUserPrefs().GetFlags(), 0u);
}

TEST_F(OptionsSheetWidgetTest, InternetPageEnablesTheIntervalWithTheReminderAndRunsItsButtons)
{
    // With no flags the reminder is off, so the interval list and its label must start disabled.
    prefs.GetUserPrefs().SetFlags(0);
    SOptionsSheet sheet(prefs, services);
    WPRFSheet window(sheet);
    window.show();
    ClickTab(window, SOptionsSheet::kInternet);
    auto* reminder = Find<QCheckBox>(window, "showReminder");
    auto* interval = Find<QComboBox>(window, "intervalList");
    ASSERT_TRUE(reminder && interval);
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_FALSE(Find<QLabel>(window, "intervalLabel")->isEnabled());
    Tick(reminder);
    EXPECT_TRUE(interval->isEnabled());
    EXPECT_TRUE(prefs.GetUserPrefs().GetUpdateReminder());  // stored at the click
    interval->setFocus();
    // Moves the list to weekly, but unlike the reminder's click this stores nothing by itself.
    QTest::keyClick(interval, Qt::Key_Down);
    QTest::mouseClick(Find<QPushButton>(window, "clearPreviews"), Qt::LeftButton);
    EXPECT_EQ(services.cleared, 1);
    QTest::mouseClick(Find<QPushButton>(window, "checkNow"), Qt::LeftButton);
    EXPECT_EQ(services.updateDialogs, 1);
    Grab(window, "options-internet");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // Escape stores nothing more of the shown page: the interval stays monthly.
    EXPECT_FALSE(prefs.GetUserPrefs().IsUpdateReminderWeekly());
}

}  // namespace
