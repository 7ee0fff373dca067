// The rebuild's reading and writing of catalogue files at the speed of the parser itself.
//
// SDescriptionReader parses a description file straight into a document of the caller's, so its
// libraries can be moved into the catalogue instead of being copied node by node from a document
// of their own; indentation between elements is left out as it is read. It takes only plain files
// (no document type declaration, so no entity of any kind, nesting within the XML layer's bound);
// for anything else it answers none and shows nothing, and the caller reads the file through the
// XML layer, which reports a damaged file as every load does. It also reads back, as they are,
// the pieces the catalogue writer wrote.
//
// The catalogue is written as UTF-8, indented two spaces per level. A library is written the same
// way wherever it stands, so a library written on its own (SCatalogueSpool, a nameless temporary
// file beside the catalogue) is copied into the catalogue as it is. SCatalogueOutput writes the
// catalogue file through a temporary file that is renamed over the target once whole: the whole
// document at once (WriteCatalogue), or its root, its libraries and the spooled pieces one after
// another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

namespace library_internal {

class SDescriptionReader
{
public:
    SDescriptionReader();
    ~SDescriptionReader();
    SDescriptionReader(const SDescriptionReader&) = delete;
    SDescriptionReader& operator=(const SDescriptionReader&) = delete;

    /** The file's document element, made in `document` and placed under an element of its own
        that belongs to no tree; none when the file could not be read this way. Release the holder
        (its parent) once its content is taken. */
    xercesc::DOMElement* Read(xercesc::DOMDocument& document, const std::string& path);
    /** As Read, for text the catalogue writer wrote: every text is kept as it stands. */
    xercesc::DOMElement* ReadWritten(xercesc::DOMDocument& document, const std::string& text);

private:
    xercesc::DOMElement* Parse(xercesc::DOMDocument& document, const std::string& bytes, const std::string& id,
                               bool dropIndentation);

    struct SParts;
    std::unique_ptr<SParts> m_parts;
};

/** Pieces of catalogue text (libraries) kept in a nameless temporary file until the catalogue is
    put together; the file goes when the spool does. */
class SCatalogueSpool
{
public:
    SCatalogueSpool() = default;
    ~SCatalogueSpool();
    SCatalogueSpool(const SCatalogueSpool&) = delete;
    SCatalogueSpool& operator=(const SCatalogueSpool&) = delete;

    /** Makes the file in the folder; false when it cannot be made. */
    bool Open(const std::string& folder);
    /** Writes the element and its content as a child of the catalogue's root writes it (without
        the line break before it); its place in the file. False when a write failed. */
    bool Append(const xercesc::DOMElement* element, int64_t& offset, int64_t& length);
    /** The text at the place; false when it cannot be read whole. */
    bool Read(int64_t offset, int64_t length, std::string& text) const;
    int Descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    int64_t m_end = 0;
    std::string m_buffer;
};

/** The catalogue file being written (see the top of this file). */
class SCatalogueOutput
{
public:
    explicit SCatalogueOutput(const std::string& path);
    ~SCatalogueOutput();
    SCatalogueOutput(const SCatalogueOutput&) = delete;
    SCatalogueOutput& operator=(const SCatalogueOutput&) = delete;

    /** Makes the temporary file and writes the XML declaration. */
    bool Begin();
    /** The element with all its content, as the document element. */
    void Whole(const xercesc::DOMElement* root);
    /** The start tag of the root, whose content is `indented` (elements each on a line of their
        own) or not; with `empty`, the root has no content and is closed at once. */
    void OpenRoot(const xercesc::DOMElement* root, bool indented, bool empty);
    /** A node of the root's content, with its own content. */
    void Child(const xercesc::DOMNode* node);
    /** A piece of the spool, as a child of the root. */
    void Copy(const SCatalogueSpool& spool, int64_t offset, int64_t length);
    /** The end tag of the root (nothing for an empty root) and the last line break. */
    void CloseRoot(const xercesc::DOMElement* root);
    /** Everything written reached the temporary file. */
    bool Finish();
    /** The temporary file, readable until Commit. */
    std::string TemporaryPath() const;
    /** Renames the temporary file over the target; false (the target as it was) on failure. */
    bool Commit();

private:
    struct SParts;
    std::unique_ptr<SParts> m_parts;
};

/** Writes the element and its content into the file at the path (replacing it only once written
    whole); false, the old file as it was, when the element is missing or a write fails. */
bool WriteCatalogue(const xercesc::DOMElement* root, const std::string& path);

} // namespace library_internal
