#include "foundation/SFileChooser.h"

#include "fakes/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

namespace {

class SFileChooserTest : public ::testing::Test
{
protected:
    void SetUp() override { SFileChooser::ForgetChosenFiles(); }
    ScriptedFileDialogs dialogs;
    SFileChooser chooser;
};

TEST_F(SFileChooserTest, KindsRememberTheirOwnFolders)
{
    dialogs.Answer("/videos/cut/movie.mov");
    EXPECT_EQ(chooser.ChooseMovie(nullptr).GetFullPath(), "/videos/cut/movie.mov");
    dialogs.Answer("");  // cancelled: nothing chosen, nothing forgotten
    EXPECT_FALSE(chooser.ChooseMovie(nullptr).IsSet());
    chooser.ChooseMovie(nullptr);
    chooser.ChooseAudio(nullptr);
    chooser.ChooseSequence(nullptr);

    ASSERT_EQ(dialogs.requests.size(), 5u);
    EXPECT_EQ(dialogs.requests[0].startFolder, "");
    EXPECT_EQ(dialogs.requests[1].startFolder, "/videos/cut/");
    EXPECT_EQ(dialogs.requests[2].startFolder, "/videos/cut/");
    EXPECT_EQ(dialogs.requests[3].startFolder, "");
    EXPECT_EQ(dialogs.requests[4].startFolder, "");
    EXPECT_EQ(dialogs.requests[4].defaultExtension, "SEQ");
    EXPECT_EQ(dialogs.requests[4].filters.size(), 3u);
    EXPECT_EQ(dialogs.requests[0].filters[0], (SFileFilterEntry{"Movie Files", "*.AVI;*.MOV;*.DV;*.MPEG;*.MPG;*.WMV;*.ASF;*.VFW"}));
}

TEST_F(SFileChooserTest, SaveDialogsAddTheirDefaultExtension)
{
    dialogs.Answer("/out/take");
    const SFileSpec saved = chooser.SaveFile(nullptr, SFileSpec("/out/old.wav"), 0, "Save the Movie");
    EXPECT_EQ(saved.GetFullPath(), "/out/take.WAV");
    const SFileDialogRequest& request = dialogs.requests.back();
    EXPECT_EQ(request.kind, SFileDialogRequest::kSave);
    EXPECT_EQ(request.title, "Save the Movie");
    EXPECT_EQ(request.startFile, "/out/old.wav");
    EXPECT_EQ(request.filters, (std::vector<SFileFilterEntry>{{"WAV File", "*.WAV"}}));

    dialogs.Answer("/projects/My Film");
    EXPECT_EQ(chooser.SaveProject(nullptr, SFileSpec(), "Save").GetFullPath(), "/projects/My Film.SEQ");
    dialogs.Answer("/projects/kept.seq");
    EXPECT_EQ(chooser.SaveProject(nullptr, SFileSpec(), "Save").GetFullPath(), "/projects/kept.seq");

    // No suggested file: no filter and no default extension.
    dialogs.Answer("/out/plain");
    EXPECT_EQ(chooser.SaveFile(nullptr, SFileSpec(), 0, "Save").GetFullPath(), "/out/plain");
    EXPECT_TRUE(dialogs.requests.back().filters.empty());
}

TEST_F(SFileChooserTest, FoldersAndPlainPaths)
{
    dialogs.Answer("/home/u/Sounds");
    const SFileSpec folder = chooser.ChooseFolder(nullptr, "Choose a folder");
    EXPECT_TRUE(folder.IsFolder());
    EXPECT_EQ(folder.GetFullPath(), "/home/u/Sounds/");
    // A chosen name that looks like a web address or a volume path stays a plain path.
    dialogs.Answer("/x/DISC:a.ovi");
    EXPECT_EQ(chooser.ChooseLibrary(nullptr).GetFullPath(), "/x/DISC:a.ovi");
    EXPECT_EQ(dialogs.requests.back().title, "Add Tonvale Library");
}

TEST(SFileChooserNoDialogsTest, WithoutDialogsEveryChoiceIsCancelled)
{
    SFileChooser chooser;
    EXPECT_FALSE(chooser.ChooseFile(nullptr, "Locate:  a.ovs").IsSet());
}

} // namespace
