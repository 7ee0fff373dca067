/*
 * Checks the fsys helpers for case-insensitive lookup, copying, replacing, moving and path levels.
 * The disk tests work on real files in a TempFolder made anew in each test, so they share no state
 * and can run in any order. They follow one pattern: set up a file, make an operation fail or
 * stop, check that the old content is still there, then let it succeed. The path level test
 * compares strings only and needs no files.
 */
#include "platform/fs/SFileSystem.h"
#include "platform/fs/SPathLevels.h"
#include "platform/fs/SReplacingFile.h"

#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

TEST(SFileSystemTest, ResolveCaseFindsTheSpellingOnDisk)
{
    TempFolder temp;
    temp.Write("Library Enablers/Tonvale #1 - 22K.OVI");
    struct Case { std::string asked; std::string found; };
    // The rows are an exact spelling, a wrong case in both folder and file name, a folder whose
    // trailing slash must survive, and a missing file. The last comes back exactly as asked, with
    // even its existing folder left in the caller's spelling.
    const Case cases[] = {
        {temp / "Library Enablers/Tonvale #1 - 22K.OVI", temp / "Library Enablers/Tonvale #1 - 22K.OVI"},
        {temp / "library enablers/tonvale #1 - 22k.ovi", temp / "Library Enablers/Tonvale #1 - 22K.OVI"},
        {temp / "LIBRARY ENABLERS/", temp / "Library Enablers/"},
        {temp / "library enablers/missing.ovi", temp / "library enablers/missing.ovi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(fsys::ResolveCase(c.asked), c.found);
    }
}

TEST(SFileSystemTest, FailedCopyKeepsTheTarget)
{
    TempFolder temp;
    const std::string target = temp.Write("target.wav", "old");
    // Both sources fail for different reasons, one absent and one a folder. Neither may truncate
    // the target first, or "old" would be lost.
    EXPECT_NE(fsys::CopyFile(temp / "missing.wav", target), 0);
    EXPECT_NE(fsys::CopyFile(temp.MakeFolder("folder"), target), 0);
    EXPECT_EQ(TempFolder::Read(target), "old");
    const std::string source = temp.Write("source.wav", std::string(5000, 's'));
    // The callback returns false once 1000 or more of the 5000 bytes are reported done, which
    // stops the copy with ECANCELED while the target already exists.
    EXPECT_EQ(fsys::CopyFile(source, target, [](uint64_t done) { return done < 1000; }), ECANCELED);
    EXPECT_EQ(TempFolder::Read(target), "old");
    EXPECT_EQ(fsys::CopyFile(source, target), 0);
    EXPECT_EQ(TempFolder::Read(target), std::string(5000, 's'));
    // Listing the folder catches leftovers from the failed and cancelled copies as well as from
    // the good one.
    std::vector<fsys::SFolderEntry> entries;
    ASSERT_TRUE(fsys::ListFolder(temp.Path(), entries));
    EXPECT_EQ(entries.size(), 3u);   // folder, source.wav, target.wav: no temporary file left
}

TEST(SFileSystemTest, ReplacingFileReplacesWholeOrNotAtAll)
{
    TempFolder temp;
    const std::string target = temp.Write("hive", "old");
    {
        // The inner scope destroys the object without a Commit, which must discard what was
        // written.
        fsys::SReplacingFile out(target);
        ASSERT_EQ(out.Create(), 0);
        // The pieces are written out of order: three bytes at offset 2, then two at offset 0,
        // which fills the gap at the start.
        ASSERT_EQ(out.WriteAt("new", 3, 2), 0);
        ASSERT_EQ(out.WriteAt("ab", 2, 0), 0);
        EXPECT_EQ(TempFolder::Read(target), "old");   // dropped without a commit
    }
    EXPECT_EQ(TempFolder::Read(target), "old");
    fsys::SReplacingFile out(target);
    ASSERT_EQ(out.Create(), 0);
    ASSERT_EQ(out.Write("abnew", 5), 0);
    // The content appears under the target's name only with this call, and the mode given here
    // becomes the file's mode.
    ASSERT_EQ(out.Commit(0640, true), 0);
    EXPECT_EQ(TempFolder::Read(target), "abnew");
    fsys::SFileInfo info;
    ASSERT_TRUE(fsys::GetInfo(target, info));
    // Equality with 0640 holds only if the mode carries permission bits alone, without the file
    // type bits that st_mode has.
    EXPECT_EQ(info.mode, 0640u);
    std::vector<fsys::SFolderEntry> entries;
    ASSERT_TRUE(fsys::ListFolder(temp.Path(), entries));
    EXPECT_EQ(entries.size(), 1u);
    // Create does not make missing parent folders, and a path ending in a slash has no file name
    // to replace.
    EXPECT_EQ(fsys::SReplacingFile(temp / "missing/x").Create(), ENOENT);
    EXPECT_EQ(fsys::SReplacingFile(temp.Path() + "/").Create(), EINVAL);
}

TEST(SFileSystemTest, MoveAcrossFileSystems)
{
    if (access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second file system to move to";
    }
    TempFolder temp;
    const std::string source = temp.Write("tree/a/b.wav", "B");
    TempFolder otherFolder("/dev/shm");
    // An empty path would turn the destination below into "/tree" at the root of the file system.
    ASSERT_FALSE(otherFolder.Path().empty());
    const std::string other = otherFolder.Path();
    // A rename cannot cross file systems, so the tree has to be copied and its source then
    // removed, which the next two checks confirm.
    EXPECT_EQ(fsys::MovePath(temp / "tree", other + "/tree"), 0);
    EXPECT_EQ(TempFolder::Read(other + "/tree/a/b.wav"), "B");
    EXPECT_EQ(fsys::KindOf(temp / "tree"), fsys::SKind::kMissing);
    // A file onto an existing file on the other side: replaced only once the copy is complete.
    const std::string file = temp.Write("c.wav", "new");
    EXPECT_EQ(fsys::MovePath(file, other + "/tree/a/b.wav"), 0);
    EXPECT_EQ(TempFolder::Read(other + "/tree/a/b.wav"), "new");
    EXPECT_EQ(fsys::RemoveTree(other), 0);
}


// Levels between a folder and a file, as stored references keep them, and following them from a
// folder's new place: never past the root, never through a "." or ".." of the stored path.
TEST(SFileSystemTest, PathLevelsFollowOnlyTheStoredPathsOwnNames)
{
    struct Case
    {
        const char* name;
        std::string folder, file;
        // The expected counts: how many folders to climb from the folder, then how many trailing
        // names of the file's path to append.
        fsys::SPathLevels levels;
        std::string from, reached;  // following the levels from `from`
    };
    const Case cases[] = {
        {"beside", "/a/Project/", "/a/Project/x.wav", {0, 1}, "/b/P", "/b/P/x.wav"},
        {"two levels down", "/a/Project", "/a/Project/Audio/Stems/x.wav", {0, 3}, "/b/P", "/b/P/Audio/Stems/x.wav"},
        {"outside", "/a/Project", "/a/outside/x.wav", {1, 2}, "/b/P", "/b/outside/x.wav"},
        {"another tree", "/a/b/c", "/x/y.wav", {3, 2}, "/q", ""},  // past the root
        {"the root's file", "/", "/y.wav", {0, 1}, "/q/r", "/q/r/y.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "outside", /a/Project and /a/outside/x.wav share only /a, so one step up and two
        // names down. From /b/P that climbs to /b and appends outside/x.wav.
        const fsys::SPathLevels levels = fsys::LevelsBetween(c.folder, c.file);
        EXPECT_EQ(levels.up, c.levels.up);
        EXPECT_EQ(levels.down, c.levels.down);
        EXPECT_EQ(fsys::FollowLevels(c.from, c.file, levels), c.reached);
        // Going back from the original folder must give the file itself, whatever the row expects
        // from the other place.
        EXPECT_EQ(fsys::FollowLevels(c.folder, c.file, levels), std::filesystem::path(c.file).lexically_normal().string());
    }
    // Levels read from a file: no names to take, more names than the path holds, ".." or "." in
    // the names taken, a relative folder.
    EXPECT_EQ(fsys::FollowLevels("/h/Downloads/evil", "/gone/.ssh/id_rsa", {2, 2}), "/h/.ssh/id_rsa");
    // With down at 0 there would be no file name in the result, so it is refused with an empty
    // string.
    EXPECT_EQ(fsys::FollowLevels("/h", "/x.wav", {0, 0}), "");
    // The path holds two names, a and x.wav, but three are asked for.
    EXPECT_EQ(fsys::FollowLevels("/h", "/a/x.wav", {0, 3}), "");
    // The last four names are "..", "..", etc and passwd; appending them would climb out of the
    // folder.
    EXPECT_EQ(fsys::FollowLevels("/h/a/b", "/x/../../etc/passwd", {0, 4}), "");
    EXPECT_EQ(fsys::FollowLevels("/h/a/b", "/x/./y.wav", {0, 2}), "");
    EXPECT_EQ(fsys::FollowLevels("h/a", "/x/y.wav", {0, 1}), "");
    // A relative folder gives down 0, which FollowLevels refuses, so the two functions agree on
    // failure.
    EXPECT_EQ(fsys::LevelsBetween("h/a", "/x/y.wav").down, 0u);
}

} // namespace
