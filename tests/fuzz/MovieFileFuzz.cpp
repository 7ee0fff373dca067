// libFuzzer target for the movie-file reader: any bytes either are refused with an error, or give a
// movie whose sound reads within bounds, which the writer saves and the reader opens again.
#include "FuzzInput.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/internal/CMediaSoundReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::AsFile(data, size);
    std::unique_ptr<CMovie> movie;
    if (ReadMovieFile(path, 2, movie) != kMovieNoErr)
        return 0;
    std::vector<float> out(2 * 2048);
    for (int i = 1; i <= movie->CountTracks(); ++i) {
        const CMedia* media = movie->GetIndTrack(i)->Media();
        if (!media || media->Type() != kSoundMediaType)
            continue;
        CMediaSoundReader reader(*media);
        reader.Read(0, 2048, out.data());
        reader.Read(std::max<int64_t>(0, media->Duration() - 1000), 2048, out.data());
    }
    (void)movie->Duration();

    // What was read is written and read back.
    const std::string saved = fuzz::EmptyFolder() + "/saved.mov";
    if (WriteMovieFile(*movie, saved) != kMovieNoErr)
        return 0;
    std::unique_ptr<CMovie> again;
    if (ReadMovieFile(saved, 2, again) != kMovieNoErr || again->CountTracks() != movie->CountTracks() ||
        again->Duration() != movie->Duration())
        std::abort();
    return 0;
}
