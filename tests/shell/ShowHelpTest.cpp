// Help: the program folder's help page is handed to the browser by its path; without it the user
// is told the help pages could not be opened; the web-site code opens the maker's address.
#include "shell/SShowHelp.h"

#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SInternet.h"
#include "foundation/SLocationCore.h"

#include <gtest/gtest.h>

namespace {

class RecordingInternet final : public SInternetBase
{
public:
    bool IsConnected() override { return true; }
    bool OpenURL(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }
    bool OpenLocalPage(const std::string& path) override
    {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> opened;
};

} // namespace

TEST(ShowHelpTest, OpensTheDocumentationPageOrSaysItIsMissing)
{
    TempFolder program;
    FakeDialogCore core;
    SLocationCore locations;
    locations.SetLocation(kLocDocumentation, SFileSpec(program / "Documentation/"));
    RecordingInternet internet;

    EXPECT_FALSE(ShowHelp(0, locations, internet));
    EXPECT_TRUE(internet.opened.empty());
    ASSERT_EQ(core.Keys(), std::vector<std::string>{"ERR_CANT_OPEN_ONLINE_HELP"});
    EXPECT_EQ(core.shown[0].text1, "208 NoHe");

    const std::string page = program.Write("Documentation/TunaraPro.html", "<html></html>");
    EXPECT_TRUE(ShowHelp(0, locations, internet));
    EXPECT_EQ(internet.opened, std::vector<std::string>{page});
    EXPECT_EQ(core.shown.size(), 1u);

    EXPECT_TRUE(ShowHelp(FourCC("onln"), locations, internet));
    EXPECT_EQ(internet.opened.back(), MakerWebAddress());
}
