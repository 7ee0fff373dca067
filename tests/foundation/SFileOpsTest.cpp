/*
 * Runs copies, moves and deletions on real files in a temporary folder and checks both the result
 * code and what is left on disk. An SFileOps takes its items when it is built, and then one of its
 * operations is called with a destination and an optional progress box. A recording box shows the
 * order of progress calls and can cancel part way. A fake volume table stands in for mounted disks
 * where free space, volume borders or volume roots matter.
 */
#include "foundation/SFileOps.h"
#include "foundation/SFolder.h"

#include "fakes/FakeVolumeTable.h"
#include "fakes/RecordingProgressBox.h"
#include "fakes/TempFolder.h"
#include "platform/fs/SFileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class SFileOpsTest : public ::testing::Test
{
protected:
    TempFolder temp;
};

TEST_F(SFileOpsTest, CopyToWithProgressMakesTheFolderAndReplaces)
{
    const std::string a = temp.Write("src/a.wav", std::string(3000, 'a'));
    const std::string b = temp.Write("src/b.wav", "bb");
    temp.Write("src/folder/inner.txt", "in");
    temp.Write("dst/new/b.wav", "old");
    // A folder given by itself stands for its entries, here two files and one subfolder. Inside an
    // SFileSpecList a folder stands for itself, which is the form the deletion tests use.
    SFileOps ops(SFileSpec(temp / "src", true));
    ASSERT_EQ(ops.GetItems().size(), 3u);
    RecordingProgressBox progress;
    // The folder dst/new already exists because of the file written into it above; the one the
    // copy has to make is dst/new/folder.
    EXPECT_EQ(ops.CopyTo(SFileSpec(temp / "dst/new", true), &progress), 0);
    EXPECT_EQ(TempFolder::Read(temp / "dst/new/a.wav"), std::string(3000, 'a'));
    EXPECT_EQ(TempFolder::Read(temp / "dst/new/b.wav"), "bb");
    EXPECT_EQ(TempFolder::Read(temp / "dst/new/folder/inner.txt"), "in");
    EXPECT_EQ(progress.calls.front(), "SetTitle Copying Files...");
    // The total covers the files in subfolders too: 3000 for a.wav, 2 for b.wav and 2 for
    // inner.txt.
    EXPECT_EQ(progress.GetTotalBytes(), 3004);
    EXPECT_EQ(progress.Values("SetBytesDone").back(), 3004);
    EXPECT_EQ(progress.Values("SetPos").back(), 100);
    EXPECT_EQ(progress.calls.back(), "Close");
    EXPECT_TRUE(SFileSpec(a).Exists());
}

TEST_F(SFileOpsTest, CancelledCopyLeavesTheTargetWhole)
{
    temp.Write("src/a.wav", "new a");
    temp.Write("src/b.wav", "new b");
    temp.Write("dst/b.wav", "old b");
    RecordingProgressBox progress;
    // Cancels as soon as progress is past the start, which the first of two 5-byte files is enough
    // to reach. What was finished stays, while b.wav must still hold its old text and not a partly
    // written new one.
    progress.cancelAtPos = 1;
    SFileOps ops(SFileSpec(temp / "src", true));
    EXPECT_EQ(ops.CopyTo(SFileSpec(temp / "dst", true), &progress), -1);
    EXPECT_EQ(TempFolder::Read(temp / "dst/b.wav"), "old b");
    EXPECT_EQ(progress.calls.back(), "Close");
    EXPECT_EQ(SFolder(SFileSpec(temp / "dst", true)).CountEntries(false), 2);  // a.wav, b.wav: no temporary file
}

TEST_F(SFileOpsTest, CopyRefusedOnAFullVolume)
{
    FakeVolumeTable volumes;
    // Ten bytes are free for a file of 100. The copy is refused before the destination folder is
    // made, which is why "full/in" must not exist afterwards; with 1000 bytes free the same object
    // succeeds.
    volumes.Add(temp.MakeFolder("full"), "FULL", SVolumeKind::kRemovable, 10);
    temp.Write("src/a.wav", std::string(100, 'a'));
    SFileOps ops(SFileSpec(temp / "src/a.wav"));
    EXPECT_EQ(ops.CopyTo(SFileSpec(temp / "full/in", true), nullptr), -1);
    EXPECT_FALSE(SFileSpec(temp / "full/in", true).Exists());
    volumes.SetFree(temp / "full", 1000);
    EXPECT_EQ(ops.CopyTo(SFileSpec(temp / "full/in", true), nullptr), 0);
}

TEST_F(SFileOpsTest, CopyToQuietReportsAnyFailedCopy)
{
    const std::string a = temp.Write("src/a.wav", "A");
    const std::string b = temp.Write("src/b.wav", "B");
    temp.MakeFolder("dst/a.wav/blocked");  // a folder stands where the first copy goes
    SFileOps ops(SFileSpecList{SFileSpec(a), SFileSpec(b)});
    // The quiet copy goes on after a failure: a.wav is blocked by a folder that is not empty,
    // b.wav still arrives, and the result reports the failure.
    EXPECT_EQ(ops.CopyToQuiet(SFileSpec(temp / "dst", true)), -1);
    EXPECT_EQ(TempFolder::Read(temp / "dst/b.wav"), "B");
    temp.Write("dst2/a.wav", "old");
    EXPECT_EQ(ops.CopyToQuiet(SFileSpec(temp / "dst2", true)), 0);
    EXPECT_EQ(TempFolder::Read(temp / "dst2/a.wav"), "A");
    // A folder that cannot be made (a file stands in its path): nothing copied, nothing lost.
    EXPECT_EQ(ops.CopyTo(SFileSpec(a + "/below", true), nullptr), -1);
    // For a move the sources matter most: when the folder cannot be made, both files must still be
    // in their old place.
    EXPECT_EQ(ops.MoveTo(SFileSpec(a + "/below", true), nullptr), -1);
    EXPECT_EQ(TempFolder::Read(a), "A");
    EXPECT_EQ(TempFolder::Read(b), "B");
}

TEST_F(SFileOpsTest, MoveOntoAFile)
{
    const std::string source = temp.Write("a.wav", "new");
    const std::string destination = temp.Write("b.wav", "old");
    // The braces are needed: with round ones, SFileOps ops(SFileSpec(source)) would declare a
    // function with a parameter named source.
    SFileOps ops(SFileSpec{source});
    // The destination is a file and not a folder, so the moved file takes its name and replaces
    // it.
    EXPECT_EQ(ops.MoveTo(SFileSpec(destination), nullptr), 0);
    EXPECT_EQ(TempFolder::Read(destination), "new");
    EXPECT_FALSE(SFileSpec(source).Exists());

    // A move that fails keeps the destination.
    SFileOps missing(SFileSpecList{SFileSpec(temp / "gone.wav")});
    // The source does not exist, and this has to be found out before the destination is removed,
    // or the file there would be lost for nothing.
    EXPECT_EQ(missing.MoveTo(SFileSpec(destination), nullptr), -1);
    EXPECT_EQ(TempFolder::Read(destination), "new");
}

TEST_F(SFileOpsTest, MoveIntoAFolder)
{
    const std::string a = temp.Write("src/a.wav", "A");
    const std::string b = temp.Write("src/b.wav", "B");
    temp.Write("dst/a.wav", "old");
    SFileOps ops(SFileSpecList{SFileSpec(a), SFileSpec(b)});
    EXPECT_EQ(ops.MoveTo(SFileSpec(temp / "missing", true), nullptr), -1);  // quiet moves make no folder
    EXPECT_TRUE(SFileSpec(a).Exists());
    RecordingProgressBox progress;
    EXPECT_EQ(ops.MoveTo(SFileSpec(temp / "dst", true), &progress), 0);
    EXPECT_EQ(progress.calls.front(), "SetTitle Moving Files...");
    EXPECT_EQ(TempFolder::Read(temp / "dst/a.wav"), "A");
    EXPECT_EQ(TempFolder::Read(temp / "dst/b.wav"), "B");
    EXPECT_FALSE(SFileSpec(b).Exists());
}

TEST_F(SFileOpsTest, MoveToFolderAcrossVolumesCopiesThenDeletes)
{
    // Splits one temporary folder into two pretend volumes. Which way MoveToFolder goes depends on
    // whether source and destination lie on the same one, though on disk both are in one file
    // system.
    FakeVolumeTable volumes;
    volumes.Add(temp.MakeFolder("one"), "ONE");
    volumes.Add(temp.MakeFolder("two"), "TWO");
    const std::string source = temp.Write("one/take.wav", "T");

    // The same volume: a plain move that takes the destination's name.
    SFileOps same(SFileSpec{source});
    EXPECT_EQ(same.MoveToFolder(SFileSpec(temp / "one/renamed.wav")), 0);
    EXPECT_EQ(TempFolder::Read(temp / "one/renamed.wav"), "T");

    // Another volume: copied into the destination's folder under its own name, then deleted.
    temp.MakeFolder("two/in");
    SFileOps other(SFileSpec(temp / "one/renamed.wav"));
    EXPECT_EQ(other.MoveToFolder(SFileSpec(temp / "two/in/ignored.wav")), 0);
    EXPECT_EQ(TempFolder::Read(temp / "two/in/renamed.wav"), "T");
    EXPECT_FALSE(SFileSpec(temp / "one/renamed.wav").Exists());

    // A failed copy deletes nothing.
    volumes.SetFree(temp / "two", 0);
    const std::string kept = temp.Write("one/kept.wav", "K");
    SFileOps full(SFileSpec{kept});
    EXPECT_EQ(full.MoveToFolder(SFileSpec(temp / "two/in", true)), -1);
    EXPECT_TRUE(SFileSpec(kept).Exists());
}

TEST_F(SFileOpsTest, DeleteRemovesTreesWithoutFollowingLinks)
{
    const std::string outside = temp.Write("outside/keep.wav", "K");
    temp.Write("tree/a/b/c.wav");
    temp.Write("tree/readonly.wav");
    // Removing c.wav needs write permission on its folder, which 0500 takes away, so for an
    // ordinary user Delete has to restore it first.
    chmod((temp / "tree/a/b").c_str(), 0500);
    // A link to a folder outside the tree: the link itself goes, while keep.wav behind it has to
    // survive.
    ASSERT_EQ(symlink((temp / "outside").c_str(), (temp / "tree/link").c_str()), 0);
    const std::string file = temp.Write("single.wav");
    RecordingProgressBox progress;
    SFileOps ops(SFileSpecList{SFileSpec(temp / "tree", true), SFileSpec(file), SFileSpec(temp / "none.wav")});
    // The missing none.wav is no failure, since it is gone already, and it still counts as a step:
    // 1 of 3 is 33, 2 of 3 is 66, 3 of 3 is 100.
    EXPECT_EQ(ops.Delete(&progress), 0);
    EXPECT_FALSE(SFileSpec(temp / "tree", true).Exists());
    EXPECT_FALSE(SFileSpec(file).Exists());
    EXPECT_EQ(TempFolder::Read(outside), "K");
    EXPECT_EQ(progress.calls.front(), "SetTitle Deleting Files...");
    EXPECT_EQ(progress.Values("SetPos"), (std::vector<int64_t>{33, 66, 100}));
}

TEST_F(SFileOpsTest, DeleteRefusesProtectedFolders)
{
    FakeVolumeTable volumes;
    const std::string volumeRoot = temp.MakeFolder("volume");
    volumes.Add(volumeRoot, "VOL");
    temp.Write("volume/file.wav");
    const std::string home = temp.MakeFolder("home/user");
    temp.Write("home/user/mine.txt");
    // Copied into a string because the next call replaces the variable and may invalidate the
    // pointer. HOME is moved so that the protected home is a temporary folder and not the user's
    // own.
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    // Three kinds are refused: the root of a volume, the home folder, and a folder that contains
    // the home folder.
    for (const std::string& path : {volumeRoot, home, temp / "home"}) {
        SCOPED_TRACE(path);
        SFileOps ops(SFileSpecList{SFileSpec(path, true)});
        EXPECT_EQ(ops.Delete(), -1);
    }
    EXPECT_TRUE(fsys::IsProtectedFolder("/"));  // asked, never tried
    EXPECT_TRUE(fsys::IsProtectedFolder("relative/path"));
    // A folder below a volume's root may be deleted. The answer comes from the path, as this one
    // was never made.
    EXPECT_FALSE(fsys::IsProtectedFolder(temp / "volume/sub"));
    setenv("HOME", oldHome.c_str(), 1);
    EXPECT_TRUE(SFileSpec(temp / "volume/file.wav").Exists());
    EXPECT_TRUE(SFileSpec(temp / "home/user/mine.txt").Exists());
}

TEST_F(SFileOpsTest, CancelledDeleteStops)
{
    const std::string a = temp.Write("a.wav");
    const std::string b = temp.Write("b.wav");
    RecordingProgressBox progress;
    // Cancels at the first report, after one file is gone. The deletion is not undone; it stops
    // before the next file.
    progress.cancelAtPos = 0;
    SFileOps ops(SFileSpecList{SFileSpec(a), SFileSpec(b)});
    EXPECT_EQ(ops.Delete(&progress), -1);
    EXPECT_FALSE(SFileSpec(a).Exists());
    EXPECT_TRUE(SFileSpec(b).Exists());
}

} // namespace
