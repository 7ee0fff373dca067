// The catalogue on a generated music library of 200 libraries of 100 cues: opening it, every browse
// mode of the category tree (first-level values, second-level values, the cues of a first-level
// and of a second-level node, and every cue of the scope) and free-text searches of one to three
// words. Each of our operations (records, folding and sets included) is timed beside libxml2
// evaluating the same XPath text on the same document, and beside our evaluator alone. Run by hand,
// from a Release build; prints one table. The median of several runs is shown.
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/xpath/SXPath.h"
#include "library/SLibraryDatabase.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

/** A small deterministic generator, so every run measures the same catalogue. */
class Random
{
public:
    uint32_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    template <class T>
    const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Below(static_cast<int>(items.size())))]; }

private:
    uint32_t m_state = 20240611u;
};

const std::vector<std::string> kStyles = {"Action", "Ambient", "Blues", "Classical", "Comedy", "Country", "Drama",
                                          "Electronic", "Jazz", "Latin", "Rock", "World"};
const std::vector<std::string> kKeywords = {
    "Adventure", "Anthem", "Bright", "Busy", "Calm", "Celebration", "Chase", "City", "Corporate", "Dark",
    "Dreamy", "Driving", "Epic", "Fast", "Festive", "Funky", "Gentle", "Happy", "Heroic", "Hopeful",
    "Lonely", "Mystery", "Nature", "Night", "Nostalgic", "Ocean", "Playful", "Pulse", "Quirky", "Rain",
    "Romantic", "Sad", "Sport", "Suspense", "Tension", "Travel", "Triumph", "Urban", "Warm", "Winter"};
const std::vector<std::string> kInstruments = {"Bass", "Brass", "Cello", "Choir", "Drums", "Flute", "Guitar", "Harp",
                                               "Organ", "Percussion", "Piano", "Strings", "Synth", "Violin", "Woodwinds"};
const std::vector<std::string> kWords = {
    "light", "shadow", "morning", "evening", "river", "mountain", "street", "crowd", "quiet", "loud", "slow",
    "rising", "falling", "theme", "motif", "groove", "swell", "sting", "build", "release", "underscore",
    "pulse", "city", "night", "harbour", "desert", "forest", "snow", "summer", "café", "piano-led", "bold",
    "soft", "driving", "open", "closing", "tail", "bumper", "loop", "stinger", "journey", "home", "road"};

std::string Escape(std::string text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

/** The catalogue: every library with its CD label, formats and blocking file; every cue with one or
    two formats in every kind of location, categories, a description, and now and then a favourite,
    notes, a shared UID or no UID. */
std::string MakeCatalogue(int libraries, int cuesPerLibrary)
{
    Random random;
    const char* statuses[] = {"44k", "48k", "22k", "Undefined", "48k"};
    const char* locations[] = {"Local", "CD", "CD", "CDMount", "None", "Local", "CD"};
    std::vector<std::string> uids;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Libraries>\n";
    for (int l = 0; l < libraries; ++l) {
        char name[32];
        std::snprintf(name, sizeof name, "Library %03d", l);
        xml += std::string("<Library name=\"") + name + "\" LibID=\"L" + std::to_string(l) + "\" status=\"" +
               statuses[l % 5] + "\" version=\"1\">\n";
        xml += "<Description>A library of " + random.Pick(kStyles) + " music</Description>\n";
        xml += "<CDVolumeName>LIB" + std::to_string(l) + "</CDVolumeName>\n";
        xml += "<Formats name=\"lib" + std::to_string(l) + "-44\">44k</Formats><Formats name=\"lib" + std::to_string(l) +
               "-48\">48k</Formats>\n<BlockFile name=\"lib" + std::to_string(l) + "\"/>\n";
        for (int c = 0; c < cuesPerLibrary; ++c) {
            std::string uid;
            const int roll = random.Below(100);
            if (roll < 8 && !uids.empty())
                uid = random.Pick(uids);  // the same cue in another library
            else if (roll >= 98)
                uid = "";                 // no UID
            else
                uids.push_back(uid = "U" + std::to_string(l * 1000 + c));
            const std::string file = "c" + std::to_string(l) + "-" + std::to_string(c);
            xml += "<Cue" + (uid.empty() ? std::string() : " UID=\"" + uid + "\"") + " name=\"" +
                   Escape(random.Pick(kWords) + " " + random.Pick(kWords) + " " + std::to_string(c)) + "\" type=\"" +
                   (random.Below(10) == 0 ? "SFX" : "Music") + "\"" + (random.Below(20) == 0 ? " favorite=\"Yes\"" : "") +
                   (random.Below(5) == 0 ? " active=\"Yes\"" : "") + ">\n";
            const int formats = 1 + random.Below(2);
            for (int f = 0; f < formats; ++f) {
                const char* format = f == 0 ? (l % 2 ? "48k" : "44k") : "22k";
                xml += std::string("<Format name=\"") + format + "\" location=\"" + locations[random.Below(7)] + "\">" +
                       "<FilePath>/music/" + file + ".ovs</FilePath><CDPath>LIB" + std::to_string(l) + ":Cues:" + file +
                       "</CDPath><Filename>" + file + "</Filename></Format>\n";
            }
            if (random.Below(5) == 0)
                xml += "<Format name=\"Streaming\" location=\"Internet\"><FilePath>http://example.invalid/" + file +
                       ".mp3</FilePath></Format>\n";
            xml += "<Style>" + random.Pick(kStyles) + "</Style><Intensity>" + std::to_string(1 + random.Below(1000)) +
                   "</Intensity><Tempo>" + std::to_string(40 + random.Below(160)) + "</Tempo><GroupType>Full</GroupType>\n";
            xml += "<Keywords>";
            for (int k = 2 + random.Below(3); k > 0; --k)
                xml += "<Keyword>" + random.Pick(kKeywords) + "</Keyword>";
            xml += "</Keywords>\n<Instruments>";
            for (int k = 1 + random.Below(3); k > 0; --k)
                xml += "<Instrument>" + random.Pick(kInstruments) + "</Instrument>";
            xml += "</Instruments>\n<Description>";
            for (int w = 6 + random.Below(5); w > 0; --w)
                xml += random.Pick(kWords) + (w > 1 ? " " : "");
            xml += "</Description>\n";
            if (random.Below(30) == 0)
                xml += "<UserNotes>" + random.Pick(kWords) + " for the trailer</UserNotes>\n";
            xml += "</Cue>\n";
        }
        xml += "</Library>\n";
    }
    return xml + "</Libraries>\n";
}

/** The median time of the runs in milliseconds. */
double Median(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Row
{
    std::string name;
    int results = 0;
    int nodes = 0;
    double ours = 0;
    double evaluator = 0;
    double theirs = 0;
};

class Bench
{
public:
    Bench(SLibraryDatabase& database, xmlDocPtr document, std::string only)
        : m_db(database), m_doc(document), m_only(std::move(only))
    {
    }

    /** Times the operation beside both evaluators on the XPath text it evaluates. */
    void Measure(const std::string& name, const std::string& path, const std::function<int()>& operation)
    {
        if (name.find(m_only) == std::string::npos)
            return;
        Row row;
        row.name = name;
        row.ours = Median(kRuns, [&] { row.results = operation(); });
        std::string error;
        const std::unique_ptr<SXPathExpression> ours = SXPathExpression::Compile(path, error);
        xmlXPathCompExprPtr theirs = xmlXPathCompile(reinterpret_cast<const xmlChar*>(path.c_str()));
        if (!ours || !theirs) {
            std::printf("%-40s does not compile: %s\n", name.c_str(), path.c_str());
            return;
        }
        row.evaluator = Median(kRuns, [&] { ours->SelectNodes(m_db.GetDocument()); });
        xmlXPathContextPtr context = xmlXPathNewContext(m_doc);
        row.theirs = Median(kRuns, [&] {
            context->node = reinterpret_cast<xmlNodePtr>(m_doc);
            xmlXPathObjectPtr result = xmlXPathCompiledEval(theirs, context);
            row.nodes = result && result->nodesetval ? result->nodesetval->nodeNr : 0;
            xmlXPathFreeObject(result);
        });
        xmlXPathFreeContext(context);
        xmlXPathFreeCompExpr(theirs);
        const int oursNodes = static_cast<int>(ours->SelectNodes(m_db.GetDocument()).size());
        if (oursNodes != row.nodes)
            std::printf("%-40s selects %d nodes, libxml2 %d\n", name.c_str(), oursNodes, row.nodes);
        m_rows.push_back(row);
    }

    void Print() const
    {
        std::printf("\n%-44s %7s %7s %10s %10s %10s %7s\n", "query", "results", "nodes", "ours ms", "xpath ms",
                    "libxml2 ms", "ratio");
        double worst = 0, worstRatio = 0;
        for (const Row& row : m_rows) {
            const double ratio = row.theirs > 0 ? row.ours / row.theirs : 0;
            std::printf("%-44s %7d %7d %10.3f %10.3f %10.3f %7.2f\n", row.name.c_str(), row.results, row.nodes, row.ours,
                        row.evaluator, row.theirs, ratio);
            worst = std::max(worst, row.ours);
            worstRatio = std::max(worstRatio, ratio);
        }
        std::printf("\nslowest query %.3f ms; highest ratio to libxml2 %.2f\n", worst, worstRatio);
    }

private:
    static constexpr int kRuns = 9;
    SLibraryDatabase& m_db;
    xmlDocPtr m_doc;
    std::string m_only;  // only the queries whose name holds this text
    std::vector<Row> m_rows;
};

} // namespace

/** An argument limits the run to the queries whose name holds it ("mode 4", "search"). */
int main(int argc, char** argv)
{
    TempFolder folder;
    FakeDialogCore core;
    const std::string path = folder.Write("Compiled Libraries.TXL", MakeCatalogue(200, 100));
    std::printf("catalogue: 200 libraries of 100 cues, %.1f MB\n", static_cast<double>(TempFolder::Read(path).size()) / 1e6);

    SLibraryDatabase db(SFileSpec(), SCatalogueSwitches{});
    const double open = Median(5, [&] { db.Load(SFileSpec(path)); });
    xmlDocPtr doc = nullptr;
    const double parse = Median(5, [&] {
        if (doc)
            xmlFreeDoc(doc);
        doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    });
    std::printf("opening the catalogue: ours %.1f ms, libxml2 parse %.1f ms\n", open, parse);
    if (!db.IsLoaded() || !doc)
        return 1;

    Bench bench(db, doc, argc > 1 ? argv[1] : "");
    std::vector<SNodeData> nodes;
    bench.Measure("every cue of the scope", db.GetChildNodesQuery(nullptr, true),
                  [&] { return db.GetChildNodes(nullptr, nodes, true); });
    std::vector<SCueInfo> everyCue;
    bench.Measure("every cue of the scope (records)", db.GetChildNodesQuery(nullptr, true),
                  [&] { return db.QueryCues(kCueQueryInScope, {}, everyCue); });
    bench.Measure("every cue of the scope (nodes)", db.GetChildNodesQuery(nullptr, true),
                  [&] { return db.SelectNodes(db.GetChildNodesQuery(nullptr, true)); });
    const std::string only = argc > 1 ? argv[1] : "";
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
    const std::vector<std::vector<std::string>> searches = {
        {"night"}, {"café"}, {"rain's"}, {"city", "night"}, {"soft", "light", "theme"}, {"PULSE", "driving", "road"}};
    std::vector<SCueInfo> cues;
    for (const std::vector<std::string>& words : searches) {
        std::string name = "search:";
        for (const std::string& word : words)
            name += " " + word;
        bench.Measure(name, db.BuildCueQuery(kCueQueryText, words), [&] { return db.QueryCues(kCueQueryText, words, cues); });
    }
    bench.Print();
    xmlFreeDoc(doc);
    return 0;
}
