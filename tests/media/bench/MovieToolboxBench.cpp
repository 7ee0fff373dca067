// Movie toolbox figures, each printed beside its yardstick measured in the same run:
//  1. opening a 60-minute sound file against opening a 1-minute one (only the header is read);
//  2. rendering and exporting a 10-minute soundtrack of three tracks to WAV, against the ffmpeg
//     command line mixing the same three files to WAV, and against a plain program that reads the
//     three files, adds them up and writes the sum.
// Run by hand: tunara_movie_bench [folder for the generated files]
#include "platform/MovieTestSupport.h"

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

// User and system time of this process so far.
double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The yardstick a programmer would write by hand: read the three 16-bit stereo files block by block
// (the sound starts after the 44-byte header these files have), add the samples, clip, write a WAV
// file and, as our export does, have it on disk before closing. Nothing else.
bool PlainMix(const std::vector<std::string>& sources, const std::string& target)
{
    constexpr size_t kHeader = 44;
    constexpr size_t kBlock = 16384 * 2;
    std::vector<FILE*> in;
    for (const std::string& source : sources) {
        in.push_back(std::fopen(source.c_str(), "rb"));
        if (!in.back() || std::fseek(in.back(), long(kHeader), SEEK_SET) != 0)
            return false;
    }
    FILE* out = std::fopen(target.c_str(), "wb");
    if (!out)
        return false;
    std::vector<uint8_t> header(kHeader, 0);
    std::fwrite(header.data(), 1, kHeader, out);
    std::vector<int16_t> block(kBlock), sum(kBlock);
    std::vector<int32_t> total(kBlock);
    size_t written = 0;
    for (;;) {
        size_t longest = 0;
        std::fill(total.begin(), total.end(), 0);
        for (FILE* file : in) {
            const size_t n = std::fread(block.data(), 2, kBlock, file);
            for (size_t i = 0; i < n; ++i)
                total[i] += block[i];
            longest = std::max(longest, n);
        }
        if (longest == 0)
            break;
        for (size_t i = 0; i < longest; ++i)
            sum[i] = int16_t(std::clamp(total[i], -32768, 32767));
        written += std::fwrite(sum.data(), 2, longest, out) * 2;
    }
    Bytes wave = Riff({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", Bytes(), int64_t(written)}});
    std::fseek(out, 0, SEEK_SET);
    std::fwrite(wave.data(), 1, kHeader, out);
    for (FILE* file : in)
        std::fclose(file);
    const bool synced = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    return std::fclose(out) == 0 && synced && wave.size() == kHeader;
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
    const auto ours = [&] {
        CMovie soundtrack(44100);
        for (const std::string& source : sources) {
            std::unique_ptr<CMovie> movie;
            NewMovieFromFile(source, kNewMovieActive, movie);
            CTrack* track = soundtrack.NewTrack(0, 0, 256);
            track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
            movie->GetIndTrack(1)->InsertSegmentInto(*track, 0, frames, 0);
        }
        std::string target = folder / "ours.wav";
        return ConvertMovieToFile(soundtrack, nullptr, target, MovieType("WAVE"), 0, nullptr) == 0;
    };
    const auto ffmpeg = [&] {
        return RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", sources[0], "-i", sources[1], "-i",
                           sources[2], "-filter_complex", "amix=inputs=3:normalize=0", "-c:a", "pcm_s16le",
                           folder / "ffmpeg.wav"}) == 0;
    };
    const auto plain = [&] { return PlainMix(sources, folder / "plain.wav"); };

    // Rounds in turning order (each program first, second and last in turn), the files already in
    // the page cache; medians, and the medians of each round's ratios.
    const int rounds = 6;
    std::vector<double> oursTimes, ffmpegTimes, plainTimes, overFfmpeg, overPlain, oursCpu, plainCpu;
    bool ok = plain();  // warms the page cache
    const std::vector<std::pair<std::function<bool()>, std::vector<double>*>> programs = {
        {ours, &oursTimes}, {ffmpeg, &ffmpegTimes}, {plain, &plainTimes}};
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < programs.size(); ++k) {
            const auto& [run, times] = programs[(size_t(round) + k) % programs.size()];
            const auto start = Clock::now();
            const double cpu = ProcessorSeconds();
            ok = run() && ok;
            times->push_back(Seconds(start));
            if (times != &ffmpegTimes)
                (times == &oursTimes ? oursCpu : plainCpu).push_back(ProcessorSeconds() - cpu);
        }
        overFfmpeg.push_back(ffmpegTimes.back() / oursTimes.back());
        overPlain.push_back(oursTimes.back() / plainTimes.back());
    }
    std::printf("10 minutes, 3 tracks mixed to a 16-bit WAV file, medians of %d rounds%s:\n", rounds,
                ok ? "" : "  (A RUN FAILED)");
    std::printf("  ours (open, lay out, render, export)    %6.3f s\n", Median(oursTimes));
    std::printf("  ffmpeg amix of the same three files     %6.3f s\n", Median(ffmpegTimes));
    std::printf("  a plain read, sum and write program     %6.3f s\n", Median(plainTimes));
    std::printf("  ffmpeg / ours: %.2f (goal: at least 4); ours / plain: %.2f (goal: at most 1.5)\n",
                Median(overFfmpeg), Median(overPlain));
    std::printf("  processor time (user and system): ours %.3f s, plain %.3f s (%.2f)\n", Median(oursCpu),
                Median(plainCpu), Median(oursCpu) / Median(plainCpu));
    return 0;
}
