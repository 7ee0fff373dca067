/*
 * Checks how mount table text becomes volume entries and how a path finds its volume. The parser
 * gets a fixed text and the path lookup a fake table; the test between them reads the running
 * system's own mounts. Expected roots end in a slash, which keeps folders with similar names
 * apart.
 */
#include "platform/fs/SVolumeTable.h"

#include "fakes/FakeVolumeTable.h"

#include <gtest/gtest.h>

namespace {

TEST(SMountVolumeTableTest, ParsesTheVolumesOfAMountTable)
{
    // The parser has to undo octal escapes (\040 is 32, a space) and find the file system type
    // after the lone dash, since optional fields such as shared:5 are not on every line.
    const std::string text =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "40 28 8:17 / /media/user/MY\\040DISC ro,nosuid shared:5 - iso9660 /dev/sr0 ro\n"
        "41 28 8:1 / /mnt/stick rw - vfat /dev/sdb1 rw\n"
        "42 28 0:50 / /mnt/share rw - cifs //server/music rw\n"
        "43 28 254:0 /var/lib/x /etc/hosts rw - ext4 /dev/vda rw\n"   // a bind mount of a sub-folder
        "44 28 0:51 / /mnt/stick rw - tmpfs tmpfs rw\n"              // mounted over the stick
        "45 28 0:52 / /run/user/0 rw - tmpfs tmpfs rw\n"
        "garbage line\n";
    const auto mounts = SMountVolumeTable::ParseMountInfo(text);
    // Left are /, the disc and the share. The vfat stick goes too, because the later tmpfs covers
    // its mount point.
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].root, "/");
    EXPECT_EQ(mounts[1].root, "/media/user/MY DISC/");
    EXPECT_EQ(mounts[1].device, "/dev/sr0");
    EXPECT_EQ(mounts[1].fsType, "iso9660");
    EXPECT_EQ(mounts[2].root, "/mnt/share/");
}

TEST(SMountVolumeTableTest, TheRealTableHasTheRootVolume)
{
    const std::vector<SVolumeEntry> volumes = SMountVolumeTable().List();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().root, "/");
    SVolumeSpace space;
    EXPECT_TRUE(SMountVolumeTable().GetSpace("/", space));
    EXPECT_GT(space.total, 0u);
}

TEST(FindVolumeOfTest, LongestRootHoldingThePath)
{
    FakeVolumeTable table;
    table.Add("/", "SYSTEM");
    table.Add("/media/disc", "DISC", SVolumeKind::kCD);
    table.Add("/media/disc/inner", "INNER");
    struct Case { const char* path; const char* root; };
    // /media/discus/a.wav begins with /media/disc but not with /media/disc/, so it falls back to
    // /.
    const Case cases[] = {
        {"/home/u/x.wav", "/"},
        {"/media/disc", "/media/disc/"},
        {"/media/disc/a/b.wav", "/media/disc/"},
        {"/media/discus/a.wav", "/"},
        {"/media/disc/inner/", "/media/disc/inner/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SVolumeEntry entry;
        ASSERT_TRUE(FindVolumeOf(c.path, entry));
        EXPECT_EQ(entry.root, c.root);
    }
    SVolumeEntry entry;
    EXPECT_FALSE(FindVolumeOf("relative/x.wav", entry));
}

} // namespace
