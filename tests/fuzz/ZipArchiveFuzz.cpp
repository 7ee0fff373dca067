// libFuzzer target for zip extraction: any bytes either are refused, or extract into the destination
// folder only, as plain files with plain names.
#include "FuzzInput.h"

#include "transfer/SArchiveDecoder.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = fuzz::AsNamedFile(data, size, "archive.zip");
    const std::string folder = std::filesystem::path(archive).parent_path().string();
    const std::string destination = folder + "/out";
    std::filesystem::create_directory(destination);
    SArchiveDecoder::SetMaxExpandedBytes(int64_t(1) << 20);
    {
        SArchiveDecoder decoder{SFileSpec(archive)};
        decoder.SetDestination(SFileSpec(destination, true));
        if (decoder.Open())
            (void)decoder.ExtractAll();
        decoder.Close();
    }
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++entries;
        const std::string name = entry.path().filename().string();
        if (name != "archive.zip" && name != "out")
            std::abort();  // something written beside the destination
    }
    if (entries != 2)
        std::abort();
    for (const auto& entry : std::filesystem::directory_iterator(destination))
        if (!entry.is_regular_file() || entry.is_symlink() || !IsPlainEntryName(entry.path().filename().string()))
            std::abort();
    return 0;
}
