// Sees discs and other volumes arrive and leave while the program runs, by comparing the mount table
// with the one seen at the last look. The first look only takes note of what is mounted. A volume
// counts as changed when its mount point comes or goes, or when another volume (another label)
// appears at the same mount point between two looks: the old one left and the new one arrived.
// Plain POSIX through the installed SVolumeTable, so tests drive it with a fake table; the caller
// decides how often to look (the main frame's timer tick).
#pragma once

#include "platform/fs/SVolumeTable.h"

#include <map>
#include <string>
#include <vector>

class SVolumeWatcher
{
public:
    /** What changed since the last look, each list in root order. */
    struct Changes
    {
        std::vector<SVolumeEntry> arrived;
        std::vector<SVolumeEntry> removed;
        bool IsEmpty() const { return arrived.empty() && removed.empty(); }
    };

    /** Reads the mount table; the first call reports nothing and only remembers it. */
    Changes Poll();
    /** Forgets what was seen, so that the next Poll only takes note again. */
    void Reset();
    /** The mount points seen at the last look. */
    bool HasSeen(const std::string& root) const { return m_seen.count(root) != 0; }

private:
    std::map<std::string, SVolumeEntry> m_seen;  // by root
    bool m_started = false;
};
