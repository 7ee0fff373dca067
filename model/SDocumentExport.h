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
class SSequenceDocument;
class SRange;

class SDocumentExport
{
public:
    explicit SDocumentExport(SSequenceDocument& document) : m_document(document) {}
    SDocumentExport(const SDocumentExport&) = delete;
    SDocumentExport& operator=(const SDocumentExport&) = delete;

    // As the document's methods of the same names (model/SSequenceDocument.h).
    std::string FullExportName();
    std::string SegmentExportName(int32_t first, int32_t length);
    std::string DescribeExport(const SExportSettings& settings);
    void Export();
    /** SSequenceDocument::SaveExportItem once the document stopped playing. */
    int SaveExportItem(uint32_t flags, const SRange& range, const std::string& name, SFileSpec& file,
                       SQTExportComponent* component);
    int ExportMovieWithSoundtrack(const SFileSpec& soundtrack, bool advanced);
    bool ExportDirectShowMovie(const SFileSpec& video, const SFileSpec& soundtrack);

    /** The files the export wrote so far. */
    std::vector<SFileSpec>& Files() { return m_files; }

private:
    SSequenceDocument& m_document;
    std::vector<SFileSpec> m_files;
};
