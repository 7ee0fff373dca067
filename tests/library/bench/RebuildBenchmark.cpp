// The catalogue rebuild on a generated libraries folder: a small master catalogue, 200 library
// description files of 100 cues each and a sound folder of 2,000 user files. The rebuild's time is
// printed beside the time of parsing the same input files with the XML layer alone, and the peak
// memory the rebuild takes beside the size of those files. Goals: less than twice the parse time,
// less than three times the files' size. Run by hand from an optimised build without sanitizers;
// the median of several runs is shown.
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/xml/DUZODatabase.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kDescriptionFiles = 200;
constexpr int kCuesPerFile = 100;
constexpr int kUserFiles = 2000;
constexpr int kRuns = 5;

class BenchCore : public FakeDialogCore, public SLocationCore, public SPrefsCore
{
};

const char* const kStyles[] = {"Action", "Ambient", "Blues", "Classical", "Drama", "Electronic", "Jazz", "Rock"};
const char* const kKeywords[] = {"Calm", "Dark", "Epic", "Fast", "Gentle", "Happy", "Mystery", "Night", "Tension", "Warm"};
const char* const kInstruments[] = {"Bass", "Brass", "Drums", "Guitar", "Piano", "Strings", "Synth", "Violin"};

/** One description file: one library of cues with two formats on its disc and their categories. */
std::string Description(int library)
{
    const std::string id = std::to_string(library);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Libraries>\n<Library name=\"Library " + id +
                      "\" LibID=\"L" + id + "\" version=\"2\" autoown=\"" + (library % 3 ? "44k" : "48k") + "\">\n" +
                      "<Description>Music of library " + id + "</Description><CDVolumeName>LIB" + id +
                      "</CDVolumeName>\n<Formats name=\"lib" + id + "-44\">44k</Formats><Formats name=\"lib" + id +
                      "-48\">48k</Formats><BlockFile name=\"lib" + id + "\">http://example.invalid/lib" + id +
                      ".zip</BlockFile>\n";
    for (int c = 0; c < kCuesPerFile; ++c) {
        const std::string file = "c" + id + "-" + std::to_string(c);
        const int roll = library * 131 + c * 17;
        xml += "<Cue UID=\"U" + id + "-" + std::to_string(c) + "\" name=\"Cue " + std::to_string(c) +
               "\" type=\"Music\" version=\"1\">\n";
        for (const char* format : {"44k", "48k"})
            xml += std::string("<Format name=\"") + format + "\" location=\"None\"><CDPath>LIB" + id + ":Cues:" + file +
                   "</CDPath><Filename>" + file + (format[0] == '4' && format[1] == '8' ? "-48" : "") +
                   "</Filename></Format>\n";
        xml += std::string("<Style>") + kStyles[roll % 8] + "</Style><Intensity>" + std::to_string(roll % 1000 + 1) +
               "</Intensity><Tempo>" + std::to_string(60 + roll % 120) + "</Tempo><GroupType>Full</GroupType>\n";
        xml += std::string("<Keywords><Keyword>") + kKeywords[roll % 10] + "</Keyword><Keyword>" +
               kKeywords[(roll / 10) % 10] + "</Keyword></Keywords>\n<Instruments><Instrument>" + kInstruments[roll % 8] +
               "</Instrument></Instruments>\n<Description>A cue of " + kStyles[(roll / 7) % 8] +
               " colour, with a rising theme and a quiet close</Description>\n</Cue>\n";
    }
    return xml + "</Library>\n</Libraries>\n";
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/** The process's resident memory (or its peak) in bytes, from /proc/self/status. */
int64_t StatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size())) * 1024;
    }
    return 0;
}

/** Lets the peak resident memory start again from the present. */
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    TempRoot root;
    BenchCore core;
    core.SetAllLocations();
    const std::string libraries = core.GetLocation(kLocLibraries).GetFolderPath();
    const std::string sounds = core.GetLocation(kLocSoundFiles).GetFolderPath();

    std::vector<std::string> inputs;
    WriteFile(libraries + "Master Libraries.TXL",
              "<?xml version=\"1.0\"?>\n<Libraries><Library name=\"User Files\" LibID=\"0\" status=\"Undefined\"/></Libraries>\n");
    inputs.push_back(libraries + "Master Libraries.TXL");
    for (int l = 0; l < kDescriptionFiles; ++l) {
        inputs.push_back(libraries + "lib" + std::to_string(l) + ".ovx");
        WriteFile(inputs.back(), Description(l));
    }
    for (int f = 0; f < kUserFiles; ++f)
        WriteFile(sounds + "Folder " + std::to_string(f / 100) + "/take " + std::to_string(f) + ".mp3", "");
    int64_t inputBytes = 0;
    for (const std::string& file : inputs)
        inputBytes += static_cast<int64_t>(std::filesystem::file_size(file));

    SLibraryUserData userData(SFileSpec(libraries + "UserData.txl"), SCatalogueSwitches{});
    userData.Load();
    SLibraryManager manager(SFileSpec(), SCatalogueSwitches{});
    manager.SetUserData(&userData);

    std::vector<double> parse;
    std::vector<double> rebuild;
    int64_t peak = 0;
    for (int run = 0; run < kRuns; ++run) {
        parse.push_back(Milliseconds([&] {
            for (const std::string& file : inputs) {
                DUZODatabase database{SFileSpec(file)};
                if (!database.Load())
                    std::fprintf(stderr, "could not parse %s\n", file.c_str());
            }
        }));
        manager.Close();
        const int64_t before = StatusBytes("VmRSS:");
        ResetPeak();
        bool built = false;
        rebuild.push_back(Milliseconds([&] { built = manager.RebuildDatabase(nullptr); }));
        peak = std::max(peak, StatusBytes("VmHWM:") - before);
        if (!built)
            std::fprintf(stderr, "the rebuild failed\n");
    }
    std::vector<SCueInfo> cues;
    manager.QueryCues(kCueQueryAll, {}, cues);

    const double parseMs = Median(parse);
    const double rebuildMs = Median(rebuild);
    std::printf("Catalogue rebuild: %d description files of %d cues, %d user files (%zu cues built), median of %d runs\n",
                kDescriptionFiles, kCuesPerFile, kUserFiles, cues.size(), kRuns);
    std::printf("  %-44s %10.1f ms\n", "parsing the input files with the XML layer", parseMs);
    std::printf("  %-44s %10.1f ms   %.2f x the parse (goal: below 2)\n", "the rebuild", rebuildMs, rebuildMs / parseMs);
    std::printf("  %-44s %10.1f MB\n", "input files", double(inputBytes) / 1048576.0);
    std::printf("  %-44s %10.1f MB   %.2f x the files (goal: below 3)\n", "peak memory the rebuild takes",
                double(peak) / 1048576.0, double(peak) / double(inputBytes));
    return 0;
}
