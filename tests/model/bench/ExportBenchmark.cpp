// Exporting a 10-minute soundtrack of three sources, with crossfades between its blocks, a volume
// envelope and a soundtrack volume of 80 %, to a WAV file through the export job (the real path);
// beside ffmpeg and a plain C program (tunara_plain_mix) doing the same work as programs of their
// own: the pieces of the three files the soundtrack plays, where it plays them, each track's gain
// and its ramps, as the renderer has them. Every output is read back and compared with ours.
// Run by hand from a Release build: tunara_export_benchmark.
#include "model/SequenceManagerFixtures.h"
#include "platform/bench/MixPeers.h"

#include "foundation/SFourCharCode.h"
#include "media/SMovieEdit.h"
#include "media/SVolumeEnvelope.h"
#include "media/SQTExportComponent.h"
#include "model/SExport.h"
#include "model/SExportJob.h"
#include "model/SSeqElementBlock.h"
#include "model/SSequenceDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <vector>

using mixpeers::Median;

namespace {

constexpr int64_t kTenMinutes = int64_t(600) * 44100;

} // namespace

int main()
{
    if (!movietest::HaveProgram("ffmpeg")) {
        std::printf("ffmpeg is needed\n");
        return 1;
    }
    FakeDialogCore core;
    ManagerParts parts{core};
    MediaLayerOn media;
    TempFolder folder;
    SSequenceDocument doc{parts.Links()};
    doc.CreateSequence();
    std::printf("writing three 10-minute sources...\n");
    std::vector<std::string> files;
    std::vector<SSequence*> sources;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        files.push_back(WriteSound(folder, name, kTenMinutes));
        SSequence* source = nullptr;
        if (parts.Manager().OpenSourceFile(nullptr, SFileSpec(files.back()), SSequence::kListed, source) != 0)
            return 1;
        sources.push_back(source);
    }
    // Three blocks of 200 seconds, each crossfading into the next, under a volume envelope.
    SSequence& soundtrack = *doc.GetSequence();
    const int32_t block = 200 * 44100;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(sources[size_t(i)], SRange(block, 2 * block - 1));
        e->SBitFlags::SetBits(SElementBasic::kFadeIn | SElementBasic::kFadeOut | (i < 2 ? SElementBasic::kSmooth : 0), true);
        soundtrack.InsertElement(std::move(e), i * block);
    }
    SMarkers& envelope = doc.GetVolumePoints();
    envelope.SetVolumePoints(true);
    for (int i = 0; i < 8; ++i)
        envelope.SetMarker(FourCC("OrMk"), 1 + i * 75 * 44100, nullptr)->SetValues(i % 2 ? 200 : 120, -1);

    doc.SetSoundtrackVolume(80);

    // The work, as the renderer has it, for the peers.
    mixpeers::Work work;
    {
        SMovieEdit movie;
        movie.CreateEmptyMovie();
        std::string why;
        if (doc.BuildSoundtrackMovie(movie) != 0 ||
            !mixpeers::Describe(*movie.GetMovie(), 44100, &VolumeEnvelopeOf, work, why)) {
            std::printf("the soundtrack cannot be described to the peers: %s\n", why.c_str());
            return 1;
        }
    }
    const std::string workFile = folder / "work.txt";
    if (!mixpeers::WriteWorkFile(work, workFile))
        return 1;

    // Rounds in turning order (each program first, second and last in turn), the files already in
    // the page cache; medians, and the medians of each round's ratios.
    const auto exportOurs = [&] {
        SQTExportComponent component(FourCC("WAVE"));
        component.SetSoundSettings(2);
        SExportJob job(doc.Exporter(), &component);
        job.Folder() = SFileSpec(folder.Path(), true);
        job.BuildItems(SExportSettings::kFull);
        job.Items().front().name = "ours";  // the job never writes over a file: RunRounds removes the last one
        return job.ExportItems(SExportJob::kSilent) == 0;
    };
    const auto ffmpeg = [&] { return mixpeers::RunFfmpeg(work, folder / "ffmpeg.wav"); };
    const auto plain = [&] { return movietest::RunProgram({TUNARA_PLAIN_MIX, workFile, folder / "plain.wav"}) == 0; };
    const int rounds = 5;
    mixpeers::Rounds measured;
    if (!mixpeers::RunRounds(rounds, exportOurs, ffmpeg, plain, measured,
                             {folder / "ours.wav", folder / "ffmpeg.wav", folder / "plain.wav"}))
        return 1;
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("10-minute soundtrack of 3 sources with crossfades, an envelope and a gain to WAV (%zu tracks, %.0f s of\n"
                "sound, %zu ramps), medians of %d rounds (load average %.2f %.2f %.2f):\n",
                work.tracks.size(), work.SoundSeconds(), work.RampCount(), rounds, load[0], load[1], load[2]);
    std::printf("  ours (export job)                 %6.3f s   processor %.3f s\n", Median(measured.ours.wall), Median(measured.ours.cpu));
    std::printf("  ffmpeg, the same work             %6.3f s   processor %.3f s\n", Median(measured.ffmpeg.wall), Median(measured.ffmpeg.cpu));
    std::printf("  plain C program, the same work    %6.3f s   processor %.3f s\n", Median(measured.plain.wall), Median(measured.plain.cpu));
    const bool same = mixpeers::PrintVerdict(folder, Median(measured.overFfmpeg), Median(measured.overPlain));
    return same ? 0 : 1;
}
