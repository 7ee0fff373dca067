// Saving a project and opening it again in a fresh sequence manager, and opening a video editor's
// XML export, at growing sizes: elements (block and file elements, and adaptive placeholders, so no
// variation search runs) over 20 sound files with half as many markers and half as many volume
// points, up to 10,000 elements with 5,000 of each. Each size's times are printed beside the
// smallest size's scaled by the size, so growth faster than the size shows. Goals: save plus
// reopen of the largest under one second, and every path growing no faster than n log n.
// Run by hand, from a Release build: tunara_project_benchmark [runs]
#include "../SequenceManagerFixtures.h"

#include "model/SSeqElementBlock.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSources = 20;
// Keep these ascending: main scales from the first size and takes the last one as the largest.
constexpr int kSizes[] = {500, 2000, 10000};
constexpr double kGoalMs = 1000;   // save plus reopen of the largest size

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes a copy because it sorts. The list must not be empty, and an even count gives the upper of
// the two middle values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** The sequence manager's parts with a document on a new soundtrack. */
struct Session
{
    Session() { doc.CreateSequence(); }
    // The order of these members matters: the parts are built on the core and the document on the
    // parts' links, and destruction runs the other way.
    FakeDialogCore core;
    ManagerParts parts{core};
    SSequenceDocument doc{parts.Links()};
};

// Median times of one size, with the counts read back from the last run. After an early failure
// the fields not yet reached stay 0.
struct Figures
{
    double save = 0;
    double open = 0;
    double import = 0;
    int32_t elements = 0;   // reopened
    int32_t markers = 0;    // reopened
    int32_t placeholders = 0;   // imported
};

/** The tagged items of an editor export: `clips` clips of 2 seconds 1 second apart and `locators`
    locators, times at 30 frames a second. */
std::string EditorExport(int clips, int locators)
{
    auto timecode = [](int64_t frames) {
        char text[32];
        // An hour holds 108000 frames and a minute 1800. Frame 90090 becomes 00:50:03:00: 50 whole
        // minutes, 3003 seconds modulo 60, and no frames left over.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", int(frames / 108000), int(frames / 1800 % 60),
                      int(frames / 30 % 60), int(frames % 30));
        return std::string(text);
    };
    auto item = [](const char* kind, const std::string& name, const std::string& times) {
        return std::string("<enhancement") + kind + "><enhancement><core_attribute_list><sub-type value=\"Tonvale Tunara\"/>" +
               "<name value=\"" + name + "\"/></core_attribute_list></enhancement>" + times + "</enhancement" + kind + ">\n";
    };
    std::string xml = "<project>\n";
    // A start every 90 frames and an end 60 later: the second clip runs from 00:00:03:00 to
    // 00:00:05:00.
    for (int i = 0; i < clips; ++i)
        xml += item("clip", "Cue " + std::to_string(i + 1),
                    "<starttime_30ND>" + timecode(int64_t(i) * 90) + "</starttime_30ND><endtime_30ND>" +
                        timecode(int64_t(i) * 90 + 60) + "</endtime_30ND>");
    // Every 180 frames, 7 frames in, so each locator falls inside every second clip.
    for (int i = 0; i < locators; ++i)
        xml += item("locator", "Hit " + std::to_string(i + 1),
                    "<position_30ND>" + timecode(int64_t(i) * 180 + 7) + "</position_30ND>");
    return xml + "</project>\n";
}

// Builds a project and times saving it, then times opening it in new sessions, then does the same
// for an editor export of equal size. Returns false when a step fails or the counts read back do
// not fit, and fills the figures as far as it got.
bool Measure(int elements, int runs, const TempFolder& folder, const std::vector<std::string>& sounds, Figures& out)
{
    const int markers = elements / 2, volumePoints = elements / 2;
    const SFileSpec project(folder / ("Benchmark " + std::to_string(elements) + ".SEQ"));
    std::vector<double> saves, opens, imports;
    {
        // This session ends with the block, so the timed opens below cannot use anything it still
        // holds.
        Session s;
        std::vector<SSequence*> sources;
        for (const std::string& sound : sounds) {
            SSequence* source = nullptr;
            if (s.parts.Manager().OpenSourceFile(nullptr, SFileSpec(sound), SSequence::kListed, source) != 0 || !source) {
                std::fprintf(stderr, "could not open %s\n", sound.c_str());
                return false;
            }
            sources.push_back(source);
        }
        SSequence* track = s.doc.GetSequence();
        int32_t at = 0;
        for (int i = 0; i < elements; ++i) {
            SSequence* source = sources[size_t(i % kSources)];
            std::unique_ptr<SElementBasic> element;
            // Tested first, because every such index also satisfies the i % 5 test below. Each 25
            // elements hold 1 placeholder, 4 file elements and 20 blocks, so 500 give 20, 80 and
            // 400.
            if (i % 25 == 24)
                element = SSeqElementFlex::Create(3 * 44100, nullptr);
            else if (i % 5 == 4)
                element = SSeqElementFile::Create(2 * 44100, source);
            else
                element = SSeqElementBlock::Create(source, SRange((i % 7) * 1000, (i % 7) * 1000 + 88199));
            // The content is built before the length is read, so that the next element starts
            // where this one really ends.
            element->RebuildContent();
            // Read before the insertion, which moves the element away and leaves the pointer
            // empty.
            const int32_t length = element->GetDuration();
            track->InsertElement(std::move(element), at);
            at += length;
        }
        for (int i = 0; i < markers; ++i) {
            const std::string name = "Marker " + std::to_string(i + 1);
            // Spread evenly over the track. At 10,000 elements the track is about 900 million
            // frames long, so the product with i needs 64 bits.
            s.doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, int32_t(int64_t(at) * i / markers) + 1, &name);
        }
        // Offset by 7 instead of 1, which keeps the points off the markers' positions; the values
        // cycle from 40 to 239.
        for (int i = 0; i < volumePoints; ++i)
            s.doc.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker,
                                                      int32_t(int64_t(at) * i / volumePoints) + 7, int16_t(40 + i % 200));
        s.doc.SetSoundtrackVolume(80);

        for (int run = 0; run < runs; ++run) {
            // Marked before each save, so that no run meets a document without changes to write.
            s.doc.GetSequence()->MarkChanged();
            const auto start = Clock::now();
            // The second argument is true only for the first save, which creates the file; later
            // runs save to the same path again.
            const int code = s.doc.SaveProject(project, run == 0);
            saves.push_back(Milliseconds(start, Clock::now()));
            if (code != 0) {
                std::fprintf(stderr, "the save failed: %d\n", code);
                return false;
            }
        }
    }
    for (int run = 0; run < runs; ++run) {
        Session s;  // a fresh sequence manager each time
        // Started after the session exists, so its setup is not part of the time.
        const auto start = Clock::now();
        const int code = s.doc.OpenProject(project);
        opens.push_back(Milliseconds(start, Clock::now()));
        if (code != 0) {
            std::fprintf(stderr, "the open failed: %d\n", code);
            return false;
        }
        out.elements = s.doc.GetSequence()->CountElements();
        out.markers = s.doc.GetMarkers().GetCount();
    }
    const std::string xmlPath = folder / ("Cut " + std::to_string(elements) + ".xml");
    std::ofstream(xmlPath) << EditorExport(elements, markers);
    for (int run = 0; run < runs; ++run) {
        Session s;
        const auto start = Clock::now();
        const int code = s.doc.OpenProject(SFileSpec(xmlPath));
        imports.push_back(Milliseconds(start, Clock::now()));
        if (code != 0) {
            std::fprintf(stderr, "the import failed: %d\n", code);
            return false;
        }
        out.placeholders = s.doc.GetSequence()->CountElements();
        // Clears a project file of the same name beside the XML, so that each run imports the
        // export afresh. The result is ignored, as there may be nothing to remove.
        std::remove((folder / ("Cut " + std::to_string(elements) + ".SEQ")).c_str());
    }
    out.save = Median(saves);
    out.open = Median(opens);
    out.import = Median(imports);
    // Elements and markers must come back in exact number, while the import may create more
    // elements than there are clips.
    return out.elements == elements && out.markers == markers && out.placeholders >= elements;
}

} // namespace

int main(int argc, char** argv)
{
    // At least one run, whatever the argument says, since Median needs a value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    TempFolder folder;
    MediaLayerOn media;
    if (!media.started) {
        std::fprintf(stderr, "the media layer did not start\n");
        return 1;
    }
    std::vector<std::string> sounds;
    // Five seconds are 220500 frames, and the blocks cut from these files reach at most frame
    // 94199.
    for (int i = 0; i < kSources; ++i)
        sounds.push_back(WriteSound(folder, "Sounds/Take " + std::to_string(i + 1) + ".wav", 5 * 44100));

    std::vector<Figures> figures;
    for (const int size : kSizes) {
        Figures f;
        // Sizes above 2000 get half the runs to save time: 3 instead of 7 by default.
        if (!Measure(size, size > 2000 ? std::max(1, runs / 2) : runs, folder, sounds, f)) {
            std::fprintf(stderr, "%d elements: the reopened or imported project is not what was written "
                                 "(%d elements, %d markers, %d placeholders)\n",
                         size, f.elements, f.markers, f.placeholders);
            return 1;
        }
        figures.push_back(f);
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("Project save and reopen, editor XML import; medians (load average %.2f %.2f %.2f).\n"
                "Each size: n elements over %d sound files, n/2 markers, n/2 volume points; the XML holds n\n"
                "clips and n/2 locators. In brackets: the smallest size's time scaled by the size (linear).\n",
                load[0], load[1], load[2], kSources);
    std::printf("  %8s %22s %22s %22s\n", "elements", "save ms", "reopen ms", "XML import ms");
    bool growthOk = true;
    for (size_t i = 0; i < figures.size(); ++i) {
        const double scale = double(kSizes[i]) / kSizes[0];
        const Figures& f = figures[i];
        const Figures& first = figures[0];
        std::printf("  %8d %9.1f (%9.1f) %9.1f (%9.1f) %9.1f (%9.1f)\n", kSizes[i], f.save, first.save * scale, f.open,
                    first.open * scale, f.import, first.import * scale);
        // n log n from the smallest size, with room for noise on a loaded machine.
        const double allowed = 2.0 * scale * std::log2(kSizes[i]) / std::log2(kSizes[0]);
        // With scale 20 the largest size may take about 59 times the smallest one's time: 2 * 20 *
        // 13.29 / 8.97. A base under 1 ms counts as 1 ms, so that timer noise on tiny values does
        // not decide the result.
        for (const auto& [time, base] : {std::pair{f.save, first.save}, {f.open, first.open}, {f.import, first.import}})
            growthOk = growthOk && time <= std::max(base, 1.0) * allowed;
    }
    const Figures& largest = figures.back();
    std::printf("  %d elements: save plus reopen %.1f ms (goal: under %.0f ms): %s; growth n log n or less: %s\n",
                kSizes[std::size(kSizes) - 1], largest.save + largest.open, kGoalMs,
                largest.save + largest.open < kGoalMs ? "met" : "NOT MET", growthOk ? "met" : "NOT MET");
    // Missed goals are only printed; a nonzero status means that the setup or a measurement
    // failed.
    return 0;
}
