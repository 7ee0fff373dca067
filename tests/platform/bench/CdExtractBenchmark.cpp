// Extracting a 10-minute audio track from a BIN/CUE image into a WAV file, chunk by chunk as the
// Import CD Track window does, in both read modes; printed as times real time beside the goal of
// 20 times. Run by hand from a Release build: tunara_cd_extract_benchmark.
#include "platform/cd/CCdioControl.h"

#include "fakes/CdImage.h"
#include "fakes/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kTrackSectors = 10 * 60 * 75;  // ten minutes
constexpr double kGoal = 20.0;

} // namespace

int main()
{
    TempFolder folder;
    const CdImage image({{true, kTrackSectors}});
    std::printf("making a BIN/CUE image of a 10-minute track...\n");
    CCdioControl control({image.Write(folder.Path())}, false);
    if (!control.SelectDrive(0)) {
        std::printf("the image does not open\n");
        return 1;
    }
    for (int16_t mode : {kCdReadPlain, kCdReadCareful}) {
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            const auto start = Clock::now();
            control.SetReadMode(mode);
            if (!control.Extract(1, folder / "track.wav")) {
                std::printf("the extraction does not start: %s\n", control.ErrorText().c_str());
                return 1;
            }
            while (control.IsExtracting())
                control.Pump();
            if (control.ErrorNumber() != 0) {
                std::printf("the extraction failed: %s\n", control.ErrorText().c_str());
                return 1;
            }
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        }
        std::printf("%-14s %6.2f s for 600 s of sound: %7.1fx real time   (goal: %.0fx or more)\n",
                    mode == kCdReadPlain ? "plain reads" : "careful reads", best, 600.0 / best, kGoal);
    }
    return 0;
}
