// The one container of model objects: an array of pointers to T, indexed from 1, that may own its
// items (removal and destruction then delete them), may keep them in its comparator's order and
// may search them by halves. A new array is empty, has no comparator, is unsorted, not searchable
// and owning. Indexes outside 1..count answer null or 0; nothing throws.
//
// Finding an item: IndexOf answers the position of the very object asked for, never another item
// that merely compares equal (two elements with the same start are different elements, and
// removing by IndexOf must remove the right one). FindEqual and FindSorted answer an item that
// compares equal under the comparator: lookups by key, such as finding a queued message.
#pragma once

#include "foundation/SBitFlags.h"
#include "foundation/SComparator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
class SArray
{
public:
    using Comparator = SComparator<T*>;

    SArray() = default;
    SArray(const SArray&) = delete;
    SArray& operator=(const SArray&) = delete;
    virtual ~SArray() { RemoveAll(); }

    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /** Item i for 1 <= i <= count, otherwise null. */
    T* GetAt(int32_t i) const { return i >= 1 && i <= GetCount() ? Slot(i) : nullptr; }

    /** Appends (empty or unsorted array) or inserts in front of the first item that compares
        >= 0 with the new one (sorted array). Returns the new item's index; 0 when the array is
        sorted, not empty and has no comparator: nothing is added and the caller keeps the item. */
    int32_t Add(T* item);
    /** Add for an owning array, which takes the item; an item that is not added is deleted. */
    int32_t Add(std::unique_ptr<T> item);
    /** Inserts at index i (1..count + 1; others append) regardless of order; returns the index. */
    int32_t InsertAt(int32_t i, T* item);

    /** The 1-based index of this very object, 0 when it is not in the array. With a comparator
        and sorted or searchable on, from 4 items, it searches by halves among equal keys first. */
    int32_t IndexOf(const T* item) const;
    /** The first item comparing equal (0) to the given one; by halves when sorted or searchable
        with 4 items or more. Without a comparator: the very object. 0 when none. */
    int32_t FindEqual(const T* item) const;
    /** Binary search by the comparator over 1..count; an equal item's index or 0. */
    int32_t FindSorted(const T* item) const;

    /** Takes item i out of the array; deletes it when the array owns its items. */
    void RemoveAt(int32_t i);
    /** Takes item i out without deleting it and hands it to the caller; null when out of range. */
    T* DetachAt(int32_t i);
    /** Removes every item (deleting them when owning). */
    void RemoveAll();

    /** Stores the comparator; with sort requested sets sorted and, when a comparator is given,
        sorts the present items and sets searchable. */
    void SetComparator(Comparator* comparator, bool sort);
    Comparator* GetComparator() const { return m_comparator; }
    bool IsSorted() const { return m_sorted; }
    void SetSorted(bool on) { m_sorted = on; }
    bool IsSearchable() const { return m_searchable; }
    void SetSearchable(bool on) { m_searchable = on; }
    bool OwnsItems() const { return m_owns; }
    void SetOwnsItems(bool on) { m_owns = on; }

    // Flag-mask queries for items that carry an SBitFlags word. A mask of 0 or 65535 matches
    // every item; otherwise an item matches when its flag word has every bit of the mask.
    int32_t CountMatching(uint32_t mask) const;
    /** The first matching item after `after` (from item 1 when null); null when none or when
        `after` is not in the array. */
    T* GetNextMatching(const T* after, uint32_t mask) const;
    /** The n-th matching item (1-based); null when n < 1 or there are fewer. */
    T* GetNthMatching(int32_t n, uint32_t mask) const;
    /** The item's 1-based position among the matching items; 0 when it is not among them. */
    int32_t IndexOfMatching(const T* item, uint32_t mask) const;

private:
    int Compare(const T* a, const T* b) const
    {
        T* pa = const_cast<T*>(a);
        T* pb = const_cast<T*>(b);
        return m_comparator->CompareRefs(&pa, &pb);
    }
    T* const& Slot(int32_t i) const { return m_items[static_cast<std::size_t>(i - 1)]; }
    T*& Slot(int32_t i) { return m_items[static_cast<std::size_t>(i - 1)]; }
    bool UseHalves() const { return m_comparator && (m_sorted || m_searchable) && GetCount() >= 4; }
    static bool Matches(const T* item, uint32_t mask)
    {
        return mask == 0 || mask == 65535 || static_cast<const SBitFlags*>(item)->HasBits(mask);
    }
    void Sort();

    std::vector<T*> m_items;             // the items, item i at [i - 1]
    Comparator* m_comparator = nullptr;  // not owned; may be none
    bool m_sorted = false;               // Add inserts at the comparator's place
    bool m_searchable = false;           // the items are in order: searches may go by halves
    bool m_owns = true;                  // removal and destruction delete the items
};

template <class T>
int32_t SArray<T>::Add(std::unique_ptr<T> item)
{
    const int32_t index = Add(item.get());
    if (index != 0)
        item.release();
    return index;
}

template <class T>
int32_t SArray<T>::Add(T* item)
{
    if (m_items.empty() || !m_sorted) {
        // An unsorted append may break the order a sort left behind.
        if (!m_sorted && m_searchable && !m_items.empty()
            && (!m_comparator || Compare(m_items.back(), item) > 0))
            m_searchable = false;
        m_items.push_back(item);
        return GetCount();
    }
    if (!m_comparator)
        return 0;
    for (int32_t i = 1; i <= GetCount(); ++i) {
        if (Compare(Slot(i), item) >= 0) {
            m_items.insert(m_items.begin() + (i - 1), item);
            return i;
        }
    }
    m_items.push_back(item);
    return GetCount();
}

template <class T>
int32_t SArray<T>::InsertAt(int32_t i, T* item)
{
    if (i < 1 || i > GetCount()) {
        m_items.push_back(item);
        i = GetCount();
    } else {
        m_items.insert(m_items.begin() + (i - 1), item);
    }
    if (!m_sorted)
        m_searchable = false;
    return i;
}

template <class T>
int32_t SArray<T>::IndexOf(const T* item) const
{
    if (item && UseHalves()) {
        const int32_t found = FindSorted(item);
        if (found) {
            // Search the run of equal keys around the hit for the object itself.
            for (int32_t i = found; i >= 1 && Compare(Slot(i), item) == 0; --i)
                if (Slot(i) == item)
                    return i;
            for (int32_t i = found + 1; i <= GetCount() && Compare(Slot(i), item) == 0; ++i)
                if (Slot(i) == item)
                    return i;
        }
    }
    // Not found by key (or no order to search by): the object itself, wherever its key put it.
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (Slot(i) == item)
            return i;
    return 0;
}

template <class T>
int32_t SArray<T>::FindEqual(const T* item) const
{
    if (!m_comparator)
        return IndexOf(item);
    if (UseHalves())
        return FindSorted(item);
    for (int32_t i = 1; i <= GetCount(); ++i)
        if (Compare(Slot(i), item) == 0)
            return i;
    return 0;
}

template <class T>
int32_t SArray<T>::FindSorted(const T* item) const
{
    if (!m_comparator)
        return 0;
    int32_t lo = 1;
    int32_t hi = GetCount();
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int result = Compare(Slot(mid), item);
        if (result == 0)
            return mid;
        if (result > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return 0;
}

template <class T>
void SArray<T>::RemoveAt(int32_t i)
{
    T* item = DetachAt(i);
    if (item && m_owns)
        delete item;
}

template <class T>
T* SArray<T>::DetachAt(int32_t i)
{
    if (i < 1 || i > GetCount())
        return nullptr;
    T* item = Slot(i);
    m_items.erase(m_items.begin() + (i - 1));
    return item;
}

template <class T>
void SArray<T>::RemoveAll()
{
    // Take the items out first, so that a destructor that looks at the array sees it empty.
    std::vector<T*> items;
    items.swap(m_items);
    if (m_owns)
        for (T* item : items)
            delete item;
}

template <class T>
void SArray<T>::SetComparator(Comparator* comparator, bool sort)
{
    m_comparator = comparator;
    if (!sort)
        return;
    m_sorted = true;
    if (m_comparator) {
        Sort();
        m_searchable = true;
    }
}

template <class T>
void SArray<T>::Sort()
{
    // Shell sort with Knuth's gaps; equal items keep their order within one gap pass.
    const int32_t n = GetCount();
    int32_t h = 1;
    if (n / 9 > 1)
        while (h < n / 9)
            h = 3 * h + 1;
    for (; h > 0; h /= 3) {
        for (int32_t i = h + 1; i <= n; ++i) {
            T* value = Slot(i);
            int32_t j = i;
            while (j > h && Compare(value, Slot(j - h)) < 0) {
                Slot(j) = Slot(j - h);
                j -= h;
            }
            Slot(j) = value;
        }
    }
}

template <class T>
int32_t SArray<T>::CountMatching(uint32_t mask) const
{
    int32_t count = 0;
    for (const T* item : m_items)
        if (Matches(item, mask))
            ++count;
    return count;
}

template <class T>
T* SArray<T>::GetNextMatching(const T* after, uint32_t mask) const
{
    int32_t start = 1;
    if (after) {
        const int32_t index = IndexOf(after);
        if (index == 0)
            return nullptr;
        start = index + 1;
    }
    for (int32_t i = start; i <= GetCount(); ++i)
        if (Matches(Slot(i), mask))
            return Slot(i);
    return nullptr;
}

template <class T>
T* SArray<T>::GetNthMatching(int32_t n, uint32_t mask) const
{
    if (n < 1)
        return nullptr;
    for (T* item : m_items)
        if (Matches(item, mask) && --n == 0)
            return item;
    return nullptr;
}

template <class T>
int32_t SArray<T>::IndexOfMatching(const T* item, uint32_t mask) const
{
    int32_t position = 0;
    for (const T* candidate : m_items) {
        if (!Matches(candidate, mask))
            continue;
        ++position;
        if (candidate == item)
            return position;
    }
    return 0;
}
