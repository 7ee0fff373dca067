// libFuzzer target for the RIFF sound reader: any bytes either are refused with an error, or give a
// sound track whose every frame reads within bounds.
#include "FuzzInput.h"

#include "platform/movie/CRiffSound.h"
#include "platform/movie/internal/CMediaSoundReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::AsFile(data, size);
    CMovie movie;
    CTrack* track = nullptr;
    int64_t added = 0;
    if (ImportRiffSoundInPlace(CDataRef::ForFile(path), movie, 0, &track, &added) != kMovieNoErr || !track)
        return 0;
    const CMedia* media = track->Media();
    if (!media || added < 0)
        std::abort();
    CMediaSoundReader reader(*media);
    std::vector<float> out(2 * 4096);
    for (int64_t at = 0; at < media->Duration() && at < 200000; at += 4000)
        reader.Read(at, 4096, out.data());
    reader.Read(media->Duration() - 1, 4096, out.data());
    return 0;
}
