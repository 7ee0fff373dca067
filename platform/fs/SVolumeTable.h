// The table of mounted volumes: mount point (the root that plays a drive), label, kind and space.
// The real table reads /proc/self/mountinfo, /dev/disk/by-label and sysfs on every call, so a disc
// that arrives or leaves shows at the next question. Tests install a table of their own
// (tests/fakes/FakeVolumeTable.h) with SetVolumeTable. Plain POSIX; no GUI, no exceptions.
#pragma once

#include "platform/StInstalled.h"

#include <cstdint>
#include <string>
#include <vector>

/** What kind of drive a volume lies on. */
enum class SVolumeKind { kUnknown, kFixed, kRemovable, kCD, kNetwork };

/** One mounted volume. */
struct SVolumeEntry
{
    std::string root;    // mount point, absolute, always ending in "/" ("/" for the root volume)
    std::string label;   // volume label; empty when the volume has none
    SVolumeKind kind = SVolumeKind::kFixed;
};

/** Free and total bytes of a volume. */
struct SVolumeSpace
{
    uint64_t freeForUser = 0;  // bytes the calling user may still write
    uint64_t total = 0;        // size of the volume
};

class SVolumeTable
{
public:
    virtual ~SVolumeTable() = default;
    /** The mounted volumes, ordered by root path. */
    virtual std::vector<SVolumeEntry> List() const = 0;
    /** Space of the volume mounted at root; false when it cannot be asked. */
    virtual bool GetSpace(const std::string& root, SVolumeSpace& space) const = 0;
};

/** The installed table; the real mount table unless a test installed another. */
SVolumeTable& GetVolumeTable();
/** Installs a table (not owned); none restores the real one. */
void SetVolumeTable(SVolumeTable* table);

/** Installs a table for its lifetime and restores the previous one after. */
using StVolumeTable = StInstalled<SVolumeTable, GetVolumeTable, SetVolumeTable>;

/** The volume holding an absolute path: the entry whose root is the longest prefix of the path
    (compared per path component). False when the path is relative or no volume holds it. */
bool FindVolumeOf(const std::string& path, SVolumeEntry& entry);

/** The real table over the system's mount table. Public for its parsing tests. */
class SMountVolumeTable final : public SVolumeTable
{
public:
    std::vector<SVolumeEntry> List() const override;
    bool GetSpace(const std::string& root, SVolumeSpace& space) const override;

    /** One line of the mount table that counts as a volume. */
    struct Mount { std::string root; std::string device; std::string fsType; };
    /** The volume mounts of a mountinfo text: whole block-device and network file systems, and
        "/" always; pseudo file systems and bind mounts of sub-folders are left out; a mount point
        mounted over keeps its last mount. Ordered by root. */
    static std::vector<Mount> ParseMountInfo(const std::string& text);
};
