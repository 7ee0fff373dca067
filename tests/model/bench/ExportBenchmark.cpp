// Exporting a 10-minute soundtrack of three sources, with crossfades between its blocks and a
// volume envelope, to a WAV file; beside ffmpeg mixing the same three 10-minute files into one
// WAV, measured in one run. Run by hand from a Release build: tunara_export_benchmark.
#include "model/SequenceManagerFixtures.h"

#include "foundation/SFourCharCode.h"
#include "media/SQTExportComponent.h"
#include "model/SExport.h"
#include "model/SSeqElementBlock.h"
#include "model/SSequenceDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kTenMinutes = int64_t(600) * 44100;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    if (!movietest::HaveProgram("ffmpeg")) {
        std::printf("ffmpeg is needed\n");
        return 1;
    }
    ManagerCore core;
    MediaLayerOn media;
    TempFolder folder;
    SSequenceDocument doc;
    doc.CreateSequence();
    std::printf("writing three 10-minute sources...\n");
    std::vector<std::string> files;
    std::vector<SSequence*> sources;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        files.push_back(WriteSound(folder, name, kTenMinutes));
        SSequence* source = nullptr;
        if (core.Manager().OpenSourceFile(nullptr, SFileSpec(files.back()), SSequence::kListed, source) != 0)
            return 1;
        sources.push_back(source);
    }
    // Three blocks of 200 seconds, each crossfading into the next, under a volume envelope.
    SSequence& soundtrack = *doc.GetSequence();
    const int32_t block = 200 * 44100;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(sources[size_t(i)], SRange(block, 2 * block - 1));
        e->SBitFlags::SetBits(SElementBasic::kFadeIn | SElementBasic::kFadeOut | (i < 2 ? SElementBasic::kSmooth : 0), true);
        soundtrack.InsertElement(e.release(), i * block);
    }
    SMarkers& envelope = doc.GetVolumePoints();
    envelope.SetVolumePoints(true);
    for (int i = 0; i < 8; ++i)
        envelope.SetMarker(FourCC("OrMk"), 1 + i * 75 * 44100, nullptr)->SetValues(i % 2 ? 200 : 120, -1);

    // Paired rounds in alternating order (the files already in the page cache); medians, and the
    // median of each round's ratio.
    const auto exportOurs = [&](int round) {
        SQTExportComponent component(FourCC("WAVE"));
        component.SetSoundSettings(2);
        SExportJob job(doc, &component);
        job.Folder() = SFileSpec(folder.Path(), true);
        job.BuildItems(SExportSettings::kFull);
        job.Items().front().name = "ours " + std::to_string(round);
        return job.ExportItems(SExportJob::kSilent) == 0;
    };
    const auto mixTheirs = [&] {
        return movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", files[0], "-i", files[1], "-i", files[2],
                                      "-filter_complex", "amix=inputs=3:duration=longest", "-c:a", "pcm_s16le",
                                      folder / "theirs.wav"}) == 0;
    };
    const int rounds = 5;
    std::vector<double> ours, theirs, ratios;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool oursNow = (round + k) % 2 == 0;
            const auto start = Clock::now();
            if (!(oursNow ? exportOurs(round) : mixTheirs()))
                return 1;
            (oursNow ? ours : theirs).push_back(Seconds(start));
        }
        ratios.push_back(theirs.back() / ours.back());
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("10-minute soundtrack of 3 sources with crossfades and an envelope to WAV, medians of %d rounds "
                "(load average %.2f %.2f %.2f):\n  ours %.3f s, ffmpeg amix %.3f s, %.1fx faster (goal: at least 4x)\n",
                rounds, load[0], load[1], load[2], Median(ours), Median(theirs), Median(ratios));
    return 0;
}
