/*
 * Moves typed values between C++ variables and the child atoms of one current atom. Readers go
 * through GetChildData, check the size and decode the bytes; writers encode into a small buffer or
 * pass the caller's bytes to AddChildData, which records a failure through NoteWriteError. The
 * container may be owned or borrowed, and Attach, Release and Detach are where that changes.
 * Choose a container and a current atom before reading or writing; without a container, readers
 * give their default and adds fail with kAtomParamErr.
 */
#include "foundation/SAtomBase.h"

#include <cstring>

namespace {

// Needs four readable bytes, so callers check the size first. Widening to unsigned before the
// shift keeps a top byte of 0x80 or more from being shifted into the sign of an int.
int32_t ReadBE32(const uint8_t* p)
{
    return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}

void PutBE32(uint8_t* p, int32_t value)
{
    const auto v = uint32_t(value);
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

}  // namespace

SAtomBase::~SAtomBase()
{
    // Inside a destructor the virtual call resolves to this class's Release, so an override in a
    // derived class does not run here.
    Release();
}

void SAtomBase::Attach(SAtomContainer* container, bool owns)
{
    if (container != m_container) {
        // Runs before the new pointer is stored, since Release deletes an owned container and
        // clears the fields set below.
        Release();
        m_container = container;
        m_current = kAtomRoot;
        m_writeError = kAtomNoErr;
    }
    // Outside the branch, so attaching the same container again can take or drop ownership while
    // the current atom and write error stay. A null container is never marked as owned.
    m_owns = owns && container != nullptr;
}

void SAtomBase::SetCurrentAtom(SAtomRef atom)
{
    // Stored without a check, so the reference must belong to the attached container.
    m_current = atom;
}

void SAtomBase::AttachTo(const SAtomBase& other)
{
    // The container is only borrowed: its owner has to keep it alive while this cursor uses it.
    Attach(other.m_container, false);
    SetCurrentAtom(other.m_current);
}

int SAtomBase::Create()
{
    Attach(std::make_unique<SAtomContainer>());
    return kAtomNoErr;
}

int SAtomBase::AttachFlattened(std::span<const uint8_t> bytes)
{
    // Parsed into a local first, so that bad bytes leave the present container attached.
    std::unique_ptr<SAtomContainer> container;
    const int result = SAtomContainer::Parse(bytes, container);
    if (result == kAtomNoErr)
        Attach(std::move(container));
    return result;
}

void SAtomBase::Release()
{
    if (m_owns)
        delete m_container;
    m_container = nullptr;
    m_current = kAtomRoot;
    m_owns = false;
    // The write error goes too, so a writer has to read it before releasing.
    m_writeError = kAtomNoErr;
}

std::unique_ptr<SAtomContainer> SAtomBase::Detach()
{
    std::unique_ptr<SAtomContainer> container(m_owns ? m_container : nullptr);
    // Only ownership is given up. The container pointer and current atom stay, so the cursor can
    // go on reading for as long as the new owner keeps the container.
    m_owns = false;
    return container;
}

std::unique_ptr<SAtomContainer> SAtomBase::Duplicate() const
{
    return m_container ? m_container->Copy() : nullptr;
}

int SAtomBase::SetAtomID(int32_t id)
{
    return NoteWriteError(m_container ? m_container->SetID(m_current, id) : kAtomParamErr);
}

const uint8_t* SAtomBase::GetCurrentData(int32_t& size) const
{
    const uint8_t* data = nullptr;
    int32_t dataSize = 0;
    if (m_container == nullptr || !m_container->GetData(m_current, data, dataSize))
        return nullptr;
    size = dataSize;
    return data;
}

SAtomRef SAtomBase::FindChild(SAtomType type, int32_t index) const
{
    return m_container ? m_container->FindChild(m_current, type, index) : 0;
}

SAtomRef SAtomBase::InsertChild(SAtomType type)
{
    SAtomRef atom = 0;
    if (NoteWriteError(m_container ? m_container->InsertChild(m_current, type, 0, 0, nullptr, 0, &atom)
                                   : kAtomParamErr) != kAtomNoErr)
        return 0;
    return atom;
}

void SAtomBase::RemoveChild(SAtomType type, int32_t index)
{
    if (const SAtomRef atom = FindChild(type, index))
        (void)m_container->RemoveAtom(atom);
}

const uint8_t* SAtomBase::GetChildData(SAtomType type, int32_t index, int32_t& size) const
{
    const SAtomRef atom = FindChild(type, index);
    const uint8_t* data = nullptr;
    int32_t dataSize = 0;
    // Atom 0 has to be ruled out first, as it denotes the root and would yield the root's data for
    // a missing child. It also covers a null container, for which FindChild answers 0.
    if (atom == 0 || !m_container->GetData(atom, data, dataSize))
        return nullptr;
    size = dataSize;
    return data;
}

int SAtomBase::AddChildData(SAtomType type, const void* bytes, int32_t size)
{
    if (m_container == nullptr)
        return NoteWriteError(kAtomParamErr);
    return NoteWriteError(m_container->InsertChild(m_current, type, 0, 0, bytes, size, nullptr));
}

// ---------------------------------------------------------------------------------------------
// Typed values

int32_t SAtomBase::GetInt(SAtomType type, int32_t index) const
{
    int32_t size = 0;
    const uint8_t* data = GetChildData(type, index, size);
    // An absent integer and a stored 0 look the same to the caller; FindChild tells them apart.
    return data && size >= 4 ? ReadBE32(data) : 0;
}

int SAtomBase::AddInt(SAtomType type, int32_t value)
{
    uint8_t bytes[4];
    PutBE32(bytes, value);
    return AddChildData(type, bytes, sizeof bytes);
}

SRange SAtomBase::GetRange(SAtomType type, int32_t index) const
{
    int32_t size = 0;
    const uint8_t* data = GetChildData(type, index, size);
    if (data == nullptr || size != 8)
        return SRange(-1, 0);
    return SRange(ReadBE32(data), ReadBE32(data + 4));
}

int SAtomBase::AddRange(SAtomType type, const SRange& range)
{
    uint8_t bytes[8];
    PutBE32(bytes, range.first);
    PutBE32(bytes + 4, range.last);
    return AddChildData(type, bytes, sizeof bytes);
}

SRect SAtomBase::GetRect(SAtomType type, int32_t index) const
{
    int32_t size = 0;
    const uint8_t* data = GetChildData(type, index, size);
    SRect rect;
    if (data && size == 16) {
        rect.top = ReadBE32(data);
        rect.left = ReadBE32(data + 4);
        rect.bottom = ReadBE32(data + 8);
        rect.right = ReadBE32(data + 12);
    }
    return rect;
}

int SAtomBase::AddRect(SAtomType type, const SRect& rect)
{
    uint8_t bytes[16];
    PutBE32(bytes, rect.top);
    PutBE32(bytes + 4, rect.left);
    PutBE32(bytes + 8, rect.bottom);
    PutBE32(bytes + 12, rect.right);
    return AddChildData(type, bytes, sizeof bytes);
}

std::string SAtomBase::GetString(SAtomType type, int32_t index) const
{
    int32_t size = 0;
    const uint8_t* data = GetChildData(type, index, size);
    if (data == nullptr)
        return std::string();
    // Built from the stored length, so zero bytes inside the text survive.
    return std::string(reinterpret_cast<const char*>(data), size_t(size));
}

int SAtomBase::AddString(SAtomType type, const std::string& text)
{
    // Atom sizes are 32-bit signed; without this check the cast below could turn 4294967296 bytes
    // into size 0.
    if (text.size() > size_t(INT32_MAX))
        return NoteWriteError(kAtomMemFullErr);
    return AddChildData(type, text.data(), int32_t(text.size()));
}

SAtomHandle SAtomBase::GetHandle(SAtomType type, int32_t index) const
{
    int32_t size = 0;
    const uint8_t* data = GetChildData(type, index, size);
    // An empty handle can be added, but it reads back as none.
    if (data == nullptr || size == 0)
        return std::nullopt;
    return SAtomBytes(data, data + size);
}

int SAtomBase::AddHandle(SAtomType type, const SAtomBytes* handle)
{
    if (handle == nullptr)
        return NoteWriteError(kAtomParamErr);
    if (handle->size() > size_t(INT32_MAX))
        return NoteWriteError(kAtomMemFullErr);
    return AddChildData(type, handle->data(), int32_t(handle->size()));
}

// Doubles are kept as the 8 bytes of an IEEE double, least significant first: the order of the
// machines that wrote the stored data, made explicit so any host reads them the same.
double SAtomBase::GetDouble(SAtomType type, int32_t index) const
{
    int32_t size = 0;
    const uint8_t* data = GetChildData(type, index, size);
    if (data == nullptr || size < 8)
        return 0.0;
    uint64_t bits = 0;
    // Starts at the last byte because it is the most significant: 1.0 is stored as 00 00 00 00 00
    // 00 F0 3F, and 3F is shifted in first.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | data[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int SAtomBase::AddDouble(SAtomType type, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
    return AddChildData(type, bytes, sizeof bytes);
}

int SAtomBase::WriteFormatVersion()
{
    // Removed first because an add puts a second atom behind the old one, and readers would still
    // see the old value.
    RemoveChild(kAtomFormatVersion, 1);
    return AddInt(kAtomFormatVersion, kAtomFormatVersionValue);
}

int SAtomBase::WriteContentVersion(int32_t value)
{
    RemoveChild(kAtomContentVersion, 1);
    return AddInt(kAtomContentVersion, value);
}

int32_t SAtomBase::ReadContentVersion()
{
    // The cursor is left on the root, so a caller working deeper must set its atom again.
    SetCurrentAtom(kAtomRoot);
    return GetInt(kAtomContentVersion, 1);
}

int SAtomBase::NoteWriteError(int code)
{
    // The first failure is kept because later ones may only follow from it: after -50, another
    // code is returned to its caller but GetWriteError still answers -50.
    if (m_writeError == kAtomNoErr)
        m_writeError = code;
    return code;
}

std::string SAtomParams::Describe() const
{
    std::string line;
    int32_t size = 0;
    if (GetCurrentData(size) != nullptr && size > 0)
        line = "HasData";
    // Both parts give "HasData HasParams"; an atom with neither, or no container, gives an empty
    // line.
    if (GetContainer() && GetContainer()->HasChildren(GetCurrentAtom()))
        line += line.empty() ? "HasParams" : " HasParams";
    return line;
}
