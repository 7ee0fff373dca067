// The string database: every text the program shows for a failure or a question, looked up by
// message key in "Data.txl" in the program folder. The file holds "Language" elements (attribute
// "name": "en", "de") of "Message" elements (attribute "name": the key; the first text child is the
// message). Messages may hold the markers "#VERSION#", "#PRODUCT#" and "#PLATFORM#", placeholders
// for the safe formatter ("%s", "%d", ...) and line breaks as real line feeds or as the four
// characters backslash r backslash n. The database is loaded once at start-up and never saved; a
// missing or damaged file leaves every key without text. User-interface thread only.
#pragma once

#include "foundation/SAppInfo.h"
#include "foundation/xml/DUZODatabase.h"

#include <memory>
#include <string>

/** The language of every lookup: 1 ("en"). */
extern int CurrentLanguage;

/** 1 for "en", 2 for "de", 0 for anything else (case matters). */
int LanguageCodeFromName(const std::string& name);
/** "en" for 1, "de" for 2, the empty text for anything else. */
std::string LanguageNameFromCode(int code);

class SStringDatabase : public DUZODatabase
{
public:
    /** A database without a file. */
    SStringDatabase() = default;

    /** The key's message in the current language with the markers replaced; empty when the key has
        no message or the database is not loaded. */
    std::string GetMessage(const std::string& key) const;
    /** The key's message filled with the two texts by the safe formatter. */
    std::string FormatMessage(const std::string& key, const std::string& text1, const std::string& text2) const;
    /** The text with "#VERSION#", "#PRODUCT#" and "#PLATFORM#" replaced, in that order; a text
        without "#" comes back as it is. */
    std::string SubstituteMarkers(const std::string& text) const;

private:
    SAppInfo m_appInfo;  // supplies the version text
};

/** The core's part that owns the string database. */
class SStringDatabaseCore
{
public:
    virtual ~SStringDatabaseCore();

    /** Makes the string database (kept whatever happens next) and loads "Data.txl" from the program
        folder, or the file given; the result of the load. */
    bool LoadStringDatabase(const SFileSpec& file = SFileSpec());
    /** The string database, or none before LoadStringDatabase. */
    SStringDatabase* GetStringDatabase() const { return m_stringDatabase.get(); }

private:
    std::unique_ptr<SStringDatabase> m_stringDatabase;
};

/** The key's message from the core's string database (markers replaced); empty when there is no
    core, no string database or no such key. */
std::string GetMessageText(const std::string& key);
