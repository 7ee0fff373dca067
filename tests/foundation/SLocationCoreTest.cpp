/*
 * Checks the table of numbered folders: which path each number gives, that a folder is created
 * when it is set, and that a number outside the table throws. The temporary root is a fixture
 * member, so it is in place before a test body makes its SLocationCore, whose constructor already
 * looks up the data root.
 */
#include "foundation/SLocationCore.h"

#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// Moves every root into a temporary folder for the test's lifetime.
class SLocationCoreTest : public ::testing::Test
{
protected:
    TempRoot temp;
};

TEST_F(SLocationCoreTest, NumberedFoldersUnderTheRoot)
{
    // Construction alone sets and creates the data root; kLocEncoding stays unset until
    // SetAllLocations runs.
    SLocationCore core;
    const std::string root = temp / "data/Tonvale Software Inc/";
    EXPECT_EQ(core.GetLocation(kLocDataRoot).GetFullPath(), root);
    EXPECT_TRUE(core.GetLocation(kLocDataRoot).Exists());
    EXPECT_FALSE(core.GetLocation(kLocEncoding).IsSet());

    core.SetAllLocations();
    struct Case { int index; std::string path; };
    // The two sound file numbers start out with the same folder. Program Files and Desktop lie
    // beside the data folder, not under the root used for the others.
    const Case cases[] = {
        {kLocLibraries, root + "Libraries/"},     {kLocUserSoundFiles, root + "Sound Files/"},
        {kLocSoundFiles, root + "Sound Files/"},  {kLocNews, root + "News/"},
        {kLocProjects, root + "Projects/"},       {kLocEncoding, root + "Encoding/"},
        {kLocExporters, root + "Exporters/"},     {kLocPreviews, root + "Previews/"},
        {kLocUpdatePacks, root + "UpdatePacks/"}, {kLocProgramFiles, temp / "Program Files/"},
        {kLocDesktop, temp / "Desktop/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(core.GetLocation(c.index).GetFullPath(), c.path);
        EXPECT_TRUE(core.GetLocation(c.index).Exists());
    }
    // These two follow the running program instead of the temporary root, so they are compared
    // with what SetToAppFolder gives.
    SFileSpec program;
    program.SetToAppFolder();
    EXPECT_EQ(core.GetLocation(kLocProgramFolder), program);
    EXPECT_EQ(core.GetLocation(kLocDocumentation).GetFullPath(), program.GetFullPath() + "Documentation/");
    EXPECT_FALSE(core.GetLocation(kLocUnused).IsSet());
}

TEST_F(SLocationCoreTest, SettingAFolderCreatesIt)
{
    SLocationCore core;
    core.SetLocation(kLocUserSoundFiles, SFileSpec(temp / "mine/sounds", true));
    EXPECT_TRUE(core.GetLocation(kLocUserSoundFiles).Exists());
    // Beside a folder whose name differs only in case, the folder named is made.
    temp.MakeFolder("case/sounds");
    core.SetLocation(kLocUserSoundFiles, SFileSpec(temp / "case/Sounds", true));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "case/Sounds"));
    // A folder that cannot be made is stored all the same.
    temp.Write("file");
    // The parent is a plain file, so no directory can be created below it.
    core.SetLocation(kLocUserSoundFiles, SFileSpec(temp / "file/below", true));
    EXPECT_EQ(core.GetLocation(kLocUserSoundFiles).GetFullPath(), temp / "file/below/");
    // Reading and writing both check the index, above the table and below 0.
    EXPECT_THROW(core.GetLocation(15), std::out_of_range);
    EXPECT_THROW(core.SetLocation(-1, SFileSpec()), std::out_of_range);
}

} // namespace
