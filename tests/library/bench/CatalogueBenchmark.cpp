// The catalogue of a generated music library (100 cues per library): opening it beside libxml2's
// parse of the same file; what a user waits for after start (the first browse and the first search
// in a fresh process, every index they build included) and the peak memory after them beside
// xmllint reading the same file as its own program; and every browse step of the
// category tree (first-level values, second-level values, the cues of a first-level and of a
// second-level node, every cue of the scope) and free-text searches of one to three words. Each
// of our operations (records, folding and sets included) is timed beside our evaluator on the
// XPath text it evaluates, with and without the indexes, and libxml2 on the same text. Run by hand
// from a Release build, once per size:
//   tunara_catalogue_benchmark [libraries, 200: 20,000 cues] [only the queries whose name holds this]
//                              [profile: only our operations, each 300 times, to be watched by perf]
//   tunara_catalogue_benchmark --write FILE libraries      (the catalogue alone, for the next)
//   tunara_catalogue_benchmark --first FILE                (one fresh-process round, to be profiled)
// Timings are medians of repetitions in turning order (each contender first in turn); above 50,000
// cues there are fewer repetitions and the evaluation without indexes (not a contender) runs once.
// Opening is timed in fresh processes, as at start-up, and again in this one. Each query's figures
// are printed as soon as they are measured.
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/xpath/SXPath.h"
#include "foundation/xpath/SXPathIndex.h"
#include "library/GeneratedCatalogue.h"
#include "library/SLibraryDatabase.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** Runs the contenders `rounds` times in turning order; the median milliseconds of each. */
std::vector<double> Alternating(int rounds, const std::vector<std::function<void()>>& contenders)
{
    std::vector<std::vector<double>> times(contenders.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < contenders.size(); ++k) {
            const size_t which = (size_t(round) + k) % contenders.size();
            const auto start = Clock::now();
            contenders[which]();
            times[which].push_back(Milliseconds(start));
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& t : times)
        medians.push_back(Median(t));
    return medians;
}

/** Runs a program to its end: false unless it succeeds. Its standard output (when asked for) and
    its peak resident memory in kB. */
bool RunChild(const std::vector<std::string>& args, std::string* output, long& peak)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(pipeFds[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    peak = usage.ru_maxrss;
    if (output)
        *output = text;
    return true;
}

struct Row
{
    std::string name;
    int results = 0;
    int nodes = 0;
    double ours = 0;
    double indexed = 0;
    double plain = 0;
    double theirs = 0;
};

class Bench
{
public:
    // Fewer repetitions for large catalogues, where libxml2 and our evaluation without the indexes
    // take most of a second each.
    Bench(SLibraryDatabase& database, xmlDocPtr document, std::string only, int cues, bool profile)
        : m_db(database), m_doc(document), m_only(std::move(only)), m_runs(cues > 50000 ? 3 : 9),
          m_plainOnce(cues > 50000), m_profile(profile), m_goal(cues <= 20000 ? 20 : 50), m_cues(cues)
    {
    }

    /** Times the operation beside our evaluator (with and without the indexes) and libxml2 on
        the XPath text it evaluates, and checks that all three select the same nodes. */
    void Measure(const std::string& name, const std::string& path, const std::function<int()>& operation)
    {
        if (name.find(m_only) == std::string::npos)
            return;
        if (m_profile) {
            for (int i = 0; i < 300; ++i)
                operation();
            return;
        }
        Row row;
        row.name = name;
        std::string error;
        const std::unique_ptr<SXPathExpression> ours = SXPathExpression::Compile(path, error);
        xmlXPathCompExprPtr theirs = xmlXPathCompile(reinterpret_cast<const xmlChar*>(path.c_str()));
        if (!ours || !theirs) {
            std::printf("%-44s does not compile: %s\n", name.c_str(), path.c_str());
            return;
        }
        xmlXPathContextPtr context = xmlXPathNewContext(m_doc);
        SXPathIndex* index = m_db.GetIndex();
        size_t indexedNodes = 0, plainNodes = 0;
        std::vector<std::function<void()>> contenders = {
            [&] { row.results = operation(); },
            [&] { indexedNodes = ours->SelectNodes(m_db.GetDocument(), index).size(); },
            [&] {
                context->node = reinterpret_cast<xmlNodePtr>(m_doc);
                xmlXPathObjectPtr result = xmlXPathCompiledEval(theirs, context);
                row.nodes = result && result->nodesetval ? result->nodesetval->nodeNr : 0;
                xmlXPathFreeObject(result);
            },
            [&] { plainNodes = ours->SelectNodes(m_db.GetDocument()).size(); }};
        if (m_plainOnce) {
            const auto start = Clock::now();
            contenders.back()();
            row.plain = Milliseconds(start);
            contenders.pop_back();
        }
        const std::vector<double> times = Alternating(m_runs, contenders);
        row.ours = times[0];
        row.indexed = times[1];
        row.theirs = times[2];
        if (!m_plainOnce)
            row.plain = times[3];
        xmlXPathFreeContext(context);
        xmlXPathFreeCompExpr(theirs);
        if (int(indexedNodes) != row.nodes || int(plainNodes) != row.nodes) {
            std::printf("%-44s selects %zu nodes with the indexes, %zu without, libxml2 %d\n", name.c_str(),
                        indexedNodes, plainNodes, row.nodes);
            ++m_mismatches;
        }
        if (m_rows.empty())
            std::printf("\n%-44s %7s %7s %9s %9s %9s %10s\n", "query (milliseconds)", "results", "nodes", "ours",
                        "indexed", m_plainOnce ? "no index*" : "no index", "libxml2");
        std::printf("%-44s %7d %7d %9.3f %9.3f %9.3f %10.3f\n", row.name.c_str(), row.results, row.nodes, row.ours,
                    row.indexed, row.plain, row.theirs);
        m_rows.push_back(row);
    }

    void Print() const
    {
        if (m_profile)
            return;
        double slowest = 0;
        int fast = 0;
        for (const Row& row : m_rows) {
            slowest = std::max(slowest, row.ours);
            fast += row.ours < m_goal ? 1 : 0;
        }
        if (m_plainOnce)
            std::printf("(* one run; the other columns are medians of %d)\n", m_runs);
        std::printf("\n%d of %zu queries under %.0f ms (goal at %d cues: all); slowest %.3f ms; %d selections differ\n",
                    fast, m_rows.size(), m_goal, m_cues, slowest, m_mismatches);
    }

private:
    SLibraryDatabase& m_db;
    xmlDocPtr m_doc;
    std::string m_only;  // only the queries whose name holds this text
    int m_runs;
    bool m_plainOnce;    // the evaluation without indexes timed once
    bool m_profile;      // our operations only, repeated
    double m_goal;       // milliseconds
    int m_cues;
    std::vector<Row> m_rows;
    int m_mismatches = 0;
};

/** This process's peak resident memory so far, in kB, from the system's count for this program
    alone (a spawned child's peak as its parent learns it is at least the parent's own). */
long OwnPeak()
{
    long peak = 0;
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            peak = std::atol(line + 6);
    }
    if (status)
        std::fclose(status);
    return peak;
}

/** Opens the catalogue (ours) or parses it (libxml2), prints the milliseconds that took and ends:
    the child processes that show opening as at start-up. With no file it prints instead its own
    peak before reading, in kB. */
int OpenOnly(bool ours, const char* path)
{
    FakeDialogCore core;
    SLibraryDatabase db(SFileSpec(), SCatalogueSwitches{});
    if (!*path) {
        std::printf("%ld\n", OwnPeak());
        return 0;
    }
    xmlDocPtr doc = nullptr;
    const auto start = Clock::now();
    const bool opened = ours ? db.Load(SFileSpec(path)) : (doc = xmlReadFile(path, nullptr, XML_PARSE_NONET)) != nullptr;
    std::printf("%.3f\n", Milliseconds(start));
    xmlFreeDoc(doc);
    return opened ? 0 : 1;
}

/** What a user waits for after start, in a fresh process: the catalogue opened, the first browse
    (the first-level values, then every cue of the scope, as the music search fills its lists) with
    the indexes it builds, and the first free-text search with what it builds. Prints one line:
    opening, first browse and first search in milliseconds, the browse's and the search's result
    counts, and the peak memory after all of them in kB. */
int FirstUse(const char* path)
{
    FakeDialogCore core;
    SLibraryDatabase db(SFileSpec(), SCatalogueSwitches{});
    auto start = Clock::now();
    if (!db.Load(SFileSpec(path)))
        return 1;
    const double open = Milliseconds(start);
    std::vector<SNodeData> firstLevel, cues;
    start = Clock::now();
    db.GetChildNodes(nullptr, firstLevel, false);
    db.GetChildNodes(nullptr, cues, true);
    const double browse = Milliseconds(start);
    std::vector<SCueInfo> found;
    start = Clock::now();
    db.QueryCues(kCueQueryText, {"night"}, found);
    const double search = Milliseconds(start);
    std::printf("%.3f %.3f %.3f %zu %zu %ld\n", open, browse, search, cues.size(), found.size(), OwnPeak());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--open") == 0 || std::strcmp(argv[1], "--parse") == 0))
        return OpenOnly(std::strcmp(argv[1], "--open") == 0, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--first") == 0)
        return FirstUse(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        // The catalogue alone, kept for profiling "--first" by hand.
        FILE* out = std::fopen(argv[2], "wb");
        const std::string text = catalogue_test::MakeCatalogue(std::max(1, std::atoi(argv[3])), 100);
        const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        return out && std::fclose(out) == 0 && written ? 0 : 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a file
    const int libraries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string only = argc > 2 ? argv[2] : "";
    const bool profile = argc > 3 && std::strcmp(argv[3], "profile") == 0;
    const int cues = libraries * 100;
    TempFolder folder;
    FakeDialogCore core;
    const std::string path = folder.Write("Compiled Libraries.TXL", catalogue_test::MakeCatalogue(libraries, 100));
    std::printf("catalogue: %d libraries of 100 cues (%d cues), %.1f MB\n", libraries, cues,
                static_cast<double>(TempFolder::Read(path).size()) / 1e6);

    // Opening in a fresh process, as at start-up, in alternating rounds: our open beside libxml2's
    // parse alone (its free not timed), with each process's peak memory; and xmllint reading the
    // file, for its peak memory.
    std::vector<double> oursOpen, theirOpen, openRatio;
    long oursPeak = 0, theirPeak = 0, unused = 0;
    std::string before;
    RunChild({argv[0], "--open", ""}, &before, unused);
    for (int round = 0; round < (profile ? 0 : cues > 50000 ? 3 : 5); ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool ours = (round + k) % 2 == 0;
            std::string said;
            long peak = 0;
            if (!RunChild({argv[0], ours ? "--open" : "--parse", path}, &said, peak)) {
                std::printf("opening failed\n");
                return 1;
            }
            (ours ? oursOpen : theirOpen).push_back(std::atof(said.c_str()));
            (ours ? oursPeak : theirPeak) = peak;
        }
        openRatio.push_back(oursOpen.back() / theirOpen.back());
    }
    std::printf("opening in a fresh process: ours %.1f ms, libxml2 parse %.1f ms: %.2f (median of the rounds' ratios;"
                " goal: at most 3)\n", Median(oursOpen), Median(theirOpen), Median(openRatio));
    std::printf("peak memory after opening alone: ours %.1f MB; libxml2 parse %.1f MB\n", double(oursPeak) / 1024,
                double(theirPeak) / 1024);
    std::printf("  ours before reading: %.1f MB (the XML library and the libraries it loads)\n",
                std::atof(before.c_str()) / 1024);

    // What a user waits for after start, each round in a fresh process: open, first browse (its
    // indexes built), first search; with the peak memory after them beside xmllint --noout reading
    // the same file, run as its own program in the same round (its exit status checked). Every
    // round must select the same cues.
    std::vector<double> firstBrowse, firstSearch, firstPeak, lintPeaks, peakRatio;
    std::string firstCounts;
    for (int round = 0; round < (profile ? 0 : cues > 50000 ? 3 : 5); ++round) {
        for (int k = 0; k < 2; ++k) {
            if ((round + k) % 2 == 0) {
                std::string said;
                long peak = 0;
                double open = 0, browse = 0, search = 0;
                size_t browsed = 0, searched = 0;
                long ownPeak = 0;
                if (!RunChild({argv[0], "--first", path}, &said, peak)
                    || std::sscanf(said.c_str(), "%lf %lf %lf %zu %zu %ld", &open, &browse, &search, &browsed, &searched,
                                   &ownPeak) != 6) {
                    std::printf("the first browse and search failed\n");
                    return 1;
                }
                const std::string counts = std::to_string(browsed) + " " + std::to_string(searched);
                if (browsed == 0 || searched == 0 || (!firstCounts.empty() && counts != firstCounts)) {
                    std::printf("the first browse and search selected %s cues (before: %s)\n", counts.c_str(),
                                firstCounts.c_str());
                    return 1;
                }
                firstCounts = counts;
                firstBrowse.push_back(browse);
                firstSearch.push_back(search);
                firstPeak.push_back(double(ownPeak));
            } else {
                long peak = 0;
                if (!RunChild({"xmllint", "--noout", path}, nullptr, peak)) {
                    std::printf("xmllint could not read the catalogue\n");
                    return 1;
                }
                lintPeaks.push_back(double(peak));
            }
        }
        peakRatio.push_back(firstPeak.back() / lintPeaks.back());
    }
    const double browseGoal = cues <= 20000 ? 100 : 300;
    std::printf("first browse after start (fresh process; first-level values and every cue of the scope, the indexes"
                " built): %.1f ms (goal: under %.0f ms)\n", Median(firstBrowse), browseGoal);
    std::printf("first search after it (\"night\", what it builds included): %.1f ms (goal: under 50 ms); cues"
                " browsed and found: %s\n", Median(firstSearch), firstCounts.c_str());
    std::printf("peak memory after the first browse and search: ours %.1f MB, xmllint --noout %.1f MB: %.2f (median of"
                " the rounds' ratios; goal: at most 1.2)\n", Median(firstPeak) / 1024, Median(lintPeaks) / 1024,
                Median(peakRatio));

    // Opening again in this process (its allocator warm), both sides alike.
    SLibraryDatabase db(SFileSpec(), SCatalogueSwitches{});
    xmlDocPtr doc = nullptr;
    std::vector<double> oursAgain, theirAgain, againRatio;
    for (int round = 0; round < (profile ? 1 : cues > 50000 ? 3 : 5); ++round) {
        auto timeOurs = [&] {
            db.Close();
            const auto start = Clock::now();
            db.Load(SFileSpec(path));
            oursAgain.push_back(Milliseconds(start));
        };
        auto timeTheirs = [&] {
            if (doc)
                xmlFreeDoc(doc);
            const auto start = Clock::now();
            doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
            theirAgain.push_back(Milliseconds(start));
        };
        if (round % 2 == 0) {
            timeOurs();
            timeTheirs();
        } else {
            timeTheirs();
            timeOurs();
        }
        againRatio.push_back(oursAgain.back() / theirAgain.back());
    }
    std::printf("opening again in this process: ours %.1f ms, libxml2 parse %.1f ms: %.2f\n", Median(oursAgain),
                Median(theirAgain), Median(againRatio));
    if (!db.IsLoaded() || !doc)
        return 1;

    // The first query after opening builds the indexes it needs.
    std::vector<SNodeData> nodes;
    auto start = Clock::now();
    db.GetChildNodes(nullptr, nodes, true);
    std::printf("first query after opening (the cues' indexes built): %.1f ms\n", Milliseconds(start));

    Bench bench(db, doc, only, cues, profile);
    bench.Measure("every cue of the scope", db.GetChildNodesQuery(nullptr, true),
                  [&] { return db.GetChildNodes(nullptr, nodes, true); });
    std::vector<SCueInfo> everyCue;
    bench.Measure("every cue of the scope (records)", db.GetChildNodesQuery(nullptr, true),
                  [&] { return db.QueryCues(kCueQueryInScope, {}, everyCue); });
    bench.Measure("every cue of the scope (nodes)", db.GetChildNodesQuery(nullptr, true),
                  [&] { return db.SelectNodes(db.GetChildNodesQuery(nullptr, true)); });
    for (int32_t mode = 1; mode <= 22 && (only.empty() || only.find("mode") != std::string::npos); ++mode) {
        db.SetBrowseMode(mode);
        const std::string m = "mode " + std::to_string(mode) + ": ";
        bench.Measure(m + "first level", db.GetChildNodesQuery(nullptr, false),
                      [&] { return db.GetChildNodes(nullptr, nodes, false); });
        db.GetChildNodes(nullptr, nodes, false);
        if (nodes.empty())
            continue;
        const SNodeData first = nodes[nodes.size() / 2];
        bench.Measure(m + "second level of " + first.label, db.GetChildNodesQuery(&first, false),
                      [&] { return db.GetChildNodes(&first, nodes, false); });
        bench.Measure(m + "cues of " + first.label, db.GetChildNodesQuery(&first, true),
                      [&] { return db.GetChildNodes(&first, nodes, true); });
        db.GetChildNodes(&first, nodes, false);
        if (nodes.empty())
            continue;
        const SNodeData second = nodes[nodes.size() / 2];
        bench.Measure(m + "cues of " + first.label + "/" + second.label, db.GetChildNodesQuery(&second, true),
                      [&] { return db.GetChildNodes(&second, nodes, true); });
    }
    start = Clock::now();
    std::vector<SCueInfo> found;
    db.QueryCues(kCueQueryText, {"morning"}, found);
    std::printf("first text search (the characters of the cues' texts summed up): %.1f ms\n", Milliseconds(start));
    const std::vector<std::vector<std::string>> searches = {
        {"night"}, {"café"}, {"rain's"}, {"city", "night"}, {"soft", "light", "theme"}, {"PULSE", "driving", "road"}};
    for (const std::vector<std::string>& words : searches) {
        std::string name = "search:";
        for (const std::string& word : words)
            name += " " + word;
        bench.Measure(name, db.BuildCueQuery(kCueQueryText, words),
                      [&] { return db.QueryCues(kCueQueryText, words, found); });
    }
    bench.Print();
    std::printf("the indexes hold %.1f MB\n", double(db.GetIndex()->MemoryUse()) / 1e6);
    xmlFreeDoc(doc);
    return 0;
}
