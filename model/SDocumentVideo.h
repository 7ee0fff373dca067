// The reference video of a sequence document: the movie the soundtrack is made for, attached from a
// file, its tracks laid into the document movie beside the soundtrack, its end a marker. A part the
// document owns, working on the document it is built with. User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"
#include "media/SMovie.h"

#include <cstdint>

class SMovieWrapper;
class SSequenceDocument;

/** The reference video's state. */
struct SReferenceVideoState
{
    bool hasVideo = false;       // a reference video is attached
    bool usable = false;         // its format was not refused
    bool mediaLayer = false;     // the media layer opened it (its tracks join the document movie)
    bool hasSound = false;       // it has a sound track
    int32_t duration = 0;        // samples; 0 when unknown
};

class SDocumentVideo
{
public:
    explicit SDocumentVideo(SSequenceDocument& document) : m_document(document) {}
    SDocumentVideo(const SDocumentVideo&) = delete;
    SDocumentVideo& operator=(const SDocumentVideo&) = delete;

    /** SSequenceDocument::ImportMovie. */
    int Import(const SFileSpec* file, bool importChapters);
    /** Forgets the video: state, movie and file. */
    void Clear();
    /** SSequenceDocument::AddReferenceVideo, at the document's movie audio volume. */
    void AddTo(SMovieWrapper& movie);

    SMovie& Movie() { return m_movie; }
    const SMovie& Movie() const { return m_movie; }
    const SReferenceVideoState& State() const { return m_state; }
    SReferenceVideoState& State() { return m_state; }
    const SFileSpec& File() const { return m_file; }
    SFileSpec& File() { return m_file; }

private:
    SSequenceDocument& m_document;
    SMovie m_movie;
    SFileSpec m_file;
    SReferenceVideoState m_state;
};
