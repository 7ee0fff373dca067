// Second starts while the program is busy asking something, and files it cannot open: the whole
// program offscreen on a temporary root, the second start through the real socket client.
#include "DrivenRun.h"

#include "FileDialogAnswer.h"
#include "fakes/InstallationStarted.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"
#include "foundation/SCore.h"
#include "foundation/SInstanceHandOver.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SAppCommands.h"
#include "shell/SApplication.h"
#include "shell/SHandOverQueue.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

std::string Tone(TempFolder& files, const std::string& name)
{
    return files.Write(name, movietest::Wave(44100, 2, movietest::Pcm16(4410, [](int64_t f, int) {
        return int16_t(f % 300);
    })));
}

/** Runs the command's action as its menu item would. */
void Command(QMainWindow& frame, int id)
{
    auto* action = frame.findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
    ASSERT_NE(action, nullptr) << id;
    ASSERT_TRUE(action->isEnabled()) << id;
    action->trigger();
}

/** The user at the message boxes: each one is noted, then answered No (a question) or OK, but only
    while `mayAnswer` holds. Lives as long as the frame. */
class BoxAnswerer
{
public:
    BoxAnswerer(QObject& context, std::function<bool()> mayAnswer) : m_mayAnswer(std::move(mayAnswer))
    {
        auto* poll = new QTimer(&context);
        QObject::connect(poll, &QTimer::timeout, &context, [this] { Answer(); });
        poll->start(20);
    }

    /** The texts of the boxes shown so far. */
    std::vector<std::string> seen;
    bool IsUp() const { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }

private:
    void Answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || m_answering)
            return;
        if (box != m_last) {
            m_last = box;
            seen.push_back(box->text().toStdString());
        }
        if (!m_mayAnswer())
            return;
        QAbstractButton* button = box->button(QMessageBox::No);
        if (!button)
            button = box->button(QMessageBox::Ok);
        if (!button)
            return;
        // Clicking ends the box's loop; whatever comes next shows after this returns.
        m_answering = true;
        button->click();
        m_answering = false;
    }

    std::function<bool()> m_mayAnswer;
    QPointer<QMessageBox> m_last;
    bool m_answering = false;
};

bool SourceIsOpen(const std::string& file)
{
    return GetCoreAs<SSequenceManagerCore>()->GetSequenceManager().FindSourceByFile(SFileSpec(file)) != nullptr;
}

} // namespace

// New asks whether to save the changed project; while the question is up a second start hands over
// a project. It waits for the answer: then the new empty project is made, and the handed-over one
// opens in its place, with no second question (before, it was opened inside the question, whose
// project it freed).
TEST(HandOverSessionTest, AProjectHandedOverDuringTheSaveQuestionOpensOnceItIsAnswered)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string sound = Tone(files, "Tone.wav");
    const std::string handed = files / "Handed.seq";
    std::thread second;
    std::atomic<int> handOver{1};
    std::vector<std::string> seen;
    std::string openedPath;
    bool soundBack = false;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        // A saved project to hand over, then a changed one whose close asks.
        SApplication& app = *GetTheApp();
        ASSERT_NE(app.OpenDocumentFile(sound), nullptr);
        ASSERT_TRUE(GetCurrentProject()->OnSaveDocument(handed));
        app.DiscardProject();
        ASSERT_NE(app.OpenDocumentFile(sound), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([] { return GetCurrentProject()->IsModified(); }, 5000));

        QMainWindow* window = &frame;  // what the calls below capture: they run after the drive returned
        auto* boxes = new BoxAnswerer(frame, [&] { return handOver != 1; });
        QObject::connect(&frame, &QObject::destroyed, [boxes] { delete boxes; });
        QTimer::singleShot(0, &frame, [window] { Command(*window, kCommandNewProject); });
        WhenFromMainLoop(frame, [boxes] { return boxes->IsUp(); }, [&](bool up) {
            ASSERT_TRUE(up);
            second = std::thread([&] { handOver = HandOverToRunningInstance(handed); });
        });
        WhenFromMainLoop(frame, [&, boxes] {
            return handOver != 1 && !boxes->IsUp() && GetCurrentProject() && GetCurrentProject()->GetPathName() == handed;
        }, [&, boxes, window](bool) {
            seen = boxes->seen;
            openedPath = GetCurrentProject() ? GetCurrentProject()->GetPathName() : std::string();
            soundBack = SourceIsOpen(sound);
            window->close();
        });
    });
    if (second.joinable())
        second.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(handOver, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "Save changes to the Tunara Pro project (Untitled) before closing?");
    EXPECT_EQ(openedPath, handed);
    EXPECT_TRUE(soundBack);
}

// More second starts during one box than may wait: the first ones open in turn once the box is
// answered, the rest are dropped with one message.
TEST(HandOverSessionTest, ACrowdOfSecondStartsDuringABoxIsOpenedInTurnAndTheRestDroppedWithOneMessage)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const size_t extra = 3;
    const std::string start = Tone(files, "Start.wav");
    std::vector<std::string> sounds;
    for (size_t i = 0; i < SHandOverQueue::kMaxWaiting + extra; ++i)
        sounds.push_back(Tone(files, "Tone" + std::to_string(i) + ".wav"));
    std::thread second;
    std::atomic<bool> allHandedOver{false};
    std::atomic<int> refused{0};
    std::vector<std::string> seen;
    size_t openedSources = 0;
    bool droppedOpen = true;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        SApplication& app = *GetTheApp();
        ASSERT_NE(app.OpenDocumentFile(start), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([] { return GetCurrentProject()->IsModified(); }, 5000));

        QMainWindow* window = &frame;  // what the calls below capture: they run after the drive returned
        auto* boxes = new BoxAnswerer(frame, [&] { return allHandedOver.load(); });
        QObject::connect(&frame, &QObject::destroyed, [boxes] { delete boxes; });
        QTimer::singleShot(0, &frame, [window] { Command(*window, kCommandNewProject); });
        WhenFromMainLoop(frame, [boxes] { return boxes->IsUp(); }, [&](bool up) {
            ASSERT_TRUE(up);
            second = std::thread([&] {
                for (const std::string& sound : sounds)
                    refused += HandOverToRunningInstance(sound) != 0;
                allHandedOver = true;
            });
        });
        WhenFromMainLoop(frame, [&, boxes] {
            return allHandedOver && !boxes->IsUp() && GetCurrentProject() &&
                   SourceIsOpen(sounds[SHandOverQueue::kMaxWaiting - 1]);
        }, [&, boxes, window](bool) {
            seen = boxes->seen;
            for (const std::string& sound : sounds)
                openedSources += SourceIsOpen(sound);
            droppedOpen = SourceIsOpen(sounds[SHandOverQueue::kMaxWaiting]);
            GetCurrentProject()->SetModifiedFlag(false);
            window->close();
        });
    });
    if (second.joinable())
        second.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(refused, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], SHandOverQueue::DroppedText(extra));
    EXPECT_EQ(openedSources, SHandOverQueue::kMaxWaiting);
    EXPECT_FALSE(droppedOpen);
}

// A file that is no editor export, chosen with File > Open or handed over by a second start: one
// message says it cannot be opened, and the program stays as it was: the same empty project,
// nothing to save when the program closes.
TEST(HandOverSessionTest, AnXmlFileThatIsNoEditorExportLeavesTheProgramAsItWas)
{
    TempRoot root;
    MarkInstallationStarted();
    TempFolder files;
    const std::string notes = files.Write("Notes.xml", "These are my notes, not a project.");
    const std::string other = files.Write("Other.xml", "<root><a/></root>");
    std::thread second;
    std::atomic<int> handOver{1};
    std::vector<std::string> seenAfterOpen;
    std::vector<std::string> seenAfterHandOver;
    std::vector<std::string> seenAtTheEnd;
    bool sameProject = false;
    bool modified = true;
    const int code = RunTunaraAppDriven([&](QMainWindow& frame) {
        WSequenceDoc* before = GetCurrentProject();
        ASSERT_NE(before, nullptr);
        const QPointer<QMdiSubWindow> timeline = frame.findChild<QMdiSubWindow*>("TimelineWindow");
        ASSERT_FALSE(timeline.isNull());
        QMainWindow* window = &frame;  // what the calls below capture: they run after the drive returned
        auto* boxes = new BoxAnswerer(frame, [] { return true; });
        QObject::connect(&frame, &QObject::destroyed, [boxes] { delete boxes; });
        QTimer::singleShot(0, &frame, [window, notes] {
            QTimer* poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, poll, [poll, notes] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    poll->stop();
                    poll->deleteLater();
                    AnswerFileDialog(*dialog, QString::fromStdString(notes));
                }
            });
            poll->start(20);
            Command(*window, kCommandOpenProject);
        });
        // Once the open has answered its message, the second start hands the other file over.
        WhenFromMainLoop(frame, [boxes] { return boxes->seen.size() == 1 && !boxes->IsUp(); }, [&, boxes, window, before, timeline](bool done) {
            ASSERT_TRUE(done);
            seenAfterOpen = boxes->seen;
            second = std::thread([&] { handOver = HandOverToRunningInstance(other); });
            WhenFromMainLoop(*window, [boxes] { return boxes->seen.size() >= 2 && !boxes->IsUp(); }, [&, boxes, window, before, timeline](bool) {
                seenAfterHandOver = boxes->seen;
                sameProject = GetCurrentProject() == before && !timeline.isNull();
                modified = before && GetCurrentProject() == before && before->IsModified();
                window->close();  // asks nothing: nothing changed
                seenAtTheEnd = boxes->seen;
            });
        });
    });
    if (second.joinable())
        second.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(handOver, 0);
    EXPECT_EQ(seenAfterOpen, std::vector<std::string>{"The video editor's project file could not be opened."});
    EXPECT_EQ(seenAfterHandOver, (std::vector<std::string>{"The video editor's project file could not be opened.",
                                                           "The project holds no clip or locator that marks where the soundtrack goes."}));
    EXPECT_EQ(seenAtTheEnd, seenAfterHandOver);
    EXPECT_TRUE(sameProject);
    EXPECT_FALSE(modified);
}
