// The program's core as the one place that wires: it provides every hand-off it lists, element
// lists find their sources through it, and its shut-down lets go of things in order.
#include "fakes/FakeWindow.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"
#include "foundation/SChanges.h"
#include "media/SMediaLayer.h"
#include "media/SMovieController.h"
#include "model/SSeqElementBlock.h"
#include "model/SSeqElementFlex.h"
#include "shell/STonvaleCore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kSecond = 44100;

/** A stereo 16-bit WAV file of `frames` frames at 44100 (a slow ramp, so it is not silent). */
std::string WriteWave(const TempFolder& folder, const std::string& name, int32_t frames)
{
    return folder.Write(name, movietest::Wave(kSecond, 2, movietest::Pcm16(frames, [](int64_t frame, int) {
        return int16_t(frame % 20000);
    })));
}

/** Every interface of the list is provided by `implementation`. */
template <class Implementation, class... Interfaces>
void ExpectProvided(STonvaleCore& core, Implementation& implementation, SHandOffList<Interfaces...>)
{
    const bool all = ((core.FindHandOff<Interfaces>() == static_cast<Interfaces*>(&implementation)) && ...);
    EXPECT_TRUE(all);
}

/** Looked up without a providing core, the interface answers its do-nothing object. */
template <class Interface>
bool AnswersDoNothing()
{
    if constexpr (SHandOffInterface<Interface>)
        return &HandOff<Interface>() == &Interface::DoNothing();
    return true;  // only ever handed over as a reference
}

template <class... Interfaces>
void ExpectDoNothing(SHandOffList<Interfaces...>)
{
    const bool all = (AnswersDoNothing<Interfaces>() && ...);
    EXPECT_TRUE(all);
}

class CoreWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessagesShutDown = false;
        SuspendChangeNotifications = false;
    }
    void TearDown() override { MessagesShutDown = false; }

    TempRoot root;
};

}  // namespace

TEST_F(CoreWiringTest, ProvidesEveryHandOffItListsUntilItShutsDown)
{
    ExpectDoNothing(STonvaleHandOffs{});
    STonvaleCore core;
    ExpectProvided(core, core, STonvaleOwnHandOffs{});
    ExpectProvided(core, core.GetSequenceManagerCore(), SSequenceManagerCore::HandOffs{});
    // Without windows the drag and the markers dialog come to nothing.
    EXPECT_EQ(HandOff<SDragValueHost>().DoDragValue(7, 0x5343), 0);
    core.Shutdown();
    ExpectDoNothing(STonvaleHandOffs{});
}

// The parts the core owns are what the remaining look-ups find, while it is installed.
TEST_F(CoreWiringTest, LookUpsFindThePartsItOwnsUntilItShutsDown)
{
    STonvaleCore core;
    const std::vector<std::pair<const void*, const void*>> found = {
        {GetCoreAs<SStringDatabaseCore>(), &core.GetStringDatabaseCore()},
        {GetCoreAs<SLocationCore>(), &core.GetLocations()},
        {GetCoreAs<SPrefsCore>(), &core.GetPrefs()},
        {GetCoreAs<SFlexsManagerCore>(), &core.GetFlexsManagerCore()},
        {GetCoreAs<SMovieEngineCore>(), &core.GetMovieEngineCore()},
        {GetCoreAs<SLibraryCore>(), &core.GetLibraryCore()},
        {GetCoreAs<SUpdateCore>(), &core.GetUpdateCore()},
        {GetCoreAs<SSequenceManagerCore>(), &core.GetSequenceManagerCore()},
        {GetCoreAs<STonvaleCore>(), &core},
    };
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].first, found[i].second);
    }
    // The texts of messages come from the owned string database.
    const TempFolder texts;
    const std::string file = texts.Write("Data.txl", "<Strings><Language name=\"en\"><Message name=\"HELLO\">Hello"
                                                     "</Message></Language></Strings>");
    ASSERT_TRUE(core.GetStringDatabaseCore().LoadStringDatabase(SFileSpec(file)));
    EXPECT_EQ(GetMessageText("HELLO"), "Hello");

    core.Shutdown();
    EXPECT_EQ(GetCoreAs<SPrefsCore>(), nullptr);
    EXPECT_EQ(GetMessageText("HELLO"), "");
}

// Sources opened through the core's media layer; a soundtrack's element list written and read
// back finds them by their place among the listed sources; an adaptive placeholder is made by
// the one element factory.
TEST_F(CoreWiringTest, ElementListFindsItsSourcesThroughTheRealCore)
{
    STonvaleCore core;
    ASSERT_EQ(core.StartStage2(), 0);
    const std::string first = WriteWave(root, "Sounds/First.wav", 2 * kSecond);
    const std::string second = WriteWave(root, "Sounds/Second.wav", 3 * kSecond);

    SSequence* a = nullptr;
    SSequence* b = nullptr;
    ASSERT_EQ(core.OpenSource(SFileSpec(first), a), 0);
    ASSERT_EQ(core.OpenSource(SFileSpec(second), b), 0);
    SSequence* again = nullptr;
    EXPECT_EQ(core.OpenSource(SFileSpec(first), again), 0);
    EXPECT_EQ(again, a);  // a file is opened once
    SSequence* missing = a;
    EXPECT_NE(core.OpenSource(SFileSpec(root / "Sounds/None.wav"), missing), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(core.GetSequenceManagerCore().IndexOfListedSource(b), 2);

    SSequence soundtrack;
    soundtrack.SetComposed(true);
    soundtrack.InsertElement(SSeqElementBlock::Create(b, SRange(0, kSecond - 1)), 0);
    soundtrack.InsertElement(SSeqElementBlock::Create(a, SRange(kSecond, 2 * kSecond - 1)), kSecond);
    soundtrack.InsertElement(SSeqElementFlex::Create(30 * kSecond, nullptr), 2 * kSecond);
    std::optional<SAtomBytes> bytes;
    ASSERT_EQ(soundtrack.WriteElementList(bytes), kAtomNoErr);
    ASSERT_TRUE(bytes.has_value());

    SSequence reread;
    reread.SetComposed(true);
    ASSERT_TRUE(reread.ReadElementList(*bytes));
    ASSERT_EQ(reread.CountElements(), 3);
    EXPECT_EQ(reread.GetElement(1)->GetSource(), b);
    EXPECT_EQ(reread.GetElement(1)->GetSourceDuration(), 3 * kSecond);
    EXPECT_EQ(reread.GetElement(2)->GetSource(), a);
    EXPECT_EQ(reread.GetElement(2)->GetSourceDuration(), 2 * kSecond);
    ASSERT_NE(dynamic_cast<SSeqElementFlex*>(reread.GetElement(3)), nullptr);
    EXPECT_EQ(reread.GetElement(3)->GetSource(), nullptr);
}

namespace {

/** A controller that notes whether the media layer still ran when it was deleted. */
struct ProbeController : SMovieController
{
    ProbeController(SWindowRef key, int& deletions, bool& layerRunning)
        : SMovieController(key), deleted(deletions), layerRan(layerRunning)
    {
    }
    ~ProbeController() override
    {
        ++deleted;
        layerRan = IsQuickTimeStarted();
    }
    int& deleted;
    bool& layerRan;
};

}  // namespace

TEST_F(CoreWiringTest, ShutDownDeletesControllersAndSourcesBeforeTheMediaLayerStops)
{
    STonvaleCore core;
    ASSERT_EQ(core.StartStage2(), 0);
    SSequence* source = nullptr;
    ASSERT_EQ(core.OpenSource(SFileSpec(WriteWave(root, "Cue.wav", kSecond)), source), 0);
    FakeWindow window;
    int deleted = 0;
    bool layerRan = false;
    core.GetMovieEngineCore().GetMovieEngine()->Add(new ProbeController(window.Ref(), deleted, layerRan));

    core.Shutdown();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(layerRan);
    EXPECT_EQ(core.GetMovieEngineCore().PeekMovieEngine()->GetCount(), 0);
    EXPECT_EQ(core.GetSequenceManagerCore().GetListedSource(1), nullptr);
    EXPECT_FALSE(IsQuickTimeStarted());
    EXPECT_TRUE(MessagesShutDown);
}

// The App record is written at shut-down only by a core whose stage 2 loaded it: a core that never
// started (deleted, or shut down by hand) leaves the stored record as it was.
TEST_F(CoreWiringTest, OnlyAStartedCoreWritesTheAppRecord)
{
    {
        STonvaleCore core;
        ASSERT_EQ(core.StartStage2(), 0);
        core.GetPrefs().GetAppPrefs().ApL1 = 0x10;
        core.Shutdown();
    }
    MessagesShutDown = false;
    {
        STonvaleCore unstarted;
        unstarted.GetPrefs().GetAppPrefs().ApL1 = 0x20;
    }
    EXPECT_FALSE(MessagesShutDown);  // its destruction ran no shut-down step
    {
        STonvaleCore unstarted;
        unstarted.GetPrefs().GetAppPrefs().ApL1 = 0x40;
        unstarted.Shutdown();
    }
    MessagesShutDown = false;
    STonvaleCore again;
    ASSERT_EQ(again.StartStage2(), 0);
    EXPECT_EQ(again.GetPrefs().GetAppPrefs().ApL1, 0x10);
}
