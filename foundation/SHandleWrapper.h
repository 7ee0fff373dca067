// The owner type for the media layer's memory handles (descriptions, user data, aliases, sample
// buffers). A wrapper either owns its handle, and then disposes it exactly once (when destroyed,
// when DisposeHandle is called, or when a new handle replaces it), or only looks at a handle that
// belongs to the media layer or another object, and then merely forgets it. A wrapper moves but
// is never copied, so no handle is disposed twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

/** A memory handle of the media layer: a resizable block of bytes. */
using SHandleBytes = std::vector<uint8_t>;

template <class T>
class SHandleWrapper
{
public:
    SHandleWrapper() = default;
    SHandleWrapper(SHandleBytes* handle, bool owns) : m_handle(handle), m_owns(handle && owns) {}
    SHandleWrapper(SHandleWrapper&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr)), m_owns(std::exchange(other.m_owns, false))
    {
    }
    SHandleWrapper& operator=(SHandleWrapper&& other) noexcept
    {
        if (this != &other) {
            const bool owns = other.m_owns;
            SetHandle(std::exchange(other.m_handle, nullptr), owns);
            other.m_owns = false;
        }
        return *this;
    }
    SHandleWrapper(const SHandleWrapper&) = delete;
    SHandleWrapper& operator=(const SHandleWrapper&) = delete;
    virtual ~SHandleWrapper() { DisposeHandle(); }

    /** Disposes an owned previous handle (unless it is this one), then holds the new one. */
    void SetHandle(SHandleBytes* handle, bool owns)
    {
        if (handle != m_handle)
            DisposeHandle();
        m_handle = handle;
        m_owns = handle && owns;
    }
    /** Disposes the handle when it is owned; in every case forgets it. */
    void DisposeHandle()
    {
        if (m_handle && m_owns)
            delete m_handle;
        m_handle = nullptr;
        m_owns = false;
    }
    /** Disposes an owned previous handle, then owns the new one. */
    void SetHandle(std::unique_ptr<SHandleBytes> handle) { SetHandle(handle.release(), true); }
    /** Holds a new owned handle of `count` zeroed values. */
    void Allocate(size_t count) { SetHandle(std::make_unique<SHandleBytes>(count * sizeof(T))); }

    SHandleBytes* GetHandle() const { return m_handle; }
    bool OwnsHandle() const { return m_owns; }
    bool HasHandle() const { return m_handle != nullptr; }
    /** Number of whole values the handle holds. */
    size_t GetCount() const { return m_handle ? m_handle->size() / sizeof(T) : 0; }
    /** Value i (from 0) copied out of the handle; @pre i < GetCount(). */
    T GetValue(size_t i) const
    {
        T value;
        std::memcpy(&value, m_handle->data() + i * sizeof(T), sizeof(T));
        return value;
    }
    /** Stores value i (from 0); @pre i < GetCount(). */
    void SetValue(size_t i, const T& value) { std::memcpy(m_handle->data() + i * sizeof(T), &value, sizeof(T)); }

private:
    SHandleBytes* m_handle = nullptr;  // none, or the handle
    bool m_owns = false;               // this wrapper disposes the handle
};

/** Untyped bytes: user-data items, aliases, data references. */
class SHandle : public SHandleWrapper<unsigned char>
{
public:
    using SHandleWrapper<unsigned char>::SHandleWrapper;
};

/** 16-bit sample frames. */
class SBufferShorts : public SHandleWrapper<short>
{
public:
    using SHandleWrapper<short>::SHandleWrapper;
};
