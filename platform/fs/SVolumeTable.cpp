/*
 * Turns the kernel's mount table into a list of volumes and answers which volume holds a path.
 * List reads mountinfo, ParseMountInfo keeps the mounts that count, and KindOf and the label
 * readers fill in the rest from sysfs, udev's links or the disc itself. FindVolumeOf goes through
 * GetVolumeTable, so an installed table replaces the system's answers there too. Device names are
 * resolved to real paths before they are compared, because mountinfo and udev may name one device
 * through different links.
 */
#include "platform/fs/SVolumeTable.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <dirent.h>
#include <unistd.h>

namespace {

// Null means the real table is in use; the pointer is not owned, so the installed table must
// outlive its use here.
SVolumeTable* g_table = nullptr;

// mountinfo writes blanks, tabs, new lines and backslashes as octal escapes (\040).
std::string UnescapeOctal(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The last digit must lie inside the text, so a cut-off escape at the end is copied as it
        // stands.
        if (text[i] == '\\' && i + 3 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(text[i + 3]))) {
            // \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// udev writes unsafe characters of a label as \xHH in /dev/disk/by-label names.
std::string UnescapeHex(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            // Both digits were checked above, so stoi cannot throw here; \x20 gives 32, a blank.
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string RealPath(const std::string& path)
{
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) {
        // A name that does not resolve, such as a network source like "host:/share", is kept
        // unchanged and can still serve as a key.
        return path;
    }
    return buffer;
}

bool IsNetworkType(const std::string& type)
{
    static const char* const kTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs",
                                         "9p", "afs", "ceph", "glusterfs", "fuse.glusterfs", "davfs"};
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; });
}

std::string AddSlash(std::string path)
{
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// device (real path) -> label, from udev's by-label links.
std::map<std::string, std::string> ReadLabels()
{
    std::map<std::string, std::string> labels;
    const std::string folder = "/dev/disk/by-label/";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return labels;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // Keyed by the link's target, so List can look a label up by the mount's device; if two
        // labels lead to one device, the last one read stays.
        labels[RealPath(folder + name)] = UnescapeHex(name);
    }
    closedir(dir);
    return labels;
}

// The volume identifier of an ISO 9660 file system, read from its primary volume descriptor.
std::string ReadIsoLabel(const std::string& device)
{
    std::ifstream in(device, std::ios::binary);
    if (!in) {
        return {};
    }
    // Just long enough for the label field, which starts at 40 and takes 32 bytes: 40 + 32 = 72.
    char block[72] = {};
    in.seekg(16 * 2048);
    // An unreadable device, a short read or another kind of descriptor gives an empty label, not
    // an error.
    if (!in.read(block, sizeof block) || block[0] != 1 || std::string(block + 1, 5) != "CD001") {
        return {};
    }
    std::string label(block + 40, 32);
    // The field has a fixed width, so its padding is cut from the end.
    while (!label.empty() && (label.back() == ' ' || label.back() == '\0')) {
        label.pop_back();
    }
    return label;
}

std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

SVolumeKind KindOf(const SMountVolumeTable::Mount& mount)
{
    // Asked first, since a network source is no local block device that sysfs could describe.
    if (IsNetworkType(mount.fsType)) {
        return SVolumeKind::kNetwork;
    }
    const std::string device = RealPath(mount.device);
    // With no "/" in the name, npos + 1 is 0 and the whole name is kept.
    const std::string base = device.substr(device.find_last_of('/') + 1);
    if (base.rfind("sr", 0) == 0 || mount.fsType == "iso9660" || mount.fsType == "udf") {
        return SVolumeKind::kCD;
    }
    // A partition's "removable" flag lives on its disk, one folder up in sysfs.
    const std::string sys = RealPath("/sys/class/block/" + base);
    // For sda1 the resolved path ends in sda/sda1: the first read finds no flag there, the second
    // reads sda/removable. For a whole disk the first read answers. A missing file reads as an
    // empty line and so counts as not removable.
    if (ReadFirstLine(sys + "/removable") == "1" ||
        ReadFirstLine(sys.substr(0, sys.find_last_of('/')) + "/removable") == "1") {
        return SVolumeKind::kRemovable;
    }
    return SVolumeKind::kFixed;
}

} // namespace

SVolumeTable& GetVolumeTable()
{
    static SMountVolumeTable real;
    return g_table != nullptr ? *g_table : real;
}

void SetVolumeTable(SVolumeTable* table)
{
    g_table = table;
}

bool FindVolumeOf(const std::string& path, SVolumeEntry& entry)
{
    if (path.empty() || path[0] != '/') {
        return false;
    }
    // The added slash makes the comparison stop at whole names: "/media/disc2/" does not start
    // with "/media/disc/", while the mount point itself, given without a slash, still matches.
    const std::string probe = AddSlash(path);
    size_t best = 0;
    bool found = false;
    for (const SVolumeEntry& volume : GetVolumeTable().List()) {
        const std::string root = AddSlash(volume.root);
        // Among matching roots the longest wins, so a file on a disc is not put down to "/". The
        // entry is left untouched when nothing matches.
        if (probe.compare(0, root.size(), root) == 0 && root.size() >= best) {
            best = root.size();
            entry = volume;
            entry.root = root;
            found = true;
        }
    }
    return found;
}

std::vector<SMountVolumeTable::Mount> SMountVolumeTable::ParseMountInfo(const std::string& text)
{
    std::map<std::string, Mount> byRoot;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        // Splitting on blanks comes before unescaping, so a mount point with \040 in it stays one
        // field.
        for (std::string field; fields >> field;) {
            parts.push_back(field);
        }
        // The number of optional fields before the "-" varies, so the type and the source are
        // found relative to it, not by a fixed index.
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // Needs the type and source after the dash, which *(dash + 1) and *(dash + 2) read without
        // a further check.
        if (parts.size() < 7 || dash == parts.end() || parts.end() - dash < 3) {
            continue;
        }
        Mount mount{AddSlash(UnescapeOctal(parts[4])), UnescapeOctal(*(dash + 2)), *(dash + 1)};
        // Field 3 is the folder of the file system that is mounted; anything but "/" is a bind
        // mount or subvolume.
        const bool whole = parts[3] == "/";
        const bool counts = mount.root == "/" ||
                            (whole && (mount.device.rfind("/dev/", 0) == 0 || IsNetworkType(mount.fsType)));
        if (counts) {
            // Lines are taken in file order, so a later mount at the same root replaces the
            // earlier one.
            byRoot[mount.root] = mount;
        } else {
            byRoot.erase(mount.root);  // something else was mounted over it
        }
    }
    std::vector<Mount> mounts;
    for (auto& [root, mount] : byRoot) {
        mounts.push_back(mount);
    }
    return mounts;
}

std::vector<SVolumeEntry> SMountVolumeTable::List() const
{
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    // If the table cannot be read the text stays empty, and the result is an empty list.
    text << in.rdbuf();
    const std::map<std::string, std::string> labels = ReadLabels();
    std::vector<SVolumeEntry> volumes;
    for (const Mount& mount : ParseMountInfo(text.str())) {
        SVolumeEntry entry;
        entry.root = mount.root;
        entry.kind = KindOf(mount);
        const auto label = labels.find(RealPath(mount.device));
        if (label != labels.end()) {
            entry.label = label->second;
        } else if (entry.kind == SVolumeKind::kCD) {
            // The device is opened only for a disc that udev gave no label.
            entry.label = ReadIsoLabel(mount.device);
        }
        volumes.push_back(entry);
    }
    return volumes;
}

bool SMountVolumeTable::GetSpace(const std::string& root, SVolumeSpace& space) const
{
    struct statvfs info {};
    if (statvfs(root.c_str(), &info) != 0) {
        return false;
    }
    // f_bavail leaves out blocks reserved for the superuser, unlike f_bfree. Widening before the
    // multiplication keeps large volumes from overflowing where the counts are 32 bits wide.
    space.freeForUser = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    space.total = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
    return true;
}
