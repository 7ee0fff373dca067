#include "library/SLibraryCore.h"

#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/xml/DUZODatabase.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"

namespace {

/** A base of the core this library core belongs to, else of the installed core. */
template <class Base>
Base* SiblingBase(const SLibraryCore* self)
{
    if (auto* base = dynamic_cast<Base*>(const_cast<SLibraryCore*>(self)))
        return base;
    return GetCoreAs<Base>();
}

SFileSpec InFolder(const SFileSpec& folder, const std::string& name)
{
    SFileSpec file(folder);
    file.SetName(name);
    return file;
}

} // namespace

SLibraryCore::SLibraryCore()
{
    InitializeXMLPlatform();
}

SLibraryCore::~SLibraryCore()
{
    DeleteManagers();
    TerminateXMLPlatform();
}

void SLibraryCore::CreateManagers()
{
    DeleteManagers();
    m_manager = std::make_unique<SLibraryManager>();
    m_userData = std::make_unique<SLibraryUserData>();
    m_manager->SetUserData(m_userData.get());
    if (auto* prefs = SiblingBase<SPrefsCore>(this)) {
        const int32_t scope = prefs->GetAppPrefs().ApL3;
        if (scope != 0)
            m_manager->SetQueryScope(scope);
    }
}

void SLibraryCore::DeleteManagers()
{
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
    CreateManagers();
    auto* locations = SiblingBase<SLocationCore>(this);
    if (!locations)
        return false;
    SFileSpec master = InFolder(locations->GetLocation(kLocLibraries), "Master Libraries.TXL");
    if (!master.ExistsLocally()) {
        locations->ComputeLocation(kLocLibraries);
        master = InFolder(locations->GetLocation(kLocLibraries), "Master Libraries.TXL");
        if (!master.ExistsLocally())
            return false;
    }
    const SFileSpec folder = locations->GetLocation(kLocLibraries);
    if (m_userData->Load(InFolder(folder, "UserData.txl")))
        m_manager->SetOwner(reinterpret_cast<intptr_t>(m_userData.get()));
    const SFileSpec soundFolder = m_userData->GetDefaultSoundFolder();
    if (soundFolder.IsSet())
        locations->SetLocation(kLocUserSoundFiles, soundFolder);
    if (!m_manager->Load(InFolder(folder, "Compiled Libraries.TXL")) && !m_manager->RebuildDatabase())
        return false;
    return true;
}

SFileSpec SLibraryCore::GetStartupMovieFile() const
{
    SFileSpec file;
    GetStartupMovieFile(file);
    return file;
}

void SLibraryCore::GetStartupMovieFile(SFileSpec& file) const
{
    SFileSpec program;
    if (auto* locations = SiblingBase<SLocationCore>(this))
        program = locations->GetLocation(kLocProgramFolder);
    else
        program.SetToAppFolder();
    file = InFolder(program, "Startup.mov");
}
