// An array view over the children of one type (the items) under the cursor's current atom. Indexes
// are 1-based; an index is valid when 1 <= index <= count. Items are kept in order by an integer key
// atom inside each item (key type set) or by their data bytes (sorted without a key type), or in the
// order the caller inserts them. Operations on items go through the item cursor, which SelectAt
// places; select before reading an item after any change to the array.
#pragma once

#include "foundation/SAtomBase.h"

#include <functional>

class SAtomArray : public SAtomParams
{
public:
    /** An empty container that the array owns; index 0 selected, not sorted, no key type. */
    explicit SAtomArray(SAtomType itemType);
    ~SAtomArray() override;

    /** Takes a container as SAtomBase does. The item cursor lets go of the former container (it
        stands nowhere until the next SelectAt); the current index is kept. */
    void Attach(SAtomContainer* container, bool owns) override;
    using SAtomBase::Attach;
    /** Lets the item cursor go, then releases as SAtomBase does. */
    void Release() override;
    /** "SAtomArray - <count>", then each item's description. Shown nowhere. */
    std::string Describe() const override;
    /** The item's data against the bytes as unsigned bytes over the shorter length, first difference
        deciding, then the size difference; -1 when either side has no data. */
    virtual int32_t Compare(const SAtomParams& item, const void* data, int32_t size) const;
    /** Compare <= 0. */
    virtual bool IsAtOrBefore(const SAtomParams& item, const void* data, int32_t size) const;
    /** Removes every child of the array's current atom: the items and anything else kept there. */
    virtual void RemoveAll();
    /** Removes the item with everything in it; nothing for an invalid index. */
    virtual void RemoveAt(int32_t index);
    /** RemoveAt (current index); the current index becomes 0. */
    virtual void RemoveCurrent();

    int32_t GetCount() const;
    bool IsValidIndex(int32_t index) const { return index >= 1 && index <= GetCount(); }
    /** The item atom of a valid index, else 0. */
    SAtomRef GetItemAtom(int32_t index) const;
    /** Places the item cursor on the item (on the root for an invalid index, where item readers find
        nothing) and makes the index current. */
    SAtomParams& SelectAt(int32_t index);
    SAtomParams& GetItemCursor() { return m_item; }
    int32_t GetCurrentIndex() const { return m_currentIndex; }

    void SetSorted(bool sorted) { m_sorted = sorted; }
    bool IsSorted() const { return m_sorted; }
    void SetKeyType(SAtomType keyType) { m_keyType = keyType; }
    SAtomType GetKeyType() const { return m_keyType; }
    SAtomType GetItemType() const { return m_itemType; }

    /** Adds an item holding a copy of the data (size 0: empty) and selects it. Unsorted: at the
        index; sorted with a key type: at FindKeyPosition (key); sorted without: at
        FindComparePosition (data). A valid position goes in front of the item there, any other
        appends. The key atom is the caller's to add. When the item could not be made, the item
        cursor stands on the root and the failure is the write error of the array and of the
        item cursor. */
    SAtomParams& Insert(int32_t indexOrKey, const void* data, int32_t size);
    /** The index of an item with an equal key, else the position in front of which the key belongs
        (count + 1 after the last); 1 without items, 0 without a key type. */
    int32_t FindKeyPosition(int32_t key) const;
    /** The same search by Compare; 1 without items. */
    int32_t FindComparePosition(const void* data, int32_t size) const;
    /** Gives the current item the key and moves it to its sorted place; it stays current. Nothing
        without a valid current item or a key type. */
    void SetCurrentKey(int32_t key);

protected:
    /** Moves the item at index from in front of the item at position to (after the last when to is
        not a valid index). Answers the item's new index. */
    int32_t MoveItem(int32_t from, int32_t to);

private:
    int32_t KeyOf(int32_t index) const;
    int32_t SearchPosition(const std::function<int32_t(int32_t index)>& difference) const;

    bool m_sorted = false;
    int32_t m_currentIndex = 0;   // 0: none
    SAtomType m_itemType;
    SAtomType m_keyType = 0;      // integer key atom inside each item, 0 for none
    SAtomParams m_item;           // not owning; stands on the current item
};

/** The array of 'list' atoms (marker and volume-point lists, a sequence's element list). */
class SAtomArray2 : public SAtomArray
{
public:
    explicit SAtomArray2(SAtomType itemType = FourCC("list")) : SAtomArray(itemType) {}
};
