// The Options window's rules: what each page loads and stores, the export template's checks, the
// migration and its report, and the sheet's page changes and closing.
#include "shell/SOptionsPages.h"

#include "ScriptedOptionsServices.h"
#include "fakes/TempFolder.h"
#include "fakes/TempRegistry.h"
#include "fakes/TestCore.h"
#include "foundation/SDateTime.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageListener.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SampleTime.h"

#include <gtest/gtest.h>

namespace {

// Exercises the option pages and their sheet without widgets: a test sets a page's public values
// as a user would, then calls Leave or a button's method. Pages load from the preferences in Open
// and write back in Leave, which can refuse. Message boxes, the folder browser, volumes and scans
// come from the scripted services, which record what was asked of them. The sheet tests then check
// when the sheet calls Open and Leave, and what closing it sets off.
class OptionsPagesTest : public ::testing::Test
{
protected:
    SPrefsUser& User() { return prefs.GetUserPrefs(); }

    StTempRegistry registry;
    TestCore core;
    TempRoot roots;
    SLocationCore locations;
    // Built from locations, so it must be declared after it. A second SPrefsCore on the same
    // locations reads what this one saved.
    SPrefsCore prefs{locations};
    ScriptedOptionsServices services;
};

TEST_F(OptionsPagesTest, GeneralPageMapsRatesToEntriesAndAnUnknownRateToThirty)
{
    // The second number is the position in the rate list. 29 and 0 are not in the list and fall
    // back to entry 0, which is 30.
    for (auto [stored, entry] : {std::pair{30, 0}, {25, 1}, {24, 2}, {20, 3}, {15, 4}, {12, 5}, {10, 6}, {29, 0}, {0, 0}}) {
        User().DsFR = stored;
        SOptionsGeneralPage page(User());
        page.Open();
        EXPECT_EQ(page.rateIndex, entry) << stored;
    }
    // 29 opens at "30 fps (NTSC)"; OK without touching the list stores 30, which timecode uses.
    User().DsFR = 29;
    SOptionsGeneralPage page(User());
    page.Open();
    EXPECT_EQ(SOptionsGeneralPage::RateTexts()[static_cast<size_t>(page.rateIndex)], std::string("30 fps (NTSC)"));
    ASSERT_TRUE(page.Leave());
    EXPECT_EQ(User().DsFR, 30);
    page.rateIndex = 4;
    page.Leave();
    EXPECT_EQ(User().DsFR, 15);
    // Leave also updates the global DisplayFrameRate, so the new rate counts at once and not just
    // in the stored record.
    EXPECT_EQ(DisplayFrameRate, 15);
    page.rateIndex = -1;  // nothing selected: the rate stays
    page.Leave();
    EXPECT_EQ(User().DsFR, 15);
}

TEST_F(OptionsPagesTest, GeneralPageStoresTheStartupSoundBit)
{
    User().SetPlayStartupSound(true);
    SOptionsGeneralPage page(User());
    page.Open();
    EXPECT_TRUE(page.playStartupSound);
    page.playStartupSound = false;
    page.Leave();
    EXPECT_FALSE(User().TestFlag(17));
    // Bit 17 is masked out on both sides, leaving a check that the other flags still have their
    // defaults.
    EXPECT_EQ(User().GetFlags() & ~(1u << 17), kDefaultUserFlags & ~(1u << 17));
}

TEST_F(OptionsPagesTest, InternetPageStoresItsThreeBitsAndEnablesTheIntervalWithTheReminder)
{
    User().SetFlags(1u << 2);  // weekly, no reminder, no downloads
    SOptionsInternetPage page(prefs, services);
    page.Open();
    EXPECT_EQ(page.intervalIndex, 1);
    EXPECT_FALSE(page.showReminder);
    EXPECT_FALSE(page.IsIntervalEnabled());

    page.downloadPreviews = true;
    page.intervalIndex = 0;
    page.ClickReminder(true);  // clicking the reminder stores all three at once
    EXPECT_TRUE(page.IsIntervalEnabled());
    // Entry 0 is the monthly interval, so bit 2 goes while the reminder and download bits come in:
    // 4 becomes 2 + 8 = 10. Leave was not called; the click alone stored this.
    EXPECT_EQ(User().GetFlags(), (1u << 1) | (1u << 3));

    // The flags were saved with the record: a fresh record reads them back.
    SPrefsCore reloaded{locations};
    ASSERT_EQ(reloaded.LoadAll(), 0);
    EXPECT_TRUE(reloaded.GetUserPrefs().GetUpdateReminder());
    EXPECT_TRUE(reloaded.GetUserPrefs().GetAutoDownloadPreviews());
    EXPECT_FALSE(reloaded.GetUserPrefs().IsUpdateReminderWeekly());
}

TEST_F(OptionsPagesTest, InternetPageShowsTheLastCheckAndRunsItsButtons)
{
    SOptionsInternetPage page(prefs, services);
    EXPECT_EQ(page.DateLine(), "");
    // The value carries a time of 14:05, but the line shows only the weekday and date.
    prefs.GetAppPrefs().SetLastUpdateCheck(SDateTime::MakeValue(2025, 1, 31, 14, 5));
    EXPECT_EQ(page.DateLine(), "Last update occurred on: Friday, January 31, 2025");
    page.CheckNow();
    EXPECT_EQ(services.updateDialogs, 1);
    page.ClearPreviews();
    EXPECT_EQ(services.cleared, 1);
    EXPECT_EQ(services.shown, std::vector<std::string>{"The preview files have been deleted successfully."});
}

TEST_F(OptionsPagesTest, MigrationFromAFolderOrTheFixedDrivesReportsTheFilesMoved)
{
    SOptionsMigrationPage page(services);
    // The scripted folder is still empty, which stands for a cancelled browser. The one recorded
    // text is the browser's title, so no report follows a cancel.
    page.SelectFolder();  // cancelled browser
    EXPECT_TRUE(services.migrated.empty());
    EXPECT_EQ(services.shown, std::vector<std::string>{SOptionsMigrationPage::kFolderTitle});

    // A folder is chosen this time, but filesIn has no entry for it, so the scan moves nothing and
    // the page does not count as migrated.
    services.folder = SFileSpec("/old/apps", true);
    services.shown.clear();
    page.SelectFolder();
    EXPECT_FALSE(page.IsMigrated());
    EXPECT_EQ(services.shown.back(), "There were no files found for migration.");

    // The scan takes only fixed local drives of a known kind.
    auto volume = [](const char* root, bool cd, bool removable, bool network, bool known) {
        return SOptionsVolume{SFileSpec(root, true), cd, removable, network, known};
    };
    // Each volume but "/" and "/data" fails one test or more: CD, removable, network or unknown
    // kind.
    services.volumes = {volume("/", false, false, false, true),         volume("/media/cd", true, true, false, true),
                        volume("/media/usb", false, true, false, true), volume("/net", false, false, true, true),
                        volume("/odd", false, false, false, false),     volume("/data", false, false, false, true)};
    // The 50 files on the removable drive would show up in the total if that drive were scanned by
    // mistake.
    services.filesIn = {{"/", 2}, {"/data", 3}, {"/media/usb", 50}};
    // Any answer but Yes must leave the page unmigrated, although files are waiting on both fixed
    // drives.
    for (auto answer : {SOptionsServices::Answer::kNo, SOptionsServices::Answer::kCancel}) {
        services.answer = answer;
        page.SearchHardDrives();
    }
    EXPECT_FALSE(page.IsMigrated());
    services.answer = SOptionsServices::Answer::kYes;
    // Cleared so that the count below covers this scan alone, without the folder tried earlier.
    services.migrated.clear();
    services.shown.clear();
    page.SearchHardDrives();
    EXPECT_EQ(services.migrated.size(), 2u);
    EXPECT_TRUE(page.IsMigrated());
    // One question, then one report for all drives together: 2 files from "/" and 3 from "/data"
    // make 5.
    EXPECT_EQ(services.shown, (std::vector<std::string>{
                                  SOptionsMigrationPage::kScanQuestion,
                                  "Migration completed successfully.  There were 5 files migrated during the scan."}));

    // A machine with only removable, CD and network drives finds nothing.
    SOptionsMigrationPage other(services);
    services.volumes = {volume("/media/cd", true, true, false, true), volume("/net", false, false, true, true)};
    // The scripted answer is still Yes, so it is the lack of a suitable drive that gives the empty
    // result. A new page is used because the first one already counts as migrated.
    other.SearchHardDrives();
    EXPECT_EQ(services.shown.back(), "There were no files found for migration.");
    EXPECT_FALSE(other.IsMigrated());
}

TEST_F(OptionsPagesTest, ExportPageTemplateRules)
{
    const std::string kDefault = "#SN - #BN [#SM;#SS;#SF]";
    User().ExTS = "";
    SOptionsExportPage page(User(), services);
    page.Open();
    EXPECT_EQ(page.FieldText(), kDefault);
    // The sample puts fixed words in place of the codes: #SN and #BN become names, the three
    // timecode codes become 00. Other characters are copied as they are.
    EXPECT_EQ(page.Sample(), "Source Name - Block Name [00;00;00]");

    page.SetText("#BN_#SN");
    EXPECT_EQ(page.Sample(), "Block Name_Source Name");
    page.SetText("x");  // one character: the default, shown and stored
    EXPECT_EQ(page.Sample(), "Source Name - Block Name [00;00;00]");
    ASSERT_TRUE(page.Leave());
    EXPECT_EQ(User().ExTS, kDefault);

    // Long enough to be taken as a template, so the character check applies. Leave fails and the
    // stored template keeps its earlier value.
    page.SetText("#SN?");
    EXPECT_FALSE(page.Leave());
    EXPECT_EQ(services.shown.back(), "A filename cannot contain any of the following characters:\n\n"
                                     "\\ / : * ? \" < > |\n\nPlease remove the character which is incorrect to continue.");
    EXPECT_EQ(User().ExTS, kDefault);
    page.SetText("?");  // a single question mark gives the default and passes
    EXPECT_TRUE(page.Leave());

    page.SetText("#DM-#DS");
    // Both the visible field and the template behind it must go back, or the next Leave could
    // store the old text.
    page.SetToDefault();
    EXPECT_EQ(page.FieldText(), kDefault);
    EXPECT_EQ(page.Template(), kDefault);
}

TEST_F(OptionsPagesTest, SheetLoadsAndStoresOnlyPagesThatWereShownAndStaysOnABadTemplate)
{
    // Stands in for a page to count the calls. Leave returns true, so this page never holds the
    // user back.
    struct CountingPage final : SOptionsPage
    {
        void Open() override { ++opened; }
        bool Leave() override
        {
            ++left;
            return true;
        }
        int opened = 0;
        int left = 0;
    };
    User().DsFR = 25;
    // A bad template already in the preferences is loaded as it is; it is checked only when the
    // page is left.
    User().ExTS = "#SN|";
    User().SetFlags(1u << 17);
    SOptionsSheet sheet(prefs, services);
    CountingPage folders;
    // The sheet gets a pointer to a local, so folders must outlive the last call on the sheet.
    sheet.SetPage(SOptionsSheet::kFolders, &folders);
    sheet.Start();
    EXPECT_EQ(sheet.CurrentPage(), SOptionsSheet::kGeneral);
    EXPECT_EQ(sheet.General().rateIndex, 1);
    EXPECT_FALSE(sheet.WasShown(SOptionsSheet::kInternet));

    sheet.General().rateIndex = 2;
    ASSERT_TRUE(sheet.SelectPage(SOptionsSheet::kFolders));
    EXPECT_EQ(User().DsFR, 24);  // stored as the page was left
    EXPECT_EQ(folders.opened, 1);
    ASSERT_TRUE(sheet.SelectPage(SOptionsSheet::kExport));
    EXPECT_EQ(folders.left, 1);
    EXPECT_EQ(sheet.Export().FieldText(), "#SN|");
    EXPECT_FALSE(sheet.SelectPage(SOptionsSheet::kGeneral));  // the template holds "|"
    EXPECT_EQ(sheet.CurrentPage(), SOptionsSheet::kExport);
    // Ok has to leave the current page too, so the bad template blocks closing just as it blocks a
    // page change.
    EXPECT_FALSE(sheet.Ok());
    sheet.Export().SetText("#SN");
    ASSERT_TRUE(sheet.SelectPage(SOptionsSheet::kFolders));
    EXPECT_EQ(folders.opened, 1);  // loaded once only
    EXPECT_TRUE(sheet.Ok());
    // Left once for Export and once at Ok: Open runs at the first showing only, Leave at each
    // departure.
    EXPECT_EQ(folders.left, 2);

    // The Internet page was never shown: its bits stay as they were.
    EXPECT_EQ(User().GetFlags(), 1u << 17);
    EXPECT_EQ(User().ExTS, "#SN");
}

TEST_F(OptionsPagesTest, ClosingAppliesTheChangesAndRebuildsAfterFolderChangesOrMigration)
{
    struct Listener final : SMessageListener
    {
        bool HandlePreferencesApplied() override
        {
            ++applied;
            return true;
        }
        int applied = 0;
    } listener;
    core.AddListener(&listener);

    SOptionsSheet sheet(prefs, services);
    sheet.Start();
    sheet.General().rateIndex = 6;
    ASSERT_TRUE(sheet.Ok());
    EXPECT_FALSE(sheet.NeedsRebuild());
    sheet.ApplyChanges(core);
    EXPECT_EQ(listener.applied, 0);  // queued
    // The queue is emptied by hand here; until then the listener hears nothing.
    core.DispatchAll();
    EXPECT_EQ(listener.applied, 1);
    SPrefsCore reloaded{locations};
    ASSERT_EQ(reloaded.LoadAll(), 0);
    EXPECT_EQ(reloaded.GetUserPrefs().DsFR, 10);

    bool foldersChanged = false;
    // The sheet asks this function whenever NeedsRebuild is called, so changing the variable
    // changes the answer without telling the sheet.
    sheet.SetFoldersChanged([&] { return foldersChanged; });
    EXPECT_FALSE(sheet.NeedsRebuild());
    foldersChanged = true;
    EXPECT_TRUE(sheet.NeedsRebuild());

    // A second sheet with no folder function set, so its rebuild can come only from the migration.
    // One moved file is enough.
    SOptionsSheet migrated(prefs, services);
    services.folder = SFileSpec("/old", true);
    services.filesIn["/old"] = 1;
    migrated.Migration().SelectFolder();
    EXPECT_TRUE(migrated.NeedsRebuild());
    // The listener is a local and the core a fixture member that outlives it, so the core must
    // drop the pointer first.
    core.RemoveListener(&listener);
}

}  // namespace
