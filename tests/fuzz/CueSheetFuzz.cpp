// libFuzzer target for BIN/CUE disc images: any bytes as a cue sheet beside a data file of 300
// sectors (or of the bytes a line "REM BYTES <n>" asks for, so that tracks meet the file's end and
// parts of a sector) are refused by the check, or the CD library opens the checked copy and every
// track listed lies inside the data file; a short audio track is extracted to its end.
#include "FuzzInput.h"
#include "platform/cd/CCdioControl.h"
#include "platform/cd/CCueSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int32_t kDataSectors = 300;

/** A private folder holding "disc.bin" (made once), removed when the process ends. */
const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string made = fuzz::MakePrivateFolder("tunara-fuzz-cue");
        std::vector<uint8_t> bytes(size_t(kDataSectors) * 2352);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7 + i / 2352);
        FILE* bin = std::fopen((made + "/disc.bin").c_str(), "wb");
        if (!bin || std::fwrite(bytes.data(), 1, bytes.size(), bin) != bytes.size())
            std::abort();
        std::fclose(bin);
        return made;
    }();
    return folder;
}

/** The data file's size the input asks for: "REM BYTES <n>" (at most 300 sectors and a part), else
    300 sectors. */
int64_t DataBytes(std::string_view text)
{
    const size_t at = text.find("REM BYTES ");
    int64_t bytes = 0;
    size_t i = at == std::string_view::npos ? text.size() : at + 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && bytes <= kDataSectors * 2352; ++i)
        bytes = bytes * 10 + (text[i] - '0');
    return at == std::string_view::npos ? int64_t(kDataSectors) * 2352 : std::min<int64_t>(bytes, kDataSectors * 2352 + 2351);
}

class NoEvents final : public CCdEvents
{
public:
    void OnCdProgress(int32_t, int32_t) override {}
    void OnCdEnded() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string cue = Folder() + "/disc.cue";
    FILE* file = std::fopen(cue.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size))
        std::abort();
    std::fclose(file);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static int64_t dataBytes = int64_t(kDataSectors) * 2352;
    if (DataBytes(text) != dataBytes) {
        dataBytes = DataBytes(text);
        if (::truncate((Folder() + "/disc.bin").c_str(), dataBytes) != 0)
            std::abort();
    }
    CCueSheet sheet;
    (void)ParseCueSheet(text, sheet);
    CCdioControl control({cue}, false);
    NoEvents events;
    control.SetEvents(&events);
    if (!control.SelectDrive(0))
        return 0;
    for (int16_t track = 1; track <= control.TrackCount(); ++track) {
        const int32_t start = control.TrackStart(track);
        const int32_t length = control.TrackLength(track);
        if (length == 0)
            continue;
        if (start < 0 || length < 0 || int64_t(start) + length > dataBytes / 2352)
            std::abort();
        if (control.IsAudioTrack(track) && length <= 20) {
            control.SetReadMode(kCdReadPlain);
            if (control.Extract(track, Folder() + "/track.wav")) {
                for (int pumps = 0; control.IsExtracting(); ++pumps) {
                    if (pumps > 100000)
                        std::abort();
                    control.Pump();
                }
            }
            std::remove((Folder() + "/track.wav").c_str());
        }
    }
    return 0;
}
