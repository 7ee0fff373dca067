// libFuzzer target for BIN/CUE disc images: any bytes as a cue sheet beside a data file of 300
// sectors are refused by the check, or the CD library opens them and every track listed lies inside
// the data file; a short audio track is extracted to its end.
#include "FuzzInput.h"
#include "platform/cd/CCdioControl.h"
#include "platform/cd/CCueSheet.h"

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

    CCueSheet sheet;
    (void)ParseCueSheet(std::string_view(reinterpret_cast<const char*>(data), size), sheet);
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
        if (start < 0 || length < 0 || int64_t(start) + length > kDataSectors)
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
