// The export of a sequence document: the names of its files, what the export dialog says it will
// write, writing the soundtrack or its segments as WAV files, joining the soundtrack to the reference
// video, and the files written. A part the document owns, working on the document it is built
// with; the document's methods of the same names answer from it. User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"

#include <cstdint>
#include <string>
#include <vector>

class SExportSettings;
class SQTExportComponent;
class SSequence;
class SSequenceDocument;
class SRange;

class SDocumentExport
{
public:
    explicit SDocumentExport(SSequenceDocument& document) : m_document(document) {}
    SDocumentExport(const SDocumentExport&) = delete;
    SDocumentExport& operator=(const SDocumentExport&) = delete;

    /** The soundtrack exported: the document's sequence (none without one) and its display length. */
    SSequence* GetSequence() const;
    int32_t GetDisplayLength() const;

    // As the document's methods of the same names (model/SSequenceDocument.h).
    std::string FullExportName();
    std::string SegmentExportName(int32_t first, int32_t length);
    std::string DescribeExport(const SExportSettings& settings);
    /** The export with the settings the export dialog starts from and leaves its choices in. */
    void Export(SExportSettings& settings);
    /** Stops the document playing, then writes the soundtrack's range as a WAV file named after
        `file` (none: the temporary folder with the name), never over an existing file (kAskForFile
        or kAdvanced in the flags: through the save dialog); `file` becomes the file written, which
        joins Files(). 0, or the code of building or saving (-128: cancelled). */
    int SaveExportItem(uint32_t flags, const SRange& range, const std::string& name, SFileSpec& file,
                       SQTExportComponent* component);
    int ExportMovieWithSoundtrack(const SFileSpec& soundtrack, bool advanced);
    bool ExportDirectShowMovie(const SFileSpec& video, const SFileSpec& soundtrack);

    /** The files the export wrote so far. */
    std::vector<SFileSpec>& Files() { return m_files; }
    /** After SaveExportItem failed with kErrMovieSourceCut: the source that could not be read whole. */
    const std::string& UnreadableSource() const { return m_unreadable; }

private:
    /** Reports a failed export: a source that could not be read whole by its name, any other
        failure by its code. */
    void ShowExportFailure(int code, uint32_t context) const;

    SSequenceDocument& m_document;
    std::vector<SFileSpec> m_files;
    std::string m_unreadable;
};
