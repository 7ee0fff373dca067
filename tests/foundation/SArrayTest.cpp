/*
 * Exercises a pointer array that counts positions from 1, uses 0 for "not found" and can own its
 * items. The tests cover plain appending, sorted insertion, lookup by object and by key, queries
 * by flag mask, and who deletes an item. Items count themselves as they are created and destroyed,
 * and the fixture compares that count with zero after each test, so a leak or a double delete
 * shows up even where a test does not look for it. The comparator lives in the fixture and
 * therefore outlasts the arrays that point to it.
 */
#include "foundation/SArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// An item with a sort key and a flag word that counts how many of its kind are alive.
struct Item : SBitFlags
{
    explicit Item(int itemKey, uint32_t flags = 0) : SBitFlags(flags), key(itemKey) { ++alive; }
    ~Item() override { --alive; }
    int key;
    static inline int alive = 0;
};

struct ByKey : SComparator<Item*>
{
    // The sign gives the order and 0 means equal. The keys used here lie between 0 and 99, so the
    // difference cannot overflow.
    int Compare(Item* a, Item* b) override { return a->key - b->key; }
};

std::vector<int> Keys(const SArray<Item>& a)
{
    std::vector<int> keys;
    for (int32_t i = 1; i <= a.GetCount(); ++i)
        keys.push_back(a.GetAt(i)->key);
    return keys;
}

class SArrayTest : public ::testing::Test
{
protected:
    // Runs after the locals of the test body are gone, so arrays have already released what they
    // own.
    void TearDown() override { EXPECT_EQ(Item::alive, 0); }
    ByKey byKey;
};

TEST_F(SArrayTest, UnsortedAppendsAndIndexesFromOne)
{
    SArray<Item> a;
    EXPECT_EQ(a.GetAt(1), nullptr);
    EXPECT_EQ(a.Add(new Item(5)), 1);
    EXPECT_EQ(a.Add(new Item(3)), 2);
    EXPECT_EQ(a.GetAt(0), nullptr);
    EXPECT_EQ(a.GetAt(3), nullptr);
    EXPECT_EQ(Keys(a), (std::vector<int>{5, 3}));
    Item outsider(5);
    // The outsider has the same key as the first item, yet is not found.
    EXPECT_EQ(a.IndexOf(&outsider), 0);  // no comparator: only the very object
    EXPECT_EQ(a.IndexOf(a.GetAt(2)), 2);
    a.RemoveAt(1);
    EXPECT_EQ(Keys(a), (std::vector<int>{3}));
    a.RemoveAt(7);  // out of range: nothing
    EXPECT_EQ(a.GetCount(), 1);
}

TEST_F(SArrayTest, SortedAddPutsNewItemInFrontOfEqualOnes)
{
    SArray<Item> a;
    a.SetComparator(&byKey, true);
    Item* five = new Item(5);
    Item* fiveAgain = new Item(5);
    EXPECT_EQ(a.Add(five), 1);
    EXPECT_EQ(a.Add(new Item(3)), 1);
    // Traced by position: 3 and five stand at 1 and 2, fiveAgain goes in at 2 and pushes five to
    // 3, and adding 1 then shifts both to 3 and 4.
    EXPECT_EQ(a.Add(fiveAgain), 2);
    EXPECT_EQ(a.Add(new Item(1)), 1);
    EXPECT_EQ(Keys(a), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_EQ(a.GetAt(3), fiveAgain);
    EXPECT_EQ(a.GetAt(4), five);
}

TEST_F(SArrayTest, SortedWithoutComparatorAcceptsOnlyTheFirstItem)
{
    SArray<Item> a;
    a.SetComparator(nullptr, true);
    EXPECT_TRUE(a.IsSorted());
    EXPECT_EQ(a.Add(new Item(1)), 1);
    // A refused raw pointer stays with the caller, so an item on the stack can be used here.
    Item second(2);
    EXPECT_EQ(a.Add(&second), 0);
    EXPECT_EQ(a.GetCount(), 1);
}

// An item handed over is the array's once added; one the array cannot add is deleted, not leaked
// and not kept.
TEST_F(SArrayTest, HandedOverItemIsOwnedOrDeleted)
{
    SArray<Item> a;
    a.SetComparator(nullptr, true);
    EXPECT_EQ(a.Add(std::make_unique<Item>(1)), 1);
    // Handing over a unique_ptr differs from the raw pointer above: the refused item is destroyed,
    // which leaves one alive.
    EXPECT_EQ(a.Add(std::make_unique<Item>(2)), 0);
    EXPECT_EQ(Item::alive, 1);
    EXPECT_EQ(Keys(a), std::vector<int>{1});
}

TEST_F(SArrayTest, IndexOfFindsTheVeryObjectAmongEqualKeys)
{
    // From 3 items (linear) and from 4 and more (by halves), with equal keys on both sides of
    // the middle, IndexOf answers the object asked for, and removal by it removes that one.
    for (int count : {3, 4, 9, 20}) {
        SCOPED_TRACE(count);
        SArray<Item> a;
        a.SetComparator(&byKey, true);
        std::vector<Item*> items;
        for (int i = 0; i < count; ++i) {
            // The first half gets key 10 and the rest key 20. With 3 items that is one 10 and two
            // 20s, so the last two items share a key at every count.
            items.push_back(new Item(i < count / 2 ? 10 : 20));
            a.Add(items.back());
        }
        for (Item* item : items)
            EXPECT_EQ(a.GetAt(a.IndexOf(item)), item);
        EXPECT_EQ(a.GetAt(a.FindEqual(items.back()))->key, 20);  // a lookup by key

        Item* victim = items[size_t(count - 1)];
        Item* neighbour = items[size_t(count - 2)];
        a.RemoveAt(a.IndexOf(victim));
        EXPECT_NE(a.IndexOf(neighbour), 0);  // the other item with that key is still there
        EXPECT_EQ(a.GetCount(), count - 1);
        // Equal to the 10s by key but never added, so IndexOf rejects it while FindEqual finds one
        // of them.
        Item stranger(10);
        EXPECT_EQ(a.IndexOf(&stranger), 0);
        EXPECT_NE(a.FindEqual(&stranger), 0);
    }
}

TEST_F(SArrayTest, SortingAnExistingArrayMakesItSearchable)
{
    const int keys[] = {42, 7, 19, 3, 88, 7, 61, 25, 0, 14, 99, 50, 33, 7, 71, 5, 18, 64, 2, 90};
    SArray<Item> a;
    std::vector<Item*> sevens;
    for (int k : keys) {
        a.Add(new Item(k));
        // Without sorting, the item just added is the last one.
        if (k == 7)
            sevens.push_back(a.GetAt(a.GetCount()));
    }
    // Passing true here sorts the items already present, not just later additions.
    a.SetComparator(&byKey, true);
    EXPECT_TRUE(a.IsSearchable());
    std::vector<int> expected(std::begin(keys), std::end(keys));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Keys(a), expected);
    for (int k : keys) {
        Item probe(k);
        EXPECT_EQ(a.GetAt(a.FindSorted(&probe))->key, k);
    }
    for (Item* seven : sevens)
        EXPECT_EQ(a.GetAt(a.IndexOf(seven)), seven);
}

TEST_F(SArrayTest, UnsortedAppendAfterSortStillFindsItems)
{
    SArray<Item> a;
    for (int k : {4, 3, 2, 1})
        a.Add(new Item(k));
    a.SetComparator(&byKey, true);
    // Leaves the items in their order 1, 2, 3, 4, but later additions go to the end. The 0 lands
    // at position 5, where a search by halves would look at the wrong end, so lookup must no
    // longer rely on the order.
    a.SetSorted(false);
    Item* low = new Item(0);
    a.Add(low);  // appended out of order
    Item probe(0);
    EXPECT_EQ(a.GetAt(a.FindEqual(&probe)), low);
    EXPECT_EQ(a.IndexOf(low), 5);
}

TEST_F(SArrayTest, FlagMaskQueries)
{
    SArray<Item> a;
    Item* i1 = new Item(1, 0x1);
    Item* i2 = new Item(2, 0x3);
    Item* i3 = new Item(3, 0x2);
    Item* i4 = new Item(4, 0x7);
    for (Item* i : {i1, i2, i3, i4})
        a.Add(i);

    std::vector<Item*> all;
    // 65535 acts as a wildcard: it returns all four items though none of them has all those bits.
    // Passing nullptr starts from the front.
    for (Item* i = a.GetNextMatching(nullptr, 65535); i; i = a.GetNextMatching(i, 65535))
        all.push_back(i);
    EXPECT_EQ(all, (std::vector<Item*>{i1, i2, i3, i4}));
    std::vector<Item*> both;
    // An item must have every bit of the mask. Flags 0x3 and 0x7 pass, 0x1 and 0x2 do not.
    for (Item* i = a.GetNextMatching(nullptr, 3); i; i = a.GetNextMatching(i, 3))
        both.push_back(i);
    EXPECT_EQ(both, (std::vector<Item*>{i2, i4}));

    // A mask of 0 also matches everything.
    EXPECT_EQ(a.CountMatching(0), 4);
    EXPECT_EQ(a.CountMatching(1), 3);
    // Positions among the matches count from 1, so with three matches both 0 and 4 give nullptr.
    EXPECT_EQ(a.GetNthMatching(2, 1), i2);
    EXPECT_EQ(a.GetNthMatching(0, 1), nullptr);
    EXPECT_EQ(a.GetNthMatching(4, 1), nullptr);
    // Bit 2 is set in i2, i3 and i4, which makes i4 the third match; i1 lacks the bit and gives 0.
    EXPECT_EQ(a.IndexOfMatching(i4, 2), 3);
    EXPECT_EQ(a.IndexOfMatching(i1, 2), 0);
    Item outsider(9, 0x1);
    EXPECT_EQ(a.GetNextMatching(&outsider, 1), nullptr);
}

TEST_F(SArrayTest, OwningDeletesAndNonOwningLeavesItemsAlive)
{
    Item kept(1);
    {
        SArray<Item> a;
        // The item is on the stack, so neither RemoveAll nor the array's destructor may delete it.
        a.SetOwnsItems(false);
        a.Add(&kept);
        a.RemoveAll();
        a.Add(&kept);
    }
    EXPECT_EQ(Item::alive, 1);
    {
        SArray<Item> a;
        a.Add(new Item(2));
        a.Add(new Item(3));
        // Detaching hands the item back to the caller, who must delete it. The item with key 3
        // moves up to position 1, and RemoveAt then deletes that one.
        Item* detached = a.DetachAt(1);
        EXPECT_EQ(detached->key, 2);
        delete detached;
        a.RemoveAt(1);
        EXPECT_EQ(Item::alive, 1);
        // Left in the array on purpose, so that its destructor has an item to delete.
        a.Add(new Item(4));
    }
    EXPECT_EQ(Item::alive, 1);
}

}  // namespace
