/*
 * Checks that preferences survive saving and loading through SPrefsCore, with a temporary registry
 * as storage. The startup, user and app records begin with their defaults, and LoadAll replaces
 * only the items it finds, so missing or damaged data leaves the defaults in place. Loading the
 * user record also sets the global DisplayFrameRate. Tests of saved values read them back through
 * a second SPrefsCore, so that the values must have come from storage and not from memory.
 */
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "fakes/TempRegistry.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SampleTime.h"
#include "platform/fs/SSpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

using registry::SHive;
using registry::SValue;

namespace {

// Every root inside a temporary folder, both hives in a temporary registry, a core with a
// recording message dialog, and the numbered folders the preferences are given.
struct PrefsTest : testing::Test
{
    // The order of these members matters: the temporary roots and hives are in place before the
    // core and the locations are built, and they are destroyed after them.
    TempRoot root;
    StTempRegistry hives;
    FakeDialogCore core;
    SLocationCore locations;
    const std::string mainKey = kPrefsMainKey;

    // SPrefsCore is given these folders in the tests, and the default library folder is among
    // them, so they are set before any test body runs.
    PrefsTest() { locations.SetAllLocations(); }
    // The display rate is global, so without this a rate loaded by one test would carry over into
    // the next.
    ~PrefsTest() override { DisplayFrameRate = kDefaultFrameRate; }

    // Any failed read gives the text "<missing>", so a test can check a value or its absence with
    // a single comparison.
    SValue Stored(SHive hive, const std::string& key, const std::string& name)
    {
        SValue value;
        return registry::GetValue(hive, key, name, value) == 0 ? value : SValue::Text("<missing>");
    }
    // Builds a user record holding just the items that fill adds, flattens it to bytes and stores
    // it as one binary value under the main key. The key has to exist before a value can be set in
    // it.
    void StoreUserRecord(const std::function<void(SAtomParams&)>& fill)
    {
        SAtomParams c;
        ASSERT_EQ(c.Create(), kAtomNoErr);
        fill(c);
        ASSERT_EQ(registry::CreateKey(SHive::CurrentUser, mainKey), 0);
        ASSERT_EQ(registry::SetValue(SHive::CurrentUser, mainKey, "User Prefs",
                                     SValue::Binary(*c.GetContainer()->Flatten())), 0);
    }
};

}  // namespace

TEST_F(PrefsTest, FirstStartGivesTheDefaults)
{
    ASSERT_EQ(registry::CreateKey(SHive::LocalMachine, kPrefsSharedKey), 0);
    ASSERT_EQ(registry::SetValue(SHive::LocalMachine, kPrefsSharedKey, "LibraryFilesFolder",
                                 SValue::Text(root / "gone")), 0);   // names no folder any more
    SPrefsCore prefs{locations};
    // A rate of 0 is not the default, so finding 30 afterwards shows that LoadAll set it.
    DisplayFrameRate = 0;
    EXPECT_EQ(prefs.LoadAll(), 0);

    SPrefsUser& user = prefs.GetUserPrefs();
    EXPECT_EQ(user.GetFlags(), 0xFFFF0000u);
    EXPECT_TRUE(user.GetPlayStartupSound());
    EXPECT_FALSE(user.GetUpdateReminder());
    EXPECT_EQ(user.DsFR, 30);
    EXPECT_EQ(DisplayFrameRate, 30);
    EXPECT_TRUE(user.IsDefaultLibraryFolder());
    EXPECT_EQ(user.GetLibraryFolder().GetFolderPath(), root / "data/Tonvale Software Inc/Libraries/");
    EXPECT_TRUE(prefs.GetAppPrefs().AtSr);
    EXPECT_TRUE(prefs.GetAppPrefs().HnWn);
    EXPECT_FALSE(prefs.GetStartupPrefs().SuDs);

    // With the default library folder in use, saving removes the stale machine-wide value instead
    // of writing the default path over it.
    EXPECT_EQ(prefs.SaveStartupAndUser(), 0);
    EXPECT_EQ(Stored(SHive::LocalMachine, kPrefsSharedKey, "LibraryFilesFolder"), SValue::Text("<missing>"));
    // The item SuDs is stored under its four characters in reverse order, with false as 0.
    EXPECT_EQ(Stored(SHive::CurrentUser, mainKey + "Startup Prefs\\", "sDuS"), SValue::Number(0));
    EXPECT_TRUE(core.shown.empty());
}

TEST_F(PrefsTest, StoredRecordsLoadAndMissingItemsKeepTheirDefaults)
{
    StoreUserRecord([](SAtomParams& c) {
        ASSERT_EQ(c.AddInt(FourCC("UpL2"), 0), kAtomNoErr);   // a stored word of 0
        ASSERT_EQ(c.AddInt(FourCC("DsFR"), 25), kAtomNoErr);
        ASSERT_EQ(c.AddString(FourCC("ExTS"), "#SN"), kAtomNoErr);
    });
    SPrefsCore prefs{locations};
    ASSERT_EQ(prefs.LoadAll(), 0);
    SPrefsUser& user = prefs.GetUserPrefs();
    // Although the stored word is 0, it reads back with its upper sixteen bits set.
    EXPECT_EQ(user.GetFlags(), 0xFFFF0000u);
    EXPECT_EQ(DisplayFrameRate, 25);
    EXPECT_EQ(user.GetExportNameTemplate(), "#SN");
    EXPECT_TRUE(user.UpL1);     // absent from the stored record: its default, not false
    EXPECT_EQ(user.FrSv, 2);
}

TEST_F(PrefsTest, FrameRateThatCannotCountFramesBecomesTheDefault)
{
    // Frame steps divide by the display rate: a damaged record must not leave it at 0.
    for (const int32_t stored : {0, -5, 44101, 24}) {
        SCOPED_TRACE(stored);
        StoreUserRecord([&](SAtomParams& c) { ASSERT_EQ(c.AddInt(FourCC("DsFR"), stored), kAtomNoErr); });
        SPrefsCore prefs{locations};
        ASSERT_EQ(prefs.LoadAll(), 0);
        // Of the four stored rates only 24 is usable. Zero, a negative rate and 44101, which is
        // too high, all become 30, both in the record and in the global.
        const int32_t expected = stored == 24 ? 24 : 30;
        EXPECT_EQ(DisplayFrameRate, expected);
        EXPECT_EQ(prefs.GetUserPrefs().DsFR, expected);

        // The setter applies the same rule as loading: 0 becomes 30, and 25 is taken as it is.
        prefs.GetUserPrefs().SetFrameRate(0);
        EXPECT_EQ(DisplayFrameRate, 30);
        prefs.GetUserPrefs().SetFrameRate(25);
        EXPECT_EQ(DisplayFrameRate, 25);
    }
}

TEST_F(PrefsTest, AppRecordRoundTripsEveryKind)
{
    {
        // Saved without a LoadAll before it, so the record holds the defaults plus the changes
        // made here.
        SPrefsCore prefs{locations};
        SPrefsApp& app = prefs.GetAppPrefs();
        app.AtSr = false;
        app.ApR1 = SRect{-10, 20, 800, 600};
        // A quarter is exact in binary, so the value can be compared for equality after the round
        // trip.
        app.SetLastUpdateCheck(45000.25);
        app.SetUpdateCounter(7);
        app.ApB5 = true;
        ASSERT_EQ(prefs.SaveApp(), 0);
    }
    SPrefsCore prefs{locations};
    ASSERT_EQ(prefs.LoadAll(), 0);
    const SPrefsApp& app = prefs.GetAppPrefs();
    EXPECT_FALSE(app.AtSr);
    EXPECT_EQ(app.ApR1, (SRect{-10, 20, 800, 600}));
    EXPECT_EQ(app.GetLastUpdateCheck(), 45000.25);
    EXPECT_EQ(app.GetUpdateCounter(), 7);
    EXPECT_TRUE(app.ApB5);
    EXPECT_TRUE(app.ShTb);
    EXPECT_EQ(Stored(SHive::CurrentUser, mainKey, "App Prefs"), SValue::Text("<missing>"));   // machine-wide
}

TEST_F(PrefsTest, DamagedStoredRecordLeavesTheDefaults)
{
    ASSERT_EQ(registry::CreateKey(SHive::LocalMachine, mainKey), 0);
    // These bytes do not form a valid record. LoadAll still answers 0, and the app items keep
    // their defaults.
    ASSERT_EQ(registry::SetValue(SHive::LocalMachine, mainKey, "App Prefs", SValue::Binary({0, 0, 0, 9, 1, 2})), 0);
    SPrefsCore prefs{locations};
    EXPECT_EQ(prefs.LoadAll(), 0);
    EXPECT_TRUE(prefs.GetAppPrefs().AtSr);
    EXPECT_TRUE(prefs.GetAppPrefs().ApB4);
}

TEST_F(PrefsTest, FlagChangesSaveOnlyWhenTheWordChanges)
{
    SPrefsCore prefs{locations};
    ASSERT_EQ(prefs.LoadAll(), 0);
    SPrefsUser& user = prefs.GetUserPrefs();
    // Setting a flag to the value it already has leaves the word unchanged and stores nothing. A
    // real change is written at once, without a call to a Save method.
    user.SetPlayStartupSound(true);   // already on
    EXPECT_EQ(Stored(SHive::CurrentUser, mainKey, "User Prefs"), SValue::Text("<missing>"));
    user.SetUpdateReminder(true);
    ASSERT_EQ(Stored(SHive::CurrentUser, mainKey, "User Prefs").kind, SValue::Kind::Binary);

    SPrefsCore again{locations};
    ASSERT_EQ(again.LoadAll(), 0);
    // The default word 0xFFFF0000 with the reminder's bit, 2, added.
    EXPECT_EQ(again.GetUserPrefs().GetFlags(), 0xFFFF0002u);
}

TEST_F(PrefsTest, ChosenLibraryFolderIsKeptMachineWide)
{
    const std::string chosen = root.MakeFolder("My Libraries");
    {
        SPrefsCore prefs{locations};
        ASSERT_EQ(prefs.LoadAll(), 0);
        prefs.GetUserPrefs().SetLibraryFolder(SFileSpec(chosen, true));
        // The chosen folder goes under the shared machine key as plain text, where the second
        // SPrefsCore finds it.
        ASSERT_EQ(prefs.SaveStartupAndUser(), 0);
    }
    EXPECT_EQ(Stored(SHive::LocalMachine, kPrefsSharedKey, "LibraryFilesFolder"), SValue::Text(chosen));
    SPrefsCore prefs{locations};
    ASSERT_EQ(prefs.LoadAll(), 0);
    EXPECT_FALSE(prefs.GetUserPrefs().IsDefaultLibraryFolder());
    EXPECT_EQ(prefs.GetUserPrefs().GetLibraryFolder(), SFileSpec(chosen, true));
}

TEST_F(PrefsTest, SaveThatCannotOpenItsKeyReportsFailure)
{
    SPrefsCore prefs{locations};
    ASSERT_EQ(prefs.LoadAll(), 0);
    prefs.GetAppPrefs().ApL1 = 5;
    // The parent is a plain file, so the hive folder below it cannot be created and keys can no
    // longer be opened. This comes after LoadAll, so only the saves fail.
    registry::SetRegistryFolder(root.Write("blocker") + "/hives");   // a folder that can never be made

    EXPECT_NE(prefs.SaveApp(), 0);
    EXPECT_NE(prefs.SaveStartupAndUser(), 0);
    // Told once, in words, with the first record that failed; the Startup and User records fail too.
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].key, kSettingsNotKeptKey);
    EXPECT_EQ(core.shown[0].text1, mainKey + " App Prefs");
    EXPECT_EQ(prefs.GetAppPrefs().ApL1, 5);   // memory unchanged

    // A record on its own reports each failure.
    SPrefsApp alone;
    EXPECT_NE(alone.Save(), 0);
    EXPECT_NE(alone.Save(), 0);
    EXPECT_EQ(core.shown.size(), 3u);
}

TEST_F(PrefsTest, ValuePerItemRecordStoresEveryKindUnderReversedNames)
{
    // A record that keeps each item in a registry value of its own. GetItem counts from 1, points
    // field at the member and returns the item's four-character code; the type of the pointer
    // tells which kind of value to store. A code of 0 means there is no item at that index.
    struct AllKinds : WPrefsRegistryMulti
    {
        AllKinds() : WPrefsRegistryMulti("Kinds", false) {}
        int32_t number = -3;
        std::string text = "abc";
        SRect rect{1, 2, 3, 4};
        bool flag = true;
        uint32_t GetItem(int32_t index, SContainerField& field) override
        {
            switch (index) {
            case 1: field = &number; return FourCC("Numb");
            case 2: field = &text; return FourCC("Text");
            case 3: field = &rect; return FourCC("Rect");
            case 4: field = &flag; return FourCC("Flag");
            default: return 0;
            }
        }
    };
    AllKinds written;
    ASSERT_EQ(written.Save(), 0);
    const std::string key = mainKey + "Kinds\\";
    // Registry numbers are unsigned, so -3 is stored as 4294967293 and must turn back into -3 on
    // loading.
    EXPECT_EQ(Stored(SHive::CurrentUser, key, "bmuN"), SValue::Number(uint32_t(-3)));
    EXPECT_EQ(Stored(SHive::CurrentUser, key, "txeT"), SValue::Text("abc"));
    // The four numbers of the rectangle, each with its low byte first, followed by eight zero
    // bytes: 24 bytes in all.
    EXPECT_EQ(Stored(SHive::CurrentUser, key, "tceR"),
              SValue::Binary({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Stored(SHive::CurrentUser, key, "galF"), SValue::Number(1));

    ASSERT_EQ(registry::SetValue(SHive::CurrentUser, key, "galF", SValue::Number(9)), 0);   // non-zero is true
    ASSERT_EQ(registry::DeleteValue(SHive::CurrentUser, key, "txeT"), 0);                 // missing: unchanged
    AllKinds read;
    // Each field starts with something other than what was written, so a match afterwards shows
    // that Load set it. The text was deleted from storage and therefore has to stay "kept".
    read.number = 0;
    read.text = "kept";
    read.rect = SRect{};
    read.flag = false;
    ASSERT_EQ(read.Load(), 0);
    EXPECT_EQ(read.number, -3);
    EXPECT_EQ(read.text, "kept");
    EXPECT_EQ(read.rect, (SRect{1, 2, 3, 4}));
    EXPECT_TRUE(read.flag);
}
