// Saving a project and opening it again in a fresh sequence manager: 500 elements (block and file
// elements, and adaptive placeholders, so no variation search runs) over 20 sound files, with 200
// markers and 200 volume points. Goal: save plus reopen take less than one 100 ms tick at the
// median. Run by hand, from a Release build: tunara_project_benchmark [runs]
#include "../SequenceManagerFixtures.h"

#include "model/SSeqElementBlock.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "model/SSequenceDocument.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSources = 20;
constexpr int kElements = 500;
constexpr int kMarkers = 200;
constexpr int kVolumePoints = 200;
constexpr int32_t kTick = 100;  // ms

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** A program core with a document on a new soundtrack. */
struct Session
{
    Session() { doc.CreateSequence(); }
    ManagerCore core;
    SSequenceDocument doc;
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    TempFolder folder;
    MediaLayerOn media;
    if (!media.started) {
        std::fprintf(stderr, "the media layer did not start\n");
        return 1;
    }
    std::vector<std::string> sounds;
    for (int i = 0; i < kSources; ++i)
        sounds.push_back(WriteSound(folder, "Sounds/Take " + std::to_string(i + 1) + ".wav", 5 * 44100));
    const SFileSpec project(folder / "Benchmark.SEQ");

    std::vector<double> saves;
    std::vector<double> opens;
    int32_t reopenedElements = 0;
    {
        Session s;
        std::vector<SSequence*> sources;
        for (const std::string& sound : sounds) {
            SSequence* source = nullptr;
            if (s.core.Manager().OpenSourceFile(nullptr, SFileSpec(sound), SSequence::kListed, source) != 0 || !source) {
                std::fprintf(stderr, "could not open %s\n", sound.c_str());
                return 1;
            }
            sources.push_back(source);
        }
        SSequence* track = s.doc.GetSequence();
        int32_t at = 0;
        for (int i = 0; i < kElements; ++i) {
            SSequence* source = sources[size_t(i % kSources)];
            std::unique_ptr<SElementBasic> element;
            if (i % 25 == 24)
                element = SSeqElementFlex::Create(3 * 44100, nullptr);
            else if (i % 5 == 4)
                element = SSeqElementFile::Create(2 * 44100, source);
            else
                element = SSeqElementBlock::Create(source, SRange((i % 7) * 1000, (i % 7) * 1000 + 88199));
            element->RebuildContent();
            const int32_t length = element->GetDuration();
            track->InsertElement(element.release(), at);
            at += length;
        }
        for (int i = 0; i < kMarkers; ++i) {
            const std::string name = "Marker " + std::to_string(i + 1);
            s.doc.GetMarkers().SetMarker(SMarkerType::kUserMarker, int32_t(int64_t(at) * i / kMarkers) + 1, &name);
        }
        for (int i = 0; i < kVolumePoints; ++i)
            s.doc.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker, int32_t(int64_t(at) * i / kVolumePoints) + 7,
                                                      int16_t(40 + i % 200));
        s.doc.SetSoundtrackVolume(80);

        for (int run = 0; run < runs; ++run) {
            s.doc.GetSequence()->MarkChanged();
            const auto start = Clock::now();
            const int code = s.doc.SaveProject(project, run == 0);
            saves.push_back(Milliseconds(start, Clock::now()));
            if (code != 0) {
                std::fprintf(stderr, "the save failed: %d\n", code);
                return 1;
            }
        }
    }
    for (int run = 0; run < runs; ++run) {
        Session s;  // a fresh sequence manager each time
        const auto start = Clock::now();
        const int code = s.doc.OpenProject(project);
        opens.push_back(Milliseconds(start, Clock::now()));
        if (code != 0) {
            std::fprintf(stderr, "the open failed: %d\n", code);
            return 1;
        }
        reopenedElements = s.doc.GetSequence()->CountElements();
    }

    const double save = Median(saves);
    const double open = Median(opens);
    std::printf("Project save and reopen: %d elements over %d sound files, %d markers, %d volume points, "
                "median of %d runs (%d elements reopened)\n",
                kElements, kSources, kMarkers, kVolumePoints, runs, reopenedElements);
    std::printf("  %-40s %9.2f ms\n", "save", save);
    std::printf("  %-40s %9.2f ms\n", "reopen in a fresh sequence manager", open);
    std::printf("  %-40s %9.2f ms   one tick: %d ms (goal: below)\n", "save plus reopen", save + open, kTick);
    return 0;
}
