// A newcomer's first soundtrack, offscreen on a temporary root, with nothing but the demo library the
// first start installs: the music finder opened from the Timeline menu, a word searched, a demo cue
// put into the soundtrack and fitted to exactly 30 seconds by typing the length the properties bar
// asks for, the demo movie attached (its picture in the Movie window), playing and stopping through
// the virtual sound output (the play position and the Movie window's time move on), the soundtrack
// exported as a 48 kHz WAV and as the movie with its new soundtrack through the "Export Soundtrack"
// dialog, the project saved, the program quit and started again, and the project reopened from the
// recent-file list with the same elements. The main window is grabbed after every step into the
// build folder (the pictures are kept to look at, never compared).
#include "DrivenRun.h"

#include "FileDialogAnswer.h"
#include "fakes/PictureChecks.h"
#include "fakes/InstallationStarted.h"
#include "fakes/TempFolder.h"
#include "foundation/SCore.h"
#include "library/SMusicFinderModel.h"
#include "library/ui/WMusicFinderDlg.h"
#include "model/SElementBasic.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"
#include "fakes/MovieTestSupport.h"
#include "shell/SAppCommands.h"
#include "shell/SApplication.h"
#include "shell/WSequenceDoc.h"
#include "shell/ui/WExportSoundtrackDlg.h"
#include "tools/demo/DemoCues.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRate = 44100;  // the soundtrack's time base
constexpr int32_t kWanted = 30 * kRate;

/** Answers the next file dialog with the path, as the user would. */
void AnswerNextFileDialog(const std::string& path)
{
    WhenShown<QFileDialog>([path](QFileDialog& dialog) { AnswerFileDialog(dialog, QString::fromStdString(path)); });
}

/** Replaces a line edit's text as typed, finished with Enter. */
void TypeInto(QLineEdit& field, const QString& text)
{
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

/** Opens a menu of the main window's menu bar with the mouse and clicks the item of the command
    (the click returns once a dialog the command runs is closed). */
void ChooseFromMenu(QMainWindow& frame, const QString& menuTitle, AppCommandId command)
{
    QMenuBar& bar = *frame.menuBar();
    QAction* top = nullptr;
    for (QAction* action : bar.actions())
        if (action->text().remove('&') == menuTitle)
            top = action;
    ASSERT_NE(top, nullptr) << menuTitle.toStdString();
    QMenu* menu = top->menu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(top).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) << menuTitle.toStdString();
    QAction* item = menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(command));
    if (!item)
        for (QAction* action : menu->actions())
            if (action->objectName() == QStringLiteral("cmd%1").arg(command))
                item = action;
    ASSERT_NE(item, nullptr) << command;
    ASSERT_TRUE(item->isEnabled()) << command;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

/** Runs the command's action as its menu item would. */
void Command(QMainWindow& frame, AppCommandId id)
{
    auto* action = frame.findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

/** Picks the item with the text from the combo box's list with the mouse. */
void ChooseItem(QComboBox& box, const QString& text)
{
    const int index = box.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    QTest::mouseClick(&box, Qt::LeftButton);
    QAbstractItemView* list = box.view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000)) << text.toStdString();
    const QModelIndex item = list->model()->index(index, box.modelColumn());
    list->scrollTo(item);
    // An open list takes no click within a double-click time of opening (it would be the opening
    // click's own release), timed from when the list itself saw the opening, which on a busy machine
    // can come later than it shows: a user whose click did nothing clicks again.
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        closed = QTest::qWaitFor([list] { return !list->isVisible(); }, 1000);
    }
    ASSERT_TRUE(closed) << text.toStdString();
    EXPECT_EQ(box.currentText(), text);
}

/** Answers the next "Export Soundtrack" dialog: the kind and "DV (48k)" chosen, then Export. */
void AnswerNextExportDialog(const QString& kind, int& shown)
{
    WhenShown<WExportSoundtrackDlg>([kind, &shown](WExportSoundtrackDlg& dialog) {
        ++shown;
        auto* kinds = dialog.findChild<QComboBox*>("kindList");
        auto* qualities = dialog.findChild<QComboBox*>("qualityList");
        auto* exportButton = dialog.findChild<QPushButton*>("exportButton");
        if (!kinds || !qualities || !exportButton) {
            ADD_FAILURE() << "the export dialog's fields are missing";
            dialog.reject();
            return;
        }
        ChooseItem(*kinds, kind);
        ChooseItem(*qualities, "DV (48k)");
        QTest::mouseClick(exportButton, Qt::LeftButton);
        if (dialog.isVisible()) {
            ADD_FAILURE() << "Export left the dialog open";
            dialog.reject();
        }
    });
}

/** What the test compares of an element before and after the project is reopened. */
struct ElementSeen
{
    int32_t first = 0;
    int32_t length = 0;
    uint32_t type = 0;
    std::string file;
    bool operator==(const ElementSeen&) const = default;
};

std::vector<ElementSeen> Elements(SSequenceDocument& document)
{
    std::vector<ElementSeen> seen;
    SSequence* sequence = document.GetSequence();
    for (int32_t i = 1; sequence && i <= sequence->CountElements(); ++i) {
        SElementBasic* element = sequence->GetElement(i);
        seen.push_back({element->first, element->GetLength(), element->GetTypeCode(),
                        element->GetSource() ? element->GetSource()->GetFile().GetFullPath() : std::string()});
    }
    return seen;
}

/** Keeps pictures of the main window, numbered in the order of the steps. */
class Grabs
{
public:
    explicit Grabs(int taken = 0)
        : m_count(taken), m_folder(fs::path(TUNARA_PROGRAM_DIR).parent_path() / "test-artefacts" / "demo-soundtrack")
    {
        std::error_code ignored;
        fs::create_directories(m_folder, ignored);
    }
    void Take(QWidget& window, const std::string& step)
    {
        const std::string number = std::to_string(++m_count);
        const fs::path file = m_folder / ((number.size() < 2 ? "0" : "") + number + "-" + step + ".png");
        EXPECT_TRUE(window.grab().toImage().save(QString::fromStdString(file.string()))) << file;
    }

private:
    int m_count;
    fs::path m_folder;
};

struct WaveSeen
{
    int rate = 0;
    int64_t frames = -1;
    double peak = 0;
};

WaveSeen ReadWave(const std::string& path)
{
    WaveSeen seen;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return seen;
    seen.rate = info.samplerate;
    seen.frames = info.frames;
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    for (sf_count_t got; (got = sf_readf_float(file, block.data(), 4096)) > 0;)
        for (sf_count_t i = 0; i < got * info.channels; ++i)
            seen.peak = std::max(seen.peak, double(std::fabs(block[size_t(i)])));
    sf_close(file);
    return seen;
}

/** The streams of a movie by kind ("video", "audio") with their durations in seconds. */
std::multimap<std::string, double> ProbeStreams(const std::string& path)
{
    std::multimap<std::string, double> streams;
    std::string output;
    if (movietest::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,duration", "-of",
                               "csv=p=0", path}, &output) != 0) {
        ADD_FAILURE() << "ffprobe refused " << path;
        return streams;
    }
    for (const QString& line : QString::fromStdString(output).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(',');
        if (fields.size() == 2)
            streams.emplace(fields[0].toStdString(), fields[1].toDouble());
    }
    return streams;
}

/** Set in the second start's environment: the file its findings are written to. */
constexpr const char* kSecondStartVariable = "TUNARA_SECOND_START_REPORT";
constexpr const char* kThisTest = "DemoSoundtrackSessionTest.FindFitAttachPlayExportSaveQuitAndReopen";

std::string Describe(const std::vector<ElementSeen>& elements)
{
    std::string text;
    for (const ElementSeen& e : elements)
        text += std::to_string(e.first) + " " + std::to_string(e.length) + " " + std::to_string(e.type) + " " + e.file +
                "\n";
    return text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** The second start: the first recent file opened from the File menu; the project's path, its
    movie and its elements written to the report. */
void RunSecondStart(const std::string& report, Grabs& grabs)
{
    std::string found;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        ChooseFromMenu(frame, "File", kCommandRecentFile);
        WSequenceDoc* doc = GetCurrentProject();
        ASSERT_NE(doc, nullptr);
        SSequenceDocument& timeline = doc->GetTimelineDocument();
        found = doc->GetPathName() + "\n" + timeline.GetReferenceFile().GetFullPath() + "\n" +
                Describe(Elements(timeline));
        grabs.Take(frame, "reopened");
        Command(frame, kCommandExit);
    });
    EXPECT_EQ(code, 0);
    std::ofstream(report) << found;
}

} // namespace

TEST(DemoSoundtrackSessionTest, FindFitAttachPlayExportSaveQuitAndReopen)
{
    if (const char* report = std::getenv(kSecondStartVariable)) {
        Grabs grabs(8);  // numbered after the first start's eight
        RunSecondStart(report, grabs);
        return;
    }
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    // The waltz: the only cue "Festive" finds, and its 1.25-second bars fit 10 and 30 seconds exactly.
    const std::string cueName = "Village Waltz";
    const std::string demoMovie = std::string(TUNARA_PROGRAM_DIR) + "/" + demo::kFolderName + "/" + demo::kMovieName;
    const std::string wave = (fs::path(files.Path()) / "Soundtrack.wav").string();
    const std::string movie = (fs::path(files.Path()) / "With Music.mov").string();
    const std::string project = (fs::path(files.Path()) / "First Soundtrack.seq").string();
    Grabs grabs;

    int foundRows = -1;
    std::vector<ElementSeen> saved;
    bool played = false;
    bool stopped = false;
    const int firstRun = RunTunaraAppDriven([&](QMainWindow& frame) {
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        grabs.Take(frame, "started");
        if (!GetCurrentProject())
            QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
        WSequenceDoc* doc = GetCurrentProject();
        ASSERT_NE(doc, nullptr);
        SSequenceDocument& timeline = doc->GetTimelineDocument();
        ASSERT_NE(timeline.GetSequence(), nullptr);
        auto* client = frame.findChild<QMdiArea*>("MdiClient");
        ASSERT_NE(client, nullptr);
        client->setActiveSubWindow(frame.findChild<QMdiSubWindow*>("TimelineWindow"));

        // The music finder from the Timeline menu: a word typed and searched, the demo cue chosen,
        // put in at the start for 10 seconds with Open, then Done.
        bool finderShown = false;
        WhenShown<WMusicFinderDlg>([&](WMusicFinderDlg& finder) {
            finderShown = true;
            auto* search = finder.findChild<QLineEdit*>("searchEdit");
            auto* list = finder.findChild<QAbstractItemView*>("cueList");
            auto* start = finder.findChild<QLineEdit*>("startEdit");
            auto* length = finder.findChild<QLineEdit*>("lengthEdit");
            auto* open = finder.findChild<QPushButton*>("openButton");
            auto* done = finder.findChild<QPushButton*>("doneButton");
            if (search && list && start && length && open && done) {
                TypeInto(*search, "Festive");
                foundRows = list->model()->rowCount();
                TypeInto(*start, "00:00:00");
                TypeInto(*length, "00:10:00");
                const int row = finder.Model().List().FindRowByName(cueName);
                EXPECT_GE(row, 0);
                if (row >= 0) {
                    const QModelIndex index = list->model()->index(row, 0);
                    list->scrollTo(index);
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                    EXPECT_TRUE(open->isEnabled());
                    QTest::mouseClick(open, Qt::LeftButton);
                }
                grabs.Take(finder, "finder-opened-the-cue");
                QTest::mouseClick(done, Qt::LeftButton);
            } else {
                ADD_FAILURE() << "the finder's fields are missing";
            }
            if (finder.isVisible())
                finder.reject();
        });
        ChooseFromMenu(frame, "Timeline", kCommandCorvio);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finderShown && !QApplication::activeModalWidget(); }, 20000));
        EXPECT_EQ(foundRows, 1);
        SSequence& sequence = *timeline.GetSequence();
        ASSERT_EQ(sequence.CountElements(), 1);
        SElementBasic* element = sequence.GetElement(1);
        EXPECT_EQ(element->first, 0);
        EXPECT_EQ(element->GetLength(), 10 * kRate);
        ASSERT_EQ(element->GetTypeCode(), SElementBasic::kTypeFlex);  // the demo cue is adaptive
        grabs.Take(frame, "cue-in-the-soundtrack");

        // Fitted to 30 seconds: a click on the properties bar's length asks for the new length,
        // typed into the time field and confirmed with Enter.
        auto* properties = frame.findChild<QWidget*>("TimelineProperties");
        ASSERT_NE(properties, nullptr);
        auto* lengthField = properties->findChild<QLabel*>("lengthField");
        ASSERT_NE(lengthField, nullptr);
        EXPECT_EQ(lengthField->text(), "00:10:00");
        bool lengthAsked = false;
        WhenShown<QDialog>([&](QDialog& dialog) {
            lengthAsked = dialog.objectName() == "WGoToDlg";
            auto* edit = dialog.findChild<QLineEdit*>("timeEdit");
            if (!lengthAsked || !edit) {
                ADD_FAILURE() << "not the length question: " << dialog.objectName().toStdString();
                dialog.reject();
                return;
            }
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));  // the minutes
            QTest::keyClicks(edit, "003000");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(lengthField, Qt::LeftButton, {}, lengthField->rect().center());
        EXPECT_TRUE(lengthAsked);
        ASSERT_EQ(sequence.CountElements(), 1);
        EXPECT_EQ(sequence.GetElement(1)->first, 0);
        EXPECT_EQ(sequence.GetElement(1)->GetLength(), kWanted);
        EXPECT_EQ(sequence.GetElement(1)->GetTypeCode(), SElementBasic::kTypeFlex);
        EXPECT_EQ(lengthField->text(), "00:30:00");
        grabs.Take(frame, "fitted-to-30-seconds");

        // The demo movie through File > Choose Movie and its open dialog.
        AnswerNextFileDialog(demoMovie);
        ChooseFromMenu(frame, "File", kCommandChooseMovie);
        EXPECT_EQ(timeline.GetReferenceFile().GetFullPath(), demoMovie);
        auto* movieVideo = frame.findChild<QWidget*>("MovieVideo");
        ASSERT_NE(movieVideo, nullptr);
        EXPECT_GT(LitShare(movieVideo->grab().toImage()), 0.2) << "the Movie window shows the movie";
        grabs.Take(frame, "movie-attached");

        // Space plays and stops, with the Timeline window's strips focused.
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        client->setActiveSubWindow(frame.findChild<QMdiSubWindow*>("TimelineWindow"));
        QWidget* view = frame.findChild<QWidget*>("StripView");
        ASSERT_NE(view, nullptr);
        view->setFocus();
        auto* playStop = frame.findChild<QAction*>(QStringLiteral("cmd%1").arg(kCommandPlayStop));
        ASSERT_NE(playStop, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return playStop->isEnabled(); }, 2000));
        auto* movieTime = frame.findChild<QWidget*>("MovieView")->findChild<QLabel*>("timeField");
        ASSERT_NE(movieTime, nullptr);
        const QString stillAt = movieTime->text();
        const int32_t from = timeline.GetPlayhead();
        QTest::keyClick(view, Qt::Key_Space);
        played = QTest::qWaitFor([&] { return timeline.IsPlaying(); }, 5000);
        // The play position moves on with the sound output's clock, and the Movie window's time
        // with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return timeline.GetPlayhead() >= from + kRate / 4; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return movieTime->text() != stillAt; }, 2000));
        grabs.Take(frame, "playing");
        QTest::keyClick(view, Qt::Key_Space);
        stopped = QTest::qWaitFor([&] { return !timeline.IsPlaying(); }, 5000);

        // File > Export: the complete soundtrack at 48 kHz, then the movie with the soundtrack,
        // each chosen in the "Export Soundtrack" dialog and written where the save dialog says.
        int exportDialogs = 0;
        AnswerNextExportDialog("Complete Soundtrack", exportDialogs);
        AnswerNextFileDialog(wave);
        ChooseFromMenu(frame, "File", kCommandExport);
        EXPECT_EQ(exportDialogs, 1);
        EXPECT_TRUE(fs::exists(wave));
        AnswerNextExportDialog("Movie and Soundtrack", exportDialogs);
        AnswerNextFileDialog(movie);
        ChooseFromMenu(frame, "File", kCommandExport);
        EXPECT_EQ(exportDialogs, 2);
        EXPECT_TRUE(fs::exists(movie));
        grabs.Take(frame, "exported");

        // File > Save asks for the new project's file.
        AnswerNextFileDialog(project);
        ChooseFromMenu(frame, "File", kCommandSaveProject);
        EXPECT_TRUE(fs::exists(project));
        EXPECT_FALSE(doc->IsModified());
        saved = Elements(timeline);
        grabs.Take(frame, "saved");

        // Quit from the File menu.
        Command(frame, kCommandExit);
    });
    EXPECT_EQ(firstRun, 0);
    EXPECT_TRUE(played);
    EXPECT_TRUE(stopped);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].length, kWanted);

    // The WAV: 48 kHz, 30 seconds to the sample, music in it.
    const WaveSeen seen = ReadWave(wave);
    EXPECT_EQ(seen.rate, 48000);
    EXPECT_EQ(seen.frames, 30 * 48000);
    EXPECT_GT(seen.peak, 0.05);

    // The movie: one picture and one sound stream, the sound as long as the picture.
    const std::multimap<std::string, double> streams = ProbeStreams(movie);
    EXPECT_EQ(streams.count("video"), 1u);
    EXPECT_EQ(streams.count("audio"), 1u);
    if (streams.count("video") == 1 && streams.count("audio") == 1) {
        EXPECT_GT(streams.find("video")->second, 3.0);
        EXPECT_NEAR(streams.find("audio")->second, streams.find("video")->second, 0.1);
    }

    // Started again, in a process of its own as the program always is (one application object per
    // process): the project comes back from the File menu's recent files with its elements.
    const std::string report = (fs::path(files.Path()) / "second-start.txt").string();
    ::setenv(kSecondStartVariable, report.c_str(), 1);
    std::string output;
    const int secondRun = movietest::RunProgram(
        {fs::read_symlink("/proc/self/exe").string(), std::string("--gtest_filter=") + kThisTest}, &output);
    ::unsetenv(kSecondStartVariable);
    EXPECT_EQ(secondRun, 0) << output;
    EXPECT_EQ(ReadText(report), project + "\n" + demoMovie + "\n" + Describe(saved));
}
