/*
 * Checks how web addresses and local help pages are handed to the desktop's xdg-open, and how the
 * system's route tables are read to tell whether a default route exists. The fixture puts a script
 * first on PATH, so the process the code starts records its arguments in a file, which the test
 * then polls for. Refusals are checked through the return value and, for web addresses, also
 * through that file not appearing.
 */
#include "foundation/SInternet.h"
#include "foundation/SFileSpec.h"
#include "foundation/WHyperLink.h"

#include "fakes/TempFolder.h"
#include "fakes/Waits.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Puts a stand-in "xdg-open" first on PATH that writes its argument count and arguments to a file.
class OpenInBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script writes a .tmp file and renames it when done, so a polling reader finds either
        // no output or all of it.
        const std::string script = temp.Write("bin/xdg-open",
                                              "#!/bin/sh\n{ echo \"$#\"; printf '%s\\n' \"$@\"; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
        chmod(script.c_str(), 0755);
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (temp / "bin:" + m_oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

    std::string WaitForOutput()
    {
        const std::string out = temp / "bin/xdg-open.out";
        std::string text;
        testwait::WaitUntil([&] { return !(text = TempFolder::Read(out)).empty(); });
        return text;
    }

    TempFolder temp;
    std::string m_oldPath;
};

TEST_F(OpenInBrowserTest, TheAddressIsOneArgument)
{
    // The blank, quotes, ampersand, command substitution and semicolon would split the address or
    // run something if it went through a shell. An argument count of 1 with the text unchanged
    // shows that it did not.
    const std::string address = "https://example.com/a b?x=\"1\"&y=$(touch pwned);echo";
    EXPECT_TRUE(SInternet().OpenURL(address));
    EXPECT_EQ(WaitForOutput(), "1\n" + address + "\n");
}

TEST_F(OpenInBrowserTest, OnlyWebAddressesAreOpened)
{
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "HTTP://", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(WHyperLink().OpenInBrowser(refused));
    }
    EXPECT_TRUE(testwait::NothingWithin(50, [&] { return SFileSpec(temp / "bin/xdg-open.out").Exists(); }))
        << "no browser was started";
}

TEST_F(OpenInBrowserTest, OnlyExistingLocalHtmlPagesAreOpened)
{
    const std::string page = temp.Write("Help Pages/Tunara Pro.HTML", "<html></html>");
    temp.Write("notes.txt", "text");
    // In order: a page that does not exist, a file of another type, a bare name without its
    // folder, a folder and an empty path. The accepted page has a blank in its path and an
    // upper-case extension.
    for (const std::string& refused : {temp / "Help Pages/missing.html", temp / "notes.txt", std::string("Tunara Pro.HTML"),
                                       temp / "Help Pages", std::string()}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(SInternet().OpenLocalPage(refused));
    }
    EXPECT_TRUE(SInternet().OpenLocalPage(page));
    EXPECT_EQ(WaitForOutput(), "1\n" + page + "\n");
}

TEST(SInternetTest, DefaultRoutes)
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    // An IPv6 entry on lo whose destination and prefix length are zero, like those of a default
    // route, but which must not count as one.
    const std::string v6Loopback = std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 " +
                                   std::string(32, '0') + " ffffffff 00000001 00000000 00200200 lo\n";
    // Flags 0003 means up (1) plus gateway (2). The second table has a non-zero destination and
    // mask, and the third has flags 0002, a gateway route that is not up.
    EXPECT_TRUE(HasDefaultRoute(header + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n", ""));
    EXPECT_FALSE(HasDefaultRoute(header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n", v6Loopback));
    EXPECT_FALSE(HasDefaultRoute(header + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\n", ""));
    EXPECT_TRUE(HasDefaultRoute("", std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n"));
}

} // namespace
