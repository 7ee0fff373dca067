// A temporary folder for the XML tests, removed with everything in it when the test ends, and
// small file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class XmlTestFolder
{
public:
    XmlTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tunara-xml-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~XmlTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    XmlTestFolder(const XmlTestFolder&) = delete;
    XmlTestFolder& operator=(const XmlTestFolder&) = delete;

    /** The path of a name inside the folder. */
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    /** Writes the bytes to a name inside the folder; its path. */
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
