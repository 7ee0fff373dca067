/*
 * Loads application defaults from small XML files and checks the update address, the two switches
 * and the number of messages shown. The first test writes each case into its own temporary folder,
 * loads it through an explicit path and compares the file afterwards. The second calls Load
 * without a path and so depends on the Data.def that the build puts into the program folder. Both
 * create the fake dialog core before loading, so that messages can be counted.
 */
#include "fakes/FakeMessageDialog.h"
#include "foundation/SAppDefaults.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

TEST(AppDefaultsTest, ReadsTheSwitchesOrFallsBackToTheDefaults)
{
    // A switch counts as set for the exact text "True"; "true" and "TRUE" leave it off. Values
    // under another root element are ignored without a message, whereas malformed XML reports one.
    const struct {
        const char* name;
        const char* content;  // none: no file
        const char* url;
        bool duplicates;
        bool cdWording;
        size_t messages;
    } cases[] = {
        {"all set", "<AppDefaults><UpdateURL>https://updates.example.test/list</UpdateURL>"
                    "<ShowDuplicates>True</ShowDuplicates><UseCDVerbage>True</UseCDVerbage></AppDefaults>",
         "https://updates.example.test/list", true, true, 0},
        {"lower-case true", "<AppDefaults><ShowDuplicates>true</ShowDuplicates><UseCDVerbage>TRUE</UseCDVerbage></AppDefaults>",
         "", false, false, 0},
        {"empty address", "<AppDefaults><UpdateURL></UpdateURL><UseCDVerbage>True</UseCDVerbage></AppDefaults>", "", false, true, 0},
        {"other root", "<Defaults><UpdateURL>x</UpdateURL><ShowDuplicates>True</ShowDuplicates></Defaults>", "", false, false, 0},
        {"missing file", nullptr, "", false, false, 0},
        {"damaged file", "<AppDefaults><UpdateURL>x</AppDefaults>", "", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDialogCore core;
        TempFolder folder;
        // Without content nothing is written, so the path names a file that does not exist.
        const std::string path = c.content ? folder.Write("Data.def", c.content) : (folder / "Data.def");
        SAppDefaults defaults;
        // Load answers true even for a missing or damaged file, so its result cannot tell whether
        // settings were read.
        EXPECT_TRUE(defaults.Load(SFileSpec(path)));
        EXPECT_EQ(defaults.GetUpdateURL(), c.url);
        EXPECT_EQ(defaults.GetShowDuplicates(), c.duplicates);
        EXPECT_EQ(defaults.GetUseCDVerbage(), c.cdWording);
        EXPECT_EQ(core.shown.size(), c.messages);
        if (c.content) {
            EXPECT_EQ(TempFolder::Read(path), c.content);  // only ever read
        }
    }
}

TEST(AppDefaultsTest, ProgramFolderHoldsTheShippedDefaults)
{
    FakeDialogCore core;
    SAppDefaults defaults;
    EXPECT_TRUE(defaults.Load());
    EXPECT_TRUE(defaults.IsLoaded());
    // This is the check that proves the file was found, as a true result from Load would not.
    EXPECT_TRUE(defaults.NodeExists("UpdateURL")) << "Data.def is laid into the program folder by the build";
    EXPECT_TRUE(core.shown.empty());
}
