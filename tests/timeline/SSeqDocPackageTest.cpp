// The timeline's sequence documents and the project's pair of them: the view updates reach the
// strips, nudge and snap come from the strips' scale, edit modes switch the current document and
// say so, and the strips drive the real document's commands.
#include "TimelineFakes.h"

#include "fakes/FakeClockService.h"
#include "foundation/CUndoManager.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SMessageListener.h"
#include "timeline/SSeqDocPackage.h"
#include "model/SDocumentCommandCodes.h"

#include <gtest/gtest.h>

namespace {

// Keeps the announced documents in order of arrival, so a test can check both which documents
// became current and how many messages were sent.
struct HeardCurrent : SMessageListener
{
    bool HandleCurrentSequenceChanged(intptr_t document) override
    {
        documents.push_back(document);
        return true;
    }
    std::vector<intptr_t> documents;
};

// Turns a document into the same integer form that the message carries, so the comparison is by
// identity and not by content.
intptr_t Param(SSequenceDocument& document)
{
    return MessageParam(&document);
}

} // namespace

TEST(SSeqDocPackageTest, BuildsBothDocumentsWithTheirStripSets)
{
    TimelineTestCore core;
    DocumentParts parts;
    SSeqDocPackage package(SSeqDocPackage::Display{true, false, true}, parts.Links());
    // With no edit mode set, the timeline document is the current one.
    EXPECT_EQ(&package.GetCurrentDocument(), &package.GetTimelineDocument());
    EXPECT_EQ(package.GetEditMode(), SSeqDocPackage::kModeNone);
    EXPECT_TRUE(package.GetBlockingDocument().IsBlocking());
    EXPECT_FALSE(package.GetTimelineDocument().IsBlocking());
    EXPECT_TRUE(package.GetBlockingDocument().GetGrid().IsOn());
    EXPECT_FALSE(package.GetTimelineDocument().GetGrid().IsOn());
    EXPECT_NE(package.GetTimelineDocument().GetSequence(), nullptr);
    EXPECT_EQ(package.GetTimelineDocument().GetTimelineStrip().GetStrips().size(), 9u);
    EXPECT_EQ(package.GetBlockingDocument().GetTimelineStrip().GetStrips().size(), 6u);
    EXPECT_EQ(package.GetBlockingDocument().GetTimelineStrip().GetZoomPercent(), 80);
    EXPECT_FALSE(package.GetTimelineDocument().GetTimelineStrip().GetFirstWave().IsVisible());
    EXPECT_EQ(package.GetTimelineDocument().ContainerType(), FourCC("sSEQ"));
    // The markers strip shows the document's own list.
    EXPECT_EQ(package.GetTimelineDocument().GetTimelineStrip().GetMarkersStrip().GetList(),
              &package.GetTimelineDocument().GetMarkers());
    // A package enters the shared list when it is built. The size of 1 also requires that packages
    // from earlier tests have left it.
    ASSERT_EQ(SSeqDocPackage::GetPackages().size(), 1u);
    EXPECT_EQ(SSeqDocPackage::GetPackages()[0], &package);
}

TEST(SSeqDocPackageTest, EditModesSwitchTheCurrentDocumentAndSaySo)
{
    TimelineTestCore core;
    DocumentParts parts;
    HeardCurrent heard;
    CUndoManager undo;
    {
        // Installed before the package is built and removed after it is destroyed, so the package
        // has this undo manager for its whole life.
        const StUndoManager undoInstalled(undo);
        SSeqDocPackage package(SSeqDocPackage::Display{}, parts.Links());
        SSequenceDocumentWithTimeline& blocking = package.GetBlockingDocument();
        undo.Register(blocking.GetUndoOwner(), 5, nullptr);
        // Declared after the package, so it is destroyed first. That works because leaving
        // blocking mode makes the document let go of this sequence, as checked below.
        std::unique_ptr<SSequence> source = MakeSource(441000);
        AddBlock(*source, source.get(), 0, 44100);

        EXPECT_TRUE(package.SetEditMode(SSeqDocPackage::kModeBlocking));
        blocking.SetSequence(source.get());
        EXPECT_EQ(&package.GetCurrentDocument(), &blocking);
        EXPECT_FALSE(package.SetEditMode(SSeqDocPackage::kModeBlocking));  // no change, no message
        // The cut at 22050 falls in the middle of the 44100-sample block, so there is something to
        // split and an undo step to record.
        blocking.DoCommand(kDocStripRazor, SCommandObject(), 22050);  // an edit with an undo step
        EXPECT_TRUE(undo.CanUndo(blocking.GetUndoOwner(), 1));

        EXPECT_TRUE(package.SetEditMode(SSeqDocPackage::kModeTimeline));
        EXPECT_EQ(&package.GetCurrentDocument(), &package.GetTimelineDocument());
        EXPECT_EQ(blocking.GetSequence(), nullptr);
        EXPECT_FALSE(undo.CanUndo(blocking.GetUndoOwner(), 1));  // the blocking history went
        // The listener's record is read only after the waiting messages are delivered. It holds
        // one entry for each real change; the repeated kModeBlocking added none.
        core.DispatchAll();
        EXPECT_EQ(heard.documents, (std::vector<intptr_t>{Param(blocking), Param(package.GetTimelineDocument())}));
        undo.Unregister(blocking.GetUndoOwner());
    }
    EXPECT_TRUE(SSeqDocPackage::GetPackages().empty());
}

TEST(SSeqDocPackageTest, DocumentUpdatesMoveTheStripsIndicatorsAndScaleNudgeAndSnap)
{
    TimelineTestCore core;
    DocumentParts parts;
    // Stands in for the keyboard state, so the test can hold Alt down. It is declared before its
    // installer and so outlives the installation.
    FakeClockService clock;
    StFakeClock installed(clock);
    SSeqDocPackage package(SSeqDocPackage::Display{}, parts.Links());
    SSequenceDocumentWithTimeline& document = package.GetTimelineDocument();
    STimelineStripTNP& strips = document.GetTimelineStrip();
    // Fixes the zoom, since the snap and nudge distances below depend on it.
    strips.SetSamplesPerPixel(100.0);

    document.SetPlayhead(30000, false, false);
    EXPECT_EQ(strips.GetLocateStrip().GetIndicatorTime(), 30000);
    EXPECT_EQ(strips.GetSecondWave().GetIndicatorTime(), 30000);
    // Moving the playhead this way reaches the locate and wave strips, but the insert strip keeps
    // -1, no indicator, until the selection update.
    EXPECT_EQ(strips.GetUpperInsert().GetIndicatorTime(), -1);
    document.UpdateViewsSelection();
    EXPECT_EQ(strips.GetUpperInsert().GetIndicatorTime(), 30000);

    // 1000 samples are 10 pixels at 100 samples per pixel.
    EXPECT_EQ(document.GetSnapDistance(), 1000);
    clock.down.insert(SClockService::Key::Alt);
    // Holding Alt turns snapping off, which shows as a distance of 0.
    EXPECT_EQ(document.GetSnapDistance(), 0);
    // The step is one major tick at this zoom, 22050 samples, taken backwards.
    EXPECT_EQ(document.GetNudgeAmount(false, true), -22050);
}

TEST(SSeqDocPackageTest, StripsDriveTheRealDocument)
{
    TimelineTestCore core;
    DocumentParts parts;
    FakeStripWindow window;
    SSeqDocPackage package(SSeqDocPackage::Display{}, parts.Links());
    SSequenceDocumentWithTimeline& document = package.GetTimelineDocument();
    STimelineStripTNP& strips = document.GetTimelineStrip();
    strips.GetDrawPass().SetWindow(&window);
    // Lays the strips out at their full summed height. This has to come before GetTop is read for
    // the mouse position.
    strips.FitAndLayout(strips.SumHeights(0));
    strips.SetSamplesPerPixel(100.0);
    std::unique_ptr<SSequence> source = MakeSource(4410000);
    SSequence& soundtrack = *document.GetSequence();
    SSeqElementBlock* a = AddBlock(soundtrack, source.get(), 10000, 20000, 0, "A");  // x 100..299
    // 20 pixels below the strip's top, so every mouse point in this test falls on the sequence
    // strip.
    const int32_t y = strips.GetSequenceStrip().GetTop() + 20;

    // The right handle dragged 50 pixels right: the element ends 5000 samples later.
    strips.MouseDown({295, y}, kModLeftButton, 100);
    // Well past the press at 295, so the drag is under way before the move to the final position.
    strips.MouseMove({320, y}, kModLeftButton);
    strips.MouseMove({345, y}, kModLeftButton);
    strips.MouseUp({345, y}, 0);
    // x 345 at 100 samples per pixel is 34500.
    EXPECT_EQ(a->GetEnd(), 34500);

    // Blocks dragged from a source onto the soundtrack are copies: the source keeps them.
    std::unique_ptr<SSequence> blocks = MakeSource(441000, "Blocks");
    AddBlock(*blocks, blocks.get(), 0, 44100, 0, "one");
    // The range includes its last sample, so 0 to 44099 covers the whole 44100-sample block.
    blocks->Select(SRange(0, 44099), false, false);
    SSequenceClip dragged;
    // The clip stands for the selection in this sequence. The drop receives only its drag value,
    // so the clip has to stay alive until DropAt returns.
    dragged.SetSource(blocks.get());
    // The drag passes over the strip before it drops. x 800 is sample 80000, clear of element A,
    // which now ends at 34500.
    strips.MouseHover({800, y}, kModDragOver);
    strips.DropAt({800, y}, kDropClip, dragged.GetDragValue());
    EXPECT_EQ(blocks->CountElements(), 1);
    // Stops the test here if the copy is absent, because the next line reads the second element.
    // Elements are numbered from 1.
    ASSERT_EQ(soundtrack.CountElements(), 2);
    EXPECT_EQ(soundtrack.GetElement(2)->GetName(), "one");
}
