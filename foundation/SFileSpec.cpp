/*
 * Holds one location in either of two members, m_url for a web address or m_path for a parsed
 * path, and answers everything else from whichever is filled. The Set methods that choose a new
 * location clear both before filling one, so the two never hold something together. IsURL merely
 * tests m_url, and most accessors ask it first because m_path is empty for a web address. SetPath
 * sorts text into the cases, using the volume table when a label has to become a root. Editing a
 * name changes only the spec; Rename is what moves a file on disk.
 */
#include "foundation/SFileSpec.h"

#include "platform/fs/SFileSystem.h"
#include "platform/fs/SSpecialFolders.h"
#include "platform/fs/SVolumeTable.h"

#include <cstdio>

namespace {

constexpr int kFileNotFound = -43;

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && fsys::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The last part of a web address: after its last "/" (or "\").
std::string WebName(const std::string& url)
{
    // A "/" is looked for only when the address has no backslash. An address ending in the
    // separator gives an empty name.
    size_t cut = url.find_last_of('\\');
    if (cut == std::string::npos) {
        cut = url.find_last_of('/');
    }
    return cut == std::string::npos ? std::string() : url.substr(cut + 1);
}

// A name that stays in its folder: not empty, no separator, not "." or "..".
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

} // namespace

bool IsWebAddress(const std::string& text)
{
    for (const char* scheme : {"HTTP://", "HTTPS://"}) {
        const std::string prefix = scheme;
        if (text.size() > prefix.size() && StartsWithNoCase(text, prefix)) {
            return true;
        }
    }
    return false;
}

bool VolumeNameMatchesLabel(const std::string& name, const std::string& label)
{
    if (name.empty()) {
        return false;
    }
    // With the name "Music Archive 2024", v11 is "Music Archi" and v16 is "Music Archive 20". The
    // label "Music Archi" (11 characters) matches through v11, the label "Music Archive" (13)
    // because v16 begins with it.
    const std::string v11 = TrimRight(name.substr(0, 11));
    const std::string v16 = TrimRight(name.substr(0, 16));
    const std::string l = TrimRight(label);
    // For a short label the name may be the shorter side: "Mus" finds the volume "Music". For a
    // long label it is the other way round, and the label must be the beginning of the name.
    if (l.size() < 12) {
        return l.size() >= v11.size() && fsys::EqualNoCase(l.substr(0, v11.size()), v11);
    }
    return fsys::EqualNoCase(l, v16) ||
           (v16.size() >= l.size() && fsys::EqualNoCase(v16.substr(0, l.size()), l));
}

bool FindVolumeRootByName(const std::string& name, std::string& root)
{
    if (name.empty()) {
        return false;
    }
    for (const SVolumeEntry& volume : GetVolumeTable().List()) {
        if (VolumeNameMatchesLabel(name, volume.label)) {
            // Written only on a match, so the caller's root is untouched on false. The trailing
            // separator lets SetPath append the rest of a volume path directly.
            root = AddTrailingSeparator(volume.root);
            return true;
        }
    }
    return false;
}

void SFileSpecBase::MakeUniqueName()
{
    // A web address counts as existing and SetName leaves it alone, so without the IsURL test the
    // loop below would never end.
    if (!Exists() || IsURL()) {
        return;
    }
    // Title and extension are taken once, before the loop changes the name; otherwise the numbers
    // would pile up. With "a.wav" and "a(1).wav" on disk the result is "a(2).wav", not
    // "a(1)(2).wav".
    const std::string title = GetTitle();
    const std::string extension = GetExtension();
    for (int n = 1; Exists(); ++n) {
        std::string name = title + "(" + std::to_string(n) + ")";
        if (!extension.empty()) {
            name += "." + extension;
        }
        SetName(name);
    }
}

bool SFileSpec::IsEqual(const SFileSpec& other) const
{
    if (IsURL() || other.IsURL()) {
        return IsURL() && other.IsURL() && fsys::EqualNoCase(m_url, other.m_url);
    }
    return GetFullPath() == other.GetFullPath();
}

void SFileSpec::Clear()
{
    m_path.Clear();
    m_url.clear();
}

std::string SFileSpec::GetURL() const
{
    if (IsURL()) {
        return m_url;
    }
    return "file://" + GetFullPath();
}

std::string SFileSpec::GetFullPath() const
{
    return IsURL() ? std::string() : m_path.GetPath();
}

int SFileSpec::SetPath(const std::string& text, bool isFolder)
{
    // Clearing first means a label that no volume carries leaves the spec empty, not on its old
    // path. The result is 0 even then, so callers learn of it through IsSet.
    Clear();
    if (IsWebAddress(text)) {
        m_url = text;
        return 0;
    }
    // A "/" outweighs a ":", so "/Music/a:b.wav" is an ordinary path and its colon stays part of
    // the name.
    const bool hasColon = text.find(':') != std::string::npos;
    const bool hasSlash = text.find('/') != std::string::npos;
    if (!hasColon && !hasSlash) {
        if (!isFolder) {
            m_path.SetPath(text, false);
            return 0;
        }
        std::string root;
        if (FindVolumeRootByName(text, root)) {
            m_path.SetPath(root, true);
        }
        return 0;
    }
    // With a volume SHOW mounted at "/media/SHOW/", "SHOW:Cues:Intro" splits into the label "SHOW"
    // and the rest "Cues/Intro", and becomes "/media/SHOW/Cues/Intro.ovs".
    if (hasColon && !hasSlash) {
        const size_t colon = text.find(':');
        std::string rest = text.substr(colon + 1);
        for (char& c : rest) {
            if (c == ':') {
                c = '/';
            }
        }
        std::string root;
        if (!FindVolumeRootByName(text.substr(0, colon), root)) {
            return 0;
        }
        m_path.SetPath(root + rest, isFolder);
        // Only a path that ends in a name gets the extension; a folder must stay a folder.
        if (m_path.HasName() && m_path.GetExtension().empty()) {
            m_path.SetName(m_path.GetTitle() + ".ovs");
        }
        return 0;
    }
    m_path.SetPath(text, isFolder);
    return 0;
}

std::string SFileSpec::GetName() const
{
    if (IsURL()) {
        return WebName(m_url);
    }
    return m_path.HasName() ? m_path.GetNameWithExtension() : std::string();
}

std::string SFileSpec::GetTitle() const
{
    if (IsURL()) {
        const std::string name = WebName(m_url);
        const size_t dot = name.find_last_of('.');
        // Only the last dot cuts, so "take.1.mp3" gives "take.1". GetExtension is empty for a web
        // address, so title and extension do not add up to its name.
        return dot == std::string::npos ? name : name.substr(0, dot);
    }
    return m_path.GetTitle();
}

std::string SFileSpec::GetExtension() const
{
    return IsSet() && !IsURL() && m_path.HasName() ? m_path.GetExtension() : std::string();
}

std::string SFileSpec::GetLastFolderName() const
{
    return IsURL() ? std::string() : m_path.GetComponent(m_path.CountComponents() - 1);
}

std::string SFileSpec::GetFolderPath() const
{
    return IsURL() ? std::string() : m_path.GetFolderPath();
}

SFileSpec SFileSpec::GetFolder() const
{
    SFileSpec folder;
    if (!IsURL()) {
        // Handed straight to the parser, so the folder is not classified again. For a web address
        // the returned spec stays unset.
        folder.m_path.SetPath(m_path.GetFolderPath(), true);
    }
    return folder;
}

std::string SFileSpec::GetParentFolderPath() const
{
    if (IsURL()) {
        return {};
    }
    // "/Music/Cues/a.ovs" has the folder "/Music/Cues", cut at its last slash to "/Music". For
    // "/Music/a.ovs" that slash is at 0 and the cut would leave nothing, hence the explicit "/". A
    // relative folder of one level, as in "Cues/a.ovs", has nothing above it to name and is
    // returned itself.
    const std::string folder = RemoveTrailingSeparator(m_path.GetFolderPath());
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) {
        return m_path.IsAbsolute() ? "/" : folder;
    }
    return slash == 0 ? "/" : folder.substr(0, slash);
}

std::string SFileSpec::GetURLString() const
{
    return m_url;
}

std::string SFileSpec::GetVolumeName() const
{
    return IsURL() ? std::string() : m_path.GetVolumeName();
}

int SFileSpec::SetName(const std::string& name)
{
    if (IsSet() && !IsURL()) {
        m_path.SetName(name);
    }
    return 0;
}

int SFileSpec::SetExtension(const std::string& extension)
{
    if (!IsSet() || IsURL() || IsFolder()) {
        return -1;
    }
    m_path.SetExtension(extension);
    return 0;
}

int SFileSpec::SetFolderAndName(const std::string& folder, const std::string& name)
{
    Clear();
    // A bare folder name such as "Cues" stays a relative folder here, whereas SetPath would look
    // for a volume of that label.
    m_path.SetPath(folder, true);
    m_path.SetName(name);
    return 0;
}

int SFileSpec::SetToTempFile(const std::string& name)
{
    Clear();
    std::string path;
    if (fsys::MakePrivateTempFile(name, path) != 0) {
        return -1;
    }
    m_path.SetPath(path, false);
    return 0;
}

int SFileSpec::AppendSubFolder(const std::string& subFolder, bool isFolder)
{
    if (!IsSet() || IsURL()) {
        return 0;
    }
    std::string text = AddTrailingSeparator(m_path.GetFolderPath()) + subFolder;
    if (m_path.HasName()) {
        text = AddTrailingSeparator(text) + m_path.GetNameWithExtension();
    }
    m_path.SetPath(text, isFolder);
    return 0;
}

int SFileSpec::SetToAppFolder()
{
    Clear();
    m_path.SetPath(fsys::ProgramFolder(), true);
    return 0;
}

int SFileSpec::SetToAppFile()
{
    Clear();
    m_path.SetPath(fsys::ProgramFile(), false);
    return 0;
}

bool SFileSpec::IsSet() const
{
    return IsURL() || !m_path.GetPath().empty();
}

bool SFileSpec::ExistsLocally() const
{
    return IsSet() && !IsURL() && m_path.Exists();
}

bool SFileSpec::IsFile() const
{
    return IsSet() && (IsURL() || m_path.HasName());
}

bool SFileSpec::IsFolder() const
{
    return IsSet() && !IsURL() && !m_path.HasName();
}

bool SFileSpec::IsVolumeMounted() const
{
    return IsSet() && !IsURL() && !m_path.GetVolumeName().empty();
}

bool SFileSpec::IsReadOnly() const
{
    return IsSet() && !IsURL() && m_path.IsReadOnly();
}

bool SFileSpec::Exists() const
{
    return IsSet() && (IsURL() || m_path.Exists());
}

uint64_t SFileSpec::GetFileSize() const
{
    uint64_t size = 0;
    if (IsSet() && !IsURL()) {
        m_path.GetFileSize(size);
    }
    return size;
}

int SFileSpec::Rename(const std::string& newName)
{
    // Decided before the disk is asked, so an unchanged name gives 0 even for a missing file.
    // IsFile keeps out folders, whose name is empty and would equal an empty newName.
    if (newName == GetName() && IsFile()) {
        return 0;
    }
    const std::string source = GetExactPath();
    // The exact path is tested, not GetDiskPath, which could point to a file of another case. A
    // web address counts as missing without a disk query.
    const fsys::SKind kind = IsFile() && !IsURL() ? fsys::KindOf(source) : fsys::SKind::kMissing;
    if (kind == fsys::SKind::kMissing || kind == fsys::SKind::kFolder) {
        return kFileNotFound;
    }
    // A separator or ".." would carry the file out of its folder. This test follows the one for
    // the source, so a missing file gives -43 even with a bad new name.
    if (!IsPlainName(newName)) {
        return -1;
    }
    // The new path is built in a separate parser, so m_path keeps the old name until the rename
    // has succeeded.
    WPathUtilities target;
    target.SetPath(source, false);
    target.SetName(newName);
    if (std::rename(source.c_str(), target.GetPath().c_str()) != 0) {
        return -1;
    }
    m_path.SetPath(target.GetPath(), false);
    return 0;
}

std::string SFileSpec::GetDiskPath() const
{
    return IsURL() ? std::string() : m_path.GetDiskPath();
}

std::string SFileSpec::GetExactPath() const
{
    return IsURL() ? std::string() : m_path.GetPath();
}
