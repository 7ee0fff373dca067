// A private temporary folder holding both registry hives for a test's scope; the usual folder comes
// back afterwards and the temporary one is deleted.
#pragma once

#include "fakes/TempFolder.h"
#include "platform/registry/SRegistryStore.h"

#include <string>

class StTempRegistry
{
public:
    StTempRegistry() { registry::SetRegistryFolder(m_folder.Path()); }
    ~StTempRegistry() { registry::SetRegistryFolder(std::string()); }
    StTempRegistry(const StTempRegistry&) = delete;
    StTempRegistry& operator=(const StTempRegistry&) = delete;

    const std::string& Folder() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
};
