// A library description file: ".OVX", a small catalogue whose first library describes one library,
// or ".OVI", an old-style file whose content is not read (its title names a format of a library).
// An enabler is valid until a load fails, and stays invalid afterwards; the reader of description
// files skips invalid ones.
#pragma once

#include "library/SLibraryDatabase.h"

class SLibraryEnabler : public SLibraryDatabase
{
public:
    explicit SLibraryEnabler(const SFileSpec& file = SFileSpec());
    /** Closes the document first. */
    ~SLibraryEnabler() override;

    /** The valid flag. */
    bool IsValid() const override { return m_valid; }
    /** A file given replaces the enabler's file; false for an empty path (validity unchanged). An
        ".OVI" file is never read, so the enabler becomes invalid; an invalid enabler is not loaded
        again. The valid flag. */
    bool Load(const SFileSpec& file = SFileSpec()) override;

    const SFileSpec& GetDescriptionFile() const { return m_descriptionFile; }

private:
    bool m_valid = true;
    SFileSpec m_descriptionFile;
};
