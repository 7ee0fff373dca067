/*
 * Checks folder listing, lookup, counting and creation against a small tree on disk, and the list
 * filters against specs built in memory. The folder tests share a fixture that rebuilds the tree
 * for each test, so links or folders added by one do not reach the next. Listings are compared as
 * paths relative to the temporary folder, which makes order part of what is checked.
 */
#include "foundation/SFolder.h"
#include "foundation/SFileSpecFilter.h"

#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

// Cuts the base and the one separator after it, so base must come without a trailing slash:
// "/t/x/lib/a.WAV" with base "/t/x" gives "lib/a.WAV".
std::vector<std::string> Names(const SFileSpecList& list, const std::string& base)
{
    std::vector<std::string> names;
    for (const SFileSpec& spec : list) {
        names.push_back(spec.GetFullPath().substr(base.size() + 1));
    }
    return names;
}

class SFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written out of name order and in mixed case, so a listing in creation order or plain
        // byte order would fail. The counts below depend on these files: adding one here changes
        // them.
        temp.Write("lib/b.wav");
        temp.Write("lib/a.WAV");
        temp.Write("lib/c.txt");
        temp.Write("lib/Sub/d.wav");
        temp.Write("lib/Sub/Deeper/e.wav");
        temp.Write("lib/z.wav");
    }
    TempFolder temp;
};

TEST_F(SFolderTest, ListsInNameOrderWithFilterAndRecursion)
{
    SFolder folder(SFileSpec(temp / "lib", true));
    SFileSpecList files;
    EXPECT_EQ(folder.GetFiles(files, false), 4);
    EXPECT_EQ(Names(files, temp.Path()),
              (std::vector<std::string>{"lib/a.WAV", "lib/b.wav", "lib/c.txt", "lib/z.wav"}));

    folder.SetFilter("wav");
    files.clear();
    folder.GetFiles(files, true);
    // Sub sorts between c and z regardless of case, and its contents follow at its own place in
    // the order.
    EXPECT_EQ(Names(files, temp.Path()),
              (std::vector<std::string>{"lib/a.WAV", "lib/b.wav", "lib/Sub/d.wav", "lib/Sub/Deeper/e.wav", "lib/z.wav"}));
    // The "wav" filter is still set, yet c.txt counts: four files and Sub make 5, then d.wav,
    // Deeper and e.wav make 8.
    EXPECT_EQ(folder.CountEntries(false), 5);
    EXPECT_EQ(folder.CountEntries(true), 8);
    EXPECT_EQ(folder.CountFolders(true), 2);
    EXPECT_EQ(folder.CountListedFiles(true), 0);

    SFileSpecList items;
    folder.SetFilter("");
    folder.GetItems(items, true);
    EXPECT_EQ(Names(items, temp.Path()),
              (std::vector<std::string>{"lib/a.WAV", "lib/b.wav", "lib/c.txt", "lib/Sub/", "lib/Sub/d.wav",
                                        "lib/Sub/Deeper/", "lib/Sub/Deeper/e.wav", "lib/z.wav"}));
    EXPECT_TRUE(items[3].IsFolder());

    SFileSpec item;
    EXPECT_TRUE(folder.GetSubFolderAt(item, 0));
    EXPECT_EQ(item.GetFullPath(), temp / "lib/Sub/");
    // The index starts at 0 and counts files alone, so Sub is passed over and 3 is z.wav.
    EXPECT_TRUE(folder.GetFileAt(item, 3));
    EXPECT_EQ(item.GetName(), "z.wav");
    // Five direct items end at index 4. The spec still holds z.wav here, so the failed call has to
    // clear it.
    EXPECT_FALSE(folder.GetItemAt(item, 5));
    EXPECT_FALSE(item.IsSet());
}

TEST_F(SFolderTest, FindChildAndFilterQuestions)
{
    SFolder folder(SFileSpec(temp / "lib", true));
    // The name matches without regard to case, while the path returned keeps the spelling on disk.
    EXPECT_EQ(folder.FindChild("D.WAV", true).GetFullPath(), temp / "lib/Sub/d.wav");
    EXPECT_FALSE(folder.FindChild("D.WAV", false).IsSet());
    // Starts out set so that the failed search is seen to empty it.
    SFileSpec found(temp / "stale.wav");
    EXPECT_FALSE(folder.FindChild(found, "missing.wav", true));
    EXPECT_FALSE(found.IsSet());

    SFileSpecExtensionFilter text(true, {"TXT"});
    EXPECT_TRUE(folder.AnyItemMatches(text, false));
    SFileSpecExtensionFilter ovi(true, {"ovi"});
    EXPECT_FALSE(folder.AnyItemMatches(ovi, true));
}

TEST_F(SFolderTest, MissingFolderListsNothing)
{
    SFolder missing(SFileSpec(temp / "none", true));
    SFileSpecList list;
    EXPECT_EQ(missing.GetItems(list, true), 0);
    EXPECT_EQ(missing.CountEntries(true), 0);
}

TEST_F(SFolderTest, LinkedFoldersAreNotEntered)
{
    // The link points back to its own ancestor, so entering it would repeat the tree; the 8
    // entries plus the link give 9.
    ASSERT_EQ(symlink((temp / "lib").c_str(), (temp / "lib/Sub/loop").c_str()), 0);
    SFolder folder(SFileSpec(temp / "lib", true));
    SFileSpecList items;
    folder.GetItems(items, true);
    EXPECT_EQ(items.size(), 9u);  // the link is listed once, its target is not scanned again
}

TEST_F(SFolderTest, Create)
{
    EXPECT_TRUE(SFolder(SFileSpec(temp / "x/y/z/", true)).Create());
    EXPECT_TRUE(SFileSpec(temp / "x/y/z", true).Exists());
    // A folder that already exists counts as success, unlike the plain file below.
    EXPECT_TRUE(SFolder(SFileSpec(temp / "x/y", true)).Create());
    // Cleared first so that EEXIST can only come from this Create call.
    errno = 0;
    EXPECT_FALSE(SFolder(SFileSpec(temp / "lib/c.txt", true)).Create());
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(SFolder(SFileSpec(temp / "lib/c.txt/below", true)).Create());
}

TEST(SFileSpecFilterTest, ExtensionAndTypeFilters)
{
    const SFileSpecList all = {SFileSpec("/a/x.OVX"), SFileSpec("/a/y.ovi"), SFileSpec("/a/z.wav"),
                               SFileSpec("/a/noext"), SFileSpec("/a/", true)};
    SFileSpecList kept = all;
    SFileSpecExtensionFilter filter(true, {"ovx", "OVI"});
    filter.Matches(kept);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].GetName(), "x.OVX");
    EXPECT_EQ(kept[1].GetName(), "y.ovi");

    kept = all;
    // The extensions passed here decide, not the ovx and OVI the filter was built with.
    filter.MatchesName({"WAV"}, kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].GetName(), "z.wav");

    kept = all;
    // With false the listed extensions are removed instead of kept: only z.wav goes, while the
    // folder and the name without an extension stay.
    SFileSpecExtensionFilter drop(false, {"wav"});
    drop.Filter(kept);
    EXPECT_EQ(kept.size(), 4u);

    kept = all;
    SFileSpecFileTypeFilter types({0x57415645});
    types.Filter(kept);
    EXPECT_EQ(kept.size(), all.size());
}

} // namespace
