// The timeline's offscreen window tests share these: the application object, data as the program's
// drag source offers it, a program core whose drags are dropped by the test, and a sample project
// (two sound files, three blocks, a marker and a volume point) saved as the program saves one.
#pragma once

#include "TimelineFakes.h"

#include "foundation/CUndoManager.h"
#include "model/SequenceManagerFixtures.h"
#include "timeline/SSeqDocPackage.h"
#include "timeline/ui/WStripView.h"
#include "timeline/ui/WDragValue.h"

#include <QApplication>
#include <QMimeData>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

inline QApplication& App()
{
    static int argc = 1;
    static char arg0[] = "tunara_timeline_tests";
    static char* argv[] = {arg0, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/** Data as the program's drag source offers one value in a format. */
inline std::unique_ptr<QMimeData> ValueData(uint32_t value, uint32_t format)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(DragValueMimeType(format), QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    return data;
}

/** The test core of the sample project: no markers dialog, and a drag of a value runs `onDrag`
    (where the test drops it) in place of the modal drag. */
class ProjectCore : public FakeDialogCore, public SMarkersDialogHost, public SDragValueHost
{
public:
    ProjectCore()
    {
        Provide<SMarkersDialogHost>(*this);
        Provide<SDragValueHost>(*this);
    }
    bool RunMarkersDialog(SMarkers&) override { return false; }
    int32_t DoDragValue(uint32_t value, uint32_t format) override
    {
        ++drags;
        return onDrag ? onDrag(value, format) : 0;
    }

    int drags = 0;
    std::function<int32_t(uint32_t, uint32_t)> onDrag;
};

/** A stereo sound that swings between +-0.8 (the second channel +-0.4) every 10 samples: every
    column of its overview reaches both peaks. */
inline std::string WriteLoudSound(const TempFolder& folder, const std::string& name, int64_t frames)
{
    return folder.Write(name, movietest::Wave(44100, 2, movietest::Pcm16(frames, [](int64_t f, int channel) {
        const int16_t level = (f / 10) % 2 ? 26214 : -26214;
        return int16_t(channel == 0 ? level : level / 2);
    })));
}

/** Saves the sample project: A (Drums 0..29999) at 10000, B (Pads 0..9999) at 40000, C (Drums
    30000..49999) at 70000, the marker "Verse" at 20000 and a volume point of 200 at 60000. */
inline SFileSpec SaveSampleProject(const TempFolder& folder, ManagerParts& parts)
{
    namespace fs = std::filesystem;
    const std::string drums = WriteLoudSound(folder, "Sounds/Drums.wav", 200000);
    const std::string pads = WriteLoudSound(folder, "Sounds/Pads.wav", 100000);
    const SFileSpec project(folder / "Projects/Sample.SEQ");
    fs::create_directories(folder / "Projects");
    SSequenceDocument document(parts.Links());
    document.CreateSequence();
    SSequence* a = nullptr;
    SSequence* b = nullptr;
    EXPECT_EQ(parts.Manager().OpenSourceFile(nullptr, SFileSpec(drums), SSequence::kListed, a), 0);
    EXPECT_EQ(parts.Manager().OpenSourceFile(nullptr, SFileSpec(pads), SSequence::kListed, b), 0);
    if (!a || !b)
        return project;
    SSequence& track = *document.GetSequence();
    AddBlock(track, a, 10000, 30000, 0, "A");
    AddBlock(track, b, 40000, 10000, 0, "B");
    AddBlock(track, a, 70000, 20000, 30000, "C");
    const std::string verse = "Verse";
    document.GetMarkers().SetMarker(SMarkerType::kUserMarker, 20000, &verse);
    document.GetVolumePoints().AddMarkerUndoable(SMarkerType::kUserMarker, 60000, 200);
    EXPECT_EQ(document.SaveProject(project, true), 0);
    return project;
}

/** The sample project opened in a project's documents and shown in a 1000 x 440 strip view at 100
    samples per pixel (A at x 100..399, B at 400..499, C at 700..899). */
class SampleProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        const SFileSpec project = SaveSampleProject(folder, parts);
        package = std::make_unique<SSeqDocPackage>(SSeqDocPackage::Display{}, parts.Links());
        SSequenceDocumentWithTimeline& document = Document();
        undo.Register(document.GetUndoOwner(), 5, nullptr);
        ASSERT_EQ(document.OpenProject(project), 0);
        ASSERT_EQ(Track().CountElements(), 3);
        package->SetEditMode(SSeqDocPackage::kModeTimeline);
        core.DispatchAll();
        view = std::make_unique<WStripView>();
        view->resize(1000, 440);
        view->SetStripPane(&Strips(), true);
        view->SetZoomPercent(100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        core.DispatchAll();  // the overviews the first paint asked for
    }

    void TearDown() override
    {
        view.reset();
        undo.Unregister(Document().GetUndoOwner());
        package.reset();
    }

    SSequenceDocumentWithTimeline& Document() { return package->GetTimelineDocument(); }
    STimelineStripTNP& Strips() { return Document().GetTimelineStrip(); }
    SSequence& Track() { return *Document().GetSequence(); }

    TempFolder folder;
    ProjectCore core;
    ManagerParts parts{core};
    MediaLayerOn media;
    CUndoManager undo;
    StUndoManager undoInstalled{undo};
    std::unique_ptr<SSeqDocPackage> package;
    std::unique_ptr<WStripView> view;
};
