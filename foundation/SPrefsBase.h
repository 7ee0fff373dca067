// Preference records kept in the registry. A record lists its items through SContainerInterface (a
// four-character code and the address of a field per item); WPrefsRegistry stores the whole record
// as one binary value holding the flattened atom container of its items, WPrefsRegistryMulti stores
// one value per item in a key of its own, named by the item's code written backwards ("SuDs" is
// "sDuS"). Loading keeps every field at its default when nothing is stored, and an item a stored
// record lacks keeps its default as well. A save whose key cannot be opened or written shows
// "<key path> <record name>" through the core's message dialog and answers the failure.
// User-interface thread only.
#pragma once

#include "foundation/CRegistry.h"
#include "foundation/SContainerInterface.h"

#include <string>

/** The key that holds the records: under the current user, or under the machine for a record kept
    machine-wide. */
inline constexpr const char* kPrefsMainKey = "Software\\Tonvale Software\\Tunara\\";
/** The message that the settings cannot be kept; its text is filled with the key and the record. */
inline constexpr const char* kSettingsNotKeptKey = "PREFS_SETTINGS_NOT_KEPT";

class SPrefsBase
{
public:
    SPrefsBase(std::string name, bool machineWide) : m_name(std::move(name)), m_machineWide(machineWide) {}
    virtual ~SPrefsBase() = default;

    /** Stores the record; 0 or a failure code. */
    virtual int Write() { return 0; }
    /** Reads the stored record into the fields; 0 or a failure code (nothing stored is no failure). */
    virtual int Read() { return 0; }
    virtual int AfterWrite() { return 0; }
    virtual int AfterRead() { return 0; }
    virtual void OnLoaded() {}
    virtual void BeforeWrite() {}

    /** Read, AfterRead, OnLoaded; answers AfterRead's status. */
    int Load();
    /** BeforeWrite, Write, AfterWrite; answers Write's failure, else AfterWrite's status. */
    int Save();

    const std::string& GetName() const { return m_name; }
    bool IsMachineWide() const { return m_machineWide; }
    SRegistryRoot GetRoot() const { return m_machineWide ? SRegistryRoot::LocalMachine : SRegistryRoot::CurrentUser; }

    /** Records that report their failures together: the first failure of any of them is shown,
        later ones are not (the user was told). None: each failure is shown. */
    void ShareFailureReport(bool* reported) { m_reported = reported; }

protected:
    /** Tells the user in words that the settings cannot be kept, with "<key path> <record name>"
        after, through the core's message dialog (when there is one); once among the records that
        share their report. */
    void ReportKeyFailure(const std::string& keyPath) const;

private:
    std::string m_name;
    bool m_machineWide;
    bool* m_reported = nullptr;
};

/** A record stored as one binary value (its name) in the main key. */
class WPrefsRegistry : public SPrefsBase, public SContainerInterface
{
public:
    using SPrefsBase::SPrefsBase;
    int Write() override;
    int Read() override;

protected:
    CRegistry m_registry;
};

/** A record stored as one value per item in the subkey named by the record. Numbers as numbers,
    texts as texts, booleans as the numbers 0 and 1 (any non-zero reads true), rectangles as 24
    bytes: left, top, right, bottom as little-endian 32-bit integers and 8 zero bytes. */
class WPrefsRegistryMulti : public SPrefsBase, public SContainerInterface
{
public:
    using SPrefsBase::SPrefsBase;
    int Write() override;
    int Read() override;

    /** The value name of an item: its code's characters in reverse order. */
    static std::string ValueName(uint32_t code);
    /** The key of the record's values. */
    std::string KeyPath() const { return std::string(kPrefsMainKey) + GetName() + "\\"; }

protected:
    CRegistry m_registry;
};
