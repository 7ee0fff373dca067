// Files handed over by later starts wait until nothing is under way and open one at a time.
#include "shell/SHandOverQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Opened
{
    std::vector<std::string> files;
    std::vector<size_t> reports;

    bool Next(SHandOverQueue& queue, bool quiet, const std::function<void(const std::string&)>& during = {})
    {
        return queue.OpenNext(
            quiet,
            [&](const std::string& file) {
                files.push_back(file);
                if (during)
                    during(file);
            },
            [&](size_t count) { reports.push_back(count); });
    }
};

} // namespace

TEST(HandOverQueueTest, FilesWaitWhileSomethingIsUnderWayThenOpenInOrderOneAtATime)
{
    SHandOverQueue queue;
    Opened opened;
    queue.Add("/a.seq");
    queue.Add("/b.wav");
    EXPECT_TRUE(opened.Next(queue, false));
    EXPECT_TRUE(opened.files.empty());
    EXPECT_TRUE(opened.Next(queue, true));
    EXPECT_EQ(opened.files, std::vector<std::string>{"/a.seq"});
    EXPECT_FALSE(opened.Next(queue, true));
    EXPECT_EQ(opened.files, (std::vector<std::string>{"/a.seq", "/b.wav"}));
    EXPECT_FALSE(opened.Next(queue, true));
    EXPECT_EQ(opened.files.size(), 2u);
    EXPECT_TRUE(opened.reports.empty());
}

// An open that shows a box runs the box's loop, which serves the hand-overs again: files handed
// over then wait for the open to end instead of opening inside it.
TEST(HandOverQueueTest, AnOpenIsNeverEnteredAgainFromItsOwnLoop)
{
    SHandOverQueue queue;
    Opened opened;
    queue.Add("/first.seq");
    int nested = 0;
    opened.Next(queue, true, [&](const std::string& file) {
        if (file != "/first.seq")
            return;
        queue.Add("/second.seq");
        for (int i = 0; i < 3; ++i)
            nested += opened.Next(queue, true) ? 1 : 0;
    });
    EXPECT_EQ(nested, 3);   // the second still waits after each nested call
    EXPECT_EQ(opened.files, std::vector<std::string>{"/first.seq"});
    EXPECT_FALSE(opened.Next(queue, true));
    EXPECT_EQ(opened.files, (std::vector<std::string>{"/first.seq", "/second.seq"}));
}

TEST(HandOverQueueTest, FilesPastTheLimitAreDroppedAndReportedOnceBeforeTheNextOpen)
{
    SHandOverQueue queue;
    Opened opened;
    const size_t extra = 3000;
    for (size_t i = 0; i < SHandOverQueue::kMaxWaiting + extra; ++i)
        queue.Add("/f" + std::to_string(i) + ".wav");
    EXPECT_EQ(queue.CountWaiting(), SHandOverQueue::kMaxWaiting);
    // Nothing is reported while something is under way; the report's own box serves nothing.
    opened.Next(queue, false);
    EXPECT_TRUE(opened.reports.empty());
    queue.OpenNext(
        true, [&](const std::string& file) { opened.files.push_back(file); },
        [&](size_t count) {
            opened.reports.push_back(count);
            opened.Next(queue, true);
        });
    EXPECT_EQ(opened.reports, std::vector<size_t>{extra});
    EXPECT_EQ(opened.files, std::vector<std::string>{"/f0.wav"});   // the oldest ones are kept
    while (opened.Next(queue, true)) {
    }
    EXPECT_EQ(opened.files.size(), SHandOverQueue::kMaxWaiting);
    EXPECT_EQ(opened.files.back(), "/f" + std::to_string(SHandOverQueue::kMaxWaiting - 1) + ".wav");
    EXPECT_EQ(opened.reports.size(), 1u);
    // A later crowd is reported again, on its own.
    for (size_t i = 0; i < SHandOverQueue::kMaxWaiting + 1; ++i)
        queue.Add("/g.wav");
    opened.Next(queue, true);
    EXPECT_EQ(opened.reports, (std::vector<size_t>{extra, 1}));
    EXPECT_EQ(SHandOverQueue::DroppedText(1), "Too many files were handed over at once: 1 of them was not opened.");
}
