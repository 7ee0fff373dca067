// The versions of an adaptive block at one length: up to 20 paths of the variation search, each on
// a later first block than the one before, made within 600 ticks (about 10.2 seconds; no new search
// starts after that) under the wait cursor and the status text "Constructing Soundtrack".
// The layer's search tables are made once per Build and shared by every version's search.
#pragma once

#include "model/IGOR.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class SFlexLayer;
class SQueryStruct;

class IgorVersions
{
public:
    static constexpr int16_t kMaximum = 20;
    static constexpr uint32_t kDeadlineTicks = 600;

    IgorVersions() = default;
    virtual ~IgorVersions() = default;
    IgorVersions(const IgorVersions&) = delete;
    IgorVersions& operator=(const IgorVersions&) = delete;

    /** Makes up to `count` (at most 20) versions on a source's adaptive layer: version 1 a new
        search, each further one the one before moved on to a later first block. Stops at the first
        failed search or when the deadline has passed. Returns the number made (0 without a layer). */
    int32_t Build(SFlexLayer* layer, int32_t wanted, int32_t maximum, int32_t count);

    /** Version i (1-based) when i is at most the count, else none. */
    IGOR* GetVersion(int32_t i) const;
    /** The first block's name of version i; empty when there is none. */
    std::string GetVersionName(int32_t i) const;
    /** The total length of version i; 0 when there is none. */
    int32_t GetVersionLength(int32_t i) const;
    /** The length as "hh:mm:ss:ff" at the display frame rate. */
    std::string GetVersionLengthText(int32_t i) const;
    /** "<name> [Loop ]is <length> in length." */
    std::string GetVersionLabel(int32_t i) const;
    /** Deletes every version; the count becomes 0. */
    void Clear();
    /** Adds (name, prefix + label) of each version to the query; returns the count. */
    int32_t FillQuery(SQueryStruct& query, const std::string& prefix) const;

    int16_t GetCount() const { return m_count; }
    bool GetLoop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

private:
    std::array<std::unique_ptr<IGOR>, kMaximum + 1> m_versions;  // entries 1..20; 0 always empty
    int16_t m_count = 0;                                          // versions 1..count are valid
    bool m_loop = false;                                          // the versions loop
};
