// Ordering the tagged clips of a video editor's XML export when the editor lists them latest first,
// at growing counts up to 369,000 (the count a file just under the 64 MiB import limit held; these
// items are a little longer). The import's own collection (the query, each clip's start read once,
// one stable sort) is printed beside the former way (each clip inserted at its place in a sorted
// list), which is run only up to a count where it still ends in seconds. Goal: the collection grows
// no faster than n log n (the former way grows as n squared).
// Run by hand, from a Release build: tunara_editor_order_benchmark
#include "../SequenceManagerFixtures.h"

#include "model/SAvidProjectFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCounts[] = {10000, 40000, 160000, 369000};
constexpr int kLargestFormerCount = 40000;
const char* const kQuery = "//enhancementclip[ enhancement/core_attribute_list/sub-type[ @value=\"Tonvale Tunara\" ]]";

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/** `count` tagged clips a frame (at 25 a second) apart, latest first. */
std::string LatestFirst(int count)
{
    std::string xml = "<project>\n";
    for (int i = count - 1; i >= 0; --i) {
        char at[32];
        std::snprintf(at, sizeof at, "%02d:%02d:%02d:%02d", i / 25 / 3600, i / 25 / 60 % 60, i / 25 % 60, i % 25);
        xml += "<enhancementclip><enhancement><core_attribute_list><sub-type value=\"Tonvale Tunara\"/><name value=\"C" +
               std::to_string(i) + "\"/></core_attribute_list></enhancement><starttime_25>" + at +
               "</starttime_25></enhancementclip>\n";
    }
    return xml + "</project>\n";
}

/** The former way: every clip inserted after the clips of its start and before later ones. */
std::vector<SAvidClipInfo> InsertEachAtItsPlace(SAvidProjectFile& file)
{
    std::vector<SAvidClipInfo> list;
    std::vector<int32_t> keys;
    const int count = file.SelectNodes(kQuery);
    for (int i = 0; i < count; ++i) {
        SAvidClipInfo info(&file, file.GetSelectedNode(i));
        const int32_t at = info.GetStart();
        const auto place = std::upper_bound(keys.begin(), keys.end(), at) - keys.begin();
        keys.insert(keys.begin() + place, at);
        list.insert(list.begin() + place, info);
    }
    return list;
}

} // namespace

int main()
{
    TempFolder folder;
    std::printf("Tagged clips of an editor export listed latest first: ordering them, ms\n");
    std::printf("  %8s %10s %14s %14s\n", "clips", "file MB", "one sort", "each inserted");
    for (const int count : kCounts) {
        const std::string path = folder / ("Cut " + std::to_string(count) + ".xml");
        const std::string xml = LatestFirst(count);
        std::ofstream(path) << xml;
        SAvidProjectFile file;
        if (!file.Load(SFileSpec(path))) {
            std::fprintf(stderr, "%d clips: the file did not load\n", count);
            return 1;
        }
        auto start = Clock::now();
        std::vector<SAvidClipInfo> clips;
        file.CollectClips(clips);
        const double sorted = Milliseconds(start, Clock::now());
        const bool inOrder = std::is_sorted(clips.begin(), clips.end(), [](const SAvidClipInfo& a, const SAvidClipInfo& b) {
            return a.GetStart() < b.GetStart();
        });
        if (int(clips.size()) != count || !inOrder) {
            std::fprintf(stderr, "%d clips: %zu collected, %s\n", count, clips.size(), inOrder ? "in order" : "out of order");
            return 1;
        }
        char former[32] = "(not run)";
        if (count <= kLargestFormerCount) {
            start = Clock::now();
            const std::vector<SAvidClipInfo> inserted = InsertEachAtItsPlace(file);
            std::snprintf(former, sizeof former, "%.1f", Milliseconds(start, Clock::now()));
        }
        std::printf("  %8d %10.1f %14.1f %14s\n", count, double(xml.size()) / (1 << 20), sorted, former);
    }
    return 0;
}
