// The sequence strip, where the soundtrack is edited with the mouse: elements and gaps, the marks of
// the selection's ends, the playhead line; presses that select, split, extend, play or open the fade
// options; handle drags that trim an element through the document's move commands; a drag of the
// selection to elsewhere (as a clip); drops of clips and sound files. The waveform strips are
// sequence strips that draw each element's overview instead (the first strip the first channel).
//
// Every edit is a command code of the document; the strip itself changes only the selection and
// the playhead.
#pragma once

#include "model/SDocumentCommandCodes.h"
#include "timeline/SStripIndi.h"

#include <cstdint>

class SElementBasic;
class SSequence;

/** Strip flag of the waveform strips: a waveform strip (set on both). */
constexpr uint32_t kWaveStrip = 16;
/** Strip flag of the first waveform strip: it draws the first channel. */
constexpr uint32_t kWaveFirstChannel = 32;

/** The parts of an element a press can hit. */
enum : int32_t
{
    kHitBody = 1,
    kHitLeftHandle = 2,
    kHitRightHandle = 3,
};

class SStripSequence : public SStripIndi, public SSeqDocWrapper
{
public:
    static constexpr int32_t kTimelineMenu = 204;  // the timeline's context menu resource

    SStripSequence();

    virtual void DrawElement(SElementBasic& element, const SRect& rect, const SRect& clip);
    virtual void DrawGap(const SRange&, const SRect&) {}
    /** Elements narrower than this many pixels, one after the other, are drawn as one run when
        they look alike (at the widest zooms a soundtrack has many of a few pixels). */
    static constexpr int32_t kNarrowElement = 6;
    /** Whether two narrow neighbours go into one run: the same box, colour, shade and selection. */
    virtual bool DrawsAsOne(const SElementBasic& a, const SElementBasic& b) const;
    /** Draws elements first..last (indexes, more than one) as one run over the rectangle: one box
        of the first one's look. */
    virtual void DrawNarrowRun(int32_t first, int32_t last, const SRect& run, const SRect& clip);
    virtual void ClickElement(SElementBasic& element, SPoint point, int32_t code);
    virtual void ClickGap(SPoint point, int32_t code);

    /** 2 left handle, 3 right handle, 1 body (an element too narrow for handles is all body). */
    int32_t HitPartOf(const SRect& elementRect, SPoint point) const;
    /** The element rectangle is wide enough for its handles. */
    bool HasHandles(const SRect& elementRect) const;
    int32_t GetHitPart() const { return m_hitPart; }

    // --- SStrip, SStripIndi ----------------------------------------------------------------------
    void Draw(int32_t x0, int32_t x1, const SRect& innerRect) override;
    /** White. */
    void DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect) override;
    void ContextMenu(SPoint point) override;
    /** The playhead: an inverted line over the strip's height. */
    void DrawItem(int32_t time, float value) override;
    void EraseIndicator() override;

    // --- SMouseActions -----------------------------------------------------------------------------
    int32_t GetFlags() override;
    int32_t GetFlagsAt(SPoint point) override;
    bool Click(SPoint point, int32_t code) override;
    bool Drag(SPoint point, int32_t code) override;
    bool Hover(SPoint point, int32_t code) override;
    void Drop(SPoint point, uint32_t kind, uint32_t data) override;
    bool AcceptsDrop(uint32_t) override { return true; }

protected:
    /** DrawElement or DrawGap for everything between x0 and x1, in time order. */
    void DrawElements(int32_t x0, int32_t x1, const SRect& innerRect);
    SSequence* GetSequence() const;
    bool IsBlockingDocument() const;
    /** Handle widths: (10, 20, 10) in the timeline document, (0, 10, 10) in the blocking one. */
    void GetHandleWidths(int32_t& left, int32_t& right, int32_t& body) const;
    /** The pointer lies in the top or bottom margin band. */
    bool InMarginBand(SPoint point) const;

private:
    /** The element the dispatcher's item index names (the handle being dragged); none. */
    SElementBasic* GetItemElement() const;
    /** A clip dropped from a source is copied; the soundtrack's own clips move. */
    void DropClip(uint32_t data, int32_t t);

    int32_t m_hitPart = 0;
};

class SStripWave : public SStripSequence
{
public:
    /** first: the first waveform strip (first channel). */
    explicit SStripWave(bool first);

    /** The elements' overviews column by column, then their centre lines, then their right edge
        lines (each a pass over the elements, so that each colour is drawn at once), then the
        playhead. */
    void Draw(int32_t x0, int32_t x1, const SRect& innerRect) override;
    /** The part of the element the present pass draws. */
    void DrawElement(SElementBasic& element, const SRect& rect, const SRect& clip) override;
    /** Any narrow neighbours. */
    bool DrawsAsOne(const SElementBasic&, const SElementBasic&) const override { return true; }
    /** Each element's columns; one centre line and one edge line for the run. */
    void DrawNarrowRun(int32_t first, int32_t last, const SRect& run, const SRect& clip) override;

private:
    enum class Pass { Columns, CentreLines, EdgeLines };
    Pass m_pass = Pass::Columns;
};
