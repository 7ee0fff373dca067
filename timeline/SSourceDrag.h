// The drag value of a source sequence (a sound file of the project) dragged onto the timeline in
// the format 0x5351 ('ovSQ'). A drag carries a token, never an address: the token names the source
// only while its drag runs, so a stale or foreign value finds nothing.
#pragma once

#include <cstdint>

class SSequence;

/** Registers a source for the life of one drag. Not copyable. */
class StSourceDragToken
{
public:
    static constexpr uint32_t kDragFormat = 0x5351;  // the low 16 bits of 'ovSQ'

    explicit StSourceDragToken(SSequence* source);
    ~StSourceDragToken();
    StSourceDragToken(const StSourceDragToken&) = delete;
    StSourceDragToken& operator=(const StSourceDragToken&) = delete;

    /** The value the drag carries; never 0. */
    uint32_t GetValue() const { return m_token; }

private:
    uint32_t m_token;
};

/** The source a dragged value names while its drag runs; none. */
SSequence* SourceFromDragValue(uint32_t value);
