// Makes the demo library in the given folder: every cue's sound file ("<file>.OVS", 16-bit mono
// RIFF sound at 44100 Hz), the library's blocking file ("TunaraDemo.BLX") and description file
// ("TunaraDemo.OVX", which installs the library in 44k when the catalogue is rebuilt), and the demo
// movie; and, when named, the program's start-up sound (a QuickTime file with sound only). Every
// file is written beside its final name and renamed into place.
//   tunara_make_demo <folder> [<start-up sound file>]

#include "tools/demo/DemoCues.h"
#include "tools/demo/DemoMovie.h"
#include "tools/demo/DemoSynth.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

using namespace demo;

// Makes text fit for XML content and double-quoted attributes. It goes through the source once, so
// the ampersands it writes are not escaped again.
std::string Escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Renames a finished file over the final name, replacing one that is there. The temporary file
// must be closed first and lie in the same folder, so that no copying between volumes is needed.
// It reports a failure itself; callers only pass the result on.
bool Replace(const std::string& temporary, const std::string& path)
{
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::fprintf(stderr, "tunara_make_demo: cannot write %s: %s\n", path.c_str(), error.message().c_str());
    return !error;
}

bool WriteText(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".part";
    {
        // The inner block closes the stream before the rename, which some systems refuse for an
        // open file. Binary mode keeps line ends as written.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // A failed open or write leaves the stream in a failed state, so this one test after
        // flushing covers those too.
        if (!out.flush()) {
            std::fprintf(stderr, "tunara_make_demo: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    return Replace(temporary, path);
}

bool WriteSound(const std::string& path, const std::vector<float>& samples)
{
    const std::string temporary = path + ".part";
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    // The container is named here and not taken from the file's extension, which is why a ".part"
    // ending does no harm.
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        // With no handle to ask, a null pointer fetches the error of the failed open.
        std::fprintf(stderr, "tunara_make_demo: cannot write %s: %s\n", temporary.c_str(), sf_strerror(nullptr));
        return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    // Counts frames, which equal samples with one channel. A short write fails, and the && below
    // then leaves an earlier file under the final name untouched.
    const bool written = sf_writef_float(file, samples.data(), count) == count;
    // Closing completes the file, so it must come before the rename.
    sf_close(file);
    return written && Replace(temporary, path);
}

/** The words a catalogue cue carries beside its blocks. */
std::string CueRecord(const Cue& cue, const std::string& body)
{
    // Both XML files build their records here, so a cue has the same UID in its description and
    // its blocking. The body is put in as it is: callers escape the text inside it.
    std::string xml = "    <Cue UID=\"" + std::string(kLibID) + "-" + Escape(cue.file) + "\" name=\"" + Escape(cue.name) +
                      "\" type=\"Music\" version=\"1\">\n" + body;
    return xml + "    </Cue>\n";
}

// Leaves the Libraries and Library elements open; Description() and Blocking() close them.
std::string LibraryOpening()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Libraries>\n  <Library name=\"") + kLibraryName +
           "\" LibID=\"" + kLibID + "\" status=\"Undefined\" version=\"1\" autoown=\"44k\">\n";
}

std::string Description()
{
    std::string xml = LibraryOpening();
    xml += "    <Description>Music made by the program itself, to try it out with</Description>\n";
    xml += std::string("    <CDVolumeName>TUNARA_DEMO</CDVolumeName>\n    <Formats name=\"") + kFileBase + "\">44k</Formats>\n";
    xml += std::string("    <BlockFile name=\"") + kFileBase + "\"/>\n";
    for (const Cue& cue : Cues()) {
        // The name goes in without the ".OVS" that main() adds to the sound file.
        std::string body = "      <Format name=\"44k\" location=\"None\"><CDPath>TUNARA_DEMO:" + Escape(cue.file) +
                           "</CDPath><Filename>" + Escape(cue.file) + "</Filename></Format>\n";
        body += "      <Style>" + Escape(cue.style) + "</Style><Intensity>" + std::to_string(cue.intensity) +
                "</Intensity><Tempo>" + std::to_string(cue.tempo) + "</Tempo><GroupType>Full</GroupType>\n";
        body += "      <Keywords>";
        for (const std::string& word : cue.keywords)
            body += "<Keyword>" + Escape(word) + "</Keyword>";
        body += "</Keywords>\n      <Instruments>";
        for (const std::string& name : InstrumentNames(cue.instruments))
            body += "<Instrument>" + Escape(name) + "</Instrument>";
        body += "</Instruments>\n      <Description>" + Escape(cue.description) + "</Description>\n";
        xml += CueRecord(cue, body);
    }
    return xml + "  </Library>\n</Libraries>\n";
}

std::string Blocking()
{
    std::string xml = LibraryOpening();
    for (const Cue& cue : Cues()) {
        // The same bar length RenderCue() uses, so the positions below fall exactly on the bars in
        // the sound file.
        const int32_t bar = BarSamples(cue);
        std::string body = "      <Blocking slop=\"" + std::to_string(Slop(cue)) + "\">\n";
        for (const Block& block : Blocks(cue)) {
            uint32_t follows = 0;
            // Blocks are numbered from 1, and block k sets bit k - 1: followers 1 and 3 give 1 + 4
            // = 5. Numbers must stay from 1 to 32 to fit the word.
            for (const int k : block.follows)
                follows |= 1u << (k - 1);
            // The flag word is written as a signed number, as the blocking files always have.
            body += "        <B n=\"" + Escape(block.name) + "\" S=\"" + std::to_string(int64_t(block.firstBar) * bar) +
                    "\" L=\"" + std::to_string(int64_t(block.bars) * bar) + "\"><F>" +
                    std::to_string(static_cast<int32_t>(block.flags)) + "</F><C>" + std::to_string(follows) + "</C></B>\n";
        }
        xml += CueRecord(cue, body + "      </Blocking>\n");
    }
    return xml + "  </Library>\n</Libraries>\n";
}

/** The start-up sound, written beside the path with the same extension and renamed into place. */
bool WriteStartupSound(const std::string& path)
{
    const std::filesystem::path target(path);
    // A prefix instead of a ".part" ending keeps the extension: "a/b.mov" is first written as
    // "a/part-b.mov". A bare file name has an empty parent and stays in the current folder.
    const std::string temporary = (target.parent_path() / ("part-" + target.filename().string())).string();
    if (const std::string failure = WriteSoundMovie(temporary, RenderStartupSound()); !failure.empty()) {
        std::fprintf(stderr, "tunara_make_demo: %s\n", failure.c_str());
        return false;
    }
    return Replace(temporary, path);
}

} // namespace

// Returns 2 for wrong arguments, 1 at the first step that fails and 0 when all is written. Files
// finished before a failure stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tunara_make_demo <folder> [<start-up sound file>]\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    // A folder that already exists is no error, so the program can be run again over its own
    // output.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tunara_make_demo: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    // Seeds count up in the order of Cues(), so putting a new cue before others changes how those
    // sound.
    uint32_t seed = 1;
    for (const Cue& cue : Cues()) {
        if (!WriteSound(folder + "/" + cue.file + ".OVS", RenderCue(cue, seed++)))
            return 1;
    }
    if (!WriteText(folder + "/" + kFileBase + ".BLX", Blocking()))
        return 1;
    const std::string movie = folder + "/" + kMovieName;
    const std::string movieTemporary = folder + "/part-" + kMovieName;  // the extension names the container
    if (const std::string failure = WriteDemoMovie(movieTemporary, 4.0); !failure.empty()) {
        std::fprintf(stderr, "tunara_make_demo: %s\n", failure.c_str());
        return 1;
    }
    if (!Replace(movieTemporary, movie))
        return 1;
    // Made only when a second argument names it, at that path and not in the library's folder.
    if (argc == 3 && !WriteStartupSound(argv[2]))
        return 1;
    // The description last: it stands for the whole library in the build.
    return WriteText(folder + "/" + kFileBase + ".OVX", Description()) ? 0 : 1;
}
