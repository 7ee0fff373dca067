// libFuzzer target for stored file references and the relative paths they lead to. The first byte
// chooses the reader:
//  - even: a movie's alias record. Whatever ParseAliasRecord answers, a relative path is the movie
//    folder's own ancestor followed by the last names of the path the record names (never "." or
//    ".."). The record is then put into a movie whose one sound track refers to it, next to a
//    private text file and a sound file reachable by levels: a movie that opens takes sound in
//    place from another file only inside that file's sample data.
//  - odd: a project's alias record, located from a project folder that moved (nobody is asked): a
//    file found is a file (no folder, device or pipe), and one found other than by the record's
//    own path has the record's name and (when stored) its size. (The project-items target reads
//    records back.)
#include "FuzzInput.h"

#include "model/SAliasRecord.h"
#include "platform/fs/SFileSystem.h"
#include "platform/fs/SPathLevels.h"
#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CAliasDataRef.h"
#include "platform/movie/internal/CFileReader.h"
#include "platform/movie/internal/CMediaSoundReader.h"
#include "platform/movie/internal/CSampleData.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Wave(int frames)
{
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            s.push_back(char(v >> (8 * i)));
    };
    std::string s = "RIFF";
    le(s, uint32_t(36 + frames * 4), 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, 2, 2);
    le(s, 44100, 4);
    le(s, 44100 * 4, 4);
    le(s, 4, 2);
    le(s, 16, 2);
    s += "data";
    le(s, uint32_t(frames * 4), 4);
    for (int f = 0; f < frames * 2; ++f)
        le(s, uint32_t(f * 13), 2);
    return s;
}

// The folders the target works in, made once: a home with a private key, a sound file, a movie
// folder below "Downloads" and a project that moved from "Old" to "New" with its sounds.
struct Home
{
    Home()
    {
        // In memory where there is such a folder: each input writes a movie file here.
        std::error_code ec;
        root = fs::is_directory("/dev/shm", ec) ? fuzz::MakePrivateFolder("tunara-fuzz-alias", "/dev/shm")
                                                 : fuzz::MakePrivateFolder("tunara-fuzz-alias");
        WriteFile(root + "/home/.ssh/id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
        WriteFile(root + "/home/Music/Real.wav", Wave(3000));
        WriteFile(root + "/home/New/Project/Audio/Stems/Gamma.wav", Wave(100));
        WriteFile(root + "/home/New/outside/Delta.wav", Wave(100));
        movieFolder = root + "/home/Downloads/evil";
        projectFolder = root + "/home/New/Project/";
        fs::create_directories(movieFolder);
        // The movie whose record the input replaces: one sound track in place in Real.wav.
        CMovie movie(44100);
        CTrack* track = movie.NewTrack(0, 0, 256);
        track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
        std::unique_ptr<CMovie> source;
        Require(NewMovieFromFile(root + "/home/Music/Real.wav", 0, source) == 0 && source->GetIndTrack(1));
        Require(source->GetIndTrack(1)->InsertSegmentInto(*track, 100, 2000, 0) == 0);
        const std::string templatePath = movieFolder + "/template.mov";
        Require(WriteMovieFile(movie, templatePath) == 0);
        std::ifstream in(templatePath, std::ios::binary);
        movieBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::vector<uint8_t> record = MakeAliasRecord(root + "/home/Music/Real.wav", templatePath);
        recordAt = movieBytes.find(std::string(record.begin(), record.end()));
        Require(recordAt != std::string::npos);
        recordSize = record.size();
    }
    std::string root, movieFolder, projectFolder, movieBytes;
    size_t recordAt = 0, recordSize = 0;
};

const Home& TheHome()
{
    static const Home home;
    return home;
}

/** The names of a path below its root. */
std::vector<std::string> NamesOf(const std::string& path)
{
    std::vector<std::string> names;
    for (const fs::path& part : fs::path(path).relative_path())
        if (!part.empty())
            names.push_back(part.string());
    return names;
}

/** `reached` is `folder`'s ancestor (or itself) followed by the last names of `named`. */
void RequireFollowed(const std::string& reached, const std::string& folder, const std::string& named)
{
    Require(fs::path(reached).is_absolute() && fs::path(reached).lexically_normal().string() == reached);
    const std::vector<std::string> r = NamesOf(reached), f = NamesOf(folder), n = NamesOf(named);
    size_t shared = 0;
    while (shared < r.size() && shared < f.size() && r[shared] == f[shared])
        ++shared;
    const size_t tail = r.size() - shared;
    Require(tail >= 1 && tail <= n.size());
    for (size_t i = 0; i < tail; ++i) {
        Require(r[shared + i] != "." && r[shared + i] != "..");
        Require(r[shared + i] == n[n.size() - tail + i]);
    }
}

void MovieRecord(const uint8_t* data, size_t size)
{
    const Home& home = TheHome();
    const std::string movie = home.movieFolder + "/evil.mov";
    std::string absolute, relative;
    if (!ParseAliasRecord(data, size, movie, absolute, relative)) {
        Require(absolute.empty() && relative.empty());
    } else if (!relative.empty()) {
        RequireFollowed(relative, home.movieFolder, absolute);
    }

    // The record in a movie: sound in place comes only from a file's sample data.
    std::string bytes = home.movieBytes;
    std::string record(reinterpret_cast<const char*>(data), std::min(size, home.recordSize));
    record.resize(home.recordSize, '\0');
    bytes.replace(home.recordAt, home.recordSize, record);
    WriteFile(movie, bytes);
    std::unique_ptr<CMovie> opened;
    if (ReadMovieFile(movie, 0, opened) != kMovieNoErr)
        return;
    for (int i = 1; i <= opened->CountTracks(); ++i) {
        const CMedia* media = opened->GetIndTrack(i)->Media();
        if (!media || media->Type() != kSoundMediaType)
            continue;
        for (const CSampleRun& run : media->Runs()) {
            if (run.kind != CSampleRun::Kind::FileBytes)
                continue;
            const std::string path = media->DataRef(SampleDescriptionDataRefIndex(media->SampleDescription(run.descIndex))).FilePath();
            CFileReader file;
            if (path == movie || file.Open(path) == kMovieFileNotFoundErr)
                continue;
            Require(LiesInSampleData(SampleDataRanges(file), run.offset, run.bytes));
        }
        std::vector<float> out(2 * 2048);
        CMediaSoundReader(*media).Read(0, 2048, out.data());
    }
}

void ProjectRecord(std::span<const uint8_t> bytes)
{
    const Home& home = TheHome();
    SAliasRecord record;
    if (!record.FromBytes(bytes))
        return;
    if (const std::string reached = fsys::FollowLevels(home.projectFolder, record.path, record.levels); !reached.empty())
        RequireFollowed(reached, home.projectFolder, record.path);
    SLocator locator(nullptr);
    const SFileSpec found = locator.Locate(bytes, false, SFileSpec(home.projectFolder, true), false);
    // A file, whichever way it was found (never a folder, a device or a pipe).
    Require(!found.IsSet() || fsys::KindOf(found.GetFullPath()) == fsys::SKind::kFile);
    if (found.IsSet() && found.GetFullPath() != record.path) {
        Require(found.GetName() == record.name);
        Require(record.size == 0 || found.GetFileSize() == record.size);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        MovieRecord(data + 1, size - 1);
    else
        ProjectRecord(std::span<const uint8_t>(data + 1, size - 1));
    return 0;
}
