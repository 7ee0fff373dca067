// Stand-ins for the timeline's tests: a document that records every command and playhead change, a
// window that records what the pane asks of it, and a pane fixture that paints into a recording
// drawing context.
#pragma once

#include "fakes/DocumentParts.h"
#include "fakes/FakeDrawContext.h"
#include "fakes/TestCore.h"
#include "foundation/SGrid.h"
#include "model/ModelTestFixtures.h"
#include "model/SDragValueHost.h"
#include "model/SMarkers.h"
#include "model/SMarkersDialogHost.h"
#include "model/SSequence.h"
#include "model/SSequenceClip.h"
#include "timeline/STimelineDocument.h"
#include "timeline/STimelineStripTNP.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/** A document whose commands, playhead and locator changes are recorded as text lines. */
class RecordingDocument : public STimelineDocument
{
public:
    RecordingDocument()
    {
        sequence->SetComposed(true);
        volumePoints.SetVolumePoints(true);
    }

    SSequence* GetSequence() const override { return hasSequence ? sequence.get() : nullptr; }
    bool IsBlocking() const override { return blocking; }
    int32_t GetDisplayLength() const override { return std::max(displayLength, sequence->GetDuration()); }
    SMarkers& GetMarkers() override { return markers; }
    SMarkers& GetVolumePoints() override { return volumePoints; }
    SGrid& GetGrid() override { return grid; }
    int32_t GetSoundtrackVolume() const override { return soundtrackVolume; }

    int32_t GetPlayhead() override { return playhead; }
    int32_t SetPlayhead(int32_t t, bool restart, bool snap) override
    {
        log.push_back("SetPlayhead " + std::to_string(t) + (restart ? " restart" : "") + (snap ? " snap" : ""));
        playhead = t;
        return t;
    }
    int32_t SetPlayheadFromPoint(int32_t t) override
    {
        log.push_back("SetPlayheadFromPoint " + std::to_string(t));
        playhead = t;
        return t;
    }
    int32_t MovePlayhead(int32_t t) override
    {
        log.push_back("MovePlayhead " + std::to_string(t));
        playhead = t;
        return t;
    }
    int32_t GetLocator() const override { return locator; }
    void SetLocatorAtPlayhead() override
    {
        log.push_back("SetLocatorAtPlayhead");
        locator = playhead;
    }
    int32_t GetPreviousSnapPoint(int32_t t) override { return t - 1000; }
    bool IsPlaying() override { return playing; }
    void UpdateViewsSelection() override { log.push_back("UpdateViewsSelection"); }

    bool DoCommand(int32_t code, SCommandObject object, int32_t time) override
    {
        const void* named = object.Element() ? static_cast<const void*>(object.Element())
                            : object.Clip()  ? static_cast<const void*>(object.Clip())
                                             : static_cast<const void*>(object.Source());
        std::string arg = named ? "?" : std::to_string(object.GetValue());
        for (const auto& [name, value] : names)
            if (named && value == named)
                arg = name;
        log.push_back("DoCommand " + std::to_string(code) + " " + arg + " " + std::to_string(time));
        if (onCommand)
            onCommand(code, object, time);
        return true;
    }
    void OpenUndoGroup() override { log.push_back("OpenUndoGroup"); }
    void CloseUndoGroup() override { log.push_back("CloseUndoGroup"); }

    /** Shows an argument by name in the log. */
    void Name(const std::string& name, const void* object) { names.emplace_back(name, object); }

    std::unique_ptr<SSequence> sequence = std::make_unique<SSequence>();
    SMarkers markers;
    SMarkers volumePoints;
    SGrid grid;
    bool hasSequence = true;
    bool blocking = false;
    bool playing = false;
    int32_t displayLength = 0;
    int32_t soundtrackVolume = 100;
    int32_t playhead = 0;
    int32_t locator = -1;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, const void*>> names;
    std::function<void(int32_t, const SCommandObject&, int32_t)> onCommand;
};

/** A window of a given client size, scrolled to a position, that records what a pane asks. */
class FakeStripWindow : public SStripWindow
{
public:
    SRect GetVisibleRect() const override { return visible; }
    void InvalidatePaneRect(const SRect& rect) override { invalidated.push_back(rect); }
    void SetCursorKind(int32_t kind) override { cursor = kind; }
    int32_t TrackPopupMenu(const std::vector<SStripMenuItem>& items, SPoint) override
    {
        menus.push_back(items);
        return menuAnswer;
    }
    void OpenContextMenu(int32_t resource, SPoint point) override
    {
        contextMenus.push_back(std::to_string(resource) + " @" + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void OnPaneZoomed() override { ++zoomed; }

    SRect visible{0, 0, 1000, 600};
    std::vector<SRect> invalidated;
    int32_t cursor = 0;
    int32_t menuAnswer = 0;
    std::vector<std::vector<SStripMenuItem>> menus;
    std::vector<std::string> contextMenus;
    int zoomed = 0;
};

/** A core that answers the markers dialog and runs drags by recording them. */
class TimelineTestCore : public TestCore, public SMarkersDialogHost, public SDragValueHost
{
public:
    TimelineTestCore()
    {
        Provide<SMarkersDialogHost>(*this);
        Provide<SDragValueHost>(*this);
    }
    bool RunMarkersDialog(SMarkers&) override
    {
        ++markerDialogs;
        return false;
    }
    int32_t DoDragValue(uint32_t value, uint32_t format) override
    {
        drags.emplace_back(value, format);
        if (onDrag)
            onDrag(value);
        return 0;
    }

    int markerDialogs = 0;
    std::vector<std::pair<uint32_t, uint32_t>> drags;  // value, format
    std::function<void(uint32_t)> onDrag;               // runs inside the modal drag
};

/** A timeline container bound to a recording document and a fake window, laid out. */
struct TimelineFixture
{
    explicit TimelineFixture(bool blockingSet = false)
    {
        document.blocking = blockingSet;
        pane.GetDrawPass().SetWindow(&window);
        if (blockingSet)
            pane.BuildBlockingSet();
        else
            pane.BuildTimelineSet();
        pane.AttachStrips(&document);
        pane.FitAndLayout(pane.SumHeights(0));
    }

    /** Paints the rectangle into a fresh recording context; its calls. */
    std::vector<std::string> Paint(const SRect& rect)
    {
        FakeDrawContext context;
        SCrossDrawingMagic current(&context);
        pane.Paint(rect);
        return context.calls;
    }

    /** A press and release at the point. */
    void Click(SPoint p, int32_t modifiers = 0, int32_t ticks = 1000)
    {
        pane.MouseDown(p, modifiers | kModLeftButton, ticks);
        pane.MouseUp(p, modifiers);
    }

    /** A press at a, moves through each point, release at the last. */
    void DragThrough(SPoint a, const std::vector<SPoint>& points, int32_t modifiers = 0)
    {
        pane.MouseDown(a, modifiers | kModLeftButton, 5000);
        for (SPoint p : points)
            pane.MouseMove(p, modifiers | kModLeftButton);
        pane.MouseUp(points.empty() ? a : points.back(), modifiers);
    }

    TimelineTestCore core;
    RecordingDocument document;
    FakeStripWindow window;
    STimelineStripTNP pane;
};

/** True when any recorded call starts with the prefix. */
inline bool HasCall(const std::vector<std::string>& calls, const std::string& prefix)
{
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            return true;
    return false;
}
