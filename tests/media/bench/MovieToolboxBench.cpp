// Movie toolbox figures, each printed beside its yardstick measured in the same run:
//  1. opening a 60-minute sound file against opening a 1-minute one (only the header is read);
//  2. rendering and exporting a 10-minute soundtrack of three tracks to WAV, against the ffmpeg
//     command line mixing the same three files to WAV.
// Run by hand: tunara_movie_bench [folder for the generated files]
#include "platform/MovieTestSupport.h"

#include "platform/movie/CMovieExport.h"
#include "platform/movie/CMovieOpen.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

using namespace movietest;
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

    // Our soundtrack: three tracks cut from the three files, as the document movie lays them.
    const auto ours = Clock::now();
    CMovie soundtrack(44100);
    for (const std::string& source : sources) {
        std::unique_ptr<CMovie> movie;
        NewMovieFromFile(source, kNewMovieActive, movie);
        CTrack* track = soundtrack.NewTrack(0, 0, 256);
        track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
        movie->GetIndTrack(1)->InsertSegmentInto(*track, 0, frames, 0);
    }
    std::string target = folder / "ours.wav";
    const int err = ConvertMovieToFile(soundtrack, nullptr, target, MovieType("WAVE"), 0, nullptr);
    const double oursSeconds = Seconds(ours);

    const auto theirs = Clock::now();
    const int status = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", sources[0], "-i", sources[1], "-i",
                                   sources[2], "-filter_complex", "amix=inputs=3:normalize=0", "-c:a", "pcm_s16le",
                                   (folder / "ffmpeg.wav")});
    const double theirSeconds = Seconds(theirs);
    std::printf("render and export 10 minutes, 3 tracks, to WAV: %6.2f s%s\n", oursSeconds, err ? "  (FAILED)" : "");
    std::printf("ffmpeg amix of the same three files to WAV:     %6.2f s%s\n", theirSeconds,
                status ? "  (ffmpeg failed)" : "");
    std::printf("ours / ffmpeg: %.2f\n", oursSeconds / theirSeconds);
    return 0;
}
