// Copies from local files and from a web server on 127.0.0.1: chunks and progress, empty sources,
// cancel, server errors and broken transfers. A destination is replaced only by a complete copy.
#include "transfer/SFileDownloader.h"

#include "LocalHttpServer.h"
#include "fakes/RecordingProgressBox.h"
#include "fakes/TempFolder.h"
#include "platform/url/SDataReader.h"
#include "platform/url/SUrlErrors.h"

#include <gtest/gtest.h>

namespace {

// The values repeat every 251 bytes, which does not divide the 32768-byte chunk: byte 0 is 3 and
// byte 32768 is 216. A chunk that is skipped, repeated or swapped therefore shows.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    return bytes;
}

// Opening and processing are kept apart because some failures appear before a copy begins and
// others only during it. An error of 0 does not mean success: an empty source and a cancel give 0
// as well.
struct Outcome
{
    bool opened = false;
    bool processed = false;
    int error = 0;
};

Outcome Download(const SFileSpec& source, const std::string& destination, SProgressBoxBase* progress = nullptr)
{
    SFileDownloader downloader(source, SFileSpec(destination));
    downloader.SetProgress(progress);
    Outcome outcome;
    outcome.opened = downloader.Open();
    if (outcome.opened)
        outcome.processed = downloader.Process();
    outcome.error = downloader.GetLastError();
    downloader.Close();
    return outcome;
}

} // namespace

TEST(SFileDownloaderTest, CopiesInChunksWithLaggingProgress)
{
    // Each chunk of up to 32768 bytes gives one position and one byte count. The position lags, as
    // it is the percentage before the chunk, while the count includes it; a final pair follows.
    // For 32769 bytes the positions are 0, then 32768 * 100 / 32769 = 99, then 100, beside counts
    // of 32768, 32769 and 32769.
    struct ChunkCase { size_t size; std::vector<int64_t> positions; std::vector<int64_t> bytesDone; };
    const ChunkCase cases[] = {
        {1, {0, 100}, {1, 1}},
        {32767, {0, 100}, {32767, 32767}},
        {32768, {0, 100}, {32768, 32768}},
        {32769, {0, 99, 100}, {32768, 32769, 32769}},
        {65536, {0, 50, 100}, {32768, 65536, 65536}},
    };
    TempFolder folder;
    LocalHttpServer server;
    for (const ChunkCase& c : cases)
        server.routes["/" + std::to_string(c.size)] = {200, Pattern(c.size)};
    for (const ChunkCase& c : cases) {
        const std::string local = folder / ("source" + std::to_string(c.size));
        TempFolder::WriteFile(local, Pattern(c.size));
        // The same expectations hold for a file and for a web address, so progress must not depend
        // on how the network cuts the data.
        for (const SFileSpec& source : {SFileSpec(local), SFileSpec(server.Url("/" + std::to_string(c.size)))}) {
            SCOPED_TRACE(source.GetURL());
            RecordingProgressBox box;
            const Outcome outcome = Download(source, folder / "copy", &box);
            EXPECT_TRUE(outcome.opened && outcome.processed);
            EXPECT_EQ(TempFolder::Read(folder / "copy"), Pattern(c.size));
            EXPECT_EQ(box.Values("SetPos"), c.positions);
            EXPECT_EQ(box.Values("SetBytesDone"), c.bytesDone);
            EXPECT_EQ(box.GetTotalBytes(), static_cast<int64_t>(c.size));
            EXPECT_EQ(box.calls.front(), "Show");
            EXPECT_EQ(box.calls.back(), "Close");
        }
    }
}

TEST(SFileDownloaderTest, FailuresLeaveTheDestinationAsItWas)
{
    // The field opens tells whether the failure comes only after Open. The prefix "local:" just
    // marks a file in the test folder and is cut off below; other paths go to the server.
    struct FailCase { const char* name; const char* path; bool opens; int error; };
    const FailCase cases[] = {
        {"empty local file", "local:empty", false, 0},
        {"missing local file", "local:missing", false, kErrUrlFileOpen},
        {"empty web body", "/empty", false, 0},
        {"404 from the server", "/missing", false, kErrUrlHttpStatus},
        {"connection dropped mid-body", "/dropped", true, kErrUrlTransfer},
        {"server stalls before the body", "/stalled", false, kErrUrlTooSlow},
        {"redirects without end", "/loop", false, kErrUrlRedirects},
        {"cancelled after the first chunk", "/cancelled", true, 0},
    };
    TempFolder folder;
    LocalHttpServer server;
    server.routes["/empty"] = {200, ""};
    // Sends only 40000 of the 100000 bytes, enough for Open to succeed, so the break shows in
    // Process.
    server.routes["/dropped"] = {200, Pattern(100000), "", 40000};
    server.routes["/stalled"] = {200, Pattern(100000), "", 0, 5000};
    server.routes["/cancelled"] = {200, Pattern(100000)};
    server.routes["/loop"] = {302, "", "Location: /loop\r\n"};
    TempFolder::WriteFile(folder / "empty", "");
    const SWebOptions defaults = GetWebOptions();
    SWebOptions quick = defaults;
    // Makes the download give up on the stalled server after a short wait. The web options are
    // global, so the defaults have to be restored at the end of the test.
    quick.slowSeconds = 1;
    SetWebOptions(quick);

    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path;
        const SFileSpec source = path.rfind("local:", 0) == 0 ? SFileSpec(folder / path.substr(6)) : SFileSpec(server.Url(path));
        TempFolder::WriteFile(folder / "kept", "the old copy");
        RecordingProgressBox box;
        // Position 0 is the first one reported, so the copy is stopped as early as a box can do
        // it. Only the cancel case gets the box.
        box.cancelAtPos = 0;
        const Outcome outcome = Download(source, folder / "kept", path == "/cancelled" ? &box : nullptr);
        EXPECT_EQ(outcome.opened, c.opens);
        EXPECT_FALSE(outcome.processed);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(TempFolder::Read(folder / "kept"), "the old copy");
        EXPECT_EQ(folder.Listing(), "empty kept");  // no partial or temporary file left
    }
    SetWebOptions(defaults);
}

TEST(SFileDownloaderTest, NewDestinationAppearsOnlyAfterSuccess)
{
    TempFolder folder;
    LocalHttpServer server;
    server.routes["/moved"] = {302, "", "Location: /data\r\n"};
    server.routes["/data"] = {200, Pattern(50000)};
    server.routes["/dropped"] = {200, Pattern(100000), "", 1000};

    // After a broken transfer even a destination that did not exist before must not appear; this
    // has to be checked before the good download creates it.
    EXPECT_FALSE(Download(SFileSpec(server.Url("/dropped")), folder / "new").processed);
    EXPECT_EQ(folder.Listing(), "");
    EXPECT_TRUE(Download(SFileSpec(server.Url("/moved")), folder / "new").processed);
    EXPECT_EQ(TempFolder::Read(folder / "new"), Pattern(50000));

    // Beside a file whose name differs only in case, the name given is the one written.
    const std::string source = folder.Write("source", "downloaded");
    EXPECT_TRUE(Download(SFileSpec(source), folder / "NEW").processed);
    EXPECT_EQ(TempFolder::Read(folder / "NEW"), "downloaded");
    EXPECT_EQ(TempFolder::Read(folder / "new"), Pattern(50000));
}

TEST(SFileDownloaderTest, ProgressBoxIsFixedOnceTheCopyBegan)
{
    TempFolder folder;
    TempFolder::WriteFile(folder / "source", Pattern(70000));
    SFileDownloader downloader(SFileSpec(folder / "source"), SFileSpec(folder / "copy"));
    RecordingProgressBox first;
    RecordingProgressBox second;
    // Tries to swap the box from inside the first box's own callback. The positions for 70000
    // bytes, 32768 making 46 percent and 65536 making 93, still all go to the first.
    first.onSetPos = [&] { downloader.SetProgress(&second); };
    downloader.SetProgress(&first);
    ASSERT_TRUE(downloader.Open());
    EXPECT_TRUE(downloader.Process());
    downloader.Close();
    EXPECT_EQ(first.Values("SetPos"), (std::vector<int64_t>{0, 46, 93, 100}));
    EXPECT_TRUE(second.calls.empty());
}

TEST(SFileDownloaderTest, AnAnswerWithoutALengthIsReadToItsEndWithinTheLimits)
{
    // A sendOnly of SIZE_MAX sends the whole body, and a maxBytes of 0 leaves the default limit in
    // place. The limit itself is allowed: 100000 bytes pass under a limit of 100000.
    struct StreamCase { const char* path; size_t size; size_t sendOnly; int64_t maxBytes; int error; };
    const StreamCase cases[] = {
        {"/streamed", 256 * 1024, SIZE_MAX, 0, 0},
        {"/past-the-bytes-held-ahead", 3 * 1024 * 1024 + 5, SIZE_MAX, 0, 0},
        {"/over-the-limit", 256 * 1024, SIZE_MAX, 100000, kErrUrlTooLarge},
        {"/at-the-limit", 100000, SIZE_MAX, 100000, 0},
        {"/hung-up-before-its-end", 256 * 1024, 40000, 0, kErrUrlTransfer},
    };
    TempFolder folder;
    LocalHttpServer server;
    for (const StreamCase& c : cases) {
        LocalHttpServer::Route route {200, Pattern(c.size), "", c.sendOnly};
        // A chunked answer carries no Content-Length, so the size is not known from the headers.
        route.chunked = true;
        server.routes[c.path] = route;
    }
    const SWebOptions defaults = GetWebOptions();
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.path);
        SWebOptions options = defaults;
        if (c.maxBytes > 0)
            options.maxBytes = c.maxBytes;
        SetWebOptions(options);
        TempFolder::WriteFile(folder / "kept", "the old copy");
        RecordingProgressBox box;
        const Outcome outcome = Download(SFileSpec(server.Url(c.path)), folder / "kept", &box);
        EXPECT_EQ(outcome.error, c.error);
        if (c.error == 0) {
            EXPECT_TRUE(outcome.opened && outcome.processed);
            // Comparing inside EXPECT_TRUE keeps megabytes of data out of the message when the
            // test fails.
            EXPECT_TRUE(TempFolder::Read(folder / "kept") == Pattern(c.size)) << "the copy is the whole answer";
            EXPECT_EQ(box.GetTotalBytes(), static_cast<int64_t>(c.size));
        } else {
            // Without a length, a broken or oversized answer already fails in Open, whereas the
            // /dropped case of the failure test fails only in Process.
            EXPECT_FALSE(outcome.opened);
            EXPECT_TRUE(TempFolder::Read(folder / "kept") == "the old copy") << "the destination is kept";
        }
        EXPECT_EQ(folder.Listing(), "kept");
    }
    SetWebOptions(defaults);
}
