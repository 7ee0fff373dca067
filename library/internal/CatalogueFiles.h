// The rebuild's reading and writing of catalogue files at the speed of the parser itself.
//
// SDescriptionReader parses a description file straight into the catalogue's own document, so its
// libraries are moved into the catalogue instead of being copied node by node from a document of
// their own; indentation between elements is left out as it is read. It takes only plain files
// (no document type declaration, so no entity of any kind, nesting within the XML layer's bound);
// for anything else it answers none and shows nothing, and the caller reads the file through the
// XML layer, which reports a damaged file as every load does.
//
// WriteCatalogue writes a document element as UTF-8, indented two spaces per level, through a
// temporary file renamed over the target, in pieces, so the file never stands whole in memory.
#pragma once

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

private:
    struct SParts;
    std::unique_ptr<SParts> m_parts;
};

/** Writes the element and its content into the file at the path (replacing it only once written
    whole); false, the old file as it was, when the element is missing or a write fails. */
bool WriteCatalogue(const xercesc::DOMElement* root, const std::string& path);

} // namespace library_internal
