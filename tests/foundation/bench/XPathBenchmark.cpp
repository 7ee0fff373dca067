// Our XPath evaluator beside libxml2's on a generated catalogue of 20,000 cues in 200 libraries,
// with the catalogue's query forms (scopes, styles, keywords, instruments, intensity ranges, free
// text words, value lists, lookups). Each expression is compiled once and evaluated from the
// document root; both sides must select the same number of nodes. Run by hand (a Release build
// gives the meaningful figures); a table of the median CPU time per query and the ratio closes the
// run.
#include "foundation/XPathOracle.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

using namespace xpathtest;

struct Query
{
    std::string label;
    std::string text;
};

std::vector<Query> MakeQueries()
{
    const std::string scope4 = ScopePredicate(4, 1);
    const std::string cues = "/Libraries/Library/Cue[|QueryScope|";
    std::vector<Query> q = {
        {"all cues", "/Libraries/Library/Cue"},
        {"scope 1 (available)", WithScope(cues + "]", ScopePredicate(1, 1))},
        {"scope 2 (local)", WithScope(cues + "]", ScopePredicate(2, 1))},
        {"scope 4 (local or CD)", WithScope(cues + "]", scope4)},
        {"scope 5 (+internet)", WithScope(cues + "]", ScopePredicate(5, 1))},
        {"scope 7 (favourites)", WithScope(cues + "]", ScopePredicate(7, 0))},
        {"scope 8 (notes)", WithScope(cues + "]", ScopePredicate(8, 1))},
        {"style", WithScope(cues + " and Style = \"Jazz\"]", scope4)},
        {"keyword", WithScope(cues + " and Keywords[Keyword = \"Epic\"]]", scope4)},
        {"two keywords", WithScope(cues + " and Keywords[Keyword = \"Epic\" and Keyword = \"Dark\"]]", scope4)},
        {"instrument", WithScope(cues + " and Instruments[Instrument = \"Piano\"]]", scope4)},
        {"intensity band", WithScope(cues + " and Intensity >= 400 and Intensity <= 599]", scope4)},
        {"style + band", WithScope(cues + " and Style = \"Rock\" and (Intensity >= 1 and Intensity <= 399)]", scope4)},
        {"keyword + instrument",
         WithScope(cues + " and Keywords[Keyword = \"Chase\"] and Instruments[Instrument = \"Brass\"]]", scope4)},
        {"library + style", WithScope("/Libraries/Library[@name=\"Library 77\"]/Cue[|QueryScope| and Style = \"Drama\"]", scope4)},
        {"library cues (//)", WithScope("//Library[@name=\"Library 150\"]/Cue[|QueryScope|]", scope4)},
        {"text: one word", TextQuery({"NIGHT"}, scope4)},
        {"text: two words", TextQuery({"PULSE", "CITY"}, scope4)},
        {"text: accented word", TextQuery({"CAFÉ"}, scope4)},
        {"styles list", WithScope(cues + "]/Style", scope4)},
        {"keywords list", WithScope(cues + "]/Keywords/Keyword", scope4)},
        {"instruments by style", WithScope(cues + " and Style = \"Jazz\"]/Instruments/Instrument", scope4)},
        {"intensities list", WithScope(cues + "]/Intensity", scope4)},
        {"libraries with style",
         WithScope(WithScope("/Libraries/Library[|QueryScope|]", "Cue[|QueryScope| and Style = \"Jazz\"]"), scope4)},
        {"libraries in band",
         WithScope(WithScope("/Libraries/Library[|QueryScope|]",
                             "Cue[|QueryScope| and (Intensity >= 900 and Intensity <= 1000)]"), scope4)},
        {"cue by UID", "/Libraries/Library/Cue[@UID=\"U12345\"]"},
        {"cue by file name", "/Libraries/Library/Cue[Format[Filename=\"c150-30\"]]"},
        {"file names (or)", "/Libraries/Library/Cue[ Format[ Filename = \"c3-4\" or Filename = \"c190-7\" ]]"},
        {"library by LibID", "/Libraries/Library[ @LibID=\"L123\" ]"},
        {"CDMount cues", "/Libraries/Library/Cue[ Format[ @location = \"CDMount\" ] ]"},
    };
    return q;
}

struct Fixture
{
    std::string xml = MakeCatalogueXml(200, 100, false);
    XercesRuntime runtime;
    XercesDoc ours{xml};
    LibxmlDoc theirs{xml};
    std::vector<Query> queries = MakeQueries();
    std::vector<std::unique_ptr<SXPathExpression>> compiled;
    std::vector<xmlXPathCompExprPtr> oracle;
    xmlXPathContextPtr context = nullptr;

    Fixture()
    {
        if (!ours.Ok() || !theirs.Ok())
            throw std::runtime_error("the catalogue did not parse");
        context = xmlXPathNewContext(theirs.Doc());
        for (const Query& q : queries)
        {
            std::string error;
            compiled.push_back(SXPathExpression::Compile(q.text, error));
            oracle.push_back(xmlXPathCompile(reinterpret_cast<const xmlChar*>(q.text.c_str())));
            if (!compiled.back() || !oracle.back())
                throw std::runtime_error("query did not compile: " + q.text + " " + error);
        }
    }
};

Fixture* g_fixture = nullptr;

size_t EvaluateOracle(size_t i)
{
    xmlXPathContextPtr ctx = g_fixture->context;
    ctx->node = reinterpret_cast<xmlNodePtr>(g_fixture->theirs.Doc());
    xmlXPathObjectPtr result = xmlXPathCompiledEval(g_fixture->oracle[i], ctx);
    size_t count = result && result->nodesetval ? static_cast<size_t>(result->nodesetval->nodeNr) : 0;
    xmlXPathFreeObject(result);
    return count;
}

void Ours(benchmark::State& state, size_t i)
{
    const SXPathExpression& e = *g_fixture->compiled[i];
    size_t count = 0;
    for (auto _ : state)
    {
        auto nodes = e.SelectNodes(g_fixture->ours.Doc());
        count = nodes.size();
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["nodes"] = static_cast<double>(count);
}

void Theirs(benchmark::State& state, size_t i)
{
    size_t count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(count = EvaluateOracle(i));
    state.counters["nodes"] = static_cast<double>(count);
}

// Keeps the CPU time per iteration of every benchmark (the median of its repetitions when there
// are several) for the closing table.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> microseconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median)
                microseconds[run.run_name.str()] = run.GetAdjustedCPUTime()
                    * (run.time_unit == benchmark::kMillisecond ? 1000.0 : run.time_unit == benchmark::kNanosecond ? 0.001 : 1.0);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    Fixture fixture;
    g_fixture = &fixture;
    const auto& queries = fixture.queries;
    // Both sides must agree before their times mean anything.
    for (size_t i = 0; i < queries.size(); ++i)
    {
        const size_t mine = fixture.compiled[i]->SelectNodes(fixture.ours.Doc()).size();
        const size_t theirs = EvaluateOracle(i);
        if (mine != theirs)
        {
            std::fprintf(stderr, "disagreement on \"%s\": %zu against %zu nodes\n", queries[i].label.c_str(), mine, theirs);
            return 1;
        }
    }
    for (size_t i = 0; i < queries.size(); ++i)
    {
        benchmark::RegisterBenchmark(("ours/" + queries[i].label).c_str(), Ours, i)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("libxml2/" + queries[i].label).c_str(), Theirs, i)->Unit(benchmark::kMicrosecond);
    }
    // Defaults (later arguments override them): repetitions in random order, so a busy machine
    // slows both evaluators alike, and the medians in the table.
    std::vector<char*> args{argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2"};
    for (std::string& d : defaults)
        args.push_back(d.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-24s %12s %12s %8s %8s\n", "query", "ours (us)", "libxml2 (us)", "ratio", "nodes");
    int faster = 0, withinGoal = 0, measured = 0;
    for (size_t i = 0; i < queries.size(); ++i)
    {
        auto mine = reporter.microseconds.find("ours/" + queries[i].label);
        auto theirs = reporter.microseconds.find("libxml2/" + queries[i].label);
        if (mine == reporter.microseconds.end() || theirs == reporter.microseconds.end())
            continue;
        const double ratio = mine->second / theirs->second;
        ++measured;
        faster += ratio < 1.0;
        withinGoal += ratio <= 1.5;
        std::printf("%-24s %12.1f %12.1f %8.2f %8zu\n", queries[i].label.c_str(), mine->second, theirs->second,
                    ratio, fixture.compiled[i]->SelectNodes(fixture.ours.Doc()).size());
    }
    std::printf("\nfaster on %d of %d queries; within 1.5x on %d of %d\n", faster, measured, withinGoal, measured);
    xmlXPathFreeContext(fixture.context);
    for (xmlXPathCompExprPtr c : fixture.oracle)
        xmlXPathFreeCompExpr(c);
    benchmark::Shutdown();
    return 0;
}
