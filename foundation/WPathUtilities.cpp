/*
 * Cuts path text into folder, title and extension and answers questions from those three strings.
 * SetPath does the cutting and SetName goes through it again; the folder is stored with its
 * closing slash, which Components and the path joins rely on. Volume questions look up the whole
 * path in the volume table, while file questions first resolve the letter case on disk.
 */
#include "foundation/WPathUtilities.h"

#include "platform/fs/SFileSystem.h"
#include "platform/fs/SVolumeTable.h"

std::string AddTrailingSeparator(const std::string& text)
{
    if (text.empty() || text.back() == '/') {
        return text;
    }
    return text + "/";
}

std::string RemoveTrailingSeparator(const std::string& text)
{
    if (!text.empty() && text.back() == '/') {
        return text.substr(0, text.size() - 1);
    }
    return text;
}

void WPathUtilities::Clear()
{
    m_folder.clear();
    m_title.clear();
    m_extension.clear();
}

void WPathUtilities::SetPath(const std::string& text, bool isFolder)
{
    Clear();
    std::string copy = text;
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (copy.size() >= 2 && copy.front() == '"' && copy.back() == '"') {
        copy = copy.substr(1, copy.size() - 2);
    }
    if (copy.empty()) {
        return;
    }
    const size_t slash = copy.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : copy.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? copy : copy.substr(slash + 1);
    // Runs of "/" count as one.
    for (size_t at = folder.find("//"); at != std::string::npos; at = folder.find("//", at)) {
        // The search resumes at the same position, so "a///b/" loses two slashes in two rounds and
        // becomes "a/b/".
        folder.erase(at, 1);
    }
    if (isFolder) {
        // "/a/b" arrives as "/a/" and "b" and becomes "/a/b/". For "/a/b/" the name is empty and
        // the slash already there is not doubled.
        m_folder = AddTrailingSeparator(AddTrailingSeparator(folder) + name);
        return;
    }
    m_folder = folder;
    // A name that starts with its only dot (".profile") has no extension.
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        m_title = name;
        return;
    }
    m_title = name.substr(0, dot);
    const std::string extension = name.substr(dot + 1);
    // "song.flac" splits into "song" and "flac", while "notes.backup" keeps its six-letter ending
    // in the title.
    if (extension.empty() || extension.size() >= 5) {
        m_title = name;  // a trailing dot, or a long ending that is no extension
    } else {
        m_extension = extension;
    }
}

void WPathUtilities::SetName(const std::string& name)
{
    // The name is parsed as path text behind the folder, so a slash inside it extends the folder.
    SetPath(GetFolderPath() + name, false);
}

void WPathUtilities::ClearName()
{
    m_title.clear();
    m_extension.clear();
}

std::vector<std::string> WPathUtilities::Components() const
{
    std::vector<std::string> parts;
    // Skipping the leading slash avoids an empty first component: "/a/b/" gives a and b, and "/"
    // gives none.
    size_t start = IsAbsolute() ? 1 : 0;
    for (size_t slash = m_folder.find('/', start); slash != std::string::npos; slash = m_folder.find('/', start)) {
        parts.push_back(m_folder.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

int WPathUtilities::CountComponents() const
{
    return static_cast<int>(Components().size());
}

std::string WPathUtilities::GetComponent(int index) const
{
    if (index < 0) {
        return m_folder;
    }
    const std::vector<std::string> parts = Components();
    return index < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(index)] : std::string();
}

std::string WPathUtilities::GetDriveRoot() const
{
    SVolumeEntry volume;
    if (!IsAbsolute() || !FindVolumeOf(GetPath(), volume)) {
        return {};
    }
    return volume.root;
}

std::string WPathUtilities::GetVolumeName() const
{
    SVolumeEntry volume;
    if (!IsAbsolute() || !FindVolumeOf(GetPath(), volume)) {
        return {};
    }
    return volume.label;
}

std::string WPathUtilities::GetDiskPath() const
{
    return fsys::ResolveCase(GetPath());
}

bool WPathUtilities::FileExists() const
{
    return HasName() && fsys::KindOf(GetDiskPath()) != fsys::SKind::kMissing;
}

bool WPathUtilities::FolderExists() const
{
    // Only the folder text is resolved, so a title that is set has no influence on the answer.
    return !m_folder.empty() && fsys::KindOf(fsys::ResolveCase(m_folder)) == fsys::SKind::kFolder;
}

bool WPathUtilities::GetFileSize(uint64_t& size) const
{
    // Cleared first, so a failing return leaves 0 and not the caller's old value.
    size = 0;
    fsys::SFileInfo info;
    if (!HasName() || !fsys::GetInfo(GetDiskPath(), info) || info.kind != fsys::SKind::kFile) {
        return false;
    }
    size = info.size;
    return true;
}

bool WPathUtilities::IsReadOnly() const
{
    return fsys::IsReadOnly(GetDiskPath());
}
