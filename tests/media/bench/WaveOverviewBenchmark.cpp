// The waveform overview of a 60-minute source beside libsndfile reading the same file, and the peaks
// of a 2000-pixel view at the widest and the narrowest zoom. Run by hand from a Release build:
// tunara_wave_overview_benchmark [minutes] [folder for the generated file].
//
// The source is a generated 16-bit stereo sound file at 44100 Hz, opened as a movie. The overview
// pulls its sound in 5-second segments (the movie's sound put into memory); libsndfile reads the
// file in blocks of the same size. An overview is built for ranges of at most 15 minutes, so the 60
// minutes are built as four overviews. The decode alone (the same pulls without the overview) is
// shown too.
#include "media/SMediaLayer.h"
#include "media/SMovie.h"
#include "media/SSoundPackage.h"
#include "media/SWaveDisplayPackage.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// User and system time of the process so far.
double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A source sequence's reading: the movie's sound pulled into the package.
class MovieSound : public SSoundSampleSource
{
public:
    explicit MovieSound(const SMovieWrapper& movie) : m_movie(movie) {}
    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override
    {
        return m_movie.GetSoundSamples(range, package, nullptr);
    }

private:
    const SMovieWrapper& m_movie;
};

bool WriteSource(const std::string& path, int64_t frames)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<int16_t> block(size_t(44100) * 2);
    uint32_t noise = 12345;
    for (int64_t done = 0; done < frames;) {
        const auto n = int32_t(std::min<int64_t>(44100, frames - done));
        for (int32_t i = 0; i < n; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double t = double(done + i) / 44100.0;
            const double level = 0.5 + 0.45 * std::sin(t * 0.7);
            block[size_t(i) * 2] = int16_t(level * (int32_t(noise >> 16) - 32768));
            block[size_t(i) * 2 + 1] = int16_t(level * 0.5 * (int32_t(noise & 0xFFFF) - 32768));
        }
        sf_writef_short(file, block.data(), n);
        done += n;
    }
    sf_close(file);
    return true;
}

// The direct sum over frames first..last, as a column was answered before the partial sums.
SFloatFrame DirectAverage(const SWaveDisplayPackage& overview, int32_t first, int32_t last)
{
    const int32_t count = overview.GetFrameCount();
    first = std::clamp(first, 0, count - 1);
    last = std::max(std::min(last, count - 1), first);
    double sum[4] = {0, 0, 0, 0};
    for (int32_t f = first; f <= last; ++f) {
        const SFloatFrame frame = overview.GetFrame(f);
        sum[0] += frame.ch1Max;
        sum[1] += frame.ch1Min;
        sum[2] += frame.ch2Max;
        sum[3] += frame.ch2Min;
    }
    const double n = last - first + 1;
    return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), float(sum[3] / n)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const std::string path = (folder / "tunara-overview-source.wav").string();
    const int64_t frames = int64_t(minutes) * 60 * 44100;
    std::printf("Generating a %d-minute source...\n", minutes);
    if (!WriteSource(path, frames)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    StartQuickTime(false, 0, false);
    SMovie movie;
    if (movie.OpenFromFile(SFileSpec(path)) != 0) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    const int32_t length = movie.GetDuration();
    const int32_t part = SWaveDisplayPackage::kLongestRange;

    // The overview build beside libsndfile's plain read of the same file, and the decode alone
    // (the movie's sound pulled through the overview's reading path), in alternating order round
    // after round (the file already in the page cache); medians, and the median of each round's
    // ratio.
    const auto decodeAlone = [&] {
        SSoundPackage package;
        int64_t sum = 0;
        for (int32_t first = 0; first < length; first += SWaveDisplayPackage::kLoadSegmentLength) {
            const SRange segment(first, std::min(first + SWaveDisplayPackage::kLoadSegmentLength, length) - 1);
            const int32_t n = movie.GetSoundSamples(segment, package, nullptr);
            sum += n > 0 ? package.GetFrames()[n - 1] : 0;
        }
        return sum;
    };
    const auto plainRead = [&] {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        std::vector<int16_t> block(size_t(SWaveDisplayPackage::kLoadSegmentLength) * 2);
        int64_t sum = 0;
        for (sf_count_t n; (n = sf_readf_short(file, block.data(), SWaveDisplayPackage::kLoadSegmentLength)) > 0;)
            sum += block[size_t(n - 1) * 2];
        sf_close(file);
        return sum;
    };
    const auto buildOverviews = [&] {
        std::vector<std::unique_ptr<SWaveDisplayPackage>> overviews;
        MovieSound sound(movie);
        for (int32_t first = 0; first < length; first += part) {
            overviews.push_back(std::make_unique<SWaveDisplayPackage>());
            overviews.back()->Build(sound, SRange(first, std::min(first + part, length) - 1));
        }
        return int64_t(overviews.back()->GetFrame(0).ch1Max * 1000);
    };
    // The overviews' memory allocated and zeroed page by page, as a plain allocation is: on a machine
    // where a first touch of fresh memory is slow (a virtual machine), this is what the build saves
    // by mapping its memory in one call, in large pages where it can.
    const auto freshMemory = [&] {
        std::vector<std::unique_ptr<SWaveDisplayPackage>> overviews;
        for (int32_t first = 0; first < length; first += part) {
            overviews.push_back(std::make_unique<SWaveDisplayPackage>());
            const int32_t n = std::min(first + part, length) - first;
            overviews.back()->Allocate(size_t(n / SWaveDisplayPackage::kSamplesPerFrame + 1));
        }
        return int64_t(overviews.size());
    };
    const int rounds = 7;
    std::vector<double> decode, plain, build, ratio, memory, cpuRatio;
    int64_t checksum = plainRead();  // warms the page cache
    double lastCpu = 0;  // processor time of the last timed work
    for (int round = 0; round < rounds; ++round) {
        auto timed = [&](auto&& work, std::vector<double>& into) {
            const double cpu = ProcessorSeconds();
            const auto start = Clock::now();
            checksum += work();
            into.push_back(Seconds(start));
            lastCpu = ProcessorSeconds() - cpu;
        };
        double buildCpu = 0, plainCpu = 0;
        if (round % 2 == 0) {
            timed(buildOverviews, build);
            buildCpu = lastCpu;
            timed(plainRead, plain);
            plainCpu = lastCpu;
        } else {
            timed(plainRead, plain);
            plainCpu = lastCpu;
            timed(buildOverviews, build);
            buildCpu = lastCpu;
        }
        ratio.push_back(build.back() / plain.back());
        cpuRatio.push_back(buildCpu / std::max(plainCpu, 1e-6));
        timed(decodeAlone, decode);
        timed(freshMemory, memory);
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("%d-minute source, medians of %d alternating rounds (checksum %lld; load average %.2f %.2f %.2f):\n",
                minutes, rounds, (long long)checksum, load[0], load[1], load[2]);
    std::printf("  overview build (%zu x 15 min)   %8.3f s\n", size_t((length + part - 1) / part), Median(build));
    std::printf("  libsndfile read of the file    %8.3f s\n", Median(plain));
    std::printf("  overview / libsndfile: %.2f (median of the rounds' ratios; goal: at most 2)\n", Median(ratio));
    std::printf("  the same in processor time (user and system): %.2f\n", Median(cpuRatio));
    std::printf("  the decode alone, through the movie %8.3f s (%.2f x libsndfile)\n", Median(decode),
                Median(decode) / Median(plain));
    std::printf("  allocating as much memory page by page (no large pages) %8.3f s\n\n", Median(memory));

    // A 2000-pixel view of one 15-minute overview at the widest zoom (all of it) and the narrowest
    // (one sample per pixel), our columns beside a direct sum over the frames of each column.
    SWaveDisplayPackage overview;
    MovieSound sound(movie);
    overview.Build(sound, SRange(0, std::min(part, length) - 1));
    const int32_t pixels = 2000;
    struct Zoom { const char* name; double samplesPerPixel; };
    const Zoom zooms[] = {{"widest", double(std::min(part, length)) / pixels}, {"narrowest", 1.0}};
    std::printf("2000-pixel view of %d frames:\n", overview.GetFrameCount());
    for (const Zoom& zoom : zooms) {
        overview.SetScale(zoom.samplesPerPixel);
        overview.SetOffset(0);
        const int repeats = 200;
        float sink = 0;
        auto start = Clock::now();
        for (int r = 0; r < repeats; ++r)
            for (int32_t p = 0; p < pixels; ++p)
                sink += overview.GetPeakAt(p).ch1Max;
        const double ours = Seconds(start) / repeats;
        const double fpp = zoom.samplesPerPixel / SWaveDisplayPackage::kSamplesPerFrame;
        start = Clock::now();
        for (int r = 0; r < repeats; ++r)
            for (int32_t p = 0; p < pixels; ++p) {
                const auto first = int32_t(p * fpp);
                sink += DirectAverage(overview, first, int32_t(first + fpp - 1.0)).ch1Max;
            }
        const double direct = Seconds(start) / repeats;
        std::printf("  %-9s (%8.1f samples/pixel): %8.1f us per view; direct sum %9.1f us (%g)\n", zoom.name,
                    zoom.samplesPerPixel, ours * 1e6, direct * 1e6, double(sink) * 0);
    }
    movie.DisposeMovie();
    StopQuickTime();
    std::filesystem::remove(path);
    return 0;
}
