// What the timeline's bars, property tabs and views ask of the program around them: the current
// project (its documents), its questions and its edit mode, and the Timeline window's display
// switches and zoom. The Timeline window implements it; every answer has a harmless default, so a
// test or a window without a project can use the base as it is.
#pragma once

#include <cstdint>

class SSeqDocPackage;
class SSequenceDocument;

class STimelineHost
{
public:
    /** The Timeline window's display switches. */
    enum class Display { Wave, Volume, Grid };

    virtual ~STimelineHost() = default;

    /** The current project's documents; none without a project. */
    virtual SSeqDocPackage* GetProject() { return nullptr; }
    /** The current project's current document; none without a project. */
    SSequenceDocument* GetCurrentDocument();
    /** True when the current document is the project's blocking document. */
    bool IsBlockingCurrent();

    /** The project's save-modified question (it asks to save a modified blocking); false when the
        user cancelled. */
    virtual bool QuerySaveModified() { return true; }
    /** In blocking mode a modified blocking may have to be saved before another file is blocked;
        false when the user cancelled. */
    virtual bool QuerySaveBlocking() { return true; }
    /** The project takes its path and title from its current document's sequence. */
    virtual void ResetPathFromSequence() {}
    /** The project is marked modified. */
    virtual void MarkProjectModified() {}
    /** The project and the Timeline window switch to the edit mode (1 timeline, 2 blocking). */
    virtual void SetEditMode(int32_t mode) { (void)mode; }
    /** The Timeline window's strip view is painted again. */
    virtual void RepaintTimeline() {}

    /** Whether a Timeline window exists to take the display switches. */
    virtual bool HasTimelineWindow() { return false; }
    virtual bool IsDisplayOn(Display which)
    {
        (void)which;
        return false;
    }
    /** Switches the display over; its new state. */
    virtual bool ToggleDisplay(Display which) { return IsDisplayOn(which); }
    /** The strip view's zoom percent; -1 without one. */
    virtual int32_t GetViewZoom() { return -1; }
    virtual void SetViewZoom(int32_t percent) { (void)percent; }
};
