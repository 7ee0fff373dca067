/*
 * Keeps a snapshot of the installed volume table by root and compares each new one with it in both
 * directions.
 */
#include "platform/fs/SVolumeWatcher.h"

SVolumeWatcher::Changes SVolumeWatcher::Poll()
{
    std::map<std::string, SVolumeEntry> now;
    for (const SVolumeEntry& entry : GetVolumeTable().List())
        now[entry.root] = entry;
    Changes changes;
    if (m_started) {
        for (const auto& [root, entry] : m_seen) {
            const auto found = now.find(root);
            if (found == now.end() || found->second.label != entry.label)
                changes.removed.push_back(entry);
        }
        for (const auto& [root, entry] : now) {
            const auto found = m_seen.find(root);
            if (found == m_seen.end() || found->second.label != entry.label)
                changes.arrived.push_back(entry);
        }
    }
    m_seen = std::move(now);
    // A flag, not an empty m_seen, marks the first look: a look may find no volumes, and later
    // arrivals must still be reported.
    m_started = true;
    return changes;
}

void SVolumeWatcher::Reset()
{
    m_seen.clear();
    m_started = false;
}
