// The peers of the mixing benchmarks, given exactly the work the renderer does for a movie: every
// enabled sound track's pieces of 16-bit stereo sound files (where they sit in the files and in the
// output), its gain, and the ramps of its volume envelope. The same description goes to the plain C
// program built beside the benchmarks (tunara_plain_mix, run as its own process) and into an
// ffmpeg command (each piece an input seeked to its place, delayed to its output frame, its track's
// gain and envelope as a volume expression, all added up unscaled). Their outputs are read back and
// compared with ours.
#pragma once

#include "fakes/MovieTestSupport.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CSampleDescription.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace mixpeers {

struct Piece
{
    std::string path;
    int64_t offset = 0;       // byte offset of its first frame in the file
    int64_t sourceFrame = 0;  // that frame's index in the file's sound
    int64_t start = 0;        // output frame
    int64_t frames = 0;
};

struct Ramp
{
    double start = 0;  // output frames
    double duration = 0;
    float from = 1, to = 1;
};

struct Track
{
    float gain = 1;
    std::vector<Piece> pieces;
    std::vector<Ramp> ramps;  // sorted by start
};

struct Work
{
    int32_t rate = 44100;
    int64_t frames = 0;
    std::vector<Track> tracks;
    double SoundSeconds() const
    {
        double sound = 0;
        for (const Track& t : tracks)
            for (const Piece& p : t.pieces)
                sound += double(p.frames);
        return sound / rate;
    }
    size_t RampCount() const
    {
        size_t n = 0;
        for (const Track& t : tracks)
            n += t.ramps.size();
        return n;
    }
};

/** Where the sound of a RIFF WAVE file starts (0 when it is not one). */
inline int64_t WaveDataOffset(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[12];
    if (!in.read(head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return 0;
    int64_t at = 12;
    char chunk[8];
    while (in.seekg(at) && in.read(chunk, 8)) {
        const uint32_t size = uint8_t(chunk[4]) | uint8_t(chunk[5]) << 8 | uint8_t(chunk[6]) << 16 | uint32_t(uint8_t(chunk[7])) << 24;
        if (std::memcmp(chunk, "data", 4) == 0)
            return at + 8;
        at += 8 + size + (size & 1);
    }
    return 0;
}

/** The renderer's work for the movie at the rate: false (and why) when some sound is not 16-bit
    stereo frames in place in a WAV file at the output rate. */
inline bool Describe(const CMovie& movie, int32_t rate, const CVolumeEnvelopeHook& envelope, Work& work,
                     std::string& why)
{
    work = Work{};
    work.rate = rate;
    const int64_t scale = movie.TimeScale();
    auto frameAt = [&](int64_t time) { return MovieScaleTime(time, rate, int32_t(scale)); };
    work.frames = frameAt(movie.Duration());
    for (int i = 1; i <= movie.CountTracks(); ++i) {
        const CTrack* track = movie.GetIndTrack(i);
        const CMedia* media = track->Media();
        if (!track->IsEnabled() || !media || media->Type() != kSoundMediaType || track->Volume() <= 0)
            continue;
        if (media->TimeScale() != rate) {
            why = "a track is not at the output rate";
            return false;
        }
        Track t;
        t.gain = float(track->Volume()) / 256.0f * float(movie.Volume()) / 256.0f;
        int64_t at = 0;
        for (const CEdit& e : track->Edits()) {
            if (e.mediaTime >= 0 && e.duration > 0) {
                const int64_t first = frameAt(at), end = frameAt(at + e.duration);
                const int run = FindSampleRun(media->Runs(), e.mediaTime);
                if (run < 0) {
                    why = "an edit shows no sound";
                    return false;
                }
                const CSampleRun& r = media->Runs()[size_t(run)];
                CSoundFormat format;
                if (r.kind != CSampleRun::Kind::FileBytes || r.End() < e.mediaTime + (end - first) ||
                    !ParseSoundDescription(media->SampleDescription(r.descIndex), format) || format.channels != 2 ||
                    format.bitsPerSample != 16 || format.encoding != CSoundEncoding::SignedLE) {
                    why = "an edit's sound is not 16-bit stereo frames in place";
                    return false;
                }
                Piece p;
                p.path = media->DataRef(SampleDescriptionDataRefIndex(media->SampleDescription(r.descIndex))).FilePath();
                p.offset = r.offset + (e.mediaTime - r.mediaStart) * 4;
                const int64_t data = WaveDataOffset(p.path);
                if (data == 0 || (p.offset - data) % 4 != 0) {
                    why = "a piece is not in a WAV file";
                    return false;
                }
                p.sourceFrame = (p.offset - data) / 4;
                p.start = first;
                p.frames = end - first;
                t.pieces.push_back(p);
            }
            at += e.duration;
        }
        if (t.pieces.empty())
            continue;
        if (envelope) {
            std::vector<CVolumeRamp> ramps = envelope(*track);
            std::sort(ramps.begin(), ramps.end(), [](const CVolumeRamp& a, const CVolumeRamp& b) { return a.start < b.start; });
            for (const CVolumeRamp& r : ramps)
                t.ramps.push_back(Ramp{double(r.start) * rate / double(scale), double(r.duration) * rate / double(scale), r.from, r.to});
        }
        work.tracks.push_back(std::move(t));
    }
    return true;
}

inline bool WriteWorkFile(const Work& work, const std::string& path)
{
    std::ofstream out(path);
    out.precision(17);
    out << "rate " << work.rate << "\nframes " << work.frames << "\n";
    for (const Track& t : work.tracks) {
        out << "track " << t.gain << "\n";
        for (const Piece& p : t.pieces)
            out << "piece " << p.offset << " " << p.start << " " << p.frames << " " << p.path << "\n";
        for (const Ramp& r : t.ramps)
            out << "ramp " << r.start << " " << r.duration << " " << r.from << " " << r.to << "\n";
    }
    return bool(out);
}

/** The ffmpeg command line doing the same work into `target`. */
inline std::vector<std::string> FfmpegCommand(const Work& work, const std::string& target)
{
    auto number = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    std::string graph;
    int inputs = 0;
    for (const Track& t : work.tracks) {
        // The factor at the frame's time t: 1 before the first ramp, then the last ramp started:
        // linear inside it, 1 after it.
        std::string factor = "1";
        for (size_t k = t.ramps.size(); k-- > 0;) {
            const Ramp& r = t.ramps[k];
            const double s = r.start / work.rate, d = r.duration / work.rate;
            const std::string inside = d > 0 ? "if(lt(t," + number(s + d) + ")," + number(r.from) + "+" +
                                                   number(double(r.to) - r.from) + "*(t-" + number(s) + ")/" + number(d) + ",1)"
                                             : "1";
            factor = k + 1 < t.ramps.size() ? "if(lt(t," + number(t.ramps[k + 1].start / work.rate) + ")," + inside + "," + factor + ")"
                                            : inside;
        }
        if (!t.ramps.empty())
            factor = "if(lt(t," + number(t.ramps[0].start / work.rate) + "),1," + factor + ")";
        for (const Piece& p : t.pieces) {
            args.insert(args.end(), {"-ss", number(double(p.sourceFrame) / work.rate), "-i", p.path});
            graph += "[" + std::to_string(inputs) + ":a]atrim=end_sample=" + std::to_string(p.frames) +
                     ",adelay=delays=" + std::to_string(p.start) + "S:all=1,volume=volume='" + number(t.gain) + "*(" +
                     factor + ")':eval=frame:precision=float[p" + std::to_string(inputs) + "];";
            ++inputs;
        }
    }
    for (int i = 0; i < inputs; ++i)
        graph += "[p" + std::to_string(i) + "]";
    graph += "amix=inputs=" + std::to_string(inputs) + ":normalize=0:duration=longest,apad,atrim=end_sample=" +
             std::to_string(work.frames) + "[out]";
    args.insert(args.end(), {"-filter_complex", graph, "-map", "[out]", "-c:a", "pcm_s16le", "-ar",
                             std::to_string(work.rate), "-ac", "2", target});
    return args;
}

/** Has the file on disk, as our export and the plain program have theirs before they end (ffmpeg
    leaves it to the system): counted in ffmpeg's time. */
inline bool SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

/** Runs ffmpeg doing the work into `target` and has its file on disk. */
inline bool RunFfmpeg(const Work& work, const std::string& target)
{
    return movietest::RunProgram(FfmpegCommand(work, target)) == 0 && SyncFile(target);
}

/** The 16-bit samples of a WAV file written by any of the three. */
inline std::vector<int16_t> ReadSamples(const std::string& path)
{
    const int64_t data = WaveDataOffset(path);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (data == 0 || !in)
        return {};
    const int64_t size = int64_t(in.tellg()) - data;
    std::vector<int16_t> samples(size_t(std::max<int64_t>(0, size) / 2));
    in.seekg(data);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    return samples;
}

/** How far another output lies from ours: the largest difference of a sample and the root mean
    square of the differences against that of our sound. */
struct Difference
{
    bool sameLength = false;
    int largest = 0;
    double relative = 0;
};

inline Difference Compare(const std::vector<int16_t>& ours, const std::vector<int16_t>& theirs)
{
    Difference d;
    d.sameLength = ours.size() == theirs.size() && !ours.empty();
    const size_t n = std::min(ours.size(), theirs.size());
    double error = 0, signal = 0;
    for (size_t i = 0; i < n; ++i) {
        const int diff = int(ours[i]) - int(theirs[i]);
        d.largest = std::max(d.largest, std::abs(diff));
        error += double(diff) * diff;
        signal += double(ours[i]) * ours[i];
    }
    d.relative = signal > 0 ? std::sqrt(error / signal) : 1.0;
    return d;
}

/** User and system time of this process so far, or of its ended children. */
inline double ProcessorSeconds(bool children)
{
    rusage usage{};
    getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** One program's wall and processor seconds, a figure per round. */
struct Timings
{
    std::vector<double> wall, cpu;
};

/** What the rounds measured, and each round's ratios. */
struct Rounds
{
    Timings ours, ffmpeg, plain;
    std::vector<double> overFfmpeg, overPlain;  // ffmpeg's time over ours, ours over the plain program's
};

/** Runs the plain program once to warm the page cache, then the three programs `rounds` times in
    turning order (each first, second and last in turn); false when any run failed. With `outputs`
    (ours, ffmpeg's and the plain program's file), each program's previous file is removed before
    its clock starts: each writes a new file, none pays for freeing the last round's. */
inline bool RunRounds(int rounds, const std::function<bool()>& ours, const std::function<bool()>& ffmpeg,
                      const std::function<bool()>& plain, Rounds& measured,
                      const std::vector<std::string>& outputs = {})
{
    struct Program
    {
        const std::function<bool()>& run;
        Timings& timings;
        bool child;
    };
    const Program programs[] = {{ours, measured.ours, false}, {ffmpeg, measured.ffmpeg, true}, {plain, measured.plain, true}};
    bool ok = plain();
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < 3; ++k) {
            const size_t which = (size_t(round) + k) % 3;
            const Program& program = programs[which];
            if (which < outputs.size())
                std::remove(outputs[which].c_str());
            const auto start = std::chrono::steady_clock::now();
            const double cpu = ProcessorSeconds(program.child);
            ok = program.run() && ok;
            program.timings.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            program.timings.cpu.push_back(ProcessorSeconds(program.child) - cpu);
        }
        measured.overFfmpeg.push_back(measured.ffmpeg.wall.back() / measured.ours.wall.back());
        measured.overPlain.push_back(measured.ours.wall.back() / measured.plain.wall.back());
    }
    return ok;
}

/** Prints the two goals' verdicts from the rounds' medians (`overFfmpeg`: ffmpeg's time over ours,
    `overPlain`: ours over the plain program's) and how the peers' outputs in `folder` ("plain.wav",
    "ffmpeg.wav") differ from ours ("ours.wav"); `folder / name` gives a file's path; true when all three are the same soundtrack. The
    plain program rounds its ramps its own way (a sample or so); ffmpeg holds the volume over each
    of its frames (a few hundredths of the sound at most). */
template <class Folder>
bool PrintVerdict(const Folder& folder, double overFfmpeg, double overPlain)
{
    const std::vector<int16_t> ours = ReadSamples(folder / "ours.wav");
    const Difference fromPlain = Compare(ours, ReadSamples(folder / "plain.wav"));
    const Difference fromFfmpeg = Compare(ours, ReadSamples(folder / "ffmpeg.wav"));
    std::printf("  ffmpeg / ours: %.2f (goal: at least 4): %s; ours / plain: %.2f (goal: at most 1.5): %s\n",
                overFfmpeg, overFfmpeg >= 4 ? "met" : "NOT MET", overPlain, overPlain <= 1.5 ? "met" : "NOT MET");
    std::printf("  outputs against ours: plain %s, largest difference %d, rms %.2g; ffmpeg %s, largest %d, rms %.2g\n",
                fromPlain.sameLength ? "same length" : "OTHER LENGTH", fromPlain.largest, fromPlain.relative,
                fromFfmpeg.sameLength ? "same length" : "OTHER LENGTH", fromFfmpeg.largest, fromFfmpeg.relative);
    const bool same = fromPlain.sameLength && fromPlain.largest <= 2 && fromFfmpeg.sameLength && fromFfmpeg.relative < 0.05;
    std::printf("  outputs checked: %s\n", same ? "the same soundtrack" : "THEY DIFFER");
    return same;
}

}  // namespace mixpeers
