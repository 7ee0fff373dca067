// A library's blocking file fetched from an HTTP server inside the test and unpacked.
#include "LibraryManagerFixture.h"

#include "transfer/LocalHttpServer.h"

#include <zip.h>

using namespace library_test;

namespace {

/** A zip archive of the entries (name, content) as bytes. */
std::string Zip(const TempFolder& temp, const std::vector<std::pair<std::string, std::string>>& entries)
{
    const std::string path = temp / "made.zip";
    std::filesystem::remove(path);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return TempFolder::Read(path);
}

const char* const kBlocking = R"(<Libraries><Library name="Alpha"><Cue UID="U1" name="Dawn"><Blocking slop="0"><B n="a" S="0" L="100"/></Blocking></Cue></Library></Libraries>)";

class BlockingDownloadTest : public LibraryManagerTest
{
protected:
    void SetUp() override
    {
        blockAddress = server.Url("/blocks/alpha.zip");
        LibraryManagerTest::SetUp();
        encoding = Location(kLocEncoding);
    }

    /** The names in the blocking folder. */
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(encoding))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    LocalHttpServer server;
    std::string encoding;
};

const std::vector<std::string> kFailed = {"LIBMGR_BLOCKING_FILE_DOWNLOAD_FAILED"};

} // namespace

TEST_F(BlockingDownloadTest, TheArchiveIsFetchedAndOnlyTheLibrarysBlockingFileIsKept)
{
    // The entry spelled in other case, another library's blocking file and a stray file beside it.
    server.routes["/blocks/alpha.zip"] = {200, Zip(temp, {{"readme.txt", "hi"}, {"ALPHABLK.blx", kBlocking}, {"Beta.BLX", "hostile"}})};
    WriteFile(encoding + "Beta.BLX", "Beta's own");
    std::unique_ptr<SBlockingInfo> blocking = manager->GetCueBlocking(*Cue("Alpha", "Dawn"));
    ASSERT_TRUE(blocking);
    EXPECT_DOUBLE_EQ(blocking->GetTotalLength(), 100.0);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Beta.BLX", "alphablk.BLX"}));
    EXPECT_EQ(TempFolder::Read(encoding + "Beta.BLX"), "Beta's own");
    EXPECT_TRUE(core.shown.empty());

    // A second download finds the file and fetches nothing.
    server.routes.clear();
    EXPECT_TRUE(manager->DownloadBlockingFile(*Library("A1")));
}

TEST_F(BlockingDownloadTest, AnArchiveWithoutTheBlockingFileFailsAndLeavesNothing)
{
    server.routes["/blocks/alpha.zip"] = {200, Zip(temp, {{"other.BLX", kBlocking}})};
    EXPECT_FALSE(manager->GetCueBlocking(*Cue("Alpha", "Dawn")));
    EXPECT_EQ(core.Keys(), kFailed);
    EXPECT_TRUE(Listing().empty());

    // Not found on the server, or not an archive: the same.
    server.routes["/blocks/alpha.zip"] = {404, "gone"};
    EXPECT_FALSE(manager->DownloadBlockingFile(*Library("A1")));
    server.routes["/blocks/alpha.zip"] = {200, "not a zip archive"};
    EXPECT_FALSE(manager->DownloadBlockingFile(*Library("A1")));
    EXPECT_EQ(core.Keys().size(), 3u);
    EXPECT_TRUE(Listing().empty());
}

TEST_F(BlockingDownloadTest, NothingIsFetchedWithoutAnAddressOrAConnection)
{
    internet.connected = false;
    EXPECT_FALSE(manager->DownloadBlockingFile(*Library("A1")));
    ASSERT_TRUE(Library("A1")->SetString("", "BlockFile"));
    EXPECT_FALSE(manager->DownloadBlockingFile(*Library("A1")));
    EXPECT_TRUE(core.shown.empty());

    // An archive on a local path is fetched while offline; an address ending in the blocking
    // file's own name does not lose the file.
    const std::string archive = temp.Write("local/alphablk.BLX", Zip(temp, {{"alphablk.BLX", kBlocking}}));
    ASSERT_TRUE(Library("A1")->SetString(archive, "BlockFile"));
    EXPECT_TRUE(manager->DownloadBlockingFile(*Library("A1")));
    EXPECT_EQ(TempFolder::Read(encoding + "alphablk.BLX"), kBlocking);
    EXPECT_EQ(Listing(), std::vector<std::string>{"alphablk.BLX"});
}
