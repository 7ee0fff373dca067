/*
 * Drives the file chooser with scripted answers and inspects the requests it makes: start folder,
 * title, filters and default extension. A test queues an answer, calls a Choose or Save method,
 * then reads both the returned file and the recorded request. The chooser remembers folders in
 * state shared by all its objects, so the fixture clears it before each of its tests. The movies
 * folder lookup is tested on its own, with the environment pointed at a temporary home.
 */
#include "foundation/SFileChooser.h"

#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

class SFileChooserTest : public ::testing::Test
{
protected:
    // The memory is static and outlives the chooser member, so without this a folder chosen in one
    // test would become the start folder in the next.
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
    // These three calls have no answer queued and serve to record requests. The movie folder must
    // have survived the cancelled choice, and audio and sequences must not inherit it.
    chooser.ChooseMovie(nullptr);
    chooser.ChooseAudio(nullptr);
    chooser.ChooseSequence(nullptr);

    ASSERT_EQ(dialogs.requests.size(), 5u);
    EXPECT_EQ(dialogs.requests[0].startFolder, fsys::MoviesFolder()) << "the first movie: the movies folder";
    EXPECT_EQ(dialogs.requests[1].startFolder, "/videos/cut/");
    EXPECT_EQ(dialogs.requests[2].startFolder, "/videos/cut/");
    EXPECT_EQ(dialogs.requests[3].startFolder, "");
    EXPECT_EQ(dialogs.requests[4].startFolder, "");
    EXPECT_EQ(dialogs.requests[4].defaultExtension, "SEQ");
    EXPECT_EQ(dialogs.requests[4].filters.size(), 3u);
}

TEST_F(SFileChooserTest, MovieAndAudioChoosersListEveryFileTheProgramOpensFirstAndAllFilesLast)
{
    chooser.ChooseMovie(nullptr);
    chooser.ChooseAudio(nullptr);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    for (const SFileDialogRequest& request : dialogs.requests) {
        ASSERT_GE(request.filters.size(), 2u);
        // The added semicolon lets the last pattern match like the others, and searching with it
        // makes the match whole: "*.AIF;" is not found inside "*.AIFF;".
        const std::string first = request.filters.front().patterns + ";";
        for (const char* extension : {"MP4", "M4V", "MKV", "WEBM", "MOV", "AVI", "FLAC", "OGG", "OPUS", "M4A", "AAC",
                                      "AIF", "WAV", "MP3", "OVS"})
            EXPECT_NE(first.find(std::string("*.") + extension + ";"), std::string::npos) << extension;
        EXPECT_EQ(request.filters.back(), (SFileFilterEntry{"All Files", "*.*"}));
    }
    EXPECT_EQ(dialogs.requests[0].filters.front().patterns.find("TVUP"), std::string::npos) << "no update package is a movie";
    EXPECT_NE(dialogs.requests[1].filters.front().patterns.find("*.TVUP"), std::string::npos);
}

TEST_F(SFileChooserTest, SaveDialogsAddTheirDefaultExtension)
{
    dialogs.Answer("/out/take");
    // The suggested file's extension sets both the filter and the default, in capitals: "old.wav"
    // gives "*.WAV", so the answer "take" comes back as "take.WAV".
    const SFileSpec saved = chooser.SaveFile(nullptr, SFileSpec("/out/old.wav"), 0, "Save the Movie");
    EXPECT_EQ(saved.GetFullPath(), "/out/take.WAV");
    const SFileDialogRequest& request = dialogs.requests.back();
    EXPECT_EQ(request.kind, SFileDialogRequest::kSave);
    EXPECT_EQ(request.title, "Save the Movie");
    EXPECT_EQ(request.startFile, "/out/old.wav");
    EXPECT_EQ(request.filters, (std::vector<SFileFilterEntry>{{"WAV File", "*.WAV"}}));

    dialogs.Answer("/projects/My Film");
    EXPECT_EQ(chooser.SaveProject(nullptr, SFileSpec(), "Save").GetFullPath(), "/projects/My Film.SEQ");
    // An answer that already has an extension keeps it as typed, in lower case here, with no
    // second one added.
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
    // The answer has no trailing slash; the chooser marks it as a folder, and the full path then
    // ends in one.
    EXPECT_EQ(folder.GetFullPath(), "/home/u/Sounds/");
    // A chosen name that looks like a web address or a volume path stays a plain path.
    dialogs.Answer("/x/DISC:a.ovi");
    EXPECT_EQ(chooser.ChooseLibrary(nullptr).GetFullPath(), "/x/DISC:a.ovi");
    EXPECT_EQ(dialogs.requests.back().title, "Add Tonvale Library");
}

TEST_F(SFileChooserTest, WrittenMoviesAreSuggestedWhereTheLastWasSavedElseInTheMoviesFolder)
{
    // Redirects the movies folder into a temporary tree, so the expected paths do not depend on
    // the user's own folders.
    TempRoot root;
    std::filesystem::create_directories(root / "Videos");
    EXPECT_EQ(SFileChooser::SuggestedMovieFolder(), root / "Videos/");
    dialogs.Answer("/videos/cut/movie.mov");
    chooser.ChooseMovie(nullptr);
    EXPECT_EQ(dialogs.requests.back().startFolder, root / "Videos");
    EXPECT_EQ(SFileChooser::SuggestedMovieFolder(), root / "Videos/") << "a chosen movie is no place to write";
    SFileChooser::RememberSavedMovie(SFileSpec("/out/films/cut.mov"));
    EXPECT_EQ(SFileChooser::SuggestedMovieFolder(), "/out/films/");
    // Forgetting drops the folder of the saved movie as well as those of the chosen files, so the
    // suggestion falls back to the movies folder.
    SFileChooser::ForgetChosenFiles();
    EXPECT_EQ(SFileChooser::SuggestedMovieFolder(), root / "Videos/");
}

/** Sets an environment variable (none: unsets it) for a scope. */
class StEnvironment
{
public:
    // Keeps the name pointer without copying the text, so the name has to outlive the object, as a
    // literal does.
    StEnvironment(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string before the change, because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~StEnvironment()
    {
        // An optional tells a variable that was unset from one that was set but empty, and each is
        // put back as it was.
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

TEST(MoviesFolderTest, TheDesktopsVideosFolderElseVideosElseHome)
{
    TempFolder home;
    // A root set by whoever runs the tests would win over HOME, and a set XDG_CONFIG_HOME would
    // move the settings file away from .config under HOME, so both are unset. The folder above is
    // declared first and is therefore removed after the variables are restored.
    StEnvironment noRoot(fsys::kRootVariable, nullptr);
    StEnvironment homeVariable("HOME", home.Path().c_str());
    StEnvironment config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(fsys::MoviesFolder(), home.Path());
    std::filesystem::create_directories(home / "Videos");
    EXPECT_EQ(fsys::MoviesFolder(), home / "Videos");
    // The desktop's file names a folder relative to $HOME, which has to be expanded to the
    // temporary home for the last check to match.
    home.Write(".config/user-dirs.dirs", "# written by the desktop\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
    EXPECT_EQ(fsys::MoviesFolder(), home / "Videos") << "a named folder that does not exist is passed over";
    std::filesystem::create_directories(home / "Filme");
    EXPECT_EQ(fsys::MoviesFolder(), home / "Filme");
}

TEST(SFileChooserNoDialogsTest, WithoutDialogsEveryChoiceIsCancelled)
{
    // Made outside the fixture, so no scripted dialogs exist here; the choice must come back unset
    // instead of failing.
    SFileChooser chooser;
    EXPECT_FALSE(chooser.ChooseFile(nullptr, "Locate:  a.ovs").IsSet());
}

} // namespace
