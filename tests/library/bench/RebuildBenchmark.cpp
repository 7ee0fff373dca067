// The catalogue rebuild on a generated libraries folder: a small master catalogue, 200 library
// description files of 100 cues each and a sound folder of 2,000 user files. The rebuild's time is
// printed beside the time of parsing the same input files with the XML layer alone, and the peak
// heap the rebuild takes beside the size of those files. Goals: less than twice the parse time,
// less than three times the files' size. The rebuild ends by opening the new catalogue as the
// program does at a start; that open is timed and measured on a line of its own. The heap is
// counted exactly (every allocation through operator new, which the XML library uses too). Run
// by hand from an optimised build without sanitizers; the median of several runs is shown.
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SStringDatabase.h"
#include "foundation/xml/DUZODatabase.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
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

std::atomic<int64_t> g_heapNow{0};
std::atomic<int64_t> g_heapPeak{0};

void* Allocate(size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    const int64_t now = g_heapNow.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed) +
                        int64_t(malloc_usable_size(block));
    int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return block;
}

void Free(void* block)
{
    if (!block)
        return;
    g_heapNow.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

/** The bytes allocated through operator new and not yet freed. */
int64_t HeapBytes() { return g_heapNow.load(); }

/** The peak since the last reset is the present. */
void ResetPeak() { g_heapPeak.store(g_heapNow.load()); }

/** The processor time of this process in milliseconds: steadier than the clock on a busy machine
    (the work runs on one thread). */
double ProcessMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

/** A progress box that notes when each stage of the rebuild (its first line) begins. */
class StageClock final : public SProgressBoxBase
{
public:
    struct Stage
    {
        std::string name;
        std::chrono::steady_clock::time_point start;
        double processor;  // ms
    };
    std::vector<Stage> stages;

    void SetTitle(const std::string&) override {}
    void SetMessage(const std::string& message) override { stages.push_back({message, std::chrono::steady_clock::now(), ProcessMilliseconds()}); }
    void SetSubMessage(const std::string&) override {}
    void SetRange(int) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    void SetBytesDone(int64_t) override {}
    void Show() override {}
    void Close() override { stages.push_back({"end", std::chrono::steady_clock::now(), ProcessMilliseconds()}); }
};

/** Progress boxes that report the stages of the last rebuild. */
class StageDialogs final : public SLibraryDialogs
{
public:
    std::vector<StageClock::Stage> last;
    int64_t rebuildPeak = 0;  // the heap's peak until the open of the new catalogue
    int64_t openPeak = 0;     // the heap's peak during that open
    bool RunRequestMedia(SRequestMediaDlgBase&) override { return false; }
    bool RunLibraryCopyCD(SLibraryCopyCDDlgBase&) override { return false; }
    bool RunLibraryRemove(SLibraryRemoveDlgBase&) override { return false; }
    bool RunLibraryFormat(SLibraryFormatDlgBase&) override { return false; }
    bool RunLicenseAgreement(SLicenseAgreementDlgBase&) override { return false; }
    std::unique_ptr<SProgressBoxBase> MakeProgressBox(SWindowRef, bool) override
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
        void SetMessage(const std::string& m) override { m_clock.SetMessage(m); }
        void SetSubMessage(const std::string& m) override
        {
            // The last "opening" line starts the open of the new catalogue.
            if (m == m_opening && m_clock.stages.size() > 1) {
                m_owner.rebuildPeak = g_heapPeak.load();
                ResetPeak();
                m_clock.SetMessage("opening the new catalogue");
            }
        }
        void SetRange(int) override {}
        void SetPos(int) override {}
        void StepIt() override {}
        void SetBytesDone(int64_t) override {}
        void Show() override {}
        void Close() override
        {
            m_owner.openPeak = g_heapPeak.load();
            m_clock.Close();
        }

    private:
        StageDialogs& m_owner;
        StageClock m_clock;
        std::string m_opening = GetMessageText("LIBMGR_PROG_OPENING_DATABASE_FILE");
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
    FakeDialogCore core;  // the message dialog and the string database
    SLocationCore locations;
    SPrefsCore prefs{locations};
    StageDialogs dialogs;
    core.Provide<SLibraryDialogs>(dialogs);
    core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
    locations.SetAllLocations();
    const std::string libraries = locations.GetLocation(kLocLibraries).GetFolderPath();
    const std::string sounds = locations.GetLocation(kLocSoundFiles).GetFolderPath();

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
    SLibraryManager manager(locations, prefs, SFileSpec(), SCatalogueSwitches{});
    manager.SetUserData(&userData);

    std::vector<STimes> parse;
    std::vector<STimes> rebuild;
    std::vector<STimes> open;
    int64_t rebuildPeak = 0;
    int64_t openPeak = 0;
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
        ResetPeak();
        if (!manager.RebuildDatabase(nullptr))
            std::fprintf(stderr, "the rebuild failed\n");
        rebuildPeak = std::max(rebuildPeak, dialogs.rebuildPeak - before);
        openPeak = std::max(openPeak, dialogs.openPeak - before);
        // The stages: from the first to the open of the new catalogue, then the open to the end.
        const std::vector<StageClock::Stage>& stages = dialogs.last;
        const auto opening = std::find_if(stages.begin(), stages.end(), [](const StageClock::Stage& stage) {
            return stage.name == "opening the new catalogue";
        });
        if (opening == stages.end() || opening + 1 == stages.end()) {
            std::fprintf(stderr, "the rebuild did not open the new catalogue\n");
            return 1;
        }
        auto between = [](const StageClock::Stage& from, const StageClock::Stage& to) {
            return STimes{std::chrono::duration<double, std::milli>(to.start - from.start).count(),
                          to.processor - from.processor};
        };
        rebuild.push_back(between(stages.front(), *opening));
        open.push_back(between(*opening, *(opening + 1)));
    }
    std::vector<SCueInfo> cues;
    manager.QueryCues(kCueQueryAll, {}, cues);
    manager.Close();

    auto median = [](const std::vector<STimes>& runs, double STimes::*field) {
        std::vector<double> values;
        for (const STimes& run : runs)
            values.push_back(run.*field);
        return Median(values);
    };
    const int64_t compiledBytes = static_cast<int64_t>(std::filesystem::file_size(libraries + "Compiled Libraries.TXL"));
    const double parseMs = median(parse, &STimes::wall);
    const double parseCpu = median(parse, &STimes::processor);
    const double rebuildMs = median(rebuild, &STimes::wall);
    const double rebuildCpu = median(rebuild, &STimes::processor);
    const double openMs = median(open, &STimes::wall);
    const double openCpu = median(open, &STimes::processor);
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("Catalogue rebuild: %d description files of %d cues, %d user files (%zu cues built), median of %d runs, "
                "load average %.2f %.2f %.2f\n",
                kDescriptionFiles, kCuesPerFile, kUserFiles, cues.size(), kRuns, load[0], load[1], load[2]);
    std::printf("  %-44s %10.1f ms   (processor time %.1f ms)\n", "parsing the input files with the XML layer", parseMs,
                parseCpu);
    std::printf("  %-44s %10.1f ms   %.2f x the parse (goal: below 2); processor time %.1f ms, %.2f x\n",
                "the rebuild", rebuildMs, rebuildMs / parseMs, rebuildCpu, rebuildCpu / parseCpu);
    std::printf("  %-44s %10.1f MB\n", "input files", double(inputBytes) / 1048576.0);
    std::printf("  %-44s %10.1f MB   %.2f x the files (goal: below 3)\n", "peak heap the rebuild takes",
                double(rebuildPeak) / 1048576.0, double(rebuildPeak) / double(inputBytes));
    std::printf("  %-44s %10.1f ms   processor time %.1f ms; peak heap %.1f MB, %.2f x the file of %.1f MB\n",
                "then the new catalogue opened as at a start", openMs, openCpu, double(openPeak) / 1048576.0,
                double(openPeak) / double(compiledBytes), double(compiledBytes) / 1048576.0);
    std::printf("  stages of the last rebuild:\n");
    for (size_t i = 0; i + 1 < dialogs.last.size(); ++i)
        std::printf("    %-42s %10.1f ms\n", dialogs.last[i].name.c_str(),
                    std::chrono::duration<double, std::milli>(dialogs.last[i + 1].start - dialogs.last[i].start).count());
    return 0;
}

// Every allocation of the program is counted.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }
