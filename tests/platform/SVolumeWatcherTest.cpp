/*
 * Drives a volume watcher through a fake mount table that is edited between calls to Poll. Poll
 * reports the difference from the previous look, so the order of edits and polls decides what each
 * expectation sees.
 */
#include "fakes/FakeVolumeTable.h"
#include "platform/fs/SVolumeWatcher.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Roots(const std::vector<SVolumeEntry>& entries)
{
    std::vector<std::string> roots;
    for (const SVolumeEntry& entry : entries)
        roots.push_back(entry.root);
    return roots;
}

} // namespace

TEST(SVolumeWatcherTest, ReportsVolumesThatCameAndWentSinceTheLastLook)
{
    FakeVolumeTable table;
    table.Add("/", "");
    table.Add("/media/a", "DISC_A", SVolumeKind::kCD);
    SVolumeWatcher watcher;
    EXPECT_TRUE(watcher.Poll().IsEmpty());  // the first look only takes note
    EXPECT_TRUE(watcher.HasSeen("/media/a/"));
    EXPECT_TRUE(watcher.Poll().IsEmpty());

    table.Add("/media/b", "DISC_B", SVolumeKind::kCD);
    table.Remove("/media/a/");
    SVolumeWatcher::Changes changes = watcher.Poll();
    EXPECT_EQ(Roots(changes.arrived), std::vector<std::string>{"/media/b/"});
    EXPECT_EQ(Roots(changes.removed), std::vector<std::string>{"/media/a/"});

    // Another disc at the same mount point between two looks: the old left, the new arrived.
    table.Remove("/media/b/");
    // The root stays /media/b/, so comparing roots alone would report nothing; here the label
    // tells the two discs apart.
    table.Add("/media/b", "DISC_C", SVolumeKind::kCD);
    changes = watcher.Poll();
    ASSERT_EQ(changes.arrived.size(), 1u);
    EXPECT_EQ(changes.arrived[0].label, "DISC_C");
    ASSERT_EQ(changes.removed.size(), 1u);
    EXPECT_EQ(changes.removed[0].label, "DISC_B");

    // Reset makes the next Poll a first look again; without it, that Poll would list /media/b/ as
    // removed.
    watcher.Reset();
    table.Remove("/media/b/");
    EXPECT_TRUE(watcher.Poll().IsEmpty());
}
