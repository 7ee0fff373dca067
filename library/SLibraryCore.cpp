/*
 * Owns the catalogue manager and the user data between starting and stopping the XML library, and
 * brings both up from the files of the libraries folder. OpenDatabases makes the pair through
 * CreateManagers, finds the folder, then loads the user data before the catalogue.
 * InstallDemoLibrary works on files alone and needs neither object, so it can run before the
 * catalogue is opened.
 */
#include "library/SLibraryCore.h"

#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/xml/DUZODatabase.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"
#include "platform/fs/SFileSystem.h"

namespace {

SFileSpec InFolder(const SFileSpec& folder, const std::string& name)
{
    SFileSpec file(folder);
    file.SetName(name);
    return file;
}

} // namespace

SLibraryCore::SLibraryCore(SLocationCore& locations, SPrefsCore& prefs) : m_locations(locations), m_prefs(prefs)
{
    InitializeXMLPlatform();
}

SLibraryCore::~SLibraryCore()
{
    // The unique_ptr members would otherwise be destroyed after this body, when the XML library
    // has already stopped.
    DeleteManagers();
    TerminateXMLPlatform();
}

void SLibraryCore::CreateManagers()
{
    DeleteManagers();
    m_manager = std::make_unique<SLibraryManager>(m_locations, m_prefs);
    m_userData = std::make_unique<SLibraryUserData>();
    m_manager->SetUserData(m_userData.get());
    if (const int32_t scope = m_prefs.GetAppPrefs().ApL3; scope != 0)
        m_manager->SetQueryScope(scope);
}

void SLibraryCore::DeleteManagers()
{
    // The manager was given a bare pointer to the user data, so it is saved and destroyed while
    // that object still exists.
    if (m_manager) {
        m_manager->Save();
        m_manager.reset();
    }
    if (m_userData) {
        m_userData->Save();
        m_userData.reset();
    }
}

bool SLibraryCore::OpenDatabases()
{
    // A repeated call saves and destroys the earlier pair here, so pointers taken from the getters
    // before it no longer hold.
    CreateManagers();
    SFileSpec master = InFolder(m_locations.GetLocation(kLocLibraries), "Master Libraries.TXL");
    if (!master.ExistsLocally()) {
        m_locations.ComputeLocation(kLocLibraries);
        master = InFolder(m_locations.GetLocation(kLocLibraries), "Master Libraries.TXL");
        if (!master.ExistsLocally())
            return false;
    }
    const SFileSpec folder = m_locations.GetLocation(kLocLibraries);
    // The owner value is set before the catalogue loads, because records copy it when they are
    // made; if the user data fails to load, it is not set here.
    if (m_userData->Load(InFolder(folder, "UserData.txl")))
        m_manager->SetOwner(reinterpret_cast<intptr_t>(m_userData.get()));
    const SFileSpec soundFolder = m_userData->GetDefaultSoundFolder();
    if (soundFolder.IsSet())
        m_locations.SetLocation(kLocUserSoundFiles, soundFolder);
    if (!m_manager->Load(InFolder(folder, "Compiled Libraries.TXL")) && !m_manager->RebuildDatabase())
        return false;
    return true;
}

int SLibraryCore::InstallDemoLibrary()
{
    const char* const kFolder = "Demo Library";
    const SFileSpec program = m_locations.GetLocation(kLocProgramFolder);
    std::vector<fsys::SFolderEntry> entries;
    if (!program.IsSet() || !fsys::ListFolder(program.GetFolderPath() + kFolder, entries))
        return 0;
    const std::string source = program.GetFolderPath() + kFolder + "/";
    struct Target
    {
        const char* extension;
        SFileSpec folder;
        const char* below;
    };
    const Target targets[] = {
        {".OVX", m_locations.GetLocation(kLocLibraries), ""},
        {".BLX", m_locations.GetLocation(kLocEncoding), ""},
        {".OVS", m_locations.GetLocation(kLocSoundFiles), kFolder},
    };
    int copied = 0;
    for (const fsys::SFolderEntry& entry : entries) {
        // The last dot decides: "Theme.1.ovs" gives ".ovs", which matches ".OVS" because case is
        // ignored.
        const size_t dot = entry.name.rfind('.');
        if (entry.kind != fsys::SKind::kFile || dot == std::string::npos)
            continue;
        for (const Target& target : targets) {
            if (!target.folder.IsSet() || !fsys::EqualNoCase(entry.name.substr(dot), target.extension))
                continue;
            const std::string folder = target.folder.GetFolderPath() + target.below;
            // Adds a slash only where one is missing: the sound path now ends in "Demo Library"
            // and needs one, while a path already ending in "/" is used as it is.
            const std::string to = (folder.back() == '/' ? folder : folder + "/") + entry.name;
            // Anything already at the destination is skipped and not counted, so repeating a
            // complete install returns 0.
            if (fsys::KindOf(to) != fsys::SKind::kMissing)
                continue;
            if (fsys::MakeFolders(folder) != 0 || fsys::CopyFile(source + entry.name, to) != 0)
                return -1;
            ++copied;
        }
    }
    return copied;
}

SFileSpec SLibraryCore::GetStartupMovieFile() const
{
    SFileSpec file;
    GetStartupMovieFile(file);
    return file;
}

void SLibraryCore::GetStartupMovieFile(SFileSpec& file) const
{
    file = InFolder(m_locations.GetLocation(kLocProgramFolder), "Startup.mov");
}
