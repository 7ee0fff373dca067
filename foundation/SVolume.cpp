/*
 * Answers questions about the volume that holds a file or folder. The queries go through Find,
 * which looks the path of m_spec up in the volume table anew each time, so the answers follow
 * mounting and unmounting. Without an entry they give an empty text, 0, false or an unset
 * SFileSpec.
 */
#include "foundation/SVolume.h"

#include "platform/fs/SFileSystem.h"
#include "platform/fs/SVolumeTable.h"

bool SVolume::Find(SVolumeEntry& entry) const
{
    // An unset spec or a URL has no volume, and the order of the tests keeps both away from the
    // path lookup.
    return m_spec.IsSet() && !m_spec.IsURL() && FindVolumeOf(m_spec.GetFullPath(), entry);
}

std::string SVolume::GetName() const
{
    SVolumeEntry entry;
    return Find(entry) ? entry.label : std::string();
}

std::string SVolume::GetUpperRootPath() const
{
    SVolumeEntry entry;
    return Find(entry) ? entry.root : std::string();
}

uint64_t SVolume::GetTotalSize() const
{
    SVolumeEntry entry;
    SVolumeSpace space;
    // 0 also stands for a size that could not be read, not just for a full or empty volume.
    return Find(entry) && GetVolumeTable().GetSpace(entry.root, space) ? space.total : 0;
}

uint64_t SVolume::GetFreeSpace() const
{
    SVolumeEntry entry;
    SVolumeSpace space;
    return Find(entry) && GetVolumeTable().GetSpace(entry.root, space) ? space.freeForUser : 0;
}

bool SVolume::IsCDROM() const
{
    SVolumeEntry entry;
    return Find(entry) && entry.kind == SVolumeKind::kCD;
}

SFileSpec SVolume::GetRoot() const
{
    SVolumeEntry entry;
    return Find(entry) ? SFileSpec(entry.root, true) : SFileSpec();
}

bool SVolume::GetLockState(bool* locked, bool* lockedBySoftware) const
{
    if (lockedBySoftware != nullptr) {
        *lockedBySoftware = false;
    }
    if (locked == nullptr) {
        return false;
    }
    *locked = false;
    // Both flags are false for any volume; the result says whether the volume is there.
    return IsPresent();
}

bool SVolume::IsRemovableMedia() const
{
    SVolumeEntry entry;
    return Find(entry) && (entry.kind == SVolumeKind::kCD || entry.kind == SVolumeKind::kRemovable);
}

bool SVolume::IsPresent() const
{
    SVolumeEntry entry;
    // A table entry alone is not enough: the folder of the spec must exist too, whatever the case
    // of its spelling.
    return Find(entry) && fsys::KindOf(fsys::ResolveCase(m_spec.GetFolderPath())) == fsys::SKind::kFolder;
}

bool SVolume::IsNetwork() const
{
    SVolumeEntry entry;
    return Find(entry) && entry.kind == SVolumeKind::kNetwork;
}

int GetMountedVolumes(std::vector<SVolume>& volumes)
{
    return FindVolumesByName(volumes);
}

int FindVolumesByName(std::vector<SVolume>& volumes, const std::string& name)
{
    volumes.clear();
    for (const SVolumeEntry& entry : GetVolumeTable().List()) {
        // An empty name takes every volume in the table.
        if (name.empty() || VolumeNameMatchesLabel(name, entry.label)) {
            volumes.emplace_back(SFileSpec(entry.root, true));
        }
    }
    return static_cast<int>(volumes.size());
}
