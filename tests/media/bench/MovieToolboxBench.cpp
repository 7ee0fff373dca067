// Movie toolbox figures, each printed beside its yardstick measured in the same run:
//  1. opening a 60-minute sound file against opening a 1-minute one (only the header is read);
//  2. rendering and exporting a 10-minute soundtrack of three tracks to WAV, each track at its own
//     gain (not 1) with a fade in, a fade out and a volume envelope, against ffmpeg doing the same
//     work and against a plain C program doing it (tunara_plain_mix, built beside this benchmark);
//     both run as programs of their own, given the work the renderer has (mixpeers::Describe), and
//     their outputs are compared with ours.
// Run by hand: tunara_movie_bench [folder for the generated files]
#include "fakes/MovieTestSupport.h"
#include "platform/bench/MixPeers.h"

#include "platform/movie/CMovieExport.h"
#include "platform/movie/CMovieOpen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

using namespace movietest;
using mixpeers::Median;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A sound file of `frames` frames whose sound is sparse (no disk used): only the header is real.
std::string SparseSound(const TempFolder& folder, const std::string& name, int64_t frames)
{
    Bytes header = Riff({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", Bytes(), frames * 4}});
    const std::string path = folder.Write(name, header);
    if (::truncate(path.c_str(), off_t(header.size() + size_t(frames) * 4)) != 0)
        std::perror("truncate");
    return path;
}

// A sound file of noise, written for real.
std::string NoiseSound(const TempFolder& folder, const std::string& name, int64_t frames, unsigned seed)
{
    const std::string path = folder / name;
    Bytes header = Riff({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", Bytes(), frames * 4}});
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    std::mt19937 random(seed);
    std::vector<int16_t> block(1 << 16);
    for (int64_t done = 0; done < frames * 2;) {
        const size_t n = size_t(std::min<int64_t>(int64_t(block.size()), frames * 2 - done));
        for (size_t i = 0; i < n; ++i)
            block[i] = int16_t(int32_t(random() % 20000) - 10000);
        std::fwrite(block.data(), 2, n, f);
        done += int64_t(n);
    }
    std::fclose(f);
    return path;
}

double TimeOpen(const std::string& path, int repeats)
{
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
        std::unique_ptr<CMovie> movie;
        if (NewMovieFromFile(path, kNewMovieActive, movie) != 0)
            std::printf("open failed: %s\n", path.c_str());
    }
    return Seconds(start) / repeats;
}

}  // namespace

int main(int argc, char** argv)
{
    TempFolder folder(argc > 1 ? argv[1] : "");
    std::printf("Movie toolbox figures (files in %s)\n\n", folder.Path().c_str());

    const std::string oneMinute = SparseSound(folder, "one minute.ovs", int64_t(44100) * 60);
    const std::string sixtyMinutes = SparseSound(folder, "sixty minutes.ovs", int64_t(44100) * 3600);
    TimeOpen(oneMinute, 50);  // warm up
    const double open1 = TimeOpen(oneMinute, 2000);
    const double open60 = TimeOpen(sixtyMinutes, 2000);
    std::printf("open a 1-minute .OVS:    %8.1f us\n", open1 * 1e6);
    std::printf("open a 60-minute .OVS:   %8.1f us   (%.2f x the 1-minute file)\n\n", open60 * 1e6, open60 / open1);

    const int64_t frames = int64_t(44100) * 600;
    std::vector<std::string> sources;
    for (unsigned i = 0; i < 3; ++i)
        sources.push_back(NoiseSound(folder, "source " + std::to_string(i) + ".wav", frames, i + 1));

    // Our soundtrack: three tracks cut from the three files, as the document movie lays them, each
    // at its own volume under the movie's, with fades of 2 seconds at both ends and an envelope of
    // ramps every 75 seconds.
    CMovie soundtrack(44100);
    soundtrack.SetVolume(230);
    std::vector<std::unique_ptr<CMovie>> sourceMovies;
    for (size_t i = 0; i < sources.size(); ++i) {
        std::unique_ptr<CMovie> movie;
        NewMovieFromFile(sources[i], kNewMovieActive, movie);
        CTrack* track = soundtrack.NewTrack(0, 0, int16_t(200 - 20 * int(i)));
        track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
        movie->GetIndTrack(1)->InsertSegmentInto(*track, 0, frames, 0);
        sourceMovies.push_back(std::move(movie));
    }
    const CVolumeEnvelopeHook envelope = [&](const CTrack&) {
        std::vector<CVolumeRamp> ramps;
        const int64_t fade = 2 * 44100, step = 75 * 44100;
        ramps.push_back(CVolumeRamp{0, fade, 0.0f, 1.0f});
        for (int64_t at = fade, k = 0; at + step < frames - fade; at += step, ++k)
            ramps.push_back(CVolumeRamp{at, step, k % 2 ? 0.5f : 1.0f, k % 2 ? 1.0f : 0.5f});
        ramps.push_back(CVolumeRamp{frames - fade, fade, 1.0f, 0.0f});
        return ramps;
    };
    SetVolumeEnvelopeHook(envelope);
    mixpeers::Work work;
    std::string why;
    const std::string workFile = folder / "work.txt";
    if (!mixpeers::Describe(soundtrack, 44100, envelope, work, why) || !mixpeers::WriteWorkFile(work, workFile)) {
        std::printf("the soundtrack cannot be described to the peers: %s\n", why.c_str());
        return 1;
    }
    const auto ours = [&] {
        std::string target = folder / "ours.wav";
        return ConvertMovieToFile(soundtrack, nullptr, target, MovieType("WAVE"), 0, nullptr) == 0;
    };
    const auto ffmpeg = [&] { return mixpeers::RunFfmpeg(work, folder / "ffmpeg.wav"); };
    const auto plain = [&] { return RunProgram({TUNARA_PLAIN_MIX, workFile, folder / "plain.wav"}) == 0; };

    // Rounds in turning order, the files already in the page cache; medians, and the medians of
    // each round's ratios.
    const int rounds = 6;
    mixpeers::Rounds measured;
    const bool ok = mixpeers::RunRounds(rounds, ours, ffmpeg, plain, measured);
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("10 minutes, 3 tracks of 10 minutes (%.0f s of sound, %zu ramps, gains %.3f %.3f %.3f) mixed to a\n"
                "16-bit WAV file, medians of %d rounds (load average %.2f %.2f %.2f)%s:\n",
                work.SoundSeconds(), work.RampCount(), work.tracks[0].gain, work.tracks[1].gain, work.tracks[2].gain,
                rounds, load[0], load[1], load[2], ok ? "" : "  (A RUN FAILED)");
    std::printf("  ours (render, export)                %6.3f s   processor %.3f s\n", Median(measured.ours.wall), Median(measured.ours.cpu));
    std::printf("  ffmpeg, the same work                %6.3f s   processor %.3f s\n", Median(measured.ffmpeg.wall), Median(measured.ffmpeg.cpu));
    std::printf("  plain C program, the same work       %6.3f s   processor %.3f s\n", Median(measured.plain.wall), Median(measured.plain.cpu));
    const bool same = mixpeers::PrintVerdict(folder, Median(measured.overFfmpeg), Median(measured.overPlain));
    return ok && same ? 0 : 1;
}
