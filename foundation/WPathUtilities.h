// The path parser that every SFileSpec holds: splits a POSIX path into folder, title and
// extension, keeps the folder's components, finds the volume the path lies on and asks the file
// system about the file. Parsing is pure text work; only the volume and file questions touch the
// disk. File questions use the path as spelled, or else its case-insensitive match on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WPathUtilities
{
public:
    virtual ~WPathUtilities() = default;

    /** Parses text: a text wholly in double quotes loses them; folder = up to and including the
        last "/", title = the rest up to its last dot, extension = after that dot (1 to 4
        characters; a longer one stays in the title). With isFolder the whole text names a folder. */
    void SetPath(const std::string& text, bool isFolder);
    /** Empties every part. */
    void Clear();
    /** Keeps the folder and parses name as the file in it. */
    void SetName(const std::string& name);
    /** Stores the extension as given (no dot is removed). */
    void SetExtension(const std::string& extension) { m_extension = extension; }
    /** Empties title and extension: the parser then names its folder. */
    void ClearName();

    bool IsAbsolute() const { return !m_folder.empty() && m_folder[0] == '/'; }
    bool IsRelative() const { return !m_folder.empty() && m_folder[0] != '/'; }
    bool HasName() const { return !m_title.empty(); }
    bool IsFolder() const { return !HasName(); }
    bool IsEmpty() const { return m_folder.empty() && m_title.empty() && m_extension.empty(); }

    /** The full path: folder path + name with extension. */
    std::string GetPath() const { return GetFolderPath() + GetNameWithExtension(); }
    /** The folder, ending in "/" (empty for a bare name). */
    std::string GetFolderPath() const { return m_folder; }
    std::string GetTitle() const { return m_title; }
    std::string GetExtension() const { return m_extension; }
    /** "." + extension, or empty without one. */
    std::string GetDotExtension() const { return m_extension.empty() ? std::string() : "." + m_extension; }
    std::string GetNameWithExtension() const { return m_title + GetDotExtension(); }

    /** The folder's components, outermost first ("/a/b/" has a and b). */
    int CountComponents() const;
    /** Component index (0 outermost); a negative index gives the whole folder text, an index at or
        past the count gives empty. */
    std::string GetComponent(int index) const;

    /** Root of the mounted volume holding the path, ending in "/"; empty when relative or none. */
    std::string GetDriveRoot() const;
    /** Label of that volume; empty when relative, on no volume, or unlabelled. */
    std::string GetVolumeName() const;

    /** The full path as it lies on disk (exact, else matched without regard to case). */
    std::string GetDiskPath() const;
    /** With a name: the file (or anything) at the full path exists; without: the folder exists. */
    bool Exists() const { return HasName() ? FileExists() : FolderExists(); }
    bool FileExists() const;
    bool FolderExists() const;
    /** The file's size; false (size 0) when it cannot be read or is no file. */
    bool GetFileSize(uint64_t& size) const;
    /** The file has no write permission for anyone. */
    bool IsReadOnly() const;

private:
    std::vector<std::string> Components() const;

    std::string m_folder;     // directory part ending in "/", or empty
    std::string m_title;      // file name without extension
    std::string m_extension;  // without its dot
};

/** Appends "/" unless the text ends in one; an empty text stays empty. */
std::string AddTrailingSeparator(const std::string& text);
/** Drops one trailing "/". */
std::string RemoveTrailingSeparator(const std::string& text);
