// The one temporary folder of the tests: a fresh private folder, deleted with everything in it
// afterwards (folders a test made unwritable included), and small file helpers. TempRoot is one that
// also holds every root of the program (data, configuration and runtime folders) for its lifetime.
#pragma once

#include "platform/fs/SSpecialFolders.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TempFolder
{
public:
    /** A new folder under `parent` (the system's temporary folder when empty). */
    explicit TempFolder(const std::string& parent = std::string())
    {
        const std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path()
                                                          : std::filesystem::path(parent);
        std::string pattern = (base / "tunara-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        if (m_path.empty())
            return;
        std::error_code ignored;
        const auto writable = [&](const std::filesystem::path& p) {
            std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        };
        writable(m_path);
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                writable(it->path());
        }
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /** The folder, without a trailing "/". */
    const std::string& Path() const { return m_path; }
    /** The folder + "/" + relative. */
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    /** Writes a file (making its folders) and answers its path. */
    std::string Write(const std::string& relative, std::string_view content = "x") const
    {
        const std::string path = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, content);
        return path;
    }
    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        return Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    /** Makes a folder (and its parents) and answers its path. */
    std::string MakeFolder(const std::string& relative) const
    {
        const std::string path = *this / relative;
        std::filesystem::create_directories(path);
        return path;
    }
    /** The names in this folder, sorted, separated by blanks. */
    std::string Listing() const { return ListingOf(m_path); }

    /** The names in a folder, sorted, separated by blanks. */
    static std::string ListingOf(const std::string& folder)
    {
        std::vector<std::string> sorted;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            sorted.push_back(entry.path().filename().string());
        std::sort(sorted.begin(), sorted.end());
        std::string names;
        for (const std::string& name : sorted)
            names += (names.empty() ? "" : " ") + name;
        return names;
    }
    /** The whole content of a file; empty when it cannot be read. */
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /** Writes a file whose folder exists. */
    static void WriteFile(const std::string& path, std::string_view content)
    {
        std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
    }

private:
    std::string m_path;
};

/** Sets an environment variable for a scope (unsets it for none); what was set before comes back
    afterwards. */
class StEnvironment
{
public:
    StEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~StEnvironment()
    {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    StEnvironment(const StEnvironment&) = delete;
    StEnvironment& operator=(const StEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

/** Makes a folder hold every root of the program (TUNARA_ROOT) for a scope; what was set before
    comes back afterwards. */
class StRootFolder
{
public:
    explicit StRootFolder(const std::string& folder) : m_root(fsys::kRootVariable, folder.c_str()) {}

private:
    StEnvironment m_root;
};

/** A temporary folder that holds every root of the program while it lives (TUNARA_ROOT); what was
    set before comes back afterwards. */
class TempRoot : public TempFolder
{
public:
    explicit TempRoot(const std::string& parent = std::string()) : TempFolder(parent), m_root(Path()) {}

private:
    StRootFolder m_root;
};
