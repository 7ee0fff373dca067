// SVolume answers questions about the mounted volume a path lies on: label, root (mount point),
// size, free space and kind of drive. A volume is built from a file spec or a text; a text
// without separators is a volume label, resolved to the root of the mounted volume carrying it.
// Queries never fail loudly: an unset spec or a volume that does not answer gives false, 0 or "".
#pragma once

#include "foundation/SFileSpec.h"

#include <cstdint>
#include <string>
#include <vector>

class SVolume;
struct SVolumeEntry;

class SVolumeBase
{
public:
    virtual ~SVolumeBase() = default;
    virtual bool IsEqual(const SVolume& other) const = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetUpperRootPath() const = 0;
    virtual uint64_t GetTotalSize() const = 0;
    virtual uint64_t GetFreeSpace() const = 0;
    virtual bool IsCDROM() const = 0;
    virtual SFileSpec GetRoot() const = 0;
    virtual bool GetLockState(bool* locked, bool* lockedBySoftware) const = 0;
    virtual bool IsRemovableMedia() const = 0;
    virtual bool IsPresent() const = 0;
    virtual bool IsNetwork() const = 0;
    virtual bool IsSet() const = 0;
};

class SVolume : public SVolumeBase
{
public:
    SVolume() = default;
    explicit SVolume(const SFileSpec& spec) : m_spec(spec) {}
    /** A label ("MYDISC"), a volume path ("MYDISC:Cues") or a path; a label that no mounted
        volume carries leaves the volume unset. */
    explicit SVolume(const std::string& text) : m_spec(text, true) {}

    /** The two specs are equal. */
    bool IsEqual(const SVolume& other) const override { return m_spec.IsEqual(other.m_spec); }
    /** The volume's label. */
    std::string GetName() const override;
    /** The root (mount point) ending in "/". Mount points are case-sensitive, so the root keeps
        its spelling; it keys volumes exactly as the path compares. */
    std::string GetUpperRootPath() const override;
    uint64_t GetTotalSize() const override;
    /** Bytes the user may still write; 0 when the volume cannot be asked. */
    uint64_t GetFreeSpace() const override;
    bool IsCDROM() const override;
    /** The root folder as a spec. */
    SFileSpec GetRoot() const override;
    /** Sets each given flag to false; true only when locked is given and the volume is present. */
    bool GetLockState(bool* locked, bool* lockedBySoftware) const override;
    /** CD or removable drive. */
    bool IsRemovableMedia() const override;
    /** Set, on a mounted volume, and its folder is there (a root with nothing mounted on it does
        not count). */
    bool IsPresent() const override;
    bool IsNetwork() const override;
    bool IsSet() const override { return m_spec.IsSet(); }

    const SFileSpec& GetSpec() const { return m_spec; }

private:
    bool Find(SVolumeEntry& entry) const;

    SFileSpec m_spec;
};

/** Empties the list, then adds every mounted volume in root order. The count. */
int GetMountedVolumes(std::vector<SVolume>& volumes);
/** The mounted volumes whose label matches name (the label rules of SFileSpec); every mounted
    volume for an empty name. The count. */
int FindVolumesByName(std::vector<SVolume>& volumes, const std::string& name = std::string());
