// What the fuzz targets share: the input as a file (readers here take paths), and a private folder
// for what a target writes, both made once per process.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

/** The bytes as the content of a file that lives in memory; its path stays the same for the
    whole process (the content is replaced at each call). */
inline std::string AsFile(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

/** The private folders made so far; each is removed when the process ends. */
inline std::vector<std::string>& MadeFolders()
{
    static std::vector<std::string> made;
    return made;
}

/** A new private folder below `base` whose name starts with `prefix`, removed when the process
    ends. */
inline std::string MakePrivateFolder(const std::string& prefix,
                                     const std::filesystem::path& base = std::filesystem::temp_directory_path())
{
    static const bool removeAtExit = [] {
        (void)MadeFolders();
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : MadeFolders())
                std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removeAtExit;
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    MadeFolders().push_back(pattern);
    return pattern;
}

/** An empty private folder (emptied at each call), removed when the process ends. */
inline std::string EmptyFolder()
{
    static const std::string folder = MakePrivateFolder("tunara-fuzz");
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return folder;
}

/** Writes the bytes as a named file in the private folder (emptied first); its path. */
inline std::string AsNamedFile(const uint8_t* data, size_t size, const std::string& name)
{
    const std::string path = EmptyFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size))
        std::abort();
    std::fclose(file);
    return path;
}

}  // namespace fuzz
