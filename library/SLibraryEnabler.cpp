/*
 * Loads a library description as a catalogue of its own, behind a validity flag that starts true
 * and, once a load fails, is not raised again.
 */
#include "library/SLibraryEnabler.h"

#include <algorithm>

SLibraryEnabler::SLibraryEnabler(const SFileSpec& file) : SLibraryDatabase(file), m_descriptionFile(file)
{
}

SLibraryEnabler::~SLibraryEnabler()
{
    Close();
}

bool SLibraryEnabler::Load(const SFileSpec& file)
{
    if (file.IsSet())
        m_descriptionFile = file;
    if (m_descriptionFile.GetFullPath().empty())
        return false;
    std::string extension = m_descriptionFile.GetExtension();
    // Only a to z are folded, so ".ovi" and ".OVI" match alike whatever the locale.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    // The cleared file fails the IsSet test below, which is what makes the enabler invalid.
    if (extension == "OVI")
        m_descriptionFile.Clear();
    if (m_valid)
        m_valid = m_descriptionFile.IsSet() && SLibraryDatabase::Load(m_descriptionFile);
    return m_valid;
}
