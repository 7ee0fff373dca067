// The download of a library's blocking file: the zip archive at the address of the library's
// "BlockFile" is fetched into a private folder inside the blocking folder, unpacked there, and only
// the library's blocking file ("name" of "BlockFile" with ".BLX") is taken into the blocking folder;
// everything else of the download goes with the private folder. So no name from the address or
// from the archive can reach another file of the blocking folder. A local path as address is
// fetched whether or not the machine is connected.

#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageDialogBase.h"
#include "library/SLibraryManager.h"
#include "library/internal/LibraryPlaces.h"
#include "platform/fs/SFileSystem.h"
#include "transfer/SFileDecompressor.h"
#include "transfer/SFileDownloader.h"

#include <cstdlib>
#include <vector>

using namespace library_internal;

namespace {

void ReportDownloadFailure()
{
    HandOff<SMessageDialogBase>().ShowMessage("LIBMGR_BLOCKING_FILE_DOWNLOAD_FAILED", kMessageInformation, std::string(), std::string());
}

/** A private folder made inside the folder, deleted with its contents when the object goes. */
class SScratchFolder
{
public:
    explicit SScratchFolder(const std::string& inFolder)
    {
        std::string pattern = WithSlash(inFolder) + ".download-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_path = WithSlash(pattern);
    }
    ~SScratchFolder()
    {
        if (!m_path.empty())
            fsys::RemoveTree(m_path);
    }
    SScratchFolder(const SScratchFolder&) = delete;
    SScratchFolder& operator=(const SScratchFolder&) = delete;

    /** The folder with a trailing "/", empty when it could not be made. */
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

bool SLibraryManager::DownloadBlockingFile(const SLibraryInfo& library)
{
    const std::string address = library.GetString("BlockFile");
    if (address.empty())
        return false;
    const std::string name = library.GetBlockFileName();
    if (!IsSafeFileName(name))
        return false;
    const SFileSpec folder = m_locations.GetLocation(kLocEncoding);
    if (!folder.IsSet())
        return false;
    SFileSpec blocking;
    blocking.SetFolderAndName(folder.GetFolderPath(), name + ".BLX");
    if (blocking.ExistsLocally())
        return true;
    const SFileSpec source(address);
    if (!source.IsSet() || (source.IsURL() && !m_internet->IsConnected()))
        return false;

    const SScratchFolder scratch(folder.GetFolderPath());
    if (scratch.Path().empty()) {
        ReportDownloadFailure();
        return false;
    }
    SFileSpec archive;
    archive.SetFolderAndName(scratch.Path(), "blocking.zip");
    {
        SFileDownloader downloader(source, archive);
        if (!downloader.Open()) {
            downloader.Close();
            ReportDownloadFailure();
            return false;
        }
        const bool fetched = downloader.Process();
        downloader.Close();
        if (!fetched || !archive.ExistsLocally()) {
            ReportDownloadFailure();
            return false;
        }
    }
    const std::string unpacked = scratch.Path() + "entries/";
    if (fsys::MakeFolders(unpacked) != 0) {
        ReportDownloadFailure();
        return false;
    }
    {
        SFileDecompressor decompressor(archive, SFileSpec(unpacked, true));
        if (!decompressor.Open()) {
            decompressor.Close();
            ReportDownloadFailure();
            return false;
        }
        const bool extracted = decompressor.Process();
        decompressor.Close();
        if (!extracted) {
            ReportDownloadFailure();
            return false;
        }
    }
    // The library's blocking file, named without regard to case as the archive may spell it.
    std::vector<fsys::SFolderEntry> entries;
    fsys::ListFolder(unpacked, entries);
    for (const fsys::SFolderEntry& entry : entries) {
        if (entry.kind == fsys::SKind::kFile && !entry.isLink && fsys::EqualNoCase(entry.name, name + ".BLX")) {
            if (fsys::MovePath(unpacked + entry.name, blocking.GetFullPath()) == 0)
                return true;
            break;
        }
    }
    ReportDownloadFailure();
    return false;
}
