// Reference-counted items shared between holders: a source's waveform overview is held by the
// source and by every element drawn from it. The creator sets the count to 1; a holder that takes
// an item raises it; releasing lowers it and deletes the item when it drops below 1. The kind of
// item keeps a live counter (diagnostics only) through its static CountLive.
#pragma once

#include <cstdint>

/** The reference count of a shared item. */
class SSharedCounterMixIn
{
public:
    int32_t GetSharedCount() const { return m_sharedCount; }
    void SetSharedCount(int32_t count) { m_sharedCount = count; }
    void RaiseSharedCount() { ++m_sharedCount; }
    /** Lowers the count and returns the new value. */
    int32_t LowerSharedCount() { return --m_sharedCount; }

private:
    int32_t m_sharedCount = 0;
};

/** Holds one shared item of type T (T derives from SSharedCounterMixIn and has a static
    `CountLive(bool up)`), or none. */
template <class T>
class SSharedItem
{
public:
    SSharedItem() = default;
    SSharedItem(const SSharedItem&) = delete;
    SSharedItem& operator=(const SSharedItem&) = delete;
    virtual ~SSharedItem() { Release(); }

    /** Releases the held item, then holds `item` (may be none) and raises its count. */
    void Take(T* item)
    {
        if (item == m_item)
            return;
        Release();
        m_item = item;
        if (m_item)
            m_item->RaiseSharedCount();
    }
    /** Holds a newly made item whose count its creator already set (no raise). */
    void Adopt(T* item)
    {
        Release();
        m_item = item;
    }
    /** Drops the held reference; the last holder deletes the item. Then holds nothing. */
    void Release()
    {
        if (!m_item)
            return;
        T* item = m_item;
        m_item = nullptr;
        if (item->LowerSharedCount() < 1) {
            delete item;
            T::CountLive(false);
        }
    }
    /** The held item's reference count; 0 when nothing is held. */
    int32_t GetCounter() const { return m_item ? m_item->GetSharedCount() : 0; }
    T* Get() const { return m_item; }
    explicit operator bool() const { return m_item != nullptr; }

private:
    T* m_item = nullptr;
};
