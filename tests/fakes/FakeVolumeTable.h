// A volume table for tests: temporary folders stand in for mounted volumes, with labels, kinds and
// space set by the test. Installs itself for its lifetime and restores the previous table after.
#pragma once

#include "platform/fs/SVolumeTable.h"

#include <algorithm>
#include <map>

class FakeVolumeTable final : public SVolumeTable
{
public:
    FakeVolumeTable() = default;
    FakeVolumeTable(const FakeVolumeTable&) = delete;
    FakeVolumeTable& operator=(const FakeVolumeTable&) = delete;

    /** Adds a volume mounted at root (a folder; "/" is added), with free and total bytes. */
    void Add(std::string root, const std::string& label, SVolumeKind kind = SVolumeKind::kFixed,
             uint64_t freeBytes = 1ull << 30, uint64_t totalBytes = 1ull << 31)
    {
        if (root.empty() || root.back() != '/') {
            root += '/';
        }
        m_volumes.push_back({root, label, kind});
        m_space[root] = {freeBytes, totalBytes};
    }
    /** Takes the volume at root out of the table, as when a disc is ejected. */
    void Remove(const std::string& root)
    {
        m_volumes.erase(std::remove_if(m_volumes.begin(), m_volumes.end(),
                                       [&](const SVolumeEntry& v) { return v.root == root || v.root == root + "/"; }),
                        m_volumes.end());
    }
    void SetFree(const std::string& root, uint64_t freeBytes) { m_space[Slash(root)].freeForUser = freeBytes; }

    std::vector<SVolumeEntry> List() const override
    {
        std::vector<SVolumeEntry> sorted = m_volumes;
        std::sort(sorted.begin(), sorted.end(), [](const SVolumeEntry& a, const SVolumeEntry& b) { return a.root < b.root; });
        return sorted;
    }
    bool GetSpace(const std::string& root, SVolumeSpace& space) const override
    {
        const auto found = m_space.find(Slash(root));
        if (found == m_space.end()) {
            return false;
        }
        space = found->second;
        return true;
    }

private:
    static std::string Slash(std::string root)
    {
        if (root.empty() || root.back() != '/') {
            root += '/';
        }
        return root;
    }
    std::vector<SVolumeEntry> m_volumes;
    std::map<std::string, SVolumeSpace> m_space;
    StVolumeTable m_installed{*this};
};
