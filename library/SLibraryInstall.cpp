// The library manager's installation services: description files read into the catalogue,
// libraries installed, uninstalled and removed, cue files copied to the user's sound folder and
// removed again, found sound files recorded in the catalogue.

#include "foundation/SBroadcastMessage.h"
#include "foundation/SFileOps.h"
#include "foundation/SLocationCore.h"
#include "foundation/STextFormat.h"
#include "foundation/xpath/SXPath.h"
#include "library/SCopyNames.h"
#include "library/SLibraryEnabler.h"
#include "library/SLibraryFormats.h"
#include "foundation/SCore.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"
#include "library/internal/LibraryPlaces.h"
#include "platform/fs/SFileSystem.h"
#include "platform/fs/SSameFile.h"

#include <map>
#include <set>

using namespace library_internal;

namespace {

/** What the user's catalogue knew of one cue of a library that a newer description replaces. */
struct SKeptCue
{
    // The attribute's raw text. Empty means nothing was recorded, and RestoreCueState then leaves
    // the new cue's own value alone.
    std::string favorite;
    std::string notes;
    std::vector<std::pair<std::string, std::string>> locations;  // format name, location name
    std::vector<std::pair<std::string, std::string>> filePaths;  // format name, path of a Local one
};

/** The user's state of a library's cues, by cue name. */
std::map<std::string, SKeptCue> KeepCueState(const SLibraryInfo& library)
{
    std::map<std::string, SKeptCue> kept;
    std::vector<SCueInfo> cues;
    library.GetCues(cues);
    for (SCueInfo& cue : cues) {
        // Cues that share a name share one entry: the later one's favourite and notes replace the
        // earlier one's, while locations and paths add up.
        SKeptCue& state = kept[cue.GetName()];
        state.favorite = cue.GetAttribute("favorite");
        state.notes = cue.GetUserNotes();
        std::vector<std::string> names;
        std::vector<std::string> locations;
        cue.GetAttributeList("name", "Format", names);
        cue.GetAttributeList("location", "Format", locations);
        // The two lists belong together by index, the first name with the first location; the loop
        // ends with the shorter one.
        for (size_t i = 0; i < names.size() && i < locations.size(); ++i) {
            state.locations.emplace_back(names[i], locations[i]);
            if (StringToLocationCode(locations[i]) == kLocationLocal) {
                const SFileSpec path = cue.GetFilePath(StringToFormatCode(names[i]));
                if (path.IsSet())
                    state.filePaths.emplace_back(names[i], path.GetFullPath());
            }
        }
    }
    return kept;
}

/** Gives the replacing library the installed format and the cues' locations, local files,
    favourites and notes the replaced one had. */
void RestoreCueState(SLibraryInfo& library, int32_t installed, const std::map<std::string, SKeptCue>& kept)
{
    if (installed == kFormatUndefined)
        return;
    library.SetInstalledFormat(installed);
    std::vector<SCueInfo> cues;
    library.GetCues(cues);
    for (SCueInfo& cue : cues) {
        const auto found = kept.find(cue.GetName());
        if (found == kept.end()) {
            // A cue that only the newer description has carries no earlier state. Since the
            // library is installed, it is entered as lying on an unmounted CD, from where
            // SetCuesAvailable can raise it to CDMount.
            cue.SetLocationType(installed, kLocationCD);
            continue;
        }
        const SKeptCue& state = found->second;
        for (const auto& [format, location] : state.locations) {
            const int32_t code = StringToFormatCode(format);
            // An unknown format name gives code 0 and is skipped, while an unknown location name
            // is written as None.
            if (code != kFormatUndefined)
                cue.SetLocationType(code, StringToLocationCode(location));
        }
        for (const auto& [format, path] : state.filePaths)
            cue.SetFilePath(StringToFormatCode(format), SFileSpec(path));
        if (!state.favorite.empty())
            cue.SetFavorite(state.favorite == "Yes", true);
        if (!state.notes.empty())
            cue.SetUserNotes(state.notes, true);
    }
}

/** The folders whose files the manager may delete as local copies: the user's sound folders, the
    folder copies go to and the data root's "Sound Files". */
std::vector<std::string> SoundFolders(const SLibraryUserData* userData, const SLocationCore& locations)
{
    std::vector<std::string> folders;
    if (userData) {
        std::vector<SFileSpec> specs;
        userData->GetSoundFolders(specs);
        specs.push_back(userData->GetDefaultSoundFolder());
        for (const SFileSpec& spec : specs) {
            // Unset folders are left out, so that no empty folder text enters the list InsideAny
            // tests against.
            if (spec.IsSet())
                folders.push_back(spec.GetFolderPath());
        }
    }
    for (int location : {kLocUserSoundFiles, kLocSoundFiles}) {
        const SFileSpec folder = locations.GetLocation(location);
        if (folder.IsSet())
            folders.push_back(folder.GetFolderPath());
    }
    return folders;
}

// With an empty folder list the answer is false, so RemoveLocalCopies deletes nothing when no
// sound folder is known.
bool InsideAny(const std::string& path, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        if (IsPathInsideFolder(path, folder))
            return true;
    }
    return false;
}

} // namespace

std::vector<SLibraryManager::SLibraryFile> SLibraryManager::LibraryFiles(const std::string& base,
                                                                          const std::string& libraryName)
{
    // Installing and uninstalling both walk this list, so a file added here is copied and later
    // deleted under the same name. The order matters too: of the copied entries that update the
    // description path, the last one decides it.
    return {
        {base + ".OVI", false, true},
        {libraryName + ".OVX", false, true},
        {base + ".BLK", false, false},
        {base + ".ICO", false, false},
        {libraryName + ".BLX", true, false},
        {base, false, true},
    };
}

std::unique_ptr<SLibraryInfo> SLibraryManager::ReadDescriptionFilesAt(const SFileSpec& folder, bool ovxOnly)
{
    std::vector<SFileSpec> files;
    // An OVX file describes a library in full and so takes precedence; OVI files are looked for
    // only when there is none and the caller allows them.
    if (FindDescriptionFiles(folder, files, kDescriptionOVX) == 0 && !ovxOnly)
        FindDescriptionFiles(folder, files, kDescriptionOVI);
    if (files.empty())
        return nullptr;
    std::unique_ptr<SLibraryInfo> library = ReadDescriptionFile(files.front(), false);
    // When the first file yields no library, one more attempt is made with the last file found.
    if (!library && files.size() >= 2)
        library = ReadDescriptionFile(files.back(), false);
    return library;
}

std::unique_ptr<SLibraryInfo> SLibraryManager::ReadDescriptionFile(const SFileSpec& file, bool setPreferred)
{
    if (!IsLoaded())
        return nullptr;
    const std::string extension = Upper(file.GetExtension());
    std::unique_ptr<SLibraryInfo> result;
    if (extension == "OVI") {
        // The content of an OVI file is not needed: its title is the base name of one format, so
        // the library must already be in the catalogue to be found.
        result = FindLibraryByFormat(file.GetTitle());
        if (!result)
            return nullptr;
        if (setPreferred) {
            // The "Formats" element with that name holds the format's own name as text. If the
            // title belongs to the element reading "44k", then "44k" is stored for
            // TakePreferredFormat to pick up during the installation.
            const std::string name = result->GetString(FormatText("Formats[@name=%s]", {XPathQuote(file.GetTitle())}));
            if (StringToFormatCode(name) != kFormatUndefined)
                result->SetString(name, "PreferredFormat");
        }
    } else if (extension == "OVX") {
        // The file is opened as a catalogue of its own; nothing reaches the user's catalogue
        // before ImportLibrary below.
        SLibraryEnabler enabler(file);
        if (!enabler.Load())
            return nullptr;
        std::vector<SLibraryInfo> libraries;
        if (enabler.GetLibraries(kLibraryScopeAll, std::string(), libraries) == 0)
            return nullptr;
        // Only the first library of the file counts; its LibID is the key for both catalogues from
        // here on.
        const std::string libId = libraries.front().GetLibID();
        const std::unique_ptr<SLibraryInfo> described = enabler.FindLibraryByLibID(libId);
        // Checked before the import, so a description whose names fail the test never enters the
        // catalogue, where they would later form file names.
        if (!described || !HasSafeNames(*described))
            return nullptr;
        std::unique_ptr<SLibraryInfo> existing = FindLibraryByLibID(libId);
        // Equal versions keep the existing element: 3 against 3 changes nothing, 4 against 3
        // imports. A missing version reads as 0.
        if (existing && described->GetAttributeLong("version") <= existing->GetAttributeLong("version")) {
            result = std::move(existing);
        } else {
            if (!ImportLibrary(*described))
                return nullptr;
            // The imported element is the last library with that LibID.
            const int same = SelectNodes(FormatText("/Libraries/Library[@LibID=%s]", {XPathQuote(libId)}));
            if (same == 0)
                return nullptr;
            // Selected nodes count from 0. With the old element still in place there are two
            // matches, and index 1 is the new one.
            result = std::make_unique<SLibraryInfo>(this, GetSelectedNode(same - 1), GetOwner());
            if (existing) {
                // The user's state of the library survives its newer description.
                RestoreCueState(*result, existing->GetInstalledFormat(), KeepCueState(*existing));
                // The old element may go only now, because its format and cue state were read from
                // it just above.
                existing->RemoveNode();
                // The lists of online libraries may still hold records of the replaced element, so
                // those are pointed at the new one.
                for (auto& [root, online] : m_online) {
                    for (SLibraryInfo& library : online) {
                        if (library.GetLibID() == libId)
                            library = *result;
                    }
                }
            }
        }
    } else {
        return nullptr;
    }
    // For a library not yet installed, the path tells CopyOrDeleteLibraryFiles which folder to
    // copy from. An installed library keeps the path it has, normally that of its own copy.
    if (result && result->GetInstalledFormat() == kFormatUndefined)
        result->SetDescriptionPath(file);
    return result;
}

bool SLibraryManager::InstallLibrary(const SFileSpec& description, bool& found, SWindowRef parent)
{
    found = false;
    if (!IsLoaded())
        return false;
    // A folder counts as one even if the spec was not marked so, because the disk is asked as
    // well.
    const bool isFolder = description.IsFolder() || fsys::KindOf(description.GetDiskPath()) == fsys::SKind::kFolder;
    // A folder is searched for OVX files only and sets no preference, so the user is asked for the
    // format. A single file may be an OVI, whose format is then taken without asking.
    std::unique_ptr<SLibraryInfo> library =
        isFolder ? ReadDescriptionFilesAt(SFileSpec(description.GetFullPath(), true), true)
                 : ReadDescriptionFile(description, true);
    if (!library) {
        // When the description itself leads nowhere, the volume it lies on is searched for a
        // library.
        const SVolume volume(description);
        if (volume.GetName().empty())
            return false;
        library = FindLibraryOnVolume(volume);
        if (!library)
            return false;
    }
    // Set before the remaining exits, so the caller can tell "no library here" from a library that
    // was already installed, cancelled or could not be copied.
    found = true;
    if (library->GetInstalledFormat() != kFormatUndefined)
        return false;
    // This uses up the stored preference. If the user then declines the terms, the next attempt
    // asks for the format unless an OVI file sets it again.
    int32_t format = library->TakePreferredFormat();
    if (format == kFormatUndefined) {
        SLibraryFormatDlg dialog;
        dialog.m_parent = parent;
        dialog.m_libraryName = library->GetName();
        library->GetStringList("Formats", dialog.m_formatNames);
        if (dialog.m_formatNames.empty() || !dialog.DoModal())
            return false;
        // The index starts at -1, so an answer of OK without a choice is refused here.
        if (dialog.m_chosenIndex < 0 || dialog.m_chosenIndex >= static_cast<int32_t>(dialog.m_formatNames.size()))
            return false;
        format = StringToFormatCode(dialog.m_formatNames[static_cast<size_t>(dialog.m_chosenIndex)]);
        if (format == kFormatUndefined)
            return false;
    }
    // The terms come before SetLibraryInstalled, so declining them leaves no copied file and no
    // installed status behind.
    const std::string terms = library->GetLicenseAgreement();
    if (!terms.empty()) {
        SLicenseAgreementDlg dialog;
        dialog.m_parent = parent;
        dialog.m_libraryName = library->GetName();
        dialog.m_agreement = terms;
        dialog.m_acceptRequired = true;
        if (!dialog.DoModal())
            return false;
    }
    if (!SetLibraryInstalled(*library, format))
        return false;
    SLibraryCopyCDDlg copy;
    copy.m_parent = parent;
    copy.m_libraryName = library->GetName();
    copy.m_descriptionFolder = SFileSpec(SFileSpec(library->GetDescriptionPath()).GetFolderPath(), true);
    // The copy is an extra: whether it is declined or fails, the library remains installed and the
    // result stays true.
    if (copy.DoModal())
        CopyLibraryToDisk(*library, parent);
    Save();
    // Saved along with the catalogue because SetInstalledFormat mirrors the status into the user
    // data.
    if (m_userData)
        m_userData->Save();
    MarkOnlineLibrariesAvailable();
    SendAtOnce(MSG_LIBRARIES_CHANGED);
    return true;
}

bool SLibraryManager::SetLibraryInstalled(const SLibraryInfo& library, int32_t format)
{
    if (!library.IsValid())
        return false;
    std::unique_ptr<SLibraryInfo> own;
    // A record from another catalogue, such as an enabler's, is exchanged for this manager's
    // record with the same LibID, so that the writes below land in the right document.
    if (library.GetCatalogue() == this)
        own = std::make_unique<SLibraryInfo>(library);
    else
        own = FindLibraryByLibID(library.GetLibID());
    if (!own)
        return false;
    own->SetInstalledFormat(format);
    // Installation takes the CD to be in the drive. Status and locations are set before the files
    // are copied, and both are taken back if the copying fails.
    own->SetCueFormatState(format, kLocationCDMount);
    if (!CopyOrDeleteLibraryFiles(*own, format, true)) {
        // Without its description files the library is not installed.
        own->SetCueFormatState(format, kLocationNone);
        own->SetInstalledFormat(kFormatUndefined);
        return false;
    }
    return true;
}

bool SLibraryManager::CopyOrDeleteLibraryFiles(const SLibraryInfo& library, int32_t format, bool install)
{
    const std::string base = library.GetFormatFileBase(format);
    const std::string name = library.GetName();
    // Both names become file names in the library folders, so a name failing the check stops the
    // work before the first copy or delete.
    if (!IsSafeFileName(base) || !IsSafeFileName(name))
        return false;
    const SFileSpec libraries = m_locations.GetLocation(kLocLibraries);
    const SFileSpec blockings = m_locations.GetLocation(kLocEncoding);
    if (!libraries.IsSet() || !blockings.IsSet())
        return false;
    std::string sourceFolder;
    if (install) {
        const std::string description = library.GetDescriptionPath();
        // The stored description path may name a file or a folder. An empty path counts as
        // missing, and installing then fails.
        const fsys::SKind kind = description.empty() ? fsys::SKind::kMissing : fsys::KindOf(fsys::ResolveCase(description));
        if (kind == fsys::SKind::kMissing)
            return false;
        // Worked out before the loop, because the loop rewrites the description path; read later,
        // it would point at the destination folder.
        sourceFolder = kind == fsys::SKind::kFolder ? WithSlash(description) : SFileSpec(description).GetFolderPath();
    }
    SLibraryInfo target(library);
    bool ok = true;
    for (const SLibraryFile& entry : LibraryFiles(base, name)) {
        const SFileSpec folder = entry.blockingFolder ? blockings : libraries;
        if (install) {
            SFileSpec source;
            source.SetFolderAndName(sourceFolder, entry.name);
            // An absent file is passed over without an error, so a library without an icon still
            // installs. Only a failed copy of a file that exists clears ok.
            if (!source.ExistsLocally() || fsys::KindOf(source.GetDiskPath()) != fsys::SKind::kFile)
                continue;
            // Read as spelled on disk, written under the library's own name: the name an
            // uninstall deletes. A file already in the folder (a reinstall) stays as it is.
            const std::string from = source.GetDiskPath();
            SFileSpec copy;
            copy.SetFolderAndName(folder.GetFolderPath(), SFileSpec(from).GetName());
            const bool inPlace = fsys::IsSameFile(copy.GetExactPath(), from);
            if (!inPlace)
                copy.SetFolderAndName(folder.GetFolderPath(), entry.name);
            if (!inPlace && fsys::CopyFile(from, copy.GetExactPath()) != 0) {
                ok = false;
                continue;
            }
            // Set for each such file that is in place, so a later entry overrides an earlier one:
            // with both an OVI and an OVX file the path ends on the OVX copy.
            if (entry.updatesDescription)
                target.SetDescriptionPath(copy);
        } else {
            SFileSpec file;
            file.SetFolderAndName(folder.GetFolderPath(), entry.name);
            // A file that is already gone counts as removed; only a delete that was tried and
            // failed makes the result false.
            if (fsys::KindOf(file.GetExactPath()) == fsys::SKind::kFile && SFileOps(file).Delete() != 0)
                ok = false;
        }
    }
    return ok;
}

bool SLibraryManager::UninstallLibrary(const SLibraryInfo& library)
{
    if (!library.IsValid())
        return false;
    SLibraryInfo target(library);
    // Read before the status is reset below, since the format decides which file names to delete
    // and which cue entries to clear.
    const int32_t format = target.GetInstalledFormat();
    bool ok = true;
    if (format != kFormatUndefined) {
        // A failed delete does not stop the uninstall: the catalogue is still cleared, and the
        // failure shows only in the result.
        ok = CopyOrDeleteLibraryFiles(target, format, false);
        target.SetCueFormatState(format, kLocationNone);
    }
    target.SetInstalledFormat(kFormatUndefined);
    SendAtOnce(MSG_LIBRARIES_CHANGED);
    return ok;
}

bool SLibraryManager::RemoveLibrary(const SLibraryInfo& library, SWindowRef parent)
{
    if (!library.IsValid())
        return false;
    SLibraryRemoveDlg dialog;
    dialog.m_parent = parent;
    dialog.m_libraryName = library.GetName();
    // Counts cues with at least one format stored as Local; at zero the dialog does not offer to
    // remove files.
    dialog.m_hasLocalCopies = library.CountNodes("Cue[Format[@location=\"Local\"]]") > 0;
    if (!dialog.DoModal())
        return false;
    bool failed = false;
    // Local copies go before the uninstall, because RemoveLocalCopies finds them by their Local
    // location, which the uninstall sets to None for the installed format. Its result is true on
    // failure.
    if (dialog.m_hasLocalCopies && dialog.m_removeLocalCopies)
        failed = RemoveLibraryLocalCopies(library, nullptr);
    const bool uninstalled = UninstallLibrary(library);
    Save();
    if (m_userData)
        m_userData->Save();
    MarkOnlineLibrariesAvailable();
    // The library's element stays in the catalogue with the status "Undefined", so it can be
    // installed again later.
    return uninstalled && !failed;
}

bool SLibraryManager::CopyCueToDisk(const SCueInfo& cue, SWindowRef parent)
{
    if (!cue.IsValid())
        return false;
    return CopyCuesToDisk({cue}, parent);
}

bool SLibraryManager::CopyLibraryToDisk(const SLibraryInfo& library, SWindowRef parent)
{
    std::vector<SCueInfo> cues;
    library.GetCues(cues);
    return CopyCuesToDisk(cues, parent);
}

bool SLibraryManager::CopyCuesToDisk(const std::vector<SCueInfo>& cues, SWindowRef parent)
{
    // Entry i of work, sources, destinations and existed concerns the same cue. The cleanup after
    // a failed copy relies on this, so the lists must grow together.
    std::vector<SCueInfo> work;
    SFileSpecList sources;
    for (const SCueInfo& cue : cues) {
        if (!cue.IsValid())
            continue;
        const int32_t best = cue.GetBestFormat();
        // Cues without a usable format or already on disk are passed over and do not count as
        // failures.
        if (best == kFormatUndefined || cue.GetLocationType(best) == kLocationLocal)
            continue;
        const SFileSpec source = cue.GetCDPath(best);
        if (!source.IsSet() || source.IsURL() || !IsSafeFileName(source.GetName()))
            continue;
        work.push_back(cue);
        sources.push_back(source);
    }
    // Nothing to copy is a success, decided before the target folder is even needed.
    if (sources.empty())
        return true;
    const SFileSpec folder = m_locations.GetLocation(kLocUserSoundFiles);
    if (!folder.IsSet())
        return false;
    std::vector<SFileSpec> destinations;
    std::vector<bool> existed;
    for (const SFileSpec& source : sources) {
        SFileSpec destination;
        destination.SetFolderAndName(folder.GetFolderPath(), source.GetName());
        // Noted before the copy starts, because afterwards an older file could not be told from
        // one just written.
        existed.push_back(destination.ExistsLocally());
        destinations.push_back(destination);
    }
    std::unique_ptr<SProgressBoxBase> progress = HandOff<SLibraryDialogs>().MakeProgressBox(parent, true);
    const bool copied = SFileOps(sources).CopyTo(folder, progress.get()) == 0;
    // Success is all or nothing: the locations are recorded only if the whole list was copied,
    // otherwise everything is taken back below.
    if (copied)
        return UpdateCueLocations(destinations, true);
    for (size_t i = 0; i < work.size(); ++i) {
        work[i].UpdateLocation(false);
        const int32_t format = work[i].GetFormatOfFileSpec(sources[i]);
        // The path is cleared only for the format the source file belongs to; other formats of the
        // cue keep theirs.
        if (format != kFormatUndefined)
            work[i].SetFilePath(format, SFileSpec());
        // Only what this copy wrote goes; a file that was there before stays.
        if (!existed[i] && destinations[i].ExistsLocally())
            SFileOps(destinations[i]).Delete();
    }
    return false;
}

bool SLibraryManager::RemoveCueLocalCopy(const SCueInfo& cue, SWindowRef parent)
{
    if (!cue.IsValid())
        return false;
    return RemoveLocalCopies({cue}, parent);
}

bool SLibraryManager::RemoveLibraryLocalCopies(const SLibraryInfo& library, SWindowRef parent)
{
    std::vector<SCueInfo> cues;
    library.GetCues(cues);
    return RemoveLocalCopies(cues, parent);
}

bool SLibraryManager::RemoveLocalCopies(const std::vector<SCueInfo>& cues, SWindowRef parent)
{
    // The result here is true when something failed, the reverse of CopyCuesToDisk, and a caller
    // has to negate it.
    const std::vector<std::string> soundFolders = SoundFolders(m_userData, m_locations);
    bool failed = false;
    SFileSpecList files;
    for (const SCueInfo& cue : cues) {
        if (!cue.IsValid())
            continue;
        const int32_t best = cue.GetBestFormat();
        if (cue.GetLocationType(best) != kLocationLocal)
            continue;
        const SFileSpec file = cue.GetFilePath(best);
        if (!file.IsSet())
            continue;
        // A path from the catalogue is deleted only inside the sound folders.
        if (file.IsURL() || !InsideAny(file.GetFullPath(), soundFolders)) {
            // A refused file marks the whole call as failed, but the remaining files are still
            // removed.
            failed = true;
            continue;
        }
        files.push_back(file);
    }
    // False if there was nothing to remove, true if the only candidates were refused.
    if (files.empty())
        return failed;
    std::unique_ptr<SProgressBoxBase> progress = HandOff<SLibraryDialogs>().MakeProgressBox(parent, false);
    if (SFileOps(files).Delete(progress.get()) != 0)
        failed = true;
    // Checked file by file even after a failed delete, so that cues whose files did go are updated
    // while the others keep their Local entry.
    std::vector<SFileSpec> gone;
    for (const SFileSpec& file : files) {
        if (!file.ExistsLocally())
            gone.push_back(file);
    }
    if (!gone.empty())
        UpdateCueLocations(gone, false);
    return failed;
}

bool SLibraryManager::UpdateCueLocations(const std::vector<SFileSpec>& files, bool local)
{
    std::map<std::string, SFileSpec> byKey;
    for (const SFileSpec& file : files) {
        // A file whose name carries the tilde form is entered under its plain title, the one the
        // catalogue's cues know. If two files end up with the same title, the later one is used.
        const std::string key = FileHasTildeCrcName(file) ? FindFileWithoutTilde(file).GetTitle() : file.GetTitle();
        byKey[key] = file;
    }
    if (byKey.empty())
        return true;
    std::vector<std::string> keys;
    keys.reserve(byKey.size());
    for (const auto& [key, file] : byKey)
        keys.push_back(key);
    std::vector<SCueInfo> cues;
    QueryCues(kCueQueryFileNames, keys, cues);
    // Gives the file from the list that belongs to the cue in this format, or null if the cue has
    // no file name for it or the file was not passed in.
    auto fileOf = [&](const SCueInfo& cue, int32_t format) -> const SFileSpec* {
        const std::string name = cue.GetFileName(format);
        if (name.empty())
            return nullptr;
        const auto found = byKey.find(name);
        return found == byKey.end() ? nullptr : &found->second;
    };
    for (SCueInfo& cue : cues) {
        int32_t format = kFormatUndefined;
        // A tilde name settles the format by itself, the lowest one first. If a cue's 44k file has
        // such a name and its 22k file does not, 44k is taken even when the library is installed
        // as 22k.
        for (const int32_t candidate : {kFormat22k, kFormat44k, kFormat48k}) {
            const SFileSpec* file = fileOf(cue, candidate);
            if (file && FileNameHasTilde(*file)) {
                format = candidate;
                break;
            }
        }
        // Plain names do not settle the format, so the library's installed one is used; a cue
        // without either is left unchanged.
        if (format == kFormatUndefined) {
            const std::unique_ptr<SLibraryInfo> library = cue.GetLibrary();
            format = library ? library->GetInstalledFormat() : kFormatUndefined;
        }
        if (format == kFormatUndefined)
            continue;
        const SFileSpec* file = fileOf(cue, format);
        if (!file)
            continue;
        if (local) {
            // Location and path are written together, and only for a format the cue can use, so a
            // Local entry made here comes with its file.
            if (cue.IsUsable(format)) {
                cue.SetLocationType(format, kLocationLocal);
                cue.SetFilePath(format, *file);
            }
        } else {
            // No fixed code is written after a removal; the cue works out its location anew.
            cue.UpdateLocation(false);
        }
    }
    // True even when no cue matched, so CopyCuesToDisk reports success as soon as its files are
    // copied.
    return true;
}
