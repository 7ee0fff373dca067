// Where the music finder and the search wizard meet the document: their Open sends a cue to the
// project's sources (the core's sequence manager) and, with a document, into its soundtrack at the
// add-at fields' range. The shell makes one for the document the window opens over, with the core's
// sequence manager part.
#pragma once

#include "library/SMusicFinderModel.h"

class SSequenceDocument;
class SSequenceManagerCore;

class SFinderDocumentTarget : public SMusicFinderTarget
{
public:
    /** The document may be none (the cue then only becomes a source of `sources`). */
    SFinderDocumentTarget(SSequenceManagerCore& sources, SSequenceDocument* document)
        : m_sources(sources), m_document(document)
    {
    }

    bool HasDocument() const override { return m_document != nullptr; }
    void GetInsertRange(int32_t time, int32_t& start, int32_t& length) override;
    bool OpenCue(const SCueInfo& cue, bool insert, int32_t& start, int32_t& length) override;
    void DeliverMessages() override;

private:
    SSequenceManagerCore& m_sources;
    SSequenceDocument* m_document;  // not owned
};
