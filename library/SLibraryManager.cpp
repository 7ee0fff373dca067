#include "library/SLibraryManager.h"

#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "platform/url/SLocalFileWriter.h"

#include <fstream>
#include <iterator>

SLibraryManager::SLibraryManager(const SFileSpec& file) : SLibraryDatabase(file)
{
}

SLibraryManager::SLibraryManager(const SFileSpec& file, const SCatalogueSwitches& switches)
    : SLibraryDatabase(file, switches)
{
}

bool SLibraryManager::Save(const SFileSpec& file)
{
    std::vector<SCueInfo> mounted;
    QueryCues(kCueQueryCDMount, {}, mounted);
    for (SCueInfo& cue : mounted)
        cue.MarkCDFormatsUnmounted();
    return SLibraryDatabase::Save(file);
}

bool SLibraryManager::RebuildDatabase()
{
    auto* locations = GetCoreAs<SLocationCore>();
    if (!locations)
        return false;
    SFileSpec master = locations->GetLocation(kLocLibraries);
    master.SetName("Master Libraries.TXL");
    SFileSpec compiled = locations->GetLocation(kLocLibraries);
    compiled.SetName("Compiled Libraries.TXL");
    if (!master.ExistsLocally())
        return false;
    Close();
    std::ifstream in(master.GetDiskPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad())
        return false;
    SLocalFileWriter writer(compiled.GetFullPath());
    if (writer.Open() != 0 || writer.Write(bytes.data(), 0, bytes.size()) != 0 || writer.Commit() != 0)
        return false;
    return Load(compiled);
}
