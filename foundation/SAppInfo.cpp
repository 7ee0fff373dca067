/*
 * Takes the program's version from a text set at build time and gives it out as a string or a
 * packed number. SAppInfo passes its own program path to Load, which accepts no other path and
 * leaves checking and packing to LoadText. A failed load leaves no version data, and the getters
 * then answer an empty string or 0.
 */
#include "foundation/SAppInfo.h"

#include "foundation/SFileSpec.h"

#include <cstdio>
#include <sstream>
#include <vector>

#ifndef TUNARA_VERSION_TEXT
#define TUNARA_VERSION_TEXT ""
#endif

int WFileVersion::Load(const std::string& path)
{
    Free();
    SFileSpec program;
    program.SetToAppFile();
    if (path.empty() || path != program.GetFullPath()) {
        return 0;
    }
    return LoadText(TUNARA_VERSION_TEXT);
}

int WFileVersion::LoadText(const std::string& version)
{
    Free();
    std::vector<uint32_t> parts;
    std::istringstream in(version);
    for (std::string part; std::getline(in, part, '.');) {
        // Five digits at most keep std::stoul within range; 99999 passes here and is refused by
        // the 0xFFFF test below.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) {
            return 0;
        }
        const unsigned long number = std::stoul(part);
        if (number > 0xFFFF) {
            return 0;
        }
        parts.push_back(static_cast<uint32_t>(number));
    }
    if (parts.empty() || parts.size() > 4) {
        return 0;
    }
    parts.resize(4, 0);
    m_info.productVersionMS = m_info.fileVersionMS = parts[0] << 16 | parts[1];
    m_info.productVersionLS = m_info.fileVersionLS = parts[2] << 16 | parts[3];
    m_loaded = true;
    return 1;
}

bool WFileVersion::GetFixedInfo(SFixedFileInfo& info) const
{
    if (!m_loaded) {
        return false;
    }
    info = m_info;
    return true;
}

int WFileVersion::Free()
{
    m_loaded = false;
    m_info = SFixedFileInfo();
    return 0;
}

SAppInfo::SAppInfo()
{
    SFileSpec program;
    program.SetToAppFile();
    m_version.Load(program.GetFullPath());
}

std::string SAppInfo::GetVersionString() const
{
    SFixedFileInfo info;
    if (!m_version.GetFixedInfo(info)) {
        return {};
    }
    // Four 16-bit numbers and three dots need at most 23 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", info.productVersionMS >> 16, info.productVersionMS & 0xFFFF,
                  info.productVersionLS >> 16, info.productVersionLS & 0xFFFF);
    return text;
}

uint32_t SAppInfo::GetVersionNumber() const
{
    SFixedFileInfo info;
    return m_version.GetFixedInfo(info) ? info.productVersionMS : 0;
}
