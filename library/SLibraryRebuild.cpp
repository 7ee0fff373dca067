// The rebuild of the working catalogue "Compiled Libraries.TXL": the shipped master catalogue, the
// description files of the libraries folder (old-style ".OVI" first, then ".OVX"), the user's
// favourites, notes and installed libraries, and the sound files of the user's sound folders, in
// that order. The new catalogue is built in place of the running one and written through a
// temporary file; a rebuild that fails before its file is in place leaves the old file whole and
// opens it again, so the program never goes on without a catalogue. Nothing built is read back:
// the catalogue that was written is the one in memory.

#include "foundation/SFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/STextFormat.h"
#include "library/SLibraryFormats.h"
#include "foundation/SCore.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"
#include "library/internal/CatalogueFiles.h"
#include "library/internal/LibraryPlaces.h"
#include "platform/fs/SFileSystem.h"

#include <algorithm>

#include <map>
#include <set>

using namespace library_internal;

/** The progress box of a rebuild, with the format of its second line for one item (looked up
    once). */
struct SRebuildProgress
{
    SProgressBoxBase& box;
    std::string itemFormat = Text("LIBMGR_PROG_PROCESSING_MESSAGE");

    /** The second line for the item. */
    void Item(const std::string& item) { box.SetSubMessage(FormatText(itemFormat, {item})); }
};

namespace {

constexpr size_t kSoundFileBatch = 25;
const char* const kUserFilesLibrary = "User Files";
const char* const kUserFilesLibID = "0";

/** Old-style description files: the title names a format of a library, which becomes its installed
    format with its cues on CD. A title that names none of the CD formats changes nothing. */
void ApplyOldDescriptions(SLibraryDatabase& catalogue, const SFileSpec& folder, SRebuildProgress& progress)
{
    std::vector<SFileSpec> files;
    SLibraryManager::FindDescriptionFiles(folder, files, kDescriptionOVI);
    progress.box.SetMessage(Text("LIBMGR_PROG_PROCESSING_OLD_ENABLER_FILES"));
    progress.box.SetRange(static_cast<int>(files.size()));
    for (const SFileSpec& file : files) {
        const std::string title = file.GetTitle();
        progress.Item((title));
        const std::unique_ptr<SLibraryInfo> library = catalogue.FindLibraryByFormat(title);
        const int32_t installed = library ? library->GetInstalledFormat() : kFormatUndefined;
        int32_t format = kFormatUndefined;
        if (library && (installed == kFormatUndefined || installed == kFormat22k)) {
            for (const int32_t candidate : {kFormat48k, kFormat44k, kFormat22k}) {
                if (library->GetFormatFileBase(candidate) == title) {
                    format = candidate;
                    break;
                }
            }
        }
        if (format != kFormatUndefined) {
            library->SetDescriptionPath(file);
            for (const int32_t cleared : {kFormat48k, kFormat44k, kFormat22k})
                library->SetCueFormatState(cleared, kLocationNone);
            library->SetInstalledFormat(format);
            library->SetCueFormatState(format, kLocationCD);
        }
        progress.box.StepIt();
    }
}

/** Puts a node under the parent: moved when it belongs to the parent's document already (a
    description file read straight into the catalogue), else copied there. */
bool Adopt(SLibraryDatabase& catalogue, xercesc::DOMNode* node, xercesc::DOMNode* parent)
{
    if (!node || !parent)
        return false;
    try {
        if (node->getOwnerDocument() == parent->getOwnerDocument())
            parent->appendChild(node);
        else
            parent->appendChild(parent->getOwnerDocument()->importNode(node, true));
    } catch (...) {
        return false;
    }
    catalogue.CountModification();
    return true;
}

/** The libraries of a description file: every library with a LibID is added, replaces an older
    one, or gives it the cues it lacks or has in an older version; "autoown" names the format it
    counts installed in. */
void MergeDescribed(SLibraryDatabase& catalogue, const std::vector<SLibraryInfo>& libraries)
{
    for (const SLibraryInfo& described : libraries) {
        if (!HasSafeNames(described))
            continue;
        const std::string libId = described.GetLibID();
        const int32_t autoOwn = StringToFormatCode(described.GetAttribute("autoown"));
        std::unique_ptr<SLibraryInfo> existing = catalogue.FindLibraryByLibID(libId);
        if (!existing) {
            Adopt(catalogue, described.GetNode(), catalogue.SelectSingleNode("/Libraries"));
        } else if (described.GetAttributeLong("version") > existing->GetAttributeLong("version")) {
            existing->RemoveNode();
            Adopt(catalogue, described.GetNode(), catalogue.SelectSingleNode("/Libraries"));
        } else {
            std::vector<SCueInfo> cues;
            described.GetCues(cues);
            for (const SCueInfo& cue : cues) {
                const std::unique_ptr<SCueInfo> own = existing->FindCueByName(cue.GetName());
                if (own && own->GetAttributeLong("version") >= cue.GetAttributeLong("version"))
                    continue;
                if (own)
                    own->RemoveNode();
                Adopt(catalogue, cue.GetNode(), existing->GetNode());
            }
        }
        if (autoOwn != kFormatUndefined) {
            if (const std::unique_ptr<SLibraryInfo> library = catalogue.FindLibraryByLibID(libId)) {
                library->SetInstalledFormat(autoOwn);
                library->SetCueFormatState(autoOwn, kLocationCD);
            }
        }
    }
}

/** Description files, in order. A plain file is read straight into the catalogue's document and
    its libraries are moved into place; any other goes through the XML layer (which reports a
    damaged one) and is copied. */
void ApplyDescriptions(SLibraryDatabase& catalogue, const SFileSpec& folder, SRebuildProgress& progress)
{
    const SCatalogueSwitches switches{catalogue.GetShowDuplicates(), catalogue.GetUseCDWording()};
    const std::string described = catalogue.ExpandLibraryScope(kLibraryScopeAll, "Libraries/Library[|QueryScope|]", {});
    std::vector<SFileSpec> files;
    SLibraryManager::FindDescriptionFiles(folder, files, kDescriptionOVX);
    progress.box.SetMessage(Text("LIBMGR_PROG_PROCESSING_ENABLER_FILES"));
    progress.box.SetRange(static_cast<int>(files.size()));
    SDescriptionReader reader;
    for (const SFileSpec& file : files) {
        progress.Item((file.GetTitle()));
        xercesc::DOMDocument* document = catalogue.GetDocument();
        if (xercesc::DOMElement* root = document ? reader.Read(*document, file.GetDiskPath()) : nullptr) {
            xercesc::DOMNode* holder = root->getParentNode();
            {
                std::vector<SLibraryInfo> libraries;
                DUZOBase reading(&catalogue, holder);
                const int count = reading.SelectNodes(described);
                libraries.reserve(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i)
                    libraries.emplace_back(&catalogue, reading.GetSelectedNode(i));
                MergeDescribed(catalogue, libraries);
            }
            // What was not taken (the file's root, cues not newer) goes back to the document.
            try {
                holder->release();
            } catch (...) {
            }
        } else {
            SLibraryDatabase enabler(file, switches);
            std::vector<SLibraryInfo> libraries;
            if (enabler.Load())
                enabler.GetLibraries(kLibraryScopeAll, std::string(), libraries);
            MergeDescribed(catalogue, libraries);
        }
        progress.box.StepIt();
    }
}

/** The user data: favourites and notes go to the catalogue's cues (those not found are returned
    for a second try after the sound folders); a library the user installed and that came out of
    the steps before uninstalled is installed again, its cues on CD. */
std::vector<SCueInfo> ApplyUserData(SLibraryDatabase& catalogue, SLibraryUserData* userData, SRebuildProgress& progress)
{
    std::vector<SCueInfo> missing;
    std::vector<SCueInfo> userCues;
    if (userData && userData->IsLoaded())
        userData->QueryCues(kCueQueryAll, {}, userCues);
    progress.box.SetMessage(Text("LIBMGR_PROG_PROCESSING_USER_INFORMATION"));
    progress.box.SetRange(static_cast<int>(userCues.size()));
    for (const SCueInfo& userCue : userCues) {
        progress.Item((userCue.GetName()));
        if (std::unique_ptr<SCueInfo> cue = catalogue.FindCue(userCue.GetLibraryName(), userCue.GetName()))
            cue->CopyUserData(userCue);
        else
            missing.push_back(userCue);
    }
    std::vector<SLibraryInfo> userLibraries;
    if (userData && userData->IsLoaded())
        userData->GetLibraries(kLibraryScopeInstalled, std::string(), userLibraries);
    for (const SLibraryInfo& userLibrary : userLibraries) {
        const std::string libId = userLibrary.GetLibID();
        const int32_t format = userLibrary.GetInstalledFormat();
        if (libId == kUserFilesLibID || format == kFormatUndefined || format == kFormatUserFile)
            continue;
        const std::unique_ptr<SLibraryInfo> library = catalogue.FindLibraryByLibID(libId);
        if (!library || library->GetInstalledFormat() != kFormatUndefined || library->GetFormatFileBase(format).empty())
            continue;
        library->SetInstalledFormat(format);
        library->SetCueFormatState(format, kLocationCD);
    }
    return missing;
}

/** The cues of the "User Files" library by name, made when missing, written as the rebuild
    describes a user file. */
class SUserFileCues
{
public:
    explicit SUserFileCues(SLibraryDatabase& catalogue) : m_catalogue(catalogue) {}

    void Write(const SFileSpec& file)
    {
        if (!m_library) {
            m_library = m_catalogue.FindOrAddLibrary(kUserFilesLibID, kUserFilesLibrary);
            if (!m_library)
                return;
            std::vector<SCueInfo> cues;
            m_library->GetCues(cues);
            for (SCueInfo& cue : cues)
                m_cues.emplace(cue.GetName(), cue);
        }
        const std::string title = file.GetTitle();
        auto found = m_cues.find(title);
        if (found == m_cues.end()) {
            xercesc::DOMElement* made = m_catalogue.AddElementWithAttribute("Cue", "name", title, m_library->GetNode());
            if (!made || !m_catalogue.AddAttribute("UID", "0", made) ||
                !m_catalogue.AddElementWithAttribute("Format", "name", FormatCodeToString(kFormatUserFile), made))
                return;
            found = m_cues.emplace(title, SCueInfo(&m_catalogue, made, m_catalogue.GetOwner())).first;
        }
        SCueInfo& cue = found->second;
        cue.SetType(kCueTypeUserFile);
        cue.SetLocationType(kFormatUserFile, kLocationLocal);
        cue.SetFilePath(kFormatUserFile, file);
        cue.SetString("User Files", "Style");
        cue.SetString(file.GetFolderPath(), "Description");
        cue.SetString("0", "Tempo");
        cue.SetKeywords({file.GetLastFolderName()});
    }

private:
    SLibraryDatabase& m_catalogue;
    std::unique_ptr<SLibraryInfo> m_library;
    std::map<std::string, SCueInfo> m_cues;
};

} // namespace

int SLibraryManager::FindDescriptionFiles(const SFileSpec& folder, std::vector<SFileSpec>& files, int kind)
{
    files.clear();
    if (!folder.IsSet() || folder.IsURL())
        return 0;
    const std::string path = WithSlash(folder.GetFolderPath());
    if (kind == kDescriptionOVI || kind == kDescriptionBoth) {
        SFileSpec old;
        old.SetFolderAndName(path, "Tonvale #1 - 22k.ovi");
        if (fsys::KindOf(old.GetFullPath()) == fsys::SKind::kFile)
            old.Rename("Tonvale #1 - 22K.ovi");
    }
    SFileSpecList entries;
    SFolder(SFileSpec(path, true)).GetFiles(entries, false);
    for (const SFileSpec& entry : entries) {
        const std::string extension = Upper(entry.GetExtension());
        if ((extension == "OVX" && kind != kDescriptionOVI) || (extension == "OVI" && kind != kDescriptionOVX))
            files.push_back(entry);
    }
    return static_cast<int>(files.size());
}

bool SLibraryManager::IsLibrarySoundFile(const SFileSpec& file) const
{
    const std::string extension = Upper(file.GetExtension());
    return extension == "OVS" || (GetAllowWavFilesAsNative() && extension == "WAV");
}

bool SLibraryManager::CanImportAsUserFile(const SFileSpec& file)
{
    // The kinds of file the media layer opens as movies, judged by the name alone.
    static const std::set<std::string> kOpened = {
        "3GP", "AAC", "AC3", "AIF", "AIFC", "AIFF", "AMR", "AU", "AVI", "CAF", "DV", "FLAC", "M4A", "M4V", "MID",
        "MIDI", "MKA", "MKV", "MOV", "MP2", "MP3", "MP4", "MPEG", "MPG", "OGA", "OGG", "OPUS", "OVS", "QT", "SND",
        "WAV", "WEBM", "WMA", "WMV"};
    return file.IsSet() && !file.IsURL() && kOpened.count(Upper(file.GetExtension())) != 0;
}

bool SLibraryManager::RebuildDatabase(void* parent)
{
    const SFileSpec libraries = Location(kLocLibraries);
    if (!libraries.IsSet())
        return false;
    const SFileSpec master = FileInLocation(kLocLibraries, "Master Libraries.TXL");
    const SFileSpec compiled = FileInLocation(kLocLibraries, "Compiled Libraries.TXL");
    if (!master.ExistsLocally())
        return false;
    std::unique_ptr<SProgressBoxBase> progress = HandOff<SLibraryDialogs>().MakeProgressBox(parent, false);
    progress->SetTitle(Text("LIBMGR_PROG_PROGRESS_WINDOW_TITLE"));
    progress->SetMessage(Text("LIBMGR_DATABASE_BUILDING"));
    progress->SetSubMessage(Text("LIBMGR_PROG_OPENING_DATABASE_FILE"));
    progress->Show();

    // The catalogue is built in place of the running one. Until its file is written, the running
    // catalogue's file stays whole, and it is opened again when the rebuild fails. While building,
    // nothing is mirrored: the user data is only read.
    const SFileSpec running = GetFile();
    const bool wasLoaded = IsLoaded();
    const intptr_t owner = GetOwner();
    auto fail = [&] {
        Close();
        if (wasLoaded)
            Load(running);
        SetOwner(owner);
        progress->Close();
        return false;
    };
    Close();
    SetOwner(0);
    if (!Load(master))
        return fail();
    CountModification();
    SRebuildProgress lines{*progress};
    ApplyOldDescriptions(*this, libraries, lines);
    ApplyDescriptions(*this, libraries, lines);
    const std::vector<SCueInfo> missing = ApplyUserData(*this, m_userData, lines);
    ApplySoundFolders(lines);
    for (const SCueInfo& userCue : missing) {
        if (std::unique_ptr<SCueInfo> cue = FindCue(userCue.GetLibraryName(), userCue.GetName()))
            cue->CopyUserData(userCue);
    }

    // Save: the file never holds CDMount; the catalogue built is the running one from now on.
    progress->SetRange(0);
    progress->SetMessage(Text("LIBMGR_PROG_SAVING_DATABASE_FILE"));
    progress->SetSubMessage(std::string());
    // Written by the rebuild's own writer, in pieces: the file never stands whole in memory.
    MarkCDFormatsUnmounted();
    if (!WriteCatalogue(GetDocument() ? GetDocument()->getDocumentElement() : nullptr, compiled.GetDiskPath()))
        return fail();
    SetFile(compiled);
    MarkSaved();
    SetOwner(owner);
    AddLibraries(false, parent);
    progress->Close();
    return true;
}

void SLibraryManager::ApplySoundFolders(SRebuildProgress& progress)
{
    // The sound folders: the user's, then the data root's "Sound Files", each once.
    std::vector<SFileSpec> folders;
    if (m_userData)
        m_userData->GetSoundFolders(folders);
    folders.push_back(Location(kLocSoundFiles));
    progress.box.SetMessage(Text("LIBMGR_PROG_FINDING_LOCAL_FILES"));
    SetAllowWavFilesAsNative(NodeExists("/Libraries/Library/AllowWavFilesAsNative"));
    SUserFileCues userCues(*this);
    bool userFilesFound = false;
    std::set<std::string> scanned;
    for (const SFileSpec& folder : folders) {
        if (!folder.IsSet() || folder.IsURL() || !scanned.insert(WithSlash(folder.GetFolderPath())).second)
            continue;
        SFileSpecList files;
        SFolder(SFileSpec(folder.GetFolderPath(), true)).GetFiles(files, true);
        progress.box.SetRange(static_cast<int>(files.size()));
        std::vector<SFileSpec> soundFiles;
        for (const SFileSpec& file : files) {
            progress.Item((file.GetName()));
            if (IsLibrarySoundFile(file)) {
                soundFiles.push_back(file);
            } else if (CanImportAsUserFile(file)) {
                userFilesFound = true;
                userCues.Write(file);
            }
            progress.box.StepIt();
        }
        const size_t total = soundFiles.size();
        if (total > 0) {
            progress.box.SetRange(static_cast<int>(total));
            for (size_t first = 0; first < total; first += kSoundFileBatch) {
                const size_t last = std::min(total, first + kSoundFileBatch);
                progress.box.SetSubMessage(FormatText(Text("LIBMGR_PROG_PROCESSING_SOUND_FILES"),
                                                  {std::to_string(total), std::to_string(first + 1), std::to_string(last)}));
                const std::vector<SFileSpec> batch(soundFiles.begin() + static_cast<std::ptrdiff_t>(first),
                                                   soundFiles.begin() + static_cast<std::ptrdiff_t>(last));
                UpdateCueLocations(batch, true);
                progress.box.SetPos(static_cast<int>(last));
            }
        }
        if (const std::unique_ptr<SLibraryInfo> userLibrary = FindLibraryByLibID(kUserFilesLibID)) {
            if (userFilesFound) {
                userLibrary->SetInstalledFormat(kFormatUserFile);
                userLibrary->SetAttribute("permanent", "1");
                userLibrary->SetDescription(Text("LIBMGR_USERFILES_LIBRARY_DESCRIPTION"));
            } else {
                userLibrary->SetInstalledFormat(kFormatUndefined);
            }
        }
    }
}
