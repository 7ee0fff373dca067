// The rows of the sequence document's command table: each command code with the rule that says
// whether it is enabled and the action it runs, side by side (SSequenceDocument::CommandTable).
// DoCommand, GetCommandState, GetEditCommandState and IsCommandEnabled all answer from the row.
#pragma once

#include "model/SSequenceDocument.h"

#include <cstdint>

/** Which of the document's state questions answers a code. */
enum class ECommandStateQuery : uint8_t {
    kNone,             // neither: the code runs, but is never reported enabled
    kCommandIfEnabled, // GetCommandState, and only while enabled (a disabled one is left to
                       // other handlers)
    kCommand,          // GetCommandState, enabled or not
    kEdit,             // GetEditCommandState
};

/** What an enable rule looks at, figured once per question. */
struct SCommandSituation
{
    explicit SCommandSituation(SSequenceDocument& document)
        : sequence(document.GetSequence()), timeline(!document.IsBlocking()), stats(sequence),
          selection(stats.GetCount() > 0)
    {
    }

    SSequence* sequence;   // none without a sequence
    bool timeline;         // not the blocking document
    SSequenceStats stats;  // what the sequence's selection holds
    bool selection;        // the selection holds an element
};

/** What an action works with, figured once before it runs (the sequence is there). */
struct SCommandCall
{
    SCommandCall(SSequenceDocument& document, SSequence& sequence_, const SCommandObject& object_, int32_t time_)
        : object(object_), time(time_), sequence(sequence_), playhead(document.GetPlayhead()),
          t(time_ == -1 ? playhead : time_), stats(&sequence_), start(stats.GetStartElement()),
          target(stats.GetTargetElement()), selection(sequence_.GetSelection())
    {
    }

    const SCommandObject& object;
    int32_t time;            // as sent: -1 for the playhead, a delta for the edits of a drag
    SSequence& sequence;
    int32_t playhead;
    int32_t t;               // the time, the playhead for -1
    SSequenceStats stats;
    SElementBasic* start;    // the element at the selection's first sample
    SElementBasic* target;   // the element at its last sample, else the start element
    SRange selection;
};

/** One command: its code, how its state is asked, its rule and its action. */
struct SDocumentCommand
{
    int32_t code;
    ECommandStateQuery query;
    /** Whether it is enabled; none for kNone. */
    bool (*enabled)(SSequenceDocument&, const SCommandSituation&);
    /** What it does; none: a code whose state the document answers but that it does not run
        (DoCommand answers false). */
    void (*run)(SSequenceDocument&, const SCommandCall&);
    /** Its check value (the code is checkable); none: not checkable. */
    int32_t (*check)(const SSequenceDocument&) = nullptr;
};
