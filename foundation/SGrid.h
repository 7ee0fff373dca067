// The snapping grid of a sequence document: a range whose first position is the grid origin and
// whose length is the spacing in samples, plus an on flag the document tests before it takes grid
// lines as snap points. Lines lie on every multiple of the spacing shifted by the phase (origin
// modulo spacing), also before the origin. A grid of spacing 0 (an empty range, e.g. read from a
// damaged project) has no lines: every query answers -1 (or 0 for the index and the tempo) and
// AlignTo leaves it unchanged; nothing divides by zero.
#pragma once

#include "foundation/SRange.h"

class SGrid : public SRange
{
public:
    /** On, origin 0, spacing 5 seconds (220500 samples). */
    SGrid() : SRange(0, 220499) {}
    SGrid(int32_t origin, int32_t spacing) : SRange(origin, origin) { SetLength(spacing); }

    /** The grid line at or before t; -1 when the spacing is 0 or t lies before the phase. */
    virtual int32_t PrevLine(int32_t t) const;
    /** The previous line of t + spacing; for t on a line this is t + spacing. */
    virtual int32_t NextLine(int32_t t) const;
    virtual bool IsOrigin(int32_t t) const { return t == first; }
    virtual bool IsLast(int32_t t) const { return t == last; }

    int32_t GetSpacing() const { return GetLength(); }
    int32_t GetOrigin() const { return first; }
    /** origin modulo spacing, the remainder taking the sign of the origin; 0 for spacing 0. */
    int32_t GetPhase() const;

    /** The cell that holds t: from the previous line of t to one before the next line. */
    SRange GetCell(int32_t t) const;
    /** The cell's first position when t lies before the cell's centre, else the next line. */
    int32_t NearestLine(int32_t t) const;
    /** (t - origin) / spacing, integer division; 0 for spacing 0. */
    int32_t GetLineIndex(int32_t t) const;
    /** origin := origin; spacing := seconds x 44100 computed in double and truncated. */
    void SetSpacingSeconds(float seconds, int32_t origin);
    /** Stretches or shrinks the spacing (keeping the origin) so that the line nearest t falls on
        t. Unchanged when that line is the origin itself or the spacing would not be positive. */
    void AlignTo(int32_t t);
    /** 2646000 / (spacing / beats per cell); 0 for spacing 0 or no beats. */
    float GetBeatsPerMinute(int32_t beatsPerCell) const;

    bool IsOn() const { return m_on; }
    void SetOn(bool on) { m_on = on; }

private:
    bool m_on = true;  // the grid is in use for snapping
};
