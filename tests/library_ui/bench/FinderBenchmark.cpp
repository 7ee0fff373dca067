// The music finder on a generated catalogue of 200 libraries of 100 cues (20,000 cues), driven
// through its window offscreen: from the end of the typing pause to the cue list painted with the
// results, and from a click on a browse row to the list painted; then sorting 20,000 rows by each
// column. Each figure is printed beside its goal. Run by hand from a Release build:
//   QT_QPA_PLATFORM=offscreen tunara_finder_benchmark [libraries, 200] [cues per library, 100]
#include "fakes/FakeClockService.h"
#include "fakes/TempFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "library/GeneratedCatalogue.h"
#include "library/SCatalogueQueries.h"
#include "library/SCueList.h"
#include "library/SLibraryManager.h"
#include "library/ui/WCueListCtrl.h"
#include "library/ui/WMusicFinderDlg.h"
#include "ui_WMusicFinderDlg.h"

#include <QApplication>

#include <xercesc/dom/DOMDocument.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

/** Milliseconds of one run of the step. */
double Time(const std::function<void()>& step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* what, const std::vector<double>& times, double goal)
{
    const double median = Median(times);
    std::printf("%-52s median %8.2f ms  max %8.2f ms  (goal < %.0f ms) %s\n", what, median,
                *std::max_element(times.begin(), times.end()), goal, median < goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    const int libraries = argc > 1 ? std::atoi(argv[1]) : 200;
    const int cuesPerLibrary = argc > 2 ? std::atoi(argv[2]) : 100;
    QApplication app(argc, argv);
    TempRoot folder;
    SLocationCore locations;
    SPrefsCore prefs{locations};
    SLibraryManager catalogue(locations, prefs, SFileSpec(), SCatalogueSwitches{});
    const std::string file = folder.Write("Compiled Libraries.TXL", catalogue_test::MakeCatalogue(libraries, cuesPerLibrary));
    if (!catalogue.Load(SFileSpec(file))) {
        std::fprintf(stderr, "the generated catalogue does not load\n");
        return 1;
    }
    catalogue.SetQueryScope(kScopeAvailable);
    std::printf("Catalogue: %d libraries x %d cues\n", libraries, cuesPerLibrary);

    const bool sortOnly = argc > 3 && std::string(argv[3]) == "sort";
    FakeClockService clock;
    StFakeClock installed(clock);
    WMusicFinderDlg dialog(catalogue, nullptr, {});
    dialog.resize(1000, 700);
    dialog.show();
    QApplication::processEvents();
    WCueListCtrl& list = *dialog.Form().cueList;
    SMusicFinderModel& finder = dialog.Model();
    auto shown = [&] {
        list.viewport()->repaint();  // the list paints the rows it shows now
    };
    std::printf("Every cue of the scope: %d rows\n", finder.List().GetRowCount());

    if (sortOnly)
        goto sorting;
    {
    // Searches: one to three words, each typed, then the pause runs out and the list paints.
    const std::vector<std::string> searches = {"harbour", "night", "piano-led", "Calm", "theme river", "Jazz",
                                               "open road", "snow", "evening light", "Strings sad", "café", "loop"};
    std::vector<double> searchTimes;
    int found = 0;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& words : searches) {
            finder.EditSearchText(words);
            clock.now += SMusicFinderModel::kSearchPause;
            searchTimes.push_back(Time([&] {
                finder.Poll();
                shown();
            }));
            found += finder.List().GetRowCount();
        }
    }
    Report("typing pause over -> results shown", searchTimes, 50);
    std::printf("  (%d searches, %.0f rows on average)\n", int(searchTimes.size()), double(found) / searchTimes.size());

    // Browse clicks: each value of the first category, the "All" row, and the scopes.
    std::vector<double> browseTimes;
    for (int round = 0; round < 3; ++round) {
        for (int row = 0; row < int(finder.FirstRows().size()); ++row)
            browseTimes.push_back(Time([&] {
                finder.ClickFirstRow(row);
                shown();
            }));
        finder.ClickFirstRow(1);
        for (int row = 1; row < int(finder.SecondRows().size()); row += 5)
            browseTimes.push_back(Time([&] {
                finder.ClickSecondRow(row);
                shown();
            }));
    }
    Report("browse click -> cues shown", browseTimes, 50);
    std::vector<double> scopeTimes;
    for (int round = 0; round < 3; ++round) {
        for (int row = 0; row < int(finder.ScopeRows().size()); ++row)
            scopeTimes.push_back(Time([&] {
                finder.ClickScopeRow(row);
                shown();
            }));
    }
    Report("scope click (every cue of the scope) -> cues shown", scopeTimes, 50);
    }
sorting:

    // Sorting 20,000 rows (every cue of the catalogue) by each column: first on records fresh from
    // the query (their values not yet read), then again and again.
    std::vector<SCueInfo> cues;
    SCueList rows;
    for (int column = 0; column < kCueColumnCount; ++column) {
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            catalogue.QueryCues(kCueQueryAll, {}, cues);
            cues.resize(std::min<size_t>(cues.size(), 20000));
            rows.SetCues(nullptr);
            rows.SetSortColumn(column + 1);
            times.push_back(Time([&] { rows.SetCues(&cues); }));
        }
        const std::string what = "sort " + std::to_string(cues.size()) + " fresh rows by " + SCueList::ColumnTitle(column, false);
        Report(what.c_str(), times, 30);
    }
    // After a change of the catalogue (a favourite set: a change within one cue) the next sort reads
    // again what the change may have touched.
    std::vector<double> afterChange;
    for (int round = 0; round < 5; ++round) {
        cues.front().SetFavorite(round % 2 == 0, true);
        rows.SetCues(nullptr);
        afterChange.push_back(Time([&] { rows.SetCues(&cues); }));
    }
    Report("first sort after a catalogue change (keys read)", afterChange, 30);
    // A new name changes a key: that cue's keys are read again.
    const std::string name = cues.front().GetName();
    std::vector<double> afterRename;
    for (int round = 0; round < 5; ++round) {
        cues.front().SetAttribute("name", round % 2 == 0 ? "renamed " + name : name);
        rows.SetCues(nullptr);
        afterRename.push_back(Time([&] { rows.SetCues(&cues); }));
    }
    Report("first sort after a cue renamed", afterRename, 30);
    // A library added: the keys of the cues are still good.
    std::vector<double> afterLibrary;
    for (int round = 0; round < 5; ++round) {
        catalogue.AddElementWithAttribute("Library", "name", "Added", catalogue.GetDocument()->getDocumentElement());
        rows.SetCues(nullptr);
        afterLibrary.push_back(Time([&] { rows.SetCues(&cues); }));
    }
    Report("first sort after a library added", afterLibrary, 30);
    // A change the keys cannot follow (as a rebuild makes): every key of the column is read again.
    for (int column = 0; column < kCueColumnCount; ++column) {
        std::vector<double> times;
        rows.SetSortColumn(column + 1);
        for (int round = 0; round < 5; ++round) {
            catalogue.CountModification();
            rows.SetCues(nullptr);
            times.push_back(Time([&] { rows.SetCues(&cues); }));
        }
        const std::string what = "first sort by " + SCueList::ColumnTitle(column, false) + " after any change (keys read)";
        Report(what.c_str(), times, 30);
    }
    for (int column = 0; column < kCueColumnCount; ++column) {
        std::vector<double> times;
        for (int round = 0; round < 9; ++round)
            times.push_back(Time([&] { rows.ClickHeader(column, 0); }));
        const std::string what = "sort again by " + SCueList::ColumnTitle(column, false);
        Report(what.c_str(), times, 30);
    }
    return 0;
}
