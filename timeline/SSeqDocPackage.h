// A project's pair of sequence documents: the timeline (soundtrack) document and the blocking
// document, each with its strip container, the current one and the edit mode (0 after
// construction, then 1 timeline or 2 blocking). Switching the mode tells everybody which document
// is current. Every package is in one process-wide list while it lives.
#pragma once

#include "timeline/SSequenceDocumentWithTimeline.h"

#include <cstdint>
#include <vector>

class SSeqDocPackage
{
public:
    enum : int32_t { kModeNone = 0, kModeTimeline = 1, kModeBlocking = 2 };

    /** What the application preferences show: the blocking grid, the waveforms, the volume. */
    struct Display
    {
        bool grid = false;
        bool waves = true;
        bool volume = true;
    };

    /** Both documents work with the links given. */
    SSeqDocPackage(const Display& display, const SDocumentLinks& links);
    ~SSeqDocPackage();
    SSeqDocPackage(const SSeqDocPackage&) = delete;
    SSeqDocPackage& operator=(const SSeqDocPackage&) = delete;

    SSequenceDocumentWithTimeline& GetTimelineDocument() { return m_timeline; }
    SSequenceDocumentWithTimeline& GetBlockingDocument() { return m_blocking; }
    SSequenceDocumentWithTimeline& GetCurrentDocument() { return *m_current; }
    int32_t GetEditMode() const { return m_mode; }

    /** False when the mode is the present one. Otherwise the blocking document's undo history
        goes when it is current, the mode is stored, the timeline mode lets the blocking document's
        sequence go and makes the timeline document current (the blocking mode the blocking one),
        the current document announces its movie change and everybody hears 10004 with it. */
    bool SetEditMode(int32_t mode);
    /** Shows or hides the waveform strips of both documents. */
    void SetWaveDisplay(bool on);

    /** The living packages, oldest first. */
    static const std::vector<SSeqDocPackage*>& GetPackages();

private:
    SSequenceDocumentWithTimeline m_timeline;
    SSequenceDocumentWithTimeline m_blocking;
    SSequenceDocumentWithTimeline* m_current;  // one of the two
    int32_t m_mode = kModeNone;
};
