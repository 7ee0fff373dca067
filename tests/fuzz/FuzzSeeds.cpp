// Writes the seed corpora of the fuzz targets with the project's own writers (the zip archives with
// the zip library's writer and the cue sheets with the disc images' writer, as the tests make them;
// editor exports, which the program only reads, by hand): run with the folder the corpora go into.
#include "foundation/SAtomArray.h"
#include "foundation/xml/DUZODatabase.h"
#include "model/SAliasRecord.h"
#include "model/SMarkers.h"
#include "model/SSeqElementBlock.h"
#include "model/SSequence.h"
#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieExport.h"
#include "platform/movie/CMovieFile.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CAliasDataRef.h"
#include "tests/fakes/CdImage.h"
#include "transfer/SCryptoBase.h"
#include "SoundDecodeSeeds.h"
#include "UpdateFuzzEnv.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// Replaces the file at `path` with exactly these bytes. The stream creates a file but no folder,
// so main makes the corpus folders first. The temporary stream closes at the end of the statement,
// so the file is complete when the function returns.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Interleaved 16-bit samples, low byte first: 64 frames of 2 channels give 256 bytes. Channel c
// runs at c + 1 times the base frequency, so swapped or merged channels show in the data, and the
// peak of 8000 stays well inside the int16_t range.
CBytes Pcm(int frames, int channels)
{
    CBytes pcm;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const auto v = int16_t(std::lround(std::sin(f * 0.05 * (c + 1)) * 8000));
            pcm.push_back(uint8_t(v));
            // The cast to unsigned comes before the shift so that a negative sample gives its
            // plain high byte: -2 is stored as FE FF.
            pcm.push_back(uint8_t(uint16_t(v) >> 8));
        }
    return pcm;
}

// A movie as the program makes one: sound kept in memory, a chapter text track, a tween track,
// edits with a gap, user data on both levels.
std::unique_ptr<CMovie> MakeMovie(int frames)
{
    // The same 44100 goes to the movie and to each of its media, so track times and media times
    // below are the same numbers and need no conversion.
    auto movie = std::make_unique<CMovie>(44100);
    CTrack* sound = movie->NewTrack(0, 0, 256);
    CMedia* media = sound->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
    const int desc = media->AddSampleDescription(MakeSoundDescription(2, 16, 44100));
    int64_t at = 0;
    // One call adds all frames as samples of duration 1, whereas the text and tween media below
    // each get a single sample that lasts `frames`. `at` receives the media time of the added
    // sample and is reused by those two tracks.
    media->AddSample(Pcm(frames, 2), 1, desc, frames, 0, &at);
    // The two halves of the media are placed apart. With 64 frames, media 0-31 plays at track time
    // 0-31 and media 32-63 at 64-95, which leaves 32-63 of the track empty.
    sound->InsertMedia(0, 0, frames / 2);
    sound->InsertMedia(frames, frames / 2, frames / 2);
    sound->UserData().Add(MovieType("name"), {'M', 'a', 'i', 'n'});
    CTrack* text = movie->NewTrack(0, 0, 0);
    CMedia* textMedia = text->NewMedia(kTextMediaType, 44100, CDataRef::InMemory());
    const int textDesc = textMedia->AddSampleDescription(MakeTextDescription());
    // A text sample is a two-byte big-endian length followed by the characters, so the 5 must
    // match the letters of "Intro" if the text changes.
    textMedia->AddSample({0, 5, 'I', 'n', 't', 'r', 'o'}, frames, textDesc, 1, 0, &at);
    text->InsertMedia(0, at, frames);
    // The track is there to be found through the chapter reference from the sound track, not to be
    // shown, so it is switched off.
    text->SetEnabled(false);
    sound->AddReference(text, kChapterTrackRefType);
    CTrack* tween = movie->NewTrack(0, 0, 0);
    CMedia* tweenMedia = tween->NewMedia(kTweenMediaType, 44100, CDataRef::InMemory());
    const int tweenDesc = tweenMedia->AddSampleDescription(MakePlainDescription(0, 16));
    tweenMedia->AddSample({0, 0, 0, 1, 0, 2}, frames, tweenDesc, 1, 0, &at);
    tween->InsertMedia(0, at, frames);
    sound->AddReference(tween, kModifierTrackRefType);
    movie->UserData().Add(MovieType("sVer"), {0, 2, 0, 0});
    return movie;
}

void MovieSeeds(const fs::path& movies, const fs::path& riffs)
{
    // One short and one longer movie, each saved flattened and also converted to a WAVE file. The
    // 3000-frame WAVE must exist before the code after the loop runs, because that code opens it
    // as its source.
    for (const int frames : {64, 3000}) {
        std::unique_ptr<CMovie> movie = MakeMovie(frames);
        const std::string name = std::to_string(frames);
        FlattenMovieFile(*movie, (movies / ("flat-" + name + ".mov")).string());
        std::string wave = (riffs / ("sound-" + name + ".wav")).string();
        ConvertMovieToFile(*movie, nullptr, wave, MovieType("WAVE"), 0, nullptr);
    }
    // Sound in place in a RIFF file of the same folder, referred to by its path.
    CMovie referring(44100);
    CTrack* track = referring.NewTrack(0, 0, 256);
    track->NewMedia(kSoundMediaType, 44100, CDataRef::InMemory());
    std::unique_ptr<CMovie> source;
    // The segment is inserted only if the WAVE opens and has a first track. Otherwise `referring`
    // is still written, with an empty sound track.
    if (NewMovieFromFile((riffs / "sound-3000.wav").string(), 0, source) == 0 && source->GetIndTrack(1))
        source->GetIndTrack(1)->InsertSegmentInto(*track, 100, 2000, 0);
    WriteMovieFile(referring, (movies / "referring.mov").string());
}

void ElementListSeeds(const fs::path& folder)
{
    SSequence soundtrack;
    soundtrack.SetComposed(true);
    int32_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // Ranges include their last sample, hence the -1: block 0 is 0-44099, which is 44100
        // samples.
        std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(nullptr, SRange(i * 44100, (i + 1) * 44100 - 1));
        e->SetName("Block " + std::to_string(i));
        e->SetLeftFade(4410);
        // The right fade grows from 0 to 3000, so the first block has a left fade only and the
        // list holds both a zero and nonzero lengths.
        e->SetRightFade(i * 1000);
        // The sequence takes ownership of the block, so its name and fades are set before this
        // call and `e` is empty after it.
        soundtrack.InsertElement(std::move(e), at);
        // The step is larger than the 44100 samples of a block, so the insert positions 0, 50000,
        // 100000 and 150000 leave 5900 samples between neighbours and no two blocks overlap.
        at += 50000;
    }
    std::optional<SAtomBytes> blocks;
    // Both checks are needed before the dereference: the call can report success and still leave
    // `blocks` unset, as it does for a sequence without elements.
    if (soundtrack.WriteElementList(blocks) == 0 && blocks)
        WriteBytes(folder / "blocks.seqL", *blocks);
    // A file element as the program writes one (its source by number), beside a block.
    SAtomArray2 list;
    // This list is built item by item instead of through SSequence, so nothing here keeps the
    // values consistent. The range 0-99999 includes its end and must agree with the duration of
    // 100000 given separately.
    SAtomParams& file = list.Insert(1, nullptr, 0);
    (void)file.AddInt(FourCC("Etyp"), int32_t(FourCC("eFIL")));
    (void)file.AddRange(FourCC("Erng"), SRange(0, 99999));
    (void)file.AddInt(FourCC("Edur"), 100000);
    (void)file.AddInt(FourCC("Esrc"), 1);
    (void)file.AddInt(FourCC("Etrs"), 44100);
    (void)file.AddInt(FourCC("Etre"), 22050);
    (void)file.AddInt(FourCC("Ecrs"), 50000);
    (void)file.AddInt(FourCC("Ecrl"), 4410);
    if (const auto flat = list.GetContainer()->Flatten())
        WriteBytes(folder / "file.seqL", *flat);
}

// The items beside a project's element list: an alias record and a marker and a volume-point list,
// each behind the byte that chooses its reader.
void ProjectItemSeeds(const fs::path& folder)
{
    // Puts the chooser in front of the writer's output. The fuzz target takes the first byte off
    // again and hands the rest to the reader, so the writer's bytes follow unchanged.
    const auto withChooser = [](uint8_t chooser, const SAtomBytes& bytes) {
        std::vector<uint8_t> seed{chooser};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        return seed;
    };
    SAliasRecord alias{"/media/usb/Sounds/take 1.wav", "USB", "Sounds/take 1.wav", "take 1.wav", 1234, {}};
    if (const auto bytes = alias.ToBytes())
        WriteBytes(folder / "alias", withChooser(0, *bytes));
    // The same entries are written once as markers and once as volume points. The kind is set
    // before entries are added, as the fuzz target sets it before reading.
    for (const bool volumePoints : {false, true}) {
        SMarkers list;
        list.SetVolumePoints(volumePoints);
        const std::string name = "Verse";
        list.SetMarker(SMarkerType::kUserMarker, 44100, &name);
        // A null name gives an entry without one between two named entries, so both forms occur in
        // one list.
        list.SetMarker(SMarkerType::kUserMarker, 88200, nullptr);
        list.SetMarker(SMarkerType::kUserMarker, 132300, &name);
        // The low bit of the chooser picks the list reader and the next bit makes it read volume
        // points, so markers get 1 and volume points 3. A 2 would go to the alias reader, since
        // even values do.
        if (const auto bytes = list.WriteToBytes())
            WriteBytes(folder / (volumePoints ? "volume-points" : "markers"), withChooser(volumePoints ? 3 : 1, *bytes));
    }
}

// Alias records behind the byte that chooses their reader: a movie's (a file beside it, below it,
// up and down again) and a project's (with and without levels).
void AliasSeeds(const fs::path& folder)
{
    const std::string movie = "/home/user/Projects/Film/Film.mov";
    int n = 0;
    // Seen from the movie's folder, Take.wav lies beside it, Gamma.wav two folders below, and
    // Real.wav two folders up and one down. Delta.wav shares nothing with it but the root.
    for (const char* target : {"/home/user/Projects/Film/Take.wav", "/home/user/Projects/Film/Audio/Stems/Gamma.wav",
                               "/home/user/Music/Real.wav", "/media/usb/Sounds/Delta.wav"}) {
        std::vector<uint8_t> seed{0};
        const std::vector<uint8_t> record = MakeAliasRecord(target, movie);
        seed.insert(seed.end(), record.begin(), record.end());
        WriteBytes(folder / ("movie-" + std::to_string(++n)), seed);
    }
    // The levels are steps up and then down, the file itself counted. From /home/Old/Project,
    // Gamma.wav is 0 up and 3 down (Audio, Stems, Gamma.wav).
    SAliasRecord gamma{"/home/Old/Project/Audio/Stems/Gamma.wav", "", "", "Gamma.wav", 0, {0, 3}};
    // From the same project folder this is 1 up, to /home/Old, and 2 down (outside, Delta.wav).
    SAliasRecord delta{"/home/Old/outside/Delta.wav", "", "", "Delta.wav", 0, {1, 2}};
    SAliasRecord plain{"/media/usb/Sounds/take 1.wav", "USB", "Sounds/take 1.wav", "take 1.wav", 1234, {}};
    // Numbering restarts because these files have a prefix of their own. It advances only when a
    // record could be written, so the names have no holes.
    n = 0;
    for (const SAliasRecord& record : {gamma, delta, plain})
        if (const auto bytes = record.ToBytes()) {
            std::vector<uint8_t> seed{1};
            seed.insert(seed.end(), bytes->begin(), bytes->end());
            WriteBytes(folder / ("project-" + std::to_string(++n)), seed);
        }
}

void XmlSeeds(const fs::path& blocking, const fs::path& xml)
{
    DUZODatabase cue;
    cue.CreateNew("Cue");
    DUZOBase root(&cue, cue.SelectSingleNode("Cue"));
    root.SetAttribute("UID", "17");
    // The returned element is kept because the blocks are added below it, not directly below the
    // root.
    xercesc::DOMElement* blocks = root.AddElementWithAttribute("Blocking", "slop", "88200");
    const int32_t lengths[] = {441000, 220500, 330750, 441000};
    const char* flags[] = {"5", "0", "0", "10"};
    const char* follows[] = {"2", "12", "8", "0"};
    double start = 0;
    for (int i = 0; i < 4; ++i) {
        DUZOBase block(&cue, root.AddElementWithAttribute("B", "n", "Block " + std::to_string(i + 1), blocks));
        // `start` is a double, so to_string writes it with decimals, while the lengths are written
        // as integers: the second block has S "441000.000000" and L "220500". Each start is the
        // sum of the lengths before it, so the blocks follow without a gap.
        block.SetAttribute("S", std::to_string(start));
        block.SetAttribute("L", std::to_string(lengths[i]));
        block.AddTextElement("F", flags[i]);
        block.AddTextElement("C", follows[i]);
        start += lengths[i];
    }
    cue.Save(SFileSpec((blocking / "cue.xml").string()));

    DUZODatabase catalogue;
    catalogue.CreateNew("Libraries");
    DUZOBase libraries(&catalogue, catalogue.SelectSingleNode("Libraries"));
    // The ampersand here and the quotes in the second keyword are passed raw. Escaping them is
    // left to the XML writer.
    DUZOBase library(&catalogue, libraries.AddElementWithAttribute("Library", "name", "Demo & Co"));
    DUZOBase item(&catalogue, library.AddElementWithAttribute("Cue", "name", "Dawn"));
    item.AddTextElement("Style", "Ambient");
    DUZOBase words(&catalogue, item.AddElement("Keywords"));
    words.AddTextElement("Keyword", "calm");
    words.AddTextElement("Keyword", "quote \" and 'apostrophe'");
    // An XML parser turns a literal CR LF into a single LF, so the carriage return survives a
    // reload only if it was written as a character reference.
    item.AddTextElement("UserNotes", "line one\r\nline two");
    catalogue.Save(SFileSpec((xml / "catalogue.xml").string()));
    // Must follow the save of cue.xml above. Overwriting lets the program run again on the same
    // folder, where the copy would otherwise throw.
    fs::copy_file(blocking / "cue.xml", xml / "cue.xml", fs::copy_options::overwrite_existing);
}

void ZipSeeds(const fs::path& folder)
{
    const std::string path = (folder / "two.zip").string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return;
    // One entry is stored and one deflated, so the archive holds both compression methods.
    const std::pair<const char*, bool> entries[] = {{"Cue One.ovs", false}, {"readme.txt", true}};
    for (const auto& [name, deflated] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, deflated ? Z_DEFLATED : 0,
                              deflated ? Z_DEFAULT_COMPRESSION : 0, 0);
        // The long run of one letter gives deflate something to shrink; the body of readme.txt is
        // 12 + 10 + 200 = 222 bytes.
        const std::string body = std::string("contents of ") + name + std::string(200, 'x');
        zipWriteInFileInZip(zip, body.data(), unsigned(body.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, without which the file cannot be opened as an archive.
    zipClose(zip, nullptr);
}

// Editor exports: tagged clips and locators at several frame-rate columns, one near the end of the
// sample range.
void EditorXmlSeeds(const fs::path& folder)
{
    // `kind` becomes part of the outer tag, so "clip" gives enhancementclip. The name and times go
    // in unescaped: `times` must be ready markup, and a name must hold no markup characters.
    const auto item = [](const std::string& kind, const std::string& name, const std::string& times) {
        return "<enhancement" + kind + "><enhancement><core_attribute_list><sub-type value=\"Tonvale Tunara\"/>"
               "<name value=\"" + name + "\"/></core_attribute_list></enhancement>" + times + "</enhancement" + kind + ">";
    };
    std::ofstream(folder / "clips.xml")
        << "<project>" + item("clip", "Chase", "<starttime_30ND>00:00:10:00</starttime_30ND><endtime_30ND>00:00:20:00</endtime_30ND>") +
               item("clip", "Tonvale Placeholder", "<starttime_24>00:01:00:00</starttime_24><endtime_24>00:01:40:00</endtime_24>") +
               item("locator", "Hit", "<position_25P>00:00:30:00</position_25P>") + "</project>";
    // Times at and past the limits: 13 hours is beyond the 12 hours an import may reach, and 99999
    // hours is about 1.6e13 samples at 44100, far over 32 bits. The two equal clips claim the same
    // 11 hours, so they cannot both stay where they are.
    std::ofstream(folder / "late.xml")
        << "<project>" + item("clip", "Late", "<starttime_25>13:00:00:00</starttime_25><endtime_25>99999:00:00:00</endtime_25>") +
               item("clip", "Same", "<starttime_25>00:00:00:00</starttime_25><endtime_25>11:00:00:00</endtime_25>") +
               item("clip", "Same", "<starttime_25>00:00:00:00</starttime_25><endtime_25>11:00:00:00</endtime_25>") +
               item("locator", "End", "<position_30D>99999:00:00:00</position_30D>") + "</project>";
}

// Cue sheets of the tests' disc images (the data file is the fuzz target's own).
void CueSeeds(const fs::path& folder)
{
    CdImage({{true, 100}, {false, 50}, {true, 20}}).Write(folder.string(), "mixed");
    CdImage({{true, 280}}).Write(folder.string(), "one");
    // Each file in a corpus folder is an input of its own, so the image data is removed and only
    // the sheets stay.
    for (const char* name : {"mixed.bin", "one.bin"})
        fs::remove(folder / name);
    // Cue times are minutes, seconds and frames, with 75 frames to a second. Track 2 therefore has
    // index 0 at sector 75, index 1 at 85 and index 2 at 150, which gives it a pregap of 10
    // sectors inside the file.
    std::ofstream(folder / "indexes.cue") << "REM seed\nTITLE \"Disc\"\nFILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n"
                                             "    PREGAP 00:02:00\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n"
                                             "    INDEX 01 00:01:10\n    INDEX 02 00:02:00\n    POSTGAP 00:01:00\n";
    // A data file of 101 sectors and a part: the last track ends with the file.
    std::ofstream(folder / "ends.cue") << "REM BYTES 238000\nFILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                          "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n";
}

/** A zip archive of the named entries, deflated, as bytes. */
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The name depends on the process alone, so all calls share one path. Nested use still works,
    // because an inner archive is an argument and is finished, read and removed before the outer
    // call starts.
    const fs::path path = fs::temp_directory_path() / ("tunara-seed-" + std::to_string(::getpid()) + ".zip");
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, body] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, body.data(), unsigned(body.size()));
        zipCloseFileInZip(zip);
    }
    // Must come before the file is read back, since the archive's directory is written only here.
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

// Binary mode keeps the length as given, which matters for the update lists: their fuzz target
// goes by whether the size is odd or even.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Update lists as the server and packages write them, and packages with their files.
void UpdateSeeds(const fs::path& lists, const fs::path& packages)
{
    // Together the updates use the modes Add, Remove and Replace, local and remote sources, a
    // compressed source, and one update that has a message but no file.
    const std::string list =
        "<Updates><Update status=\"Ready\" version=\"6\" platform=\"WIN\" product=\"TNP\" lang=\"en\" name=\"Cue pack\" "
        "rebuilddb=\"True\"><File location=\"SoundFiles\" mode=\"Add\" type=\"OGG\" display=\"False\">Theme.ovs</File>"
        "<Source local=\"True\" format=\"22k\" LibID=\"L42\" UID=\"C7\">Theme.ogg</Source>"
        "<Message lang=\"en\" title=\"Theme cue\">Adds the Theme cue.</Message></Update>"
        "<Update name=\"news\"><File location=\"News\" mode=\"Add\" type=\"HTTP\" display=\"True\">today.htm</File>"
        "<Source local=\"True\">today.htm</Source></Update>"
        "<Update name=\"project\"><File location=\"Projects\" mode=\"Add\" type=\"SEQ\" display=\"True\">Mine.SEQ</File>"
        "<Source local=\"True\" compressed=\"True\">demo.zip</Source></Update>"
        "<Update name=\"gone\"><File location=\"News\" mode=\"Remove\" type=\"HTTP\">old.htm</File></Update>"
        "<Update name=\"web\"><File location=\"Exporters\" mode=\"Replace\" type=\"XML\">preset.xml</File><NewVersion>3</NewVersion>"
        "<Source encrypted=\"True\">http://127.0.0.1:9/preset.xml</Source></Update>"
        "<Update name=\"note\"><Message lang=\"en\">Read me</Message></Update></Updates>";
    // The list target reads odd-sized inputs as plain lists and even-sized ones as encrypted.
    WriteText(lists / (list.size() % 2 ? "plain.xml" : "plain-padded.xml"), list.size() % 2 ? list : list + " ");
    const std::string encrypted = EncryptWithBuiltInKey(list);
    WriteText(lists / "encrypted.txml", encrypted.size() % 2 ? encrypted + std::string(16, '\xFE') : encrypted);
    // Holds the local sources the list names: Theme.ogg, today.htm and demo.zip. The inner archive
    // has the project the list asks for and one it does not mention.
    WriteText(packages / "package.tvup",
              ZipOf({{"updatesystem.xml", list},
                     {"Theme.ogg", "OggS not really"},
                     {"today.htm", "<p>News</p>"},
                     {"demo.zip", ZipOf({{"Mine.SEQ", "<Sequence/>"}, {"other.SEQ", "not named"}})}}));
    // The same list in encrypted form, under its own entry name. Of the local sources only
    // today.htm is packed, so the list also names files that the package lacks.
    WriteText(packages / "encrypted.tvup",
              ZipOf({{"updatesystem.txml", EncryptWithBuiltInKey(list)}, {"today.htm", "<p>News</p>"}}));
}

void PageLoaderSeeds(const fs::path& folder)
{
    // The names match the folder that the page loader's target builds: plain files, a path out of
    // the folder, a device, a FIFO, a link to a file outside and a link to a script. The final
    // newline adds an empty name, which resolves to the folder itself; the target reads at most 16
    // lines.
    WriteText(folder / "names", "page.html\npics/logo.png\n../secret.txt\n/dev/zero\npipe\nleak.png\nnotes.txt\nrun.txt\n");
    // Here `p` is a link that stays inside the folder, up.txt and zero.png are links that leave
    // it, and big.css is 4097 bytes, one over the target's cap.
    WriteText(folder / "links", "p/logo.png\nup.txt\nzero.png\nbig.css\n./pics/../page.html\nrun.sh\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the corpora>\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    // The writers below do not create these folders, so they come first. Folders that already
    // exist are accepted, and seeds of the same name are replaced.
    for (const char* name : {"movie", "riff", "element-list", "project-items", "alias", "blocking", "xml", "zip", "editor-xml", "cue",
                             "update-list", "update-package", "page-loader"})
        fs::create_directories(out / (std::string(name) + "-corpus"));
    MovieSeeds(out / "movie-corpus", out / "riff-corpus");
    fuzz::WriteSoundDecodeSeeds(out / "decode-corpus");
    ElementListSeeds(out / "element-list-corpus");
    ProjectItemSeeds(out / "project-items-corpus");
    AliasSeeds(out / "alias-corpus");
    XmlSeeds(out / "blocking-corpus", out / "xml-corpus");
    ZipSeeds(out / "zip-corpus");
    EditorXmlSeeds(out / "editor-xml-corpus");
    CueSeeds(out / "cue-corpus");
    // A setting for the whole process, made before UpdateSeeds because that step encrypts lists.
    SCryptoBase::SetPassText(fuzz::kUpdatePassText);
    UpdateSeeds(out / "update-list-corpus", out / "update-package-corpus");
    PageLoaderSeeds(out / "page-loader-corpus");
    return 0;
}
