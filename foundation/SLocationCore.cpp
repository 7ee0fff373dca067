/*
 * Fills a table of numbered folders, most of them derived from the data root and a few from the
 * program folder or the system. The constructor stores the data root first, and ComputeLocation
 * then builds the other paths on it. Everything is stored through SetLocation, which creates a
 * missing folder on the way, so computing a location can write to the disk.
 */
#include "foundation/SLocationCore.h"

#include "foundation/SFolder.h"
#include "platform/fs/SFileSystem.h"
#include "platform/fs/SSpecialFolders.h"

namespace {

const char* const kDataRootName = "Tonvale Software Inc";

SFileSpec ProgramFolder()
{
    SFileSpec folder;
    folder.SetToAppFolder();
    return folder;
}

SFileSpec Below(const SFileSpec& root, const std::string& name)
{
    SFileSpec folder = root;
    folder.AppendSubFolder(name);
    return folder;
}

} // namespace

std::string UserDataRoot()
{
    const std::string dataHome = fsys::DataHome();
    // Without this test an empty data home would give a path starting at "/", at the top of the
    // file system.
    return dataHome.empty() ? std::string() : dataHome + "/" + kDataRootName;
}

SLocationCore::SLocationCore() : m_locations(kLocationCount)
{
    const std::string dataRoot = UserDataRoot();
    // The table already has its full size here, which SetLocation needs because it reaches its
    // slot with at().
    SetLocation(kLocDataRoot, dataRoot.empty() ? ProgramFolder() : SFileSpec(dataRoot, true));
}

void SLocationCore::SetAllLocations()
{
    // Leaves 12 alone, so a data root stored earlier with SetLocation carries over to the folders
    // below it. Location 3 goes back to "Sound Files", dropping any folder chosen for it.
    for (int index : {0, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 13, 14}) {
        ComputeLocation(index);
    }
}

void SLocationCore::ComputeLocation(int index)
{
    const SFileSpec program = ProgramFolder();
    // Reads the stored root rather than UserDataRoot, so a replaced root is followed; an unset one
    // falls back to the program folder.
    const SFileSpec root = m_locations.at(kLocDataRoot).IsSet() ? m_locations.at(kLocDataRoot) : program;
    switch (index) {
    case kLocProgramFolder: SetLocation(index, program); break;
    case kLocLibraries: SetLocation(index, Below(root, "Libraries")); break;
    case kLocUserSoundFiles:
    case kLocSoundFiles: SetLocation(index, Below(root, "Sound Files")); break;
    case kLocDocumentation: SetLocation(index, Below(program, "Documentation")); break;
    case kLocNews: SetLocation(index, Below(root, "News")); break;
    case kLocProjects: SetLocation(index, Below(root, "Projects")); break;
    case kLocEncoding: SetLocation(index, Below(root, "Encoding")); break;
    case kLocExporters: SetLocation(index, Below(root, "Exporters")); break;
    case kLocPreviews: SetLocation(index, Below(root, "Previews")); break;
    case kLocUpdatePacks: SetLocation(index, Below(root, "UpdatePacks")); break;
    case kLocProgramFiles: SetLocation(index, SFileSpec(fsys::ProgramFilesFolder(), true)); break;
    case kLocDesktop: SetLocation(index, SFileSpec(fsys::DesktopFolder(), true)); break;
    default: break;  // 2 stays empty; 12 is set by the constructor
    }
}

void SLocationCore::SetLocation(int index, const SFileSpec& folder)
{
    // A negative index turns into a huge size_t, so at() throws for it too, before anything is
    // created.
    SFileSpec& slot = m_locations.at(static_cast<size_t>(index));
    // Made at its exact path, even beside a folder whose name differs only in case.
    if (folder.IsFolder() && fsys::KindOf(folder.GetExactPath()) != fsys::SKind::kFolder) {
        SFolder(folder).Create();
    }
    slot = folder;
}

SFileSpec SLocationCore::GetLocation(int index) const
{
    return m_locations.at(static_cast<size_t>(index));
}
