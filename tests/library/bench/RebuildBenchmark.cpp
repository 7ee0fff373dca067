// The catalogue rebuild on a generated libraries folder: a small master catalogue, 200 library
// description files of 100 cues each and a sound folder of 2,000 user files. The rebuild's time is
// printed beside the time of parsing the same input files with the XML layer alone, and the peak
// heap the rebuild takes (sampled at every progress report) beside the size of those files. Goals: less than twice the parse time,
// less than three times the files' size. Run by hand from an optimised build without sanitizers;
// the median of several runs is shown.
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/xml/DUZODatabase.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDescriptionFiles = 200;
constexpr int kCuesPerFile = 100;
constexpr int kUserFiles = 2000;
constexpr int kRuns = 5;

/** The bytes the heap has handed out and not yet taken back. */
int64_t HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

/** The most heap bytes seen at any sample since the last reset. */
int64_t g_heapPeak = 0;
void SampleHeap()
{
    g_heapPeak = std::max(g_heapPeak, HeapBytes());
}

class BenchCore : public FakeDialogCore, public SLocationCore, public SPrefsCore
{
};

/** A progress box that notes when each stage of the rebuild (its first line) begins. */
class StageClock final : public SProgressBoxBase
{
public:
    struct Stage
    {
        std::string name;
        std::chrono::steady_clock::time_point start;
    };
    std::vector<Stage> stages;

    void SetTitle(const std::string&) override {}
    void SetMessage(const std::string& message) override { stages.push_back({message, std::chrono::steady_clock::now()}); }
    void SetSubMessage(const std::string&) override {}
    void SetRange(int) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    void SetBytesDone(int64_t) override {}
    void Show() override {}
    void Close() override { stages.push_back({"end", std::chrono::steady_clock::now()}); }
};

/** Progress boxes that report the stages of the last rebuild. */
class StageDialogs final : public SLibraryDialogs
{
public:
    std::vector<StageClock::Stage> last;
    bool RunRequestMedia(SRequestMediaDlgBase&) override { return false; }
    bool RunLibraryCopyCD(SLibraryCopyCDDlgBase&) override { return false; }
    bool RunLibraryRemove(SLibraryRemoveDlgBase&) override { return false; }
    bool RunLibraryFormat(SLibraryFormatDlgBase&) override { return false; }
    bool RunLicenseAgreement(SLicenseAgreementDlgBase&) override { return false; }
    std::unique_ptr<SProgressBoxBase> MakeProgressBox(void*, bool) override
    {
        auto box = std::make_unique<Reporting>(*this);
        return box;
    }

private:
    class Reporting final : public SProgressBoxBase
    {
    public:
        explicit Reporting(StageDialogs& owner) : m_owner(owner) {}
        ~Reporting() override { m_owner.last = m_clock.stages; }
        void SetTitle(const std::string& t) override { m_clock.SetTitle(t); }
        void SetMessage(const std::string& m) override
        {
            SampleHeap();
            m_clock.SetMessage(m);
        }
        void SetSubMessage(const std::string&) override { SampleHeap(); }
        void SetRange(int) override { SampleHeap(); }
        void SetPos(int) override { SampleHeap(); }
        void StepIt() override { SampleHeap(); }
        void SetBytesDone(int64_t) override {}
        void Show() override {}
        void Close() override
        {
            SampleHeap();
            m_clock.Close();
        }

    private:
        StageDialogs& m_owner;
        StageClock m_clock;
    };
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** The processor time of this process in milliseconds: steadier than the clock on a busy machine
    (the work runs on one thread). */
double ProcessMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct STimes
{
    double wall;
    double processor;
};

STimes Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = ProcessMilliseconds();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            ProcessMilliseconds() - processorStart};
}

} // namespace

int main()
{
    TempRoot root;
    BenchCore core;
    StageDialogs dialogs;
    core.Provide<SLibraryDialogs>(dialogs);
    core.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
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

    std::vector<STimes> parse;
    std::vector<STimes> rebuild;
    int64_t peak = 0;
    int64_t held = 0;
    for (int run = 0; run < kRuns; ++run) {
        parse.push_back(Milliseconds([&] {
            for (const std::string& file : inputs) {
                DUZODatabase database{SFileSpec(file)};
                if (!database.Load())
                    std::fprintf(stderr, "could not parse %s\n", file.c_str());
            }
        }));
        manager.Close();
        const int64_t before = HeapBytes();
        g_heapPeak = before;
        bool built = false;
        rebuild.push_back(Milliseconds([&] { built = manager.RebuildDatabase(nullptr); }));
        SampleHeap();
        peak = std::max(peak, g_heapPeak - before);
        held = std::max(held, HeapBytes() - before);
        if (!built)
            std::fprintf(stderr, "the rebuild failed\n");
    }
    std::vector<SCueInfo> cues;
    manager.QueryCues(kCueQueryAll, {}, cues);
    manager.Close();

    // For comparison: the compiled catalogue opened as the program opens it at a start.
    int64_t compiledOpened = 0;
    {
        const int64_t before = HeapBytes();
        SLibraryDatabase compiled{SFileSpec(libraries + "Compiled Libraries.TXL"), SCatalogueSwitches{}};
        compiled.Load();
        compiledOpened = HeapBytes() - before;
    }

    // For comparison: the documents of all the input files held at once by the XML layer.
    int64_t documentsPeak = 0;
    {
        const int64_t before = HeapBytes();
        std::vector<std::unique_ptr<DUZODatabase>> documents;
        for (const std::string& file : inputs) {
            documents.push_back(std::make_unique<DUZODatabase>(SFileSpec(file)));
            documents.back()->Load();
        }
        documentsPeak = HeapBytes() - before;
    }

    auto median = [](const std::vector<STimes>& runs, double STimes::*field) {
        std::vector<double> values;
        for (const STimes& run : runs)
            values.push_back(run.*field);
        return Median(values);
    };
    const double parseMs = median(parse, &STimes::wall);
    const double rebuildMs = median(rebuild, &STimes::wall);
    const double parseCpu = median(parse, &STimes::processor);
    const double rebuildCpu = median(rebuild, &STimes::processor);
    std::printf("Catalogue rebuild: %d description files of %d cues, %d user files (%zu cues built), median of %d runs\n",
                kDescriptionFiles, kCuesPerFile, kUserFiles, cues.size(), kRuns);
    std::printf("  %-44s %10.1f ms   (processor time %.1f ms)\n", "parsing the input files with the XML layer", parseMs,
                parseCpu);
    std::printf("  %-44s %10.1f ms   %.2f x the parse (goal: below 2); processor time %.1f ms, %.2f x\n",
                "the rebuild", rebuildMs, rebuildMs / parseMs, rebuildCpu, rebuildCpu / parseCpu);
    std::printf("  %-44s %10.1f MB\n", "input files", double(inputBytes) / 1048576.0);
    std::printf("  %-44s %10.1f MB   %.2f x the files (goal: below 3)\n", "peak heap the rebuild takes",
                double(peak) / 1048576.0, double(peak) / double(inputBytes));
    std::printf("  %-44s %10.1f MB   %.2f x the files\n", "the built catalogue held afterwards",
                double(held) / 1048576.0, double(held) / double(inputBytes));
    std::printf("  %-44s %10.1f MB   %.2f x the files\n", "the peak beyond what is held afterwards",
                double(peak - held) / 1048576.0, double(peak - held) / double(inputBytes));
    std::printf("  %-44s %10.1f MB   %.2f x the files\n", "the compiled catalogue opened from its file",
                double(compiledOpened) / 1048576.0, double(compiledOpened) / double(inputBytes));
    std::printf("  %-44s %10.1f MB   %.2f x the files\n", "the input files' documents held at once",
                double(documentsPeak) / 1048576.0, double(documentsPeak) / double(inputBytes));
    std::printf("  stages of the last rebuild:\n");
    for (size_t i = 0; i + 1 < dialogs.last.size(); ++i)
        std::printf("    %-42s %10.1f ms\n", dialogs.last[i].name.c_str(),
                    std::chrono::duration<double, std::milli>(dialogs.last[i + 1].start - dialogs.last[i].start).count());
    return 0;
}
