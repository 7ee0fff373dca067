// Library content updates: one cue's sound file ("WAV" moved, "OGG" expanded to a ".OVS" WAV file)
// recorded in the catalogue, and library description files merged into it.
#include "updates/SUpdateManager.h"

#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "foundation/SVolume.h"
#include "library/SCopyNames.h"
#include "library/SLibraryEnabler.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"
#include "transfer/SWaveExpander.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

/** The expansion result of a step the user cancelled. */
constexpr int16_t kExpansionCancelled = -128;

// Estimates how much larger an "OGG" file gets as a WAV file. InstallLibraryContent multiplies the
// delivered size by it: 3 MB at 44k counts as 30 MB.
uint64_t ExpansionFactor(int32_t format)
{
    switch (format) {
    case kFormat22k: return 5;
    case kFormat44k: return 10;
    case kFormat48k: return 11;
    default: return 1;
    }
}

int32_t RateChoice(int32_t format)
{
    switch (format) {
    case kFormat22k: return kExpandRate22k;
    case kFormat44k: return kExpandRate44k;
    default: return -1;  // the source's rate
    }
}

bool IsLibraryFormat(int32_t format)
{
    return format == kFormat22k || format == kFormat44k || format == kFormat48k;
}

} // namespace

// Finds the cue, works out its file in the sound folder, puts the delivered file there and records
// it in the catalogue. True means that the cue's path is recorded, even when the file was already
// in place and nothing was copied.
bool SUpdateManager::InstallLibraryContent(SUpdateInfo& update, const SFileSpec& delivered)
{
    const int32_t format = StringToFormatCode(update.GetSourceFormat());
    const int32_t autoFormat = StringToFormatCode(update.GetAutoOwnFormat());
    bool autoOwn = IsLibraryFormat(autoFormat);
    // Set before any check, so each early return below leaves the update Failed. Only the end of
    // the method changes it to Success.
    update.SetStatus(kUpdateFailed);
    SLibraryManager* catalogue = m_links.catalogue;
    if (!catalogue)
        return false;
    std::unique_ptr<SLibraryInfo> library;
    if (!update.GetLibID().empty())
        library = catalogue->FindLibraryByLibID(update.GetLibID());
    // The source's own format wins, then the "autoown" format, then 44k. An unknown "format" with
    // an "autoown" of 48k therefore installs as 48k.
    const int32_t effective = IsLibraryFormat(format) ? format : autoOwn ? autoFormat : kFormat44k;

    const int32_t type = update.GetFileType();
    const bool present = delivered.ExistsLocally();
    // A file that was not delivered needs no space, and 0 skips the space check below.
    uint64_t needed = present ? delivered.GetFileSize() : 0;
    if (type == kUpdateTypeOGG)
        needed *= ExpansionFactor(effective);
    const SFileSpec soundFolder = GetLocationFolder(kLocUserSoundFiles);
    if (needed != 0 && needed > GetFreeSpace(soundFolder)) {
        HandOff<SMessageDialogBase>().ShowMessage("MPMGR_OUT_OF_DISK_SPACE", kMessageInformation,
                                                  SVolume(soundFolder).GetName(), std::string());
        return false;
    }

    std::unique_ptr<SCueInfo> cue;
    // The update's own library is searched first, then the whole catalogue. Without a library
    // there is nothing to mark as installed, so autoOwn is dropped.
    if (library)
        cue = library->FindCueByUID(update.GetUID());
    else
        autoOwn = false;
    if (!cue)
        cue = catalogue->FindCueByUID(update.GetUID());
    if (!cue)
        return false;

    // The destination: the update's folder, the cue's file name for the format (a name from the
    // catalogue, so checked like one from a list).
    const SFileSpec listed = GetDestination(update);
    const std::string baseName = cue->GetFormatFileName(effective);
    if (!listed.IsSet() || !IsPlainUpdateFileName(baseName + ".OVS"))
        return false;
    // Only the folder is taken from the list's destination; the file name is the catalogue's.
    const SFileSpec folder = listed.GetFolder();
    SFileSpec destination;
    destination.SetFolderAndName(folder.GetFolderPath(), baseName + ".OVS");
    if (!autoOwn)
        destination = MakeTildeCrcFileName(destination);
    // Tested on the final path, after the name may have been changed above.
    if (!IsPathInsideFolder(destination.GetFullPath(), folder.GetFolderPath()))
        return false;

    const bool destinationPresent = destination.ExistsLocally();
    // A file that was not delivered installs nothing; one already in place is only recorded.
    if (!present && !destinationPresent)
        return false;
    // The sound folder is the user's: a file there is replaced only when it is the one the
    // catalogue already records for this cue, never a file of the user's own.
    if (present && destinationPresent && update.GetFileMode() == kUpdateModeReplace &&
        !cue->GetFilePath(effective).IsEqual(destination))
        return false;
    const bool local = update.IsSourceLocal();
    // The file in place is kept when nothing was delivered or the mode is not Replace. The
    // delivered copy is then deleted unless its source is local, and the cue is still recorded
    // below.
    if (!present || (destinationPresent && update.GetFileMode() != kUpdateModeReplace)) {
        if (present && !local) {
            std::error_code ignored;
            fs::remove(delivered.GetFullPath(), ignored);
        }
    } else if (type == kUpdateTypeOGG) {
        // Expands beside the destination under a title with an added underscore, so a failed or
        // cancelled expansion does not touch a file already in place.
        SFileSpec target;
        target.SetFolderAndName(folder.GetFolderPath(), destination.GetTitle() + "_." + destination.GetExtension());
        std::error_code ignored;
        fs::remove(target.GetFullPath(), ignored);
        const int16_t result = ExpandSoundFileToWave(RateChoice(effective), delivered, target, nullptr);
        if (result != 0 || !PlaceFile(target, destination)) {
            fs::remove(target.GetFullPath(), ignored);
            // A cancelled step cleans up like a failure but shows no message, since the user ended
            // it.
            if (result != kExpansionCancelled) {
                const std::string detail = FormatText(GetMessageText("LIBMGR_PURCHASE_PATHS"),
                                                      {delivered.GetFullPath(), target.GetFullPath()});
                HandOff<SMessageDialogBase>().ShowErrorText("LIBMGR_PURCHASE_FILE_EXPANSION_ERROR", result, detail);
            }
            return false;
        }
        // The expansion only reads the delivered file, so a downloaded one has to be removed
        // separately. A local source stays.
        if (!local)
            fs::remove(delivered.GetFullPath(), ignored);
    } else if (!PlaceFile(delivered, destination)) {
        return false;
    }

    cue->SetFilePath(effective, destination);
    // With autoOwn the whole library is marked as installed in this format; otherwise only this
    // cue becomes local, and only if it is usable in the format.
    if (autoOwn && library) {
        library->SetInstalledFormat(effective);
        library->SetCueFormatState(effective, kLocationLocal);
    } else if (cue->IsUsable(effective)) {
        cue->SetLocationType(effective, kLocationLocal);
    }
    catalogue->Save();
    // Changes the list in memory; only the catalogue has been saved at this point.
    update.SetStatus(kUpdateSuccess);
    return true;
}

// Every path returns true, also without a catalogue or with a description that does not load, so
// the result does not tell whether anything was merged.
bool SUpdateManager::MergeLibraryEnabler(const SFileSpec& description)
{
    SLibraryManager* catalogue = m_links.catalogue;
    SLibraryEnabler enabler(description);
    if (!catalogue || !enabler.Load())
        return true;
    std::vector<SLibraryInfo> libraries;
    enabler.GetLibraries(0, std::string(), libraries);
    for (const SLibraryInfo& library : libraries) {
        const std::string libId = library.GetLibID();
        std::unique_ptr<SLibraryInfo> existing = catalogue->FindLibraryByLibID(libId);
        if (!existing) {
            // Only a higher version replaces an entry: 4 replaces 3, while 3 or 2 leaves it. The
            // old node goes first, so the catalogue does not hold both under one LibID.
            catalogue->ImportLibrary(library);
        } else if (library.GetAttributeLong("version") > existing->GetAttributeLong("version")) {
            existing->RemoveNode();
            catalogue->ImportLibrary(library);
        }
        const int32_t autoFormat = StringToFormatCode(library.GetAttribute("autoown"));
        if (autoFormat != 0) {
            // Looked up again because the entry may have just been imported or replaced, in which
            // case the earlier record is missing or stale.
            if (std::unique_ptr<SLibraryInfo> merged = catalogue->FindLibraryByLibID(libId)) {
                merged->SetInstalledFormat(autoFormat);
                merged->SetCueFormatState(autoFormat, kLocationCD);
            }
        }
    }
    enabler.Close();
    catalogue->Save();
    return true;
}
