// libFuzzer target for sound decoded through FFmpeg: any bytes, as a file under any of the names a
// sound file has, opened through the program's own open, either are refused with an error or give
// a movie whose sound renders (from the start, in the middle and at its end) without a fault,
// however its layout, sample format and rate change from one frame to the next. The first byte
// chooses the name (FFmpeg weighs the extension). Beside the input lie files that must never be
// read through it, which playlist texts among the seeds name: a sound followed by a terabyte of
// zeros (sparse), a link to /dev/zero and a pipe no one writes. Reading any of them hangs or
// runs past the fuzzer's time-out, so it is reported.
#include "FuzzInput.h"
#include "SoundDecodeSeeds.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

namespace {

// The sound followed by a terabyte of zeros, made once in a folder of its own.
const std::string& LongSound()
{
    static const std::string path = [] {
        const std::string made = fuzz::MakePrivateFolder("tunara-fuzz-near") + "/long.mp3";
        const std::vector<uint8_t> tone = fuzz::MpegTone();
        FILE* file = std::fopen(made.c_str(), "wb");
        if (!file || std::fwrite(tone.data(), 1, tone.size(), file) != tone.size())
            std::abort();
        std::fclose(file);
        std::filesystem::resize_file(made, uintmax_t(1) << 40);
        return made;
    }();
    return path;
}

void PutNeighbours(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_symlink(LongSound(), folder + "/long.mp3", ignored);
    std::filesystem::create_symlink("/dev/zero", folder + "/zero.mp3", ignored);
    ::mkfifo((folder + "/pipe.mp3").c_str(), 0600);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = fuzz::AsNamedFile(data + 1, size - 1, fuzz::SoundFileName(data[0]));
    PutNeighbours(std::filesystem::path(path).parent_path());
    std::unique_ptr<CMovie> movie;
    if (NewMovieFromFile(path, 0, movie) != kMovieNoErr)
        return 0;
    if (!movie || movie->Duration() < 0)
        std::abort();
    constexpr int32_t kRate = 44100;
    constexpr int32_t kBlock = 4410;
    CMovieRenderer renderer(*movie, kRate);
    std::vector<float> out(size_t(kBlock) * 2);
    const int64_t frames = movie->Duration() * kRate / std::max(1, movie->TimeScale());
    for (int64_t at = 0; at < std::min<int64_t>(frames, kRate); at += kBlock)
        renderer.Render(at, kBlock, out.data());
    renderer.Render(frames / 2, kBlock, out.data());
    renderer.Render(std::max<int64_t>(0, frames - kBlock / 2), kBlock, out.data());
    return 0;
}
