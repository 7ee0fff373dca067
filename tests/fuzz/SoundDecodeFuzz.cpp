// libFuzzer target for sound decoded through FFmpeg: any bytes, under any of the names a sound file
// has, either are refused with an error or give a movie whose sound renders (from the start, in
// the middle and at its end) without a fault, however its layout, sample format and rate change
// from one frame to the next. The first byte chooses the name (FFmpeg weighs the extension).
#include "FuzzInput.h"
#include "SoundDecodeSeeds.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string path = fuzz::AsNamedFile(data + 1, size - 1, fuzz::SoundFileName(data[0]));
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
