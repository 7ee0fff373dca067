/*
 * Checks what a volume reports about its kind, space, label and presence, using a fake table of
 * four volumes whose roots are temporary folders. A volume is reached through a path inside it or
 * through its label. Since no real drive is involved, a disc can be ejected in the middle of a
 * test.
 */
#include "foundation/SVolume.h"

#include "fakes/FakeVolumeTable.h"
#include "fakes/TempFolder.h"
#include "platform/fs/SFileSystem.h"

#include <gtest/gtest.h>

namespace {

class SVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volumes.Add(temp.MakeFolder("fixed"), "", SVolumeKind::kFixed, 500, 1000);
        volumes.Add(temp.MakeFolder("cd"), "ORCHESTRAL1", SVolumeKind::kCD, 0, 700);
        volumes.Add(temp.MakeFolder("stick"), "STICK", SVolumeKind::kRemovable);
        volumes.Add(temp.MakeFolder("net"), "SHARE", SVolumeKind::kNetwork);
    }
    TempFolder temp;
    // Declared after the folder, so the table is destroyed while its root folders still exist.
    FakeVolumeTable volumes;
};

TEST_F(SVolumeTest, KindsAndSpace)
{
    struct Case { const char* folder; bool cd; bool removable; bool network; };
    // A CD also counts as removable, while a removable volume need not be a CD.
    const Case cases[] = {
        {"fixed", false, false, false}, {"cd", true, true, false},
        {"stick", false, true, false},  {"net", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Only the root folders are created, so the volume has to be found from the path alone,
        // without the file existing.
        const SVolume volume(SFileSpec(temp / c.folder + "/x/y.wav"));
        EXPECT_EQ(volume.IsCDROM(), c.cd);
        EXPECT_EQ(volume.IsRemovableMedia(), c.removable);
        EXPECT_EQ(volume.IsNetwork(), c.network);
        EXPECT_EQ(volume.GetUpperRootPath(), temp / c.folder + "/");
        EXPECT_EQ(volume.GetRoot().GetFullPath(), temp / c.folder + "/");
    }
    const SVolume fixed(SFileSpec(temp / "fixed", true));
    EXPECT_EQ(fixed.GetFreeSpace(), 500u);
    EXPECT_EQ(fixed.GetTotalSize(), 1000u);
    EXPECT_TRUE(fixed.IsPresent());
}

TEST_F(SVolumeTest, ByLabel)
{
    // The label asked for is longer than the one in the table; its first eleven characters,
    // "ORCHESTRAL1", are enough to find the disc.
    const SVolume cd(std::string("ORCHESTRAL12XY"));
    EXPECT_TRUE(cd.IsPresent());
    EXPECT_EQ(cd.GetName(), "ORCHESTRAL1");
    EXPECT_EQ(cd.GetUpperRootPath(), temp / "cd/");
    // Both start as true, so the checks below prove that the call wrote to them.
    bool locked = true;
    bool bySoftware = true;
    EXPECT_TRUE(cd.GetLockState(&locked, &bySoftware));
    EXPECT_FALSE(locked);
    EXPECT_FALSE(bySoftware);

    const SVolume unknown(std::string("NOSUCHDISC"));
    EXPECT_FALSE(unknown.IsSet());
    EXPECT_FALSE(unknown.IsPresent());
    EXPECT_EQ(unknown.GetName(), "");
    EXPECT_EQ(unknown.GetUpperRootPath(), "");
    EXPECT_EQ(unknown.GetFreeSpace(), 0u);
    EXPECT_FALSE(unknown.GetLockState(nullptr, nullptr));
}

TEST_F(SVolumeTest, EjectedDiscIsNotPresent)
{
    const SVolume cd(std::string("ORCHESTRAL1"));
    const SVolume byRoot(SFileSpec(cd.GetUpperRootPath(), true));
    // Establishes that the disc was there, so the later false comes from the removal.
    ASSERT_TRUE(byRoot.IsPresent());
    volumes.Remove(temp / "cd");
    fsys::RemoveTree(temp / "cd");
    EXPECT_FALSE(SVolume(std::string("ORCHESTRAL1")).IsPresent());
    // This object was made before the disc went away, so presence has to be looked up on each call
    // and not remembered.
    EXPECT_FALSE(byRoot.IsPresent());
    EXPECT_FALSE(byRoot.IsCDROM());
}

TEST_F(SVolumeTest, MountedVolumes)
{
    // The list starts with three entries and ends with four, so its former size and content do not
    // limit the result.
    std::vector<SVolume> list(3);
    EXPECT_EQ(GetMountedVolumes(list), 4);
    EXPECT_EQ(list[0].GetName(), "ORCHESTRAL1");  // root order: cd, fixed, net, stick
    EXPECT_EQ(list[3].GetName(), "STICK");
    // The label matches regardless of case, and the four earlier entries give way to the single
    // hit.
    EXPECT_EQ(FindVolumesByName(list, "share"), 1);
    EXPECT_TRUE(list[0].IsNetwork());
    EXPECT_TRUE(list[0].IsEqual(SVolume(std::string("SHARE"))));
}

} // namespace
