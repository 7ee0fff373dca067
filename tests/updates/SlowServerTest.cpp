// A slow server never holds the update run: Cancel acts within half a second whatever the transfer
// waits for (the answer, a stalled body, a trickle), and a transfer far below a usable rate fails
// with a message that says so. The server runs in the test process on 127.0.0.1.
#include "transfer/LocalHttpServer.h"
#include "UpdateFixture.h"

#include "fakes/RecordingProgressBox.h"
#include "foundation/SMessagePump.h"
#include "platform/url/SDataReader.h"
#include "platform/url/SUrlErrors.h"
#include "transfer/SFileDecrypt.h"
#include "transfer/SFileDownloader.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace update_test;
using Clock = std::chrono::steady_clock;

namespace {

/** The user's Cancel: the window events the step lets through press it once the time has come. */
class CancelLater final : public SMessagePump
{
public:
    CancelLater(SProgressBoxBase& box, std::chrono::milliseconds after) : m_box(box), m_at(Clock::now() + after) {}

    bool DispatchOne() override
    {
        if (!pressed && Clock::now() >= m_at) {
            m_box.SetCancelled(true);
            pressed = Clock::now();
        }
        return false;
    }

    std::optional<Clock::time_point> pressed;

private:
    SProgressBoxBase& m_box;
    Clock::time_point m_at;
    StMessagePump m_installed{*this};
};

std::string Body(size_t size)
{
    return std::string(size, 'b');
}

} // namespace

TEST(SlowServerTest, CancelActsWithinHalfASecondInEveryPhase)
{
    LocalHttpServer server;
    LocalHttpServer::Route silent(200, Body(272));
    silent.headerDelayMs = 20000;                                   // no answer at all
    LocalHttpServer::Route stalled(200, Body(100000), "", 40000, 20000);  // the body stops
    LocalHttpServer::Route trickle(200, Body(272));
    trickle.bytesPerSecond = 2;                                     // the reported 2 bytes/s
    LocalHttpServer::Route unmeasured = trickle;                    // the same without a length
    unmeasured.chunked = true;
    server.routes["/silent"] = silent;
    server.routes["/unmeasured"] = unmeasured;
    server.routes["/stalled"] = stalled;
    server.routes["/trickle"] = trickle;
    TempFolder folder;
    for (const char* path : {"/silent", "/stalled", "/trickle", "/unmeasured"}) {
        for (const bool decrypt : {false, true}) {
            SCOPED_TRACE(std::string(path) + (decrypt ? " decrypting" : ""));
            TempFolder::WriteFile(folder / "kept", "the old copy");
            RecordingProgressBox box;
            std::unique_ptr<SFileProcessor> step;
            if (decrypt)
                step = std::make_unique<SFileDecrypt>(SFileSpec(server.Url(path)), SFileSpec(folder / "kept"));
            else
                step = std::make_unique<SFileDownloader>(SFileSpec(server.Url(path)), SFileSpec(folder / "kept"));
            step->SetProgress(&box);
            CancelLater user(box, std::chrono::milliseconds(300));
            const bool done = step->Open() && step->Process();
            const Clock::time_point ended = Clock::now();
            step->Close();
            EXPECT_FALSE(done);
            ASSERT_TRUE(user.pressed);
            EXPECT_LT(ended - *user.pressed, std::chrono::milliseconds(500));
            EXPECT_EQ(TempFolder::Read(folder / "kept"), "the old copy");
            EXPECT_EQ(folder.Listing(), "kept");
        }
    }
}

using SlowServerListTest = UpdateTest;

TEST_F(SlowServerListTest, ServerFarBelowAUsableRateFailsWithAMessage)
{
    const SWebOptions defaults = GetWebOptions();
    SWebOptions quick = defaults;
    quick.minBytesPerSecond = 1024;
    quick.slowSeconds = 1;
    SetWebOptions(quick);
    LocalHttpServer server;
    LocalHttpServer::Route trickle(200, ZipBytes({{"updatesystem.xml", "<Updates/>"}}));
    trickle.bytesPerSecond = 50;
    LocalHttpServer::Route silent(200, "x");
    silent.headerDelayMs = 20000;
    server.routes["/trickle.zip"] = trickle;
    server.routes["/silent.zip"] = silent;
    for (const char* path : {"/trickle.zip", "/silent.zip"}) {
        SCOPED_TRACE(path);
        core.shown.clear();
        auto manager = MakeManager();
        manager->SetUpdateAddress(server.Url(path));
        SUpdateArray updates;
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(manager->RefreshUpdateList(updates, false));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        ASSERT_EQ(core.Keys(), std::vector<std::string>({"UPDMGR_DOWNLOAD_TOO_SLOW"}));
        EXPECT_EQ(core.shown[0].text1, server.Url(path));
    }
    SetWebOptions(defaults);
}
