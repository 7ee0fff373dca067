// What the timeline's strips ask of the sequence document they show: its sequence, marker lists,
// grid and length, the playhead and locator, snapping, the command codes and one undo group. The
// names and arguments are the sequence document's own; the timeline's document
// (SSequenceDocumentWithTimeline) implements it by handing each call to its sequence document, and
// tests give a recording one.
#pragma once

#include "model/SSequenceDocument.h"

#include <cstdint>

class STimelineDocument
{
public:
    virtual ~STimelineDocument() = default;

    /** The document's sequence (the soundtrack, or in the blocking document a source); none. */
    virtual SSequence* GetSequence() const = 0;
    /** True for the blocking document. */
    virtual bool IsBlocking() const = 0;
    /** The length the timeline shows (and the ruler's band covers). */
    virtual int32_t GetDisplayLength() const = 0;
    virtual SMarkers& GetMarkers() = 0;
    virtual SMarkers& GetVolumePoints() = 0;
    virtual SGrid& GetGrid() = 0;
    /** The soundtrack volume in percent (100 by default). */
    virtual int32_t GetSoundtrackVolume() const = 0;

    virtual int32_t GetPlayhead() = 0;
    /** Snaps t when asked, stops a playing movie on restart, moves the playhead; the time used. */
    virtual int32_t SetPlayhead(int32_t t, bool restart, bool snap) = 0;
    /** t snapped to the nearest edit point, made the playhead unless the movie plays. */
    virtual int32_t SetPlayheadFromPoint(int32_t t) = 0;
    /** Snaps t (elements too), keeps it to the sequence, sets it as above; the time used. */
    virtual int32_t MovePlayhead(int32_t t) = 0;
    /** The locator, -1 for none. */
    virtual int32_t GetLocator() const = 0;
    virtual void SetLocatorAtPlayhead() = 0;
    /** The nearest earlier marker, element edge, grid line or locator. */
    virtual int32_t GetPreviousSnapPoint(int32_t t) = 0;
    /** True while the document's movie (or its controller) plays. */
    virtual bool IsPlaying() = 0;
    /** The insert-location indicators follow the playhead. */
    virtual void UpdateViewsSelection() = 0;

    /** Runs a command code on the object; time -1 means the playhead. */
    virtual bool DoCommand(int32_t code, SCommandObject object, int32_t time) = 0;
    /** Commands sent between opening and closing form one undoable step; groups nest. */
    virtual void OpenUndoGroup() = 0;
    virtual void CloseUndoGroup() = 0;
};

/** Groups the commands sent during its life into one undoable step. */
class StTimelineUndoGroup
{
public:
    explicit StTimelineUndoGroup(STimelineDocument& document) : m_document(document) { m_document.OpenUndoGroup(); }
    ~StTimelineUndoGroup() { m_document.CloseUndoGroup(); }
    StTimelineUndoGroup(const StTimelineUndoGroup&) = delete;
    StTimelineUndoGroup& operator=(const StTimelineUndoGroup&) = delete;

private:
    STimelineDocument& m_document;
};

/** The document an object shows (borrowed; none until set). */
class SSeqDocWrapper
{
public:
    STimelineDocument* GetDocument() const { return m_document; }
    void SetDocument(STimelineDocument* document) { m_document = document; }

private:
    STimelineDocument* m_document = nullptr;
};
