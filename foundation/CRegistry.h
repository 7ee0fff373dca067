// The thin registry wrapper the preference records and the start-up code use: open (or create) one
// key of a hive, then read and write its values. Results are 0 for success or a code of the registry
// stand-in (platform/registry/SRegistryStore.h). Texts are read whole.
#pragma once

#include "platform/registry/SRegistryStore.h"

#include <cstdint>
#include <string>
#include <vector>

using SRegistryRoot = registry::SHive;

class CRegistry
{
public:
    CRegistry() = default;
    ~CRegistry() { Close(); }

    /** Opens the key, creating it and its missing parents. 0, or kErrRegistryKeyOpen (no key open
        afterwards). */
    [[nodiscard]] int Open(SRegistryRoot root, const std::string& path);
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }
    const std::string& GetPath() const { return m_path; }
    SRegistryRoot GetRoot() const { return m_root; }

    /** The stored size of a value in bytes (a number 4, a text with its terminating zero), 0 when
        missing. */
    uint32_t GetValueSize(const std::string& name) const;
    /** The value's bytes (a number as 4 little-endian bytes, a text with its terminating zero) and
        their count; 0 (buffer emptied) when missing. */
    uint32_t GetBinary(const std::string& name, std::vector<uint8_t>& buffer) const;
    /** Copies up to size bytes of the value into buffer; size becomes the stored size. 0, or
        kErrRegistryNotFound, or kErrRegistryMoreData when the buffer is too small (nothing copied). */
    [[nodiscard]] int QueryValue(const std::string& name, void* buffer, uint32_t& size) const;
    /** Each changes its output only on success. */
    [[nodiscard]] int GetDWORD(const std::string& name, uint32_t& value) const;
    [[nodiscard]] int GetString(const std::string& name, std::string& text) const;
    [[nodiscard]] int SetDWORD(const std::string& name, uint32_t value);
    [[nodiscard]] int SetString(const std::string& name, const std::string& text);
    [[nodiscard]] int SetBinary(const std::string& name, const void* data, uint32_t size);
    [[nodiscard]] int DeleteValue(const std::string& name);

private:
    [[nodiscard]] int Get(const std::string& name, registry::SValue& value) const;
    [[nodiscard]] int Set(const std::string& name, const registry::SValue& value);

    bool m_open = false;
    SRegistryRoot m_root = SRegistryRoot::CurrentUser;
    std::string m_path;
};
