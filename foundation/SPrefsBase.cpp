/*
 * Moves preference records between their fields and the registry, with hooks around each transfer.
 * Load and Save fix the order of steps, and subclasses supply Read and Write: WPrefsRegistry
 * flattens the record into one binary value, while WPrefsRegistryMulti walks GetItem and picks a
 * value format by the type of the field pointer. Failures to store go through ReportKeyFailure,
 * which can share one flag among several records.
 */
#include "foundation/SPrefsBase.h"

#include "foundation/SCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/STextFormat.h"

#include <algorithm>
#include <variant>

int SPrefsBase::Load()
{
    (void)Read();
    // Read's failure is dropped, so the hooks run over whatever the fields hold, defaults
    // included.
    const int status = AfterRead();
    OnLoaded();
    return status;
}

int SPrefsBase::Save()
{
    BeforeWrite();
    const int written = Write();
    // Runs even when Write failed; its own status counts only if Write answered 0.
    const int status = AfterWrite();
    return written != 0 ? written : status;
}

void SPrefsBase::ReportKeyFailure(const std::string& keyPath) const
{
    if (m_reported) {
        // The flag is set before the dialog opens, so a further failure raised meanwhile by a
        // record sharing it stays silent.
        if (*m_reported)
            return;
        *m_reported = true;
    }
    (void)HandOff<SMessageDialogBase>().ShowMessage(kSettingsNotKeptKey, kMessagePlain, FormatText("%s %s", {keyPath, m_name}),
                                                    std::string());
}

// ---------------------------------------------------------------------------------------------
// One binary value per record

int WPrefsRegistry::Write()
{
    const std::optional<SAtomBytes> flat = WriteToHandle();
    // A record that cannot be flattened fails before the registry is touched, and without a
    // message to the user.
    if (!flat)
        return kAtomParamErr;
    int result = m_registry.Open(GetRoot(), kPrefsMainKey);
    if (result == 0)
        result = m_registry.SetBinary(GetName(), flat->data(), uint32_t(flat->size()));
    m_registry.Close();
    if (result != 0)
        ReportKeyFailure(kPrefsMainKey);
    return result;
}

int WPrefsRegistry::Read()
{
    if (m_registry.Open(GetRoot(), kPrefsMainKey) != 0)
        return 0;   // nothing can be stored there: the defaults stay
    std::vector<uint8_t> bytes;
    const uint32_t size = m_registry.GetBinary(GetName(), bytes);
    m_registry.Close();
    if (size == 0)
        return 0;
    // Items the stored record lacks (written by an older program) keep their defaults; a value that
    // is no container leaves every field as it is.
    return ReadFromHandle(bytes, SMissingItem::Keep);
}

// ---------------------------------------------------------------------------------------------
// One value per item

namespace {

constexpr uint32_t kRectValueSize = 24;

// Appends the lowest byte first: 300 (0x12C) becomes 2C 01 00 00. The shift works on the unsigned
// value, so negative numbers give their two's complement bytes.
void PutLE32(std::vector<uint8_t>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

int32_t ReadLE32(const uint8_t* p)
{
    // Widening each byte to unsigned first matters for the top one: 0x80 or more shifted by 24
    // would not fit a signed 32-bit int.
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

}  // namespace

std::string WPrefsRegistryMulti::ValueName(uint32_t code)
{
    std::string name = FourCCText(code);
    std::reverse(name.begin(), name.end());
    return name;
}

int WPrefsRegistryMulti::Write()
{
    const std::string key = KeyPath();
    int result = m_registry.Open(GetRoot(), key);
    // Items count from 1 until GetItem answers code 0. The first failure ends the loop: items
    // already written stay stored, later ones are not written.
    for (int32_t index = 1; result == 0; ++index) {
        SContainerField field;
        const uint32_t code = GetItem(index, field);
        if (code == 0)
            break;
        const std::string name = ValueName(code);
        // The exact pointer types win over the generic auto* case. A null field pointer answers 0,
        // so it is skipped without ending the loop.
        result = std::visit(SOverload{
                                [](std::monostate) { return 0; },
                                [&](int32_t* f) { return f ? m_registry.SetDWORD(name, uint32_t(*f)) : 0; },
                                [&](std::string* f) { return f ? m_registry.SetString(name, *f) : 0; },
                                [&](SRect* f) {
                                    if (f == nullptr)
                                        return 0;
                                    std::vector<uint8_t> bytes;
                                    for (int32_t v : {f->left, f->top, f->right, f->bottom})
                                        PutLE32(bytes, v);
                                    // Grows the 16 bytes of coordinates to 24 with zeros; Read
                                    // needs just the first 16.
                                    bytes.resize(kRectValueSize, 0);
                                    return m_registry.SetBinary(name, bytes.data(), uint32_t(bytes.size()));
                                },
                                [&](bool* f) { return f ? m_registry.SetDWORD(name, *f ? 1 : 0) : 0; },
                                [](auto*) { return 0; },   // handles and doubles are not kept this way
                            },
                            field);
    }
    m_registry.Close();
    if (result != 0)
        ReportKeyFailure(key);
    return result;
}

int WPrefsRegistryMulti::Read()
{
    const std::string key = KeyPath();
    // Unlike the single-value record, a key that cannot be opened is reported and answered as a
    // failure; the fields stay untouched.
    if (m_registry.Open(GetRoot(), key) != 0) {
        ReportKeyFailure(key);
        return registry::kErrRegistryKeyOpen;
    }
    for (int32_t index = 1;; ++index) {
        SContainerField field;
        const uint32_t code = GetItem(index, field);
        if (code == 0)
            break;
        const std::string name = ValueName(code);
        uint32_t number = 0;
        std::visit(SOverload{
                       [](std::monostate) {},
                       [&](int32_t* f) {
                           if (f && m_registry.GetDWORD(name, number) == 0)
                               *f = int32_t(number);
                       },
                       [&](std::string* f) {
                           if (f)
                               (void)m_registry.GetString(name, *f);
                       },
                       [&](SRect* f) {
                           std::vector<uint8_t> bytes;
                           // The length is checked before the bytes are indexed, so a shorter
                           // value leaves the rectangle as it was.
                           if (f && m_registry.GetBinary(name, bytes) >= 16)
                               *f = SRect{ReadLE32(&bytes[0]), ReadLE32(&bytes[4]), ReadLE32(&bytes[8]), ReadLE32(&bytes[12])};
                       },
                       [&](bool* f) {
                           if (f && m_registry.GetDWORD(name, number) == 0)
                               *f = number != 0;
                       },
                       [](auto*) {},
                   },
                   field);
    }
    m_registry.Close();
    return 0;
}
