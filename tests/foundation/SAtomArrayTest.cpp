/*
 * Checks lists of sibling atoms kept by position, by an integer key or by their bytes. Two cursors
 * take part: the array's own, which stands on the atom that holds the items, and the item cursor,
 * which selecting and inserting move. Positions count from 1, so 0 stands for no item. Checks on
 * the current item come before Keys(), because that walk selects other items.
 */
#include "foundation/SAtomArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr SAtomType kKey = FourCC("Msta");

// A sorted list of 'list' items keyed by 'Msta', as the marker lists keep them.
struct KeyedList : SAtomArray2
{
    explicit KeyedList(std::vector<int32_t> keys)
    {
        // Order and key type are set before the inserts, which need both to find a place. Insert
        // goes by its first argument, since the new item has no key atom yet; AddInt then stores
        // the key under the new item for later searches.
        SetSorted(true);
        SetKeyType(kKey);
        for (int32_t key : keys)
            (void)Insert(key, nullptr, 0).AddInt(kKey, key);
    }
    std::vector<int32_t> Keys()
    {
        std::vector<int32_t> keys;
        for (int32_t i = 1; i <= GetCount(); ++i)
            keys.push_back(SelectAt(i).GetInt(kKey));
        return keys;
    }
};

}  // namespace

TEST(AtomArrayTest, FindKeyPositionAnswersMatchOrInsertionPoint)
{
    KeyedList list({10, 20, 30});
    // A key between two items answers the place it would take: 25 goes in front of 30, so 3. A key
    // above the last answers count + 1, here 4.
    const struct { int32_t key; int32_t position; } cases[] = {
        {20, 2}, {5, 1}, {25, 3}, {40, 4}, {10, 1}, {30, 3}, {15, 2}, {INT32_MIN, 1}, {INT32_MAX, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.FindKeyPosition(c.key), c.position) << c.key;

    KeyedList empty({});
    EXPECT_EQ(empty.FindKeyPosition(7), 1);
    // Without a key type there is nothing to search by, and the answer is 0, which no real
    // position can be.
    SAtomArray2 noKey;
    EXPECT_EQ(noKey.FindKeyPosition(7), 0);
}

TEST(AtomArrayTest, SortedInsertKeepsKeysInOrder)
{
    KeyedList list({30, 10, 20, 5, 25});
    EXPECT_EQ(list.Keys(), (std::vector<int32_t>{5, 10, 20, 25, 30}));
}

TEST(AtomArrayTest, SetCurrentKeyMovesTheItemToItsPlace)
{
    // 'index' is the item to select, 'key' its new key, 'keys' the list afterwards and 'at' where
    // the item must end up. In "backward" the third item goes from 30 to 15 and lands between 10
    // and 20, at 2.
    const struct { const char* name; int32_t index; int32_t key; std::vector<int32_t> keys; int32_t at; } cases[] = {
        {"backward", 3, 15, {10, 15, 20}, 2},
        {"forward", 1, 25, {20, 25, 30}, 2},
        {"to the end", 1, 99, {20, 30, 99}, 3},
        {"to the front", 3, 1, {1, 10, 20}, 1},
        {"in place", 2, 21, {10, 21, 30}, 2},
        {"equal to a neighbour", 1, 20, {20, 20, 30}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedList list({10, 20, 30});
        SAtomParams& item = list.SelectAt(c.index);
        // The name marks the item itself. With two keys of 20 the key list alone could not tell
        // which of them the cursor stands on.
        ASSERT_EQ(item.AddString(FourCC("Mnam"), "moved"), kAtomNoErr);
        list.SetCurrentKey(c.key);
        EXPECT_EQ(list.GetCurrentIndex(), c.at);
        EXPECT_EQ(list.GetItemCursor().GetString(FourCC("Mnam")), "moved");
        EXPECT_EQ(list.Keys(), c.keys);
        // The new key has to take the place of the old one: a plain add would leave two key atoms
        // under the item.
        EXPECT_EQ(list.GetContainer()->CountChildren(list.GetItemAtom(c.at), kKey), 1);
    }
}

TEST(AtomArrayTest, UnsortedInsertGoesInFrontOfAValidIndexElseAppends)
{
    SAtomArray array(FourCC("item"));
    for (int32_t value : {1, 2, 3})
        (void)array.Insert(0, &value, sizeof value);
    // Starting from 1 2 3, 9 at index 1 gives 9 1 2 3, then 8 at index 3 gives 9 1 8 2 3. Index 99
    // is past the end, so 7 is appended as item 6.
    const int32_t front = 9, middle = 8, tail = 7;
    (void)array.Insert(1, &front, sizeof front);
    (void)array.Insert(3, &middle, sizeof middle);
    SAtomParams& last = array.Insert(99, &tail, sizeof tail);
    EXPECT_EQ(array.GetCurrentIndex(), 6);
    int32_t size = 0;
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(last.GetCurrentData(size)), 7);

    std::vector<int32_t> order;
    for (int32_t i = 1; i <= array.GetCount(); ++i)
        order.push_back(*reinterpret_cast<const int32_t*>(array.SelectAt(i).GetCurrentData(size)));
    EXPECT_EQ(order, (std::vector<int32_t>{9, 1, 8, 2, 3, 7}));
}

TEST(AtomArrayTest, CompareOrdersBytesThenLength)
{
    SAtomArray array(FourCC("item"));
    // 'sign' is the expected order of the item against the given bytes. The last case breaks the
    // length rule, by which "abc" would come after "": without given data the item counts as
    // before it.
    const struct { const char* item; const char* given; int sign; } cases[] = {
        {"abc", "abd", -1}, {"abd", "abc", 1}, {"abc", "abc", 0}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"\xFF", "\x01", 1},   // unsigned bytes
        {"", "abc", -1},       // an item without data
        {"abc", "", -1},       // no given data
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " vs " + c.given);
        array.RemoveAll();
        SAtomParams& item = array.Insert(0, c.item, int32_t(strlen(c.item)));
        const int32_t d = array.Compare(item, c.given, int32_t(strlen(c.given)));
        // Only the sign of the result is compared, not its size.
        EXPECT_EQ((d > 0) - (d < 0), c.sign);
        EXPECT_EQ(array.IsAtOrBefore(item, c.given, int32_t(strlen(c.given))), c.sign <= 0);
    }

    SAtomArray sorted(FourCC("item"));
    // With no key type set, the order comes from the items' bytes and the index 0 passed to Insert
    // has no say.
    sorted.SetSorted(true);
    for (const char* word : {"pear", "apple", "plum", "fig"})
        (void)sorted.Insert(0, word, int32_t(strlen(word)));
    std::vector<std::string> words;
    int32_t size = 0;
    for (int32_t i = 1; i <= sorted.GetCount(); ++i) {
        const uint8_t* data = sorted.SelectAt(i).GetCurrentData(size);
        // The stored text has no terminator, so its length must come from 'size'.
        words.emplace_back(reinterpret_cast<const char*>(data), size_t(size));
    }
    EXPECT_EQ(words, (std::vector<std::string>{"apple", "fig", "pear", "plum"}));
}

TEST(AtomArrayTest, RemovalsAndInvalidSelections)
{
    KeyedList list({10, 20, 30});
    ASSERT_EQ(list.WriteFormatVersion(), kAtomNoErr);
    list.SelectAt(2);
    list.RemoveCurrent();
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(list.Keys(), (std::vector<int32_t>{10, 30}));
    // Two items are left, so 0 and 3 both lie just outside the valid range and remove nothing.
    list.RemoveAt(0);
    list.RemoveAt(3);
    EXPECT_EQ(list.GetCount(), 2);

    SAtomParams& none = list.SelectAt(5);   // stands on the root, where item fields are absent
    EXPECT_EQ(none.GetCurrentAtom(), kAtomRoot);
    EXPECT_EQ(none.GetInt(kKey), 0);

    list.RemoveAll();   // version atoms go too
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.FindChild(kAtomFormatVersion, 1), 0);
    list.SetCurrentKey(5);   // no current item: nothing happens
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(AtomArrayTest, ReplacingTheContainerLetsTheItemCursorGo)
{
    KeyedList list({10, 20});
    list.SelectAt(2);
    auto loaded = std::make_unique<SAtomContainer>();
    list.Attach(std::move(loaded));   // disposes the array's first container
    // The item cursor pointed into the container just disposed, so it has to be detached. The
    // index stays 2 although the new container is empty, and the next SelectAt takes the item
    // cursor to the new container.
    EXPECT_EQ(list.GetItemCursor().GetContainer(), nullptr);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.SelectAt(2).GetContainer(), list.GetContainer());
}

// An item that cannot be made leaves the item cursor on the root, where whatever is written would
// land outside every item: the failure is the write error of both cursors, so the writer refuses
// the list.
TEST(AtomArrayTest, AnItemThatCannotBeMadeIsAWriteError)
{
    SAtomArray2 list;
    ASSERT_EQ(list.AddInt(FourCC("leaf"), 1), kAtomNoErr);
    list.SetCurrentAtom(list.FindChild(FourCC("leaf"), 1));   // items under a leaf: refused
    SAtomParams& item = list.Insert(1, nullptr, 0);
    EXPECT_EQ(item.GetCurrentAtom(), kAtomRoot);
    EXPECT_EQ(item.GetWriteError(), kAtomParamErr);
    EXPECT_EQ(list.GetWriteError(), kAtomParamErr);

    list.SetCurrentAtom(kAtomRoot);
    const SAtomRef made = list.Insert(1, nullptr, 0).GetCurrentAtom();
    EXPECT_EQ(made, list.GetItemAtom(1));
    EXPECT_EQ(list.GetItemCursor().GetWriteError(), kAtomParamErr);   // kept through the good one
}
