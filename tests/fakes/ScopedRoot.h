// Moves every root of the program (data, configuration and runtime folders) into one folder for
// the lifetime of the object, through TUNARA_ROOT, and puts back what was set before.
#pragma once

#include "platform/fs/SSpecialFolders.h"

#include <cstdlib>
#include <optional>
#include <string>

class ScopedRoot
{
public:
    explicit ScopedRoot(const std::string& root)
    {
        if (const char* previous = std::getenv(fsys::kRootVariable))
            m_previous = previous;
        setenv(fsys::kRootVariable, root.c_str(), 1);
    }
    ~ScopedRoot()
    {
        if (m_previous)
            setenv(fsys::kRootVariable, m_previous->c_str(), 1);
        else
            unsetenv(fsys::kRootVariable);
    }
    ScopedRoot(const ScopedRoot&) = delete;
    ScopedRoot& operator=(const ScopedRoot&) = delete;

private:
    std::optional<std::string> m_previous;
};
