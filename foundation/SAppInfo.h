// The running program's version. The version comes from the build (the project's VERSION, four
// numbers); WFileVersion holds it as fixed version information: the product version's most
// significant word (major << 16 | minor) and least significant word (build << 16 | revision).
#pragma once

#include <cstdint>
#include <string>

/** Fixed version information of a file. */
struct SFixedFileInfo
{
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
    uint32_t productVersionMS = 0;
    uint32_t productVersionLS = 0;
};

class WFileVersion
{
public:
    WFileVersion() = default;
    virtual ~WFileVersion() { Free(); }

    /** Loads the version of a file: the running program's file carries the build's version;
        other files carry none. 1 on success, 0 on failure. */
    int Load(const std::string& path);
    /** Loads a version text of up to four numbers ("2.1.0.17"). 1 on success, 0 for text that
        is not such a version. */
    int LoadText(const std::string& version);
    /** The fixed information; false (out unchanged) without version data. */
    bool GetFixedInfo(SFixedFileInfo& info) const;
    /** Drops the version data. 0. */
    int Free();

private:
    bool m_loaded = false;
    SFixedFileInfo m_info;
};

class SAppInfoBase
{
public:
    virtual ~SAppInfoBase() = default;
    virtual std::string GetVersionString() const = 0;
    virtual uint32_t GetVersionNumber() const = 0;
};

class SAppInfo : public SAppInfoBase
{
public:
    /** The running program's version. */
    SAppInfo();
    /** The version held by a loaded version record. */
    explicit SAppInfo(const WFileVersion& version) : m_version(version) {}

    /** "%u.%u.%u.%u" of the product version; empty without version data. */
    std::string GetVersionString() const override;
    /** The product version's most significant word; 0 without version data. */
    uint32_t GetVersionNumber() const override;

private:
    WFileVersion m_version;
};
