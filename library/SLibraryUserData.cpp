#include "library/SLibraryUserData.h"

#include "foundation/STextFormat.h"

#include <filesystem>

#include <xercesc/dom/DOMDocument.hpp>

using xercesc::DOMNode;

namespace {

const char* const kSoundFolders = "/Libraries/SoundFolders";

SFileSpec FolderFromText(const std::string& text)
{
    return text.empty() ? SFileSpec() : SFileSpec(text, true);
}

} // namespace

SLibraryUserData::SLibraryUserData(const SFileSpec& file) : SLibraryDatabase(file)
{
}

SLibraryUserData::SLibraryUserData(const SFileSpec& file, const SCatalogueSwitches& switches)
    : SLibraryDatabase(file, switches)
{
}

bool SLibraryUserData::Load(const SFileSpec& file)
{
    SetQueryScope(kScopeAvailable);
    SetQueryType(kQueryTypeAny);
    m_setAsideFile.Clear();
    m_keepUnchanged.Clear();
    const SFileSpec target = file.IsSet() ? file : GetFile();
    std::error_code error;
    const bool present = target.IsSet() && !target.IsURL() &&
                         std::filesystem::is_regular_file(target.GetDiskPath(), error);
    if (!SLibraryDatabase::Load(file)) {
        if (present)
            SetAside(target);
        if (!CreateNew("Libraries"))
            return false;
    }
    ReadSoundFolders();
    return true;
}

void SLibraryUserData::SetAside(const SFileSpec& file)
{
    SFileSpec aside(file);
    std::string name = file.GetTitle() + " (unreadable)";
    if (!file.GetExtension().empty())
        name += "." + file.GetExtension();
    aside.SetName(name);
    aside.MakeUniqueName();
    SFileSpec moving(file);
    if (moving.Rename(aside.GetName()) == 0)
        m_setAsideFile = aside;
    else
        m_keepUnchanged = file;
}

bool SLibraryUserData::Save(const SFileSpec& file)
{
    const bool written = WriteSoundFolders();
    const SFileSpec target = file.IsSet() ? file : GetFile();
    if (m_keepUnchanged.IsSet() && target == m_keepUnchanged)
        return false;
    return SLibraryDatabase::Save(file) && written;
}

int SLibraryUserData::GetSoundFolders(std::vector<SFileSpec>& folders) const
{
    folders = m_soundFolders;
    return static_cast<int>(folders.size());
}

void SLibraryUserData::SetSoundFolders(const std::vector<SFileSpec>& folders)
{
    m_soundFolders = folders;
}

void SLibraryUserData::AddSoundFolder(const SFileSpec& folder)
{
    for (const SFileSpec& present : m_soundFolders) {
        if (present == folder)
            return;
    }
    m_soundFolders.push_back(folder);
}

void SLibraryUserData::SetDefaultSoundFolder(const SFileSpec& folder)
{
    m_defaultSoundFolder.Clear();
    for (const SFileSpec& present : m_soundFolders) {
        if (present == folder) {
            m_defaultSoundFolder = folder;
            return;
        }
    }
}

int SLibraryUserData::ReadSoundFolders()
{
    m_soundFolders.clear();
    if (DOMNode* node = SelectSingleNode(FormatText("%s/DefaultSoundFolder", {kSoundFolders})))
        m_defaultSoundFolder = FolderFromText(GetNodeText(node));
    std::vector<std::string> paths;
    GetStringList(FormatText("%s/SoundFolder", {kSoundFolders}), paths);
    for (const std::string& path : paths)
        m_soundFolders.push_back(FolderFromText(path));
    return static_cast<int>(m_soundFolders.size());
}

bool SLibraryUserData::WriteSoundFolders()
{
    if (DOMNode* old = SelectSingleNode(kSoundFolders))
        RemoveNode(old);
    if (!m_defaultSoundFolder.IsSet() && m_soundFolders.empty())
        return true;
    if (!GetDocument())
        return false;
    DOMNode* libraries = SelectSingleNode("/Libraries");
    if (!libraries && !SelectSingleNode("/*"))
        libraries = AddElement("Libraries", GetDocument());
    if (!libraries)
        return false;
    xercesc::DOMElement* folders = AddElement("SoundFolders", libraries);
    if (!folders)
        return false;
    bool written = true;
    if (m_defaultSoundFolder.IsSet())
        written = AddTextElement("DefaultSoundFolder", m_defaultSoundFolder.GetFullPath(), folders) != nullptr;
    for (const SFileSpec& folder : m_soundFolders)
        written = AddTextElement("SoundFolder", folder.GetFullPath(), folders) != nullptr && written;
    return written;
}
