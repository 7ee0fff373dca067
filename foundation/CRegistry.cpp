/*
 * Remembers a hive and a path instead of a system handle: Open creates the key and records whether
 * that worked, and each later call passes hive, path and value name to the registry functions
 * again. The typed getters and setters go through Get and Set, which refuse when no key is open.
 * The size and raw-byte readers share BytesOf, so they agree on a value's length.
 */
#include "foundation/CRegistry.h"

#include <cstring>

using registry::SValue;

namespace {

// The bytes of a value as a binary read sees them.
std::vector<uint8_t> BytesOf(const SValue& value)
{
    // Numbers are split low byte first whatever the machine's byte order: 0x01020304 gives 04 03
    // 02 01. The text "ab" gives three bytes.
    switch (value.kind) {
    case SValue::Kind::Number:
        return {uint8_t(value.number), uint8_t(value.number >> 8), uint8_t(value.number >> 16),
                uint8_t(value.number >> 24)};
    case SValue::Kind::Text: {
        std::vector<uint8_t> bytes(value.text.begin(), value.text.end());
        bytes.push_back(0);
        return bytes;
    }
    case SValue::Kind::Binary:
        break;
    }
    return value.binary;
}

}  // namespace

int CRegistry::Open(SRegistryRoot root, const std::string& path)
{
    Close();
    // Stored even if creation then fails, so GetPath names the key last tried while IsOpen is
    // false.
    m_root = root;
    m_path = path;
    const int result = registry::CreateKey(root, path);
    m_open = result == 0;
    return result;
}

int CRegistry::Get(const std::string& name, SValue& value) const
{
    // Reading without an open key looks like a missing value; writing reports the key instead.
    if (!m_open)
        return registry::kErrRegistryNotFound;
    return registry::GetValue(m_root, m_path, name, value);
}

int CRegistry::Set(const std::string& name, const SValue& value)
{
    if (!m_open)
        return registry::kErrRegistryKeyOpen;
    return registry::SetValue(m_root, m_path, name, value);
}

uint32_t CRegistry::GetValueSize(const std::string& name) const
{
    SValue value;
    return Get(name, value) == 0 ? uint32_t(BytesOf(value).size()) : 0;
}

uint32_t CRegistry::GetBinary(const std::string& name, std::vector<uint8_t>& buffer) const
{
    SValue value;
    buffer.clear();
    if (Get(name, value) == 0)
        buffer = BytesOf(value);
    return uint32_t(buffer.size());
}

int CRegistry::QueryValue(const std::string& name, void* buffer, uint32_t& size) const
{
    SValue value;
    const int result = Get(name, value);
    if (result != 0)
        return result;
    const std::vector<uint8_t> bytes = BytesOf(value);
    // The capacity is saved before size is overwritten, so a refused caller learns what to
    // allocate: offering 4 for a 10-byte value returns kErrRegistryMoreData with size 10.
    const uint32_t room = size;
    size = uint32_t(bytes.size());
    if (bytes.size() > room)
        return registry::kErrRegistryMoreData;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    return 0;
}

int CRegistry::GetDWORD(const std::string& name, uint32_t& out) const
{
    SValue value;
    const int result = Get(name, value);
    if (result != 0)
        return result;
    // Kinds are not converted: a number stored as text or as four binary bytes is refused.
    if (value.kind != SValue::Kind::Number)
        return registry::kErrRegistryKind;
    out = value.number;
    return 0;
}

int CRegistry::GetString(const std::string& name, std::string& text) const
{
    SValue value;
    const int result = Get(name, value);
    if (result != 0)
        return result;
    if (value.kind != SValue::Kind::Text)
        return registry::kErrRegistryKind;
    text = value.text;
    return 0;
}

int CRegistry::SetDWORD(const std::string& name, uint32_t value)
{
    return Set(name, SValue::Number(value));
}

int CRegistry::SetString(const std::string& name, const std::string& text)
{
    return Set(name, SValue::Text(text));
}

int CRegistry::SetBinary(const std::string& name, const void* data, uint32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Null data stores an empty value whatever the size says.
    return Set(name, SValue::Binary(std::vector<uint8_t>(bytes, bytes + (bytes ? size : 0))));
}

int CRegistry::DeleteValue(const std::string& name)
{
    if (!m_open)
        return registry::kErrRegistryKeyOpen;
    return registry::DeleteValue(m_root, m_path, name);
}
