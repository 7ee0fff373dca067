// The core's start-up stages and its message boxes, on a temporary root.
#include "fakes/TempFolder.h"
#include "foundation/SChanges.h"
#include "shell/STonvaleCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ScriptedBoxes final : SMessageBoxes
{
    std::vector<std::string> shown;
    bool answer = true;
    bool tick = false;
    bool Show(const std::string& text, int) override
    {
        shown.push_back(text);
        return answer;
    }
    bool ShowOnce(const std::string& text, bool& dontShowAgain) override
    {
        shown.push_back(text);
        dontShowAgain = tick;
        return answer;
    }
};

class CoreStagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessagesShutDown = false;
    }
    void TearDown() override
    {
        MessagesShutDown = false;
    }
    TempRoot root;
};

} // namespace

TEST_F(CoreStagesTest, StagesGiveTheDefaultExportTemplateAndKeepAStoredOne)
{
    {
        STonvaleCore core;
        EXPECT_EQ(core.StartStage2(), 0);
        EXPECT_TRUE(core.StartStage3());
        EXPECT_EQ(core.GetUserPrefs().GetExportNameTemplate(), "#SN - #BN [#SM;#SS;#SF]");
        core.GetUserPrefs().SetExportNameTemplate("#SN");
        EXPECT_EQ(core.SaveStartupAndUser(), 0);
        core.Shutdown();
    }
    STonvaleCore again;
    EXPECT_EQ(again.StartStage2(), 0);
    EXPECT_TRUE(again.StartStage3());
    EXPECT_EQ(again.GetUserPrefs().GetExportNameTemplate(), "#SN");
}

TEST_F(CoreStagesTest, ShowMessageOnceHonoursAndSetsItsBit)
{
    STonvaleCore core;
    ScriptedBoxes boxes;
    core.SetMessageBoxes(&boxes);
    ASSERT_EQ(core.StartStage2(), 0);

    boxes.tick = true;
    EXPECT_TRUE(core.ShowMessageOnce("QM_NONE", 3, "a", "b"));
    EXPECT_EQ(core.GetAppPrefs().ApL1, 4);
    EXPECT_FALSE(core.ShowMessageOnce("QM_NONE", 3, "a", "b"));  // switched off: nothing shown
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(core.ShowMessageOnce("QM_NONE", 0, "a", "b"));   // no such number
    EXPECT_FALSE(core.ShowMessageOnce("QM_NONE", 33, "a", "b"));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(CoreStagesTest, ShowMessageComposesTwoTextsWithoutAKeyText)
{
    STonvaleCore core;
    ScriptedBoxes boxes;
    core.SetMessageBoxes(&boxes);
    boxes.answer = false;
    EXPECT_FALSE(core.ShowMessage("NO_SUCH_KEY", kMessageQuestion, "first", "second"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "first\n\nsecond");
}

TEST_F(CoreStagesTest, ShutdownSavesTheAppRecordAndClearsTheCore)
{
    {
        STonvaleCore core;
        ASSERT_EQ(core.StartStage2(), 0);
        core.GetAppPrefs().ApL1 = 0x10;
        core.Shutdown();
        EXPECT_EQ(GetCore(), nullptr);
        EXPECT_TRUE(MessagesShutDown);
    }
    MessagesShutDown = false;
    STonvaleCore again;
    ASSERT_EQ(again.StartStage2(), 0);
    EXPECT_EQ(again.GetAppPrefs().ApL1, 0x10);
}
