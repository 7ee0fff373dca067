// A private temporary folder holding both registry hives for a test's scope; the usual folder comes
// back afterwards and the temporary one is deleted.
#pragma once

#include "platform/registry/SRegistryStore.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class StTempRegistry
{
public:
    StTempRegistry()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tunara-registry-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        registry::SetRegistryFolder(m_folder);
    }
    ~StTempRegistry()
    {
        registry::SetRegistryFolder(std::string());
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    StTempRegistry(const StTempRegistry&) = delete;
    StTempRegistry& operator=(const StTempRegistry&) = delete;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};
