// One XML file held as a document, with the cache of its compiled XPath expressions. The database is
// also a cursor (DUZOBase) on its own document node. Every XML file class of the system derives
// from it.
//
// Load parses without validation, namespaces, schema or external entities; entity references are
// expanded into the text around them. A parse problem (warning, error or fatal error) is shown once
// through the core's message dialog with the key "LIBMGR_ERR_XML_FILE_INVALID", its line and
// character, and leaves the database closed; so is a document nested deeper than kMaxXmlDepth, an
// entity that declares a long text, or entities that expand to much text. Save writes the document
// element pretty-printed, only when something changed since the last save, into a temporary file in
// the same folder that then replaces the file (temporary files of that file left by an interrupted
// save are removed first): a failed save leaves the old file whole and answers false. No exception
// leaves this class. User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/xml/DUZOBase.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/sax/InputSource.hpp>

class SXPathExpression;
class SXPathIndex;

/** The deepest nesting of elements a document may have (the document element is level 1). */
constexpr int kMaxXmlDepth = 256;
/** The depth of the deepest element under the node, the node itself counted; 0 for none. */
int XmlDepthOf(const xercesc::DOMNode* node);

class DUZODatabase : public DUZOBase
{
public:
    /** A database for the file (an unset spec: none until Load or Save names one). */
    explicit DUZODatabase(const SFileSpec& file = SFileSpec());
    /** Calls Close. */
    ~DUZODatabase() override;
    DUZODatabase(const DUZODatabase&) = delete;
    DUZODatabase& operator=(const DUZODatabase&) = delete;

    bool IsValid() const override;

    /** Closes an open document and makes a new one whose document element has the name; the
        cursor is on the document node and one modification is counted (so Save writes it). True when
        a document exists. */
    virtual bool CreateNew(const std::string& rootName);
    /** Parses the file (none: the database's own file; a file given replaces it). False, showing
        nothing, when the file does not exist; false after the parse-problem message (unless turned
        off) when it is malformed. On success the cursor is on the document node. */
    virtual bool Load(const SFileSpec& file = SFileSpec());
    /** Parses the text as Load parses a file; a file given becomes the database's file (and names
        the text in a parse problem). For documents that exist in memory only (decrypted lists). */
    bool LoadFromText(const std::string& text, const SFileSpec& file = SFileSpec());
    /** Writes the document when it changed since the last save (true without writing otherwise).
        A file given replaces the database's file. False when there is no document or no file, or
        when the write or the replacement fails; the old file is then left as it was. */
    virtual bool Save(const SFileSpec& file = SFileSpec());
    /** The document as Save writes it (UTF-8, ending in a line feed), whether or not it changed;
        false, with the text empty, when there is no document or it cannot be written. */
    bool WriteToText(std::string& text) const;
    /** The document counts as saved: Save writes nothing until it changes again. */
    void MarkSaved() { m_savedCount = m_modificationCount; }
    /** Drops the document, the parser and the compiled expressions. The counters stay. */
    virtual void Close();
    /** Empty here; derived databases drop their own caches. */
    virtual void ClearCaches() {}

    bool IsLoaded() const { return m_loaded; }
    /** True while the modification counter differs from the saved counter. */
    bool IsModified() const { return m_modificationCount != m_savedCount; }
    const SFileSpec& GetFile() const { return m_file; }
    void SetFile(const SFileSpec& file) { m_file = file; }
    xercesc::DOMDocument* GetDocument() const { return m_document; }

    /** The compiled expression of the text, compiled once and cached until Close; none when it is
        malformed. The cache holds the 500 most recently compiled: a pointer stays valid until Close
        or 500 other expressions were compiled. */
    const SXPathExpression* GetExpression(const std::string& text);
    size_t CountCachedExpressions() const { return m_expressions.size(); }
    /** Adds one to the modification counter and drops the document's indexes; with a node, the
        change lay within it (SXPathIndex::ClearAfterChangeWithin) and what is attached to the
        indexes may outlive it. */
    void CountModification(const xercesc::DOMNode* within = nullptr);

    /** Whether lookups and selections answer absolute paths through indexes kept beside the
        document (see SXPathIndex); off unless turned on. The indexes are dropped whenever the
        document changes through this layer, and when it closes. */
    void SetUsesIndexes(bool use);
    /** The document's indexes while they are used, else none. */
    SXPathIndex* GetIndex() const { return m_index.get(); }

    /** Whether the next loads leave out indentation: a text of blanks alone, holding a line break,
        between tags (no entity within it). Off unless turned on; it changes no other text, and a
        document read that way is written with the same indentation. */
    void SetDropsIndentation(bool drop) { m_dropsIndentation = drop; }
    /** Whether a parse problem is shown (on unless turned off): a reader with a message of its own
        for a file it cannot use turns it off, so that the user is told once. */
    void SetShowsParseProblems(bool show) { m_showsParseProblems = show; }

    /** Why the last refused change or save was refused (a text a person can read); empty until
        one was. */
    const std::string& GetLastError() const { return m_lastError; }
    /** Keeps the problem as the last error; false. */
    bool Refuse(const std::string& problem);

private:
    struct SParser;  // the library's parser with its settings and error handler

    /** The document element written as bytes; false when the library fails. */
    bool Serialize(std::string& bytes) const;
    /** Parses the input (of that many bytes) into the document; on failure the database is closed. */
    bool Parse(const xercesc::InputSource& source, uintmax_t size);

    std::unique_ptr<SParser> m_parser;                            // while a load parses
    xercesc::DOMDocument* m_document = nullptr;                   // taken from the parser, or CreateNew's
    bool m_ownsDocument = false;                                  // true while a document is held
    std::map<std::string, std::unique_ptr<SXPathExpression>> m_expressions;
    std::deque<std::string> m_expressionOrder;                    // the cached texts, oldest first
    std::string m_lastError;
    std::unique_ptr<SXPathIndex> m_index;                         // while indexes are used
    int32_t m_savedCount = 0;
    int32_t m_modificationCount = 0;
    bool m_loaded = false;
    bool m_dropsIndentation = false;
    bool m_showsParseProblems = true;
    SFileSpec m_file;
};

/** Prepares the XML library for the process (counted; a database also does it for itself). False
    when the library fails. */
bool InitializeXMLPlatform();
/** Releases one InitializeXMLPlatform. False when the library fails. */
bool TerminateXMLPlatform();
