// Choosing the reader of a file.
#include "platform/movie/CMovieOpen.h"

#include "platform/movie/CComponents.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CRiffSound.h"

#include <sys/stat.h>

static std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

int NewMovieFromDataRef(const CDataRef& ref, uint32_t flags, std::unique_ptr<CMovie>& out)
{
    out.reset();
    const std::string path = ref.FilePath();
    if (path.empty())
        return kErrMovieNotAMovie;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return kMovieFileNotFoundErr;
    if (!S_ISREG(st.st_mode))
        return kErrMovieNotAMovie;

    auto movie = std::make_unique<CMovie>();
    movie->SetActive(flags & kNewMovieActive);
    movie->SetSourcePath(path);
    int err = kErrMovieNotAMovie;
    if (LooksLikeRiffSound(path)) {
        // The importer registered for the extension (the program's own sound files), else the
        // in-place reader; either way the same fallback follows.
        if (CComponent importer = FindImporterForExtension(ExtensionOf(path))) {
            if (auto instance = OpenComponent(importer)) {
                CComponentCall call;
                call.selector = kMovieImportDataRefSelect;
                call.dataRef = &ref;
                call.movie = movie.get();
                uint32_t outFlags = 0;
                call.outFlags = &outFlags;
                err = instance->Call(call);
                CloseComponent(*instance);
            }
        } else {
            err = ImportRiffSoundInPlace(ref, *movie, 0, nullptr, nullptr);
        }
        if (err == kErrMovieSoundFormat) {
            // Sound the in-place reader does not serve (mu-law, ADPCM, an unusual speaker layout)
            // is decoded through FFmpeg; a file FFmpeg cannot read either keeps the first answer.
            auto decoded = std::make_unique<CMovie>();
            decoded->SetActive(flags & kNewMovieActive);
            decoded->SetSourcePath(path);
            if (ImportMovieWithFfmpeg(ref, *decoded) == kMovieNoErr) {
                movie = std::move(decoded);
                err = kMovieNoErr;
            }
        }
    } else {
        err = ReadMovieFile(path, flags, movie);
        if (err == kErrMovieNotAMovie) {
            movie = std::make_unique<CMovie>();
            movie->SetActive(flags & kNewMovieActive);
            movie->SetSourcePath(path);
            err = ImportMovieWithFfmpeg(ref, *movie);
        }
    }
    if (err != kMovieNoErr)
        return err;
    out = std::move(movie);
    return kMovieNoErr;
}

int NewMovieFromFile(const std::string& path, uint32_t flags, std::unique_ptr<CMovie>& out)
{
    return NewMovieFromDataRef(CDataRef::ForFile(path), flags, out);
}
