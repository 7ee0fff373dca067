// A sequence's sound as the overview builder reads it: its movie's samples.
#pragma once

#include "media/SSoundPackage.h"
#include "model/SSequence.h"

class SSequenceSound : public SSoundSampleSource
{
public:
    explicit SSequenceSound(SSequence& sequence) : m_sequence(sequence) {}
    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override
    {
        return m_sequence.ReadSoundSamples(range, package);
    }

private:
    SSequence& m_sequence;
};
