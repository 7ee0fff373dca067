// The migration of older installations: a folder named "Libraries" holding ".OVI" files, with a
// "Sound Files" folder beside it and a "Library Prefs" file listing further sound folders.
//
// Nothing of the user's is lost on the way: a description file already in the current libraries
// folder is kept (the current installation's is the newer), a sound file whose name is already
// taken in the user's sound folder stays where it is (its folder then becomes a sound folder, so
// the rebuild still finds it), and the count is of the files that arrived.

#include "foundation/SFileOps.h"
#include "foundation/SFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SVolume.h"
#include "foundation/SCore.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"
#include "library/internal/LibraryPlaces.h"
#include "platform/fs/SFileSystem.h"

#include <filesystem>
#include <fstream>
#include <set>

using namespace library_internal;

namespace {

/** The folder's path made absolute and canonical (as far as it exists), with a trailing "/". */
std::string Canonical(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::weakly_canonical(folder, error);
    return WithSlash(error ? folder : path.string());
}

/** The root of the mounted volume holding the folder; empty when none does. */
std::string VolumeRootOf(const std::string& folder)
{
    return SVolume(SFileSpec(folder, true)).GetUpperRootPath();
}

/** The files of the folder (not its sub-folders), as they lie on disk. */
SFileSpecList FilesIn(const std::string& folder, bool recursive, const std::string& extension = {})
{
    SFolder listing{SFileSpec(folder, true)};
    listing.SetFilter(extension);
    SFileSpecList files;
    listing.GetFiles(files, recursive);
    return files;
}

} // namespace

int SLibraryManager::MigrateOldInstallation(const SFileSpec& folder, SWindowRef parent)
{
    std::unique_ptr<SProgressBoxBase> progress = HandOff<SLibraryDialogs>().MakeProgressBox(parent, false);
    progress->SetTitle("Upgrade Progress");
    progress->SetMessage("Searching for Tonvale libraries...");
    progress->Show();
    const SFileSpecList found =
        folder.IsSet() && !folder.IsURL() ? FilesIn(folder.GetFolderPath(), true, "OVI") : SFileSpecList();
    if (found.empty()) {
        progress->Close();
        return 0;
    }
    const SFileSpec libraries = m_locations.GetLocation(kLocLibraries);
    const SFileSpec soundTarget = m_locations.GetLocation(kLocUserSoundFiles);
    const std::string current = Canonical(libraries.GetFolderPath());
    std::set<std::string> folders;  // ascending byte order
    for (const SFileSpec& file : found) {
        if (Canonical(file.GetFolderPath()) != current)
            folders.insert(WithSlash(file.GetFolderPath()));
    }
    progress->SetMessage("Moving Tonvale libraries and sound files...");
    progress->SetRange(static_cast<int>(folders.size()));
    const std::string targetPath = soundTarget.GetFolderPath();
    const std::string targetRoot = VolumeRootOf(targetPath);
    int total = 0;
    for (const std::string& old : folders) {
        const SFileSpec oldFolder(old, true);
        if (oldFolder.GetLastFolderName() != "Libraries")
            continue;
        progress->SetSubMessage(old);

        // The description files, those the current installation has not.
        SFileSpecList copies;
        for (const SFileSpec& file : FilesIn(old, false)) {
            const std::string name = file.GetName();
            if (fsys::EqualNoCase(name, "Master Libraries.TXL") || fsys::EqualNoCase(name, "UserData.txl"))
                continue;
            SFileSpec there;
            there.SetFolderAndName(libraries.GetFolderPath(), name);
            if (!there.ExistsLocally())
                copies.push_back(file);
        }
        if (!copies.empty() && libraries.IsSet()) {
            std::unique_ptr<SProgressBoxBase> copying = HandOff<SLibraryDialogs>().MakeProgressBox(parent, true);
            SFileOps(copies).CopyTo(libraries, copying.get());
            for (const SFileSpec& file : copies) {
                SFileSpec there;
                there.SetFolderAndName(libraries.GetFolderPath(), file.GetName());
                total += there.ExistsLocally() ? 1 : 0;
            }
        }

        // The sound files beside it.
        const std::string sounds = WithSlash(oldFolder.GetParentFolderPath()) + "Sound Files/";
        if (fsys::KindOf(sounds) == fsys::SKind::kFolder && soundTarget.IsSet() && m_userData) {
            if (VolumeRootOf(sounds) != targetRoot) {
                m_userData->AddSoundFolder(SFileSpec(sounds, true));
            } else if (Canonical(sounds) != Canonical(targetPath)) {
                progress->SetSubMessage(sounds);
                SFileSpecList moves;
                bool leftBehind = false;
                std::set<std::string> taken;
                for (const SFileSpec& file : FilesIn(sounds, true, "OVS")) {
                    SFileSpec there;
                    there.SetFolderAndName(targetPath, file.GetName());
                    if (there.ExistsLocally() || !taken.insert(Upper(file.GetName())).second)
                        leftBehind = true;
                    else
                        moves.push_back(file);
                }
                if (!moves.empty()) {
                    std::unique_ptr<SProgressBoxBase> moving = HandOff<SLibraryDialogs>().MakeProgressBox(parent, true);
                    SFileOps(moves).MoveTo(soundTarget, moving.get());
                }
                for (const SFileSpec& file : moves) {
                    if (file.ExistsLocally())
                        leftBehind = true;
                    else
                        ++total;
                }
                if (leftBehind)
                    m_userData->AddSoundFolder(SFileSpec(sounds, true));
            }
        }

        // Further sound folders the old installation listed.
        SFileSpec prefs;
        prefs.SetFolderAndName(old, "Library Prefs");
        if (prefs.ExistsLocally() && m_userData) {
            progress->SetSubMessage("Reading Library Prefs file...");
            std::ifstream in(prefs.GetDiskPath());
            std::string line;
            while (std::getline(in, line)) {
                while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                    line.pop_back();
                if (!line.empty() && line.front() == '/')
                    m_userData->AddSoundFolder(SFileSpec(WithSlash(line), true));
            }
        }
        progress->StepIt();
    }
    progress->Close();
    return total;
}
