/*
 * Keeps each registry hive as one text file and works on it whole: a query loads and parses the
 * file, and a change goes through Modify, which holds a lock file while it loads, edits and saves.
 * No hive is cached between calls, so changes by other processes are seen at the next load. Reads
 * take no lock and rely on the rename in Save to show them either the old file or the new one.
 * Keys form a flat list of full paths, not a tree, and are found without regard to case.
 */
#include "platform/registry/SRegistryStore.h"

#include "platform/fs/SFileSystem.h"
#include "platform/fs/SReplacingFile.h"
#include "platform/fs/SSpecialFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <functional>

namespace registry {

namespace {

// The hive file: a first line naming the format, then one line per key followed by its values.
//   TunaraRegistry 1
//   key<TAB>Software\Tonvale Software\Tunara
//   number<TAB>sDuS<TAB>0
//   text<TAB>Name<TAB>Some text
//   binary<TAB>User Prefs<TAB>00000000...
// Names and texts escape '%', tab, line breaks and other control bytes as %XX.
constexpr const char* kMagic = "TunaraRegistry 1";
// 64 MiB (67108864 bytes); Load treats a bigger file as damaged.
constexpr size_t kMaxHiveBytes = 64u << 20;

std::string g_folder;   // set by tests; empty for the usual folder

struct Key
{
    std::string path;
    std::vector<std::pair<std::string, SValue>> values;
};

struct Hive
{
    std::vector<Key> keys;
    bool damaged = false;   // the file exists but is not a hive: set it aside before saving
};

// "\Software\\Tonvale\" -> "Software\Tonvale": empty parts dropped.
std::string Normalize(const std::string& path)
{
    // A part is joined only when it holds something, so leading, trailing and doubled backslashes
    // vanish without tests of their own. An empty result stands for the hive itself.
    std::string out, part;
    auto flush = [&] {
        if (!part.empty())
            out += (out.empty() ? "" : "\\") + part;
        part.clear();
    };
    for (char c : path) {
        if (c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    return out;
}

std::string Escape(const std::string& s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned chars let bytes from 0x80 up pass unchanged; as negative chars they would fall
    // under the 0x20 test. "5%" and a tab become "5%25%09".
    for (unsigned char c : s) {
        if (c == '%' || c < 0x20 || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& s, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: "%41" passes at i = 0 because its size is 3, while "%4" is
        // refused.
        if (i + 2 >= s.size())
            return false;
        const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Gives at least one field even for an empty line, so a caller may read f[0] unchecked. Tabs
// within names do not split them, since Escape has written them as %09.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool ParseValueLine(const std::vector<std::string>& f, std::string& name, SValue& value)
{
    if (f.size() != 3 || !Unescape(f[1], name) || name.empty())
        return false;
    if (f[0] == "number") {
        uint32_t n = 0;
        const auto [end, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), n);
        // The whole field must be a decimal that fits 32 bits: "12x" stops early, "-1" does not
        // parse and 4294967296 is out of range.
        if (ec != std::errc() || end != f[2].data() + f[2].size() || f[2].empty())
            return false;
        value = SValue::Number(n);
        return true;
    }
    if (f[0] == "text") {
        std::string text;
        if (!Unescape(f[2], text))
            return false;
        value = SValue::Text(std::move(text));
        return true;
    }
    if (f[0] == "binary") {
        if (f[2].size() % 2 != 0)
            return false;
        std::vector<uint8_t> bytes;
        bytes.reserve(f[2].size() / 2);
        for (size_t i = 0; i < f[2].size(); i += 2) {
            const int hi = HexDigit(f[2][i]), lo = HexDigit(f[2][i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            bytes.push_back(uint8_t(hi * 16 + lo));
        }
        value = SValue::Binary(std::move(bytes));
        return true;
    }
    return false;
}

// One bad line refuses the whole file, and `hive` may then hold the keys read so far, which the
// caller must discard.
bool ParseHive(const std::string& text, Hive& hive)
{
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return false;   // every line ends with a line feed; a cut file is not a hive
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kMagic)
                return false;
            first = false;
            continue;
        }
        const std::vector<std::string> f = SplitTabs(line);
        if (f[0] == "key") {
            std::string path;
            if (f.size() != 2 || !Unescape(f[1], path))
                return false;
            hive.keys.push_back(Key{Normalize(path), {}});
            continue;
        }
        std::string name;
        SValue value;
        // A value belongs to the nearest key line above it, so one before the first key is an
        // error.
        if (hive.keys.empty() || !ParseValueLine(f, name, value))
            return false;
        hive.keys.back().values.emplace_back(std::move(name), std::move(value));
    }
    // An empty file never enters the loop and is refused here for want of its first line.
    return !first;
}

// The text depends only on the hive's content and order, which Modify relies on when it compares
// the forms before and after a change. The root's empty path gives "key" and a tab, which reads
// back as two fields.
std::string FormatHive(const Hive& hive)
{
    static const char* hex = "0123456789abcdef";
    std::string out = std::string(kMagic) + "\n";
    for (const Key& key : hive.keys) {
        out += "key\t" + Escape(key.path) + "\n";
        for (const auto& [name, value] : key.values) {
            switch (value.kind) {
            case SValue::Kind::Number:
                out += "number\t" + Escape(name) + "\t" + std::to_string(value.number) + "\n";
                break;
            case SValue::Kind::Text:
                out += "text\t" + Escape(name) + "\t" + Escape(value.text) + "\n";
                break;
            case SValue::Kind::Binary:
                out += "binary\t" + Escape(name) + "\t";
                for (uint8_t b : value.binary) {
                    out += hex[b >> 4];
                    out += hex[b & 15];
                }
                out += "\n";
                break;
            }
        }
    }
    return out;
}

// Reads the hive; a missing file is an empty hive.
Hive Load(SHive which)
{
    Hive hive;
    const std::string file = HiveFile(which);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a file that is not there counts as an empty hive; another failure to open marks it
        // damaged.
        hive.damaged = errno != ENOENT;
        return hive;
    }
    std::string text;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxHiveBytes)
        text.append(buffer, size_t(n));
    ::close(fd);
    if (n < 0 || text.size() > kMaxHiveBytes || !ParseHive(text, hive)) {
        hive = Hive();
        hive.damaged = true;
    }
    return hive;
}

// Through a temporary file in the hive's folder, renamed over the hive; the folder is flushed too.
int Save(SHive which, const Hive& hive)
{
    const std::string folder = RegistryFolder();
    if (fsys::MakeFolders(folder) != 0)
        return kErrRegistryWrite;
    const std::string file = HiveFile(which);
    // The bad file is kept beside the hive, replacing one set aside earlier, before a new hive
    // takes its name.
    if (hive.damaged && fsys::KindOf(file) == fsys::SKind::kFile &&
        ::rename(file.c_str(), (file + ".damaged").c_str()) != 0)
        return kErrRegistryWrite;
    fsys::SReplacingFile out(file);
    const std::string text = FormatHive(hive);
    if (out.Create() != 0 || out.Write(text.data(), text.size()) != 0 || out.Commit(0600, true) != 0)
        return kErrRegistryWrite;
    return 0;
}

// Runs one change under the hive's lock: load, change, save. A change that answers non-zero is
// abandoned with that answer; one that leaves a sound hive file as it was writes nothing (start-up
// sets many values to what they already are, and every save waits for the disk).
int Modify(SHive which, const std::function<int(Hive&)>& change)
{
    const std::string folder = RegistryFolder();
    if (fsys::MakeFolders(folder) != 0)
        return kErrRegistryWrite;
    // The lock sits on a file of its own because Save renames a new file over the hive: a lock on
    // the hive would stay with the replaced file, and a second writer could lock the new one
    // meanwhile. `change` must not call Modify for the same hive, as the inner lock would wait for
    // the outer one for ever.
    const std::string lockFile = HiveFile(which) + ".lock";
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return kErrRegistryWrite;
    int result = ::flock(lock, LOCK_EX) == 0 ? 0 : kErrRegistryWrite;
    if (result == 0) {
        // The load must happen under the lock: a hive read earlier could lack another writer's
        // change, and saving it would undo that change.
        Hive hive = Load(which);
        const bool onFile = !hive.damaged && fsys::KindOf(HiveFile(which)) == fsys::SKind::kFile;
        // A missing or damaged file has no form to compare with, so a successful change is then
        // saved even if it altered nothing.
        const std::string before = onFile ? FormatHive(hive) : std::string();
        result = change(hive);
        if (result == 0 && !(onFile && FormatHive(hive) == before))
            result = Save(which, hive);
    }
    ::close(lock);   // releases the lock
    return result;
}

// The pointer leads into hive.keys and is void once a key is added. If two keys share a path, the
// first is found.
Key* FindKey(Hive& hive, const std::string& path)
{
    const std::string normal = Normalize(path);
    for (Key& key : hive.keys)
        if (fsys::EqualNoCase(key.path, normal))
            return &key;
    return nullptr;
}

// The key, made on the spot for the hive itself (path ""), which always exists.
Key* FindOrRoot(Hive& hive, const std::string& path)
{
    if (Key* key = FindKey(hive, path))
        return key;
    if (!Normalize(path).empty())
        return nullptr;
    // The root is added to this copy only and reaches the file when a change saves it; a mere
    // query leaves the file alone.
    hive.keys.insert(hive.keys.begin(), Key{std::string(), {}});
    return &hive.keys.front();
}

SValue* FindValue(Key& key, const std::string& name)
{
    for (auto& [n, v] : key.values)
        if (fsys::EqualNoCase(n, name))
            return &v;
    return nullptr;
}

}  // namespace

std::string RegistryFolder()
{
    return g_folder.empty() ? fsys::ConfigHome() + "/Tonvale Software Inc" : g_folder;
}

void SetRegistryFolder(const std::string& folder)
{
    g_folder = folder;
}

std::string HiveFile(SHive hive)
{
    return RegistryFolder() + (hive == SHive::CurrentUser ? "/user.reg" : "/machine.reg");
}

bool KeyExists(SHive which, const std::string& path)
{
    if (Normalize(path).empty())
        return true;   // the hive itself
    Hive hive = Load(which);
    return FindKey(hive, path) != nullptr;
}

int CreateKey(SHive which, const std::string& path)
{
    // Existing keys are answered without taking the lock. This also keeps the empty path out of
    // the loop below.
    if (KeyExists(which, path))
        return 0;
    const std::string normal = Normalize(path);
    const int result = Modify(which, [&](Hive& hive) {
        // For "A\B\C" slash goes 1, 3, npos, giving the prefixes "A", "A\B" and the whole path, so
        // parents are added before their children. The search is repeated under the lock because
        // another process may have made a key since KeyExists looked.
        for (size_t slash = normal.find('\\');; slash = normal.find('\\', slash + 1)) {
            const std::string prefix = normal.substr(0, slash);
            if (FindKey(hive, prefix) == nullptr)
                hive.keys.push_back(Key{prefix, {}});
            if (slash == std::string::npos)
                return 0;
        }
    });
    return result == 0 ? 0 : kErrRegistryKeyOpen;
}

int GetValue(SHive which, const std::string& path, const std::string& name, SValue& value)
{
    Hive hive = Load(which);
    Key* key = FindOrRoot(hive, path);
    SValue* found = key ? FindValue(*key, name) : nullptr;
    // `value` keeps what it held when nothing is found.
    if (found == nullptr)
        return kErrRegistryNotFound;
    value = *found;
    return 0;
}

int SetValue(SHive which, const std::string& path, const std::string& name, const SValue& value)
{
    // ParseValueLine refuses a line without a name, so storing one would make the whole hive count
    // as damaged at the next load.
    if (name.empty())
        return kErrRegistryBadName;
    return Modify(which, [&](Hive& hive) {
        Key* key = FindOrRoot(hive, path);
        // A missing key is not made here: it must exist already, by way of CreateKey, unless the
        // path is the hive itself.
        if (key == nullptr)
            return int(kErrRegistryNotFound);
        // An existing value keeps its place and the spelling of its name; a new content may be of
        // another kind.
        if (SValue* existing = FindValue(*key, name))
            *existing = value;
        else
            key->values.emplace_back(name, value);
        return 0;
    });
}

int DeleteValue(SHive which, const std::string& path, const std::string& name)
{
    return Modify(which, [&](Hive& hive) {
        Key* key = FindOrRoot(hive, path);
        if (key == nullptr)
            return int(kErrRegistryNotFound);
        for (auto it = key->values.begin(); it != key->values.end(); ++it) {
            if (fsys::EqualNoCase(it->first, name)) {
                // Erasing voids the iterator, so the search must end here.
                key->values.erase(it);
                return 0;
            }
        }
        // The non-zero answer makes Modify drop the change, so a failed delete writes nothing.
        return int(kErrRegistryNotFound);
    });
}

} // namespace registry
