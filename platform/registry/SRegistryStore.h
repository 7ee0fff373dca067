// The registry stand-in: two hives, the current user's and the machine's, each one file in the
// user's configuration folder (so values the program keeps machine-wide stay writable without
// administrator rights). A hive holds keys named by backslash-separated paths ("Software\Tonvale
// Software\Tunara"); a key holds named values of three kinds: number (32-bit), text and binary.
// Key paths and value names compare without regard to ASCII case and keep the case they were made
// with. Every change is written through at once: the whole hive goes to a temporary file in the same
// folder, is flushed to disk and renamed into place, under a lock that other processes respect, so a
// crash mid-save never destroys the old hive. A hive file that cannot be read as one is set aside
// (renamed "<file>.damaged") before the next change rather than written over. GUI-free; not
// thread-safe (user-interface thread only).
#pragma once

#include "platform/SPlatformErrors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace registry {

enum : int {
    kErrRegistryKeyOpen = kErrRegistryFirst,       // the key does not exist and could not be made
    kErrRegistryWrite = kErrRegistryFirst - 1,     // the hive could not be saved
    kErrRegistryNotFound = kErrRegistryFirst - 2,  // no such key or value
    kErrRegistryKind = kErrRegistryFirst - 3,      // the value is of another kind than asked for
    kErrRegistryBadName = kErrRegistryFirst - 4,   // an empty value name
    kErrRegistryMoreData = kErrRegistryFirst - 5,  // the caller's buffer is too small for the value
};
static_assert(IsInErrorBlock(kErrRegistryMoreData, kErrRegistryFirst));

enum class SHive { CurrentUser, LocalMachine };

struct SValue
{
    enum class Kind { Number, Text, Binary };
    Kind kind = Kind::Binary;
    uint32_t number = 0;
    std::string text;
    std::vector<uint8_t> binary;

    static SValue Number(uint32_t n) { SValue v; v.kind = Kind::Number; v.number = n; return v; }
    static SValue Text(std::string t) { SValue v; v.kind = Kind::Text; v.text = std::move(t); return v; }
    static SValue Binary(std::vector<uint8_t> b) { SValue v; v.kind = Kind::Binary; v.binary = std::move(b); return v; }
    bool operator==(const SValue&) const = default;
};

/** The folder of both hive files: the configuration folder's "Tonvale Software Inc" (TUNARA_ROOT
    moves it with every other root), unless a test set another. */
std::string RegistryFolder();
/** Uses another folder for both hives; the empty text goes back to the usual one. */
void SetRegistryFolder(const std::string& folder);
/** The file of one hive. */
std::string HiveFile(SHive hive);

/** True when the key exists. */
bool KeyExists(SHive hive, const std::string& path);
/** Makes the key and its missing parents (nothing to do when it exists). 0 or kErrRegistryKeyOpen. */
[[nodiscard]] int CreateKey(SHive hive, const std::string& path);
/** 0 and the value, or kErrRegistryNotFound. */
[[nodiscard]] int GetValue(SHive hive, const std::string& path, const std::string& name, SValue& value);
/** Stores the value in an existing key. 0, kErrRegistryNotFound (no key), kErrRegistryBadName or
    kErrRegistryWrite. */
[[nodiscard]] int SetValue(SHive hive, const std::string& path, const std::string& name, const SValue& value);
/** 0, kErrRegistryNotFound or kErrRegistryWrite. */
[[nodiscard]] int DeleteValue(SHive hive, const std::string& path, const std::string& name);

} // namespace registry
