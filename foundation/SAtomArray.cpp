/*
 * Presents the children of one type under the current atom as a 1-based list and can keep them in
 * order. Nothing is cached: an index is looked up in the container at each use, so an insert or
 * removal can make it name another item. The array itself stays on the parent atom while SelectAt
 * moves a second cursor, m_item, over the children. Insert picks a position, adds the atom and
 * selects it; SetCurrentKey can move it later.
 */
#include "foundation/SAtomArray.h"

#include <algorithm>
#include <functional>

SAtomArray::SAtomArray(SAtomType itemType) : m_itemType(itemType)
{
    (void)Create();
}

SAtomArray::~SAtomArray() = default;

void SAtomArray::Attach(SAtomContainer* container, bool owns)
{
    // Compared before the base call, which overwrites the stored container; afterwards the two
    // would be equal every time.
    const bool replaced = container != GetContainer();
    SAtomParams::Attach(container, owns);
    if (replaced)
        m_item.Release();   // never left pointing into a container that may be gone
}

void SAtomArray::Release()
{
    m_item.Release();
    SAtomParams::Release();
}

std::string SAtomArray::Describe() const
{
    const int32_t count = GetCount();
    std::string text = "SAtomArray - " + std::to_string(count);
    SAtomParams item;
    item.Attach(GetContainer(), false);
    for (int32_t i = 1; i <= count; ++i) {
        item.SetCurrentAtom(GetItemAtom(i));
        text += "\n" + item.Describe();
    }
    return text;
}

int32_t SAtomArray::Compare(const SAtomParams& item, const void* data, int32_t size) const
{
    int32_t itemSize = 0;
    const uint8_t* itemData = item.GetCurrentData(itemSize);
    if (itemData == nullptr || itemSize <= 0 || data == nullptr || size <= 0)
        return -1;
    const auto* given = static_cast<const uint8_t*>(data);
    const int32_t shorter = std::min(itemSize, size);
    for (int32_t i = 0; i < shorter; ++i)
        if (itemData[i] != given[i])
            return int32_t(itemData[i]) - int32_t(given[i]);
    // The shared bytes are equal here, so the shorter side sorts first: "ab" against "abc" gives 2
    // - 3 = -1.
    return itemSize - size;
}

bool SAtomArray::IsAtOrBefore(const SAtomParams& item, const void* data, int32_t size) const
{
    return Compare(item, data, size) <= 0;
}

void SAtomArray::RemoveAll()
{
    if (GetContainer())
        (void)GetContainer()->RemoveChildren(GetCurrentAtom());
}

void SAtomArray::RemoveAt(int32_t index)
{
    if (const SAtomRef atom = GetItemAtom(index))
        (void)GetContainer()->RemoveAtom(atom);
}

void SAtomArray::RemoveCurrent()
{
    RemoveAt(m_currentIndex);
    m_currentIndex = 0;
}

int32_t SAtomArray::GetCount() const
{
    return GetContainer() ? GetContainer()->CountChildren(GetCurrentAtom(), m_itemType) : 0;
}

SAtomRef SAtomArray::GetItemAtom(int32_t index) const
{
    return IsValidIndex(index) ? GetContainer()->FindChild(GetCurrentAtom(), m_itemType, index) : 0;
}

SAtomParams& SAtomArray::SelectAt(int32_t index)
{
    m_item.Attach(GetContainer(), false);
    m_item.SetCurrentAtom(GetItemAtom(index));
    m_currentIndex = index;
    return m_item;
}

SAtomParams& SAtomArray::Insert(int32_t indexOrKey, const void* data, int32_t size)
{
    int32_t position = indexOrKey;
    if (m_sorted)
        position = m_keyType != 0 ? FindKeyPosition(indexOrKey) : FindComparePosition(data, size);
    SAtomRef atom = 0;
    // A search that ends after the last item answers count + 1, which is no valid index and is
    // passed on as 0, meaning append.
    const int result = GetContainer() == nullptr
                           ? kAtomParamErr
                           : GetContainer()->InsertChild(GetCurrentAtom(), m_itemType, 0,
                                                         IsValidIndex(position) ? position : 0, data, size, &atom);
    if (result != kAtomNoErr) {
        NoteWriteError(result);
        SAtomParams& item = SelectAt(0);
        item.NoteWriteError(result);
        return item;
    }
    return SelectAt(GetContainer()->IndexOf(atom));
}

// An item without a key atom reads as key 0 and is ordered as such until its key is added.
int32_t SAtomArray::KeyOf(int32_t index) const
{
    SAtomParams item;
    item.Attach(GetContainer(), false);
    item.SetCurrentAtom(GetItemAtom(index));
    return item.GetInt(m_keyType, 1);
}

// A binary search over the items by d = (item - value); a miss answers the position in front of
// which the value belongs: mid when the last item looked at lay after it, mid + 1 when before it.
int32_t SAtomArray::SearchPosition(const std::function<int32_t(int32_t index)>& difference) const
{
    // With keys 10, 20, 30 and value 25, mid 2 gives d < 0, then mid 3 gives d > 0, so the answer
    // is 3; value 40 ends at mid 3 with d < 0 and answers 4. Among equal items the first one hit
    // wins, so three equal items answer 2.
    const int32_t count = GetCount();
    if (count == 0)
        return 1;
    int32_t lo = 1, hi = count, mid = 1, d = 0;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        d = difference(mid);
        if (d == 0)
            return mid;
        if (d > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return d > 0 ? mid : mid + 1;
}

int32_t SAtomArray::FindKeyPosition(int32_t key) const
{
    if (m_keyType == 0)
        return 0;
    return SearchPosition([&](int32_t index) {
        const int32_t itemKey = KeyOf(index);
        // Compared rather than subtracted, because the difference of two distant keys can overflow
        // 32 bits.
        return itemKey == key ? 0 : (itemKey > key ? 1 : -1);
    });
}

int32_t SAtomArray::FindComparePosition(const void* data, int32_t size) const
{
    SAtomParams item;
    item.Attach(GetContainer(), false);
    return SearchPosition([&](int32_t index) {
        item.SetCurrentAtom(GetItemAtom(index));
        return Compare(item, data, size);
    });
}

void SAtomArray::SetCurrentKey(int32_t key)
{
    if (m_keyType == 0 || !IsValidIndex(m_currentIndex))
        return;
    // Searched while the item still has its old key: the binary search relies on the items being
    // in order.
    const int32_t position = FindKeyPosition(key);
    SAtomParams& item = SelectAt(m_currentIndex);
    item.RemoveChild(m_keyType, 1);
    (void)item.AddInt(m_keyType, key);
    SelectAt(MoveItem(m_currentIndex, position));
}

// Insert an empty placeholder at the target, swap the item into its place, remove the placeholder.
int32_t SAtomArray::MoveItem(int32_t from, int32_t to)
{
    if (from == to || !IsValidIndex(from))
        return from;
    SAtomContainer* container = GetContainer();
    const SAtomRef moved = GetItemAtom(from);
    SAtomRef placeholder = 0;
    if (container->InsertChild(GetCurrentAtom(), m_itemType, 0, IsValidIndex(to) ? to : 0, nullptr, 0,
                               &placeholder) != kAtomNoErr)
        return from;
    (void)container->SwapAtoms(moved, placeholder);
    (void)container->RemoveAtom(placeholder);
    // Asked for last because removing the placeholder shifts indexes: changing key 10 to 25 in 10,
    // 20, 30 targets position 3, but the item ends at index 2.
    return container->IndexOf(moved);
}
