// A cursor on one node of an XML document, with getters and setters addressed by XPath. Every record
// class of the system (a cue, a library, a block, an update, an editor clip) derives from it, and so
// does DUZODatabase, which is a cursor on its own document.
//
// Paths: most operations take an XPath and an argument. When the argument is not empty and the path
// holds "%s", the argument is put in its place (by the safe formatter; the caller quotes text that
// goes into a string literal, see XPathQuote). An empty path means the cursor's own node; any other
// path is evaluated with the cursor's node as context, and a lookup takes the first node in
// document order. Compiled expressions are cached by their text in the database.
//
// Texts: element text is the node's first text child. Reading turns a bare line feed into a
// carriage-return line-feed pair (when the text holds no such pair) and the four characters
// backslash r backslash n into a line feed; writing turns carriage-return line-feed pairs into line
// feeds. Attribute values are never converted.
//
// Texts that XML 1.0 cannot hold (control characters other than tab, line feed and carriage return;
// U+FFFE, U+FFFF) are refused where they are set: the setter fails and the database keeps the reason
// (DUZODatabase::GetLastError), so one bad value never blocks saving the document.
//
// No exception leaves this class: a failure of the XML library or the XPath evaluator gives the
// operation's failure value (0, false, none or the empty text). Every set, add and remove counts one
// modification of the database. User-interface thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

class DUZODatabase;

class DUZOBase
{
public:
    DUZOBase() = default;
    DUZOBase(DUZODatabase* database, xercesc::DOMNode* node, intptr_t owner = 0);
    /** Copies database, owner and node; not the selection. */
    DUZOBase(const DUZOBase& other);
    DUZOBase& operator=(const DUZOBase& other);
    virtual ~DUZOBase() = default;

    /** True when both the database and the node are set. */
    virtual bool IsValid() const;
    /** Called after the node was set; record classes re-read their cached values here. */
    virtual void OnNodeChanged() {}

    /** Sets database, node and owner, then OnNodeChanged. */
    void SetCursor(DUZODatabase* database, xercesc::DOMNode* node, intptr_t owner);
    /** Sets the node; OnNodeChanged when it is not none. */
    void SetNode(xercesc::DOMNode* node);
    DUZODatabase* GetDatabase() const { return m_database; }
    xercesc::DOMNode* GetNode() const { return m_node; }
    /** A value kept for the derived record classes (pointer-sized). */
    intptr_t GetOwner() const { return m_owner; }
    void SetOwner(intptr_t owner) { m_owner = owner; }

    // Selection and lookup.
    /** Evaluates the path and keeps its nodes (document order) as the selection; the count. 0 for an
        empty path. */
    int SelectNodes(const std::string& path, const std::string& argument = {});
    /** The index-th node (from 0) of the kept selection; none outside 0 to count - 1. */
    xercesc::DOMNode* GetSelectedNode(int index) const;
    int GetSelectionCount() const { return static_cast<int>(m_selection.size()); }
    /** The first node of the path in document order; none for an empty path. */
    xercesc::DOMNode* SelectSingleNode(const std::string& path, const std::string& argument = {}) const;
    /** How many nodes the path selects. */
    int CountNodes(const std::string& path, const std::string& argument = {}) const;
    /** Whether the path finds a node. */
    bool NodeExists(const std::string& path, const std::string& argument = {}) const;
    /** Removes the node (none: the cursor's node) from its parent (an attribute from its element). */
    bool RemoveNode(xercesc::DOMNode* node = nullptr);

    // Getters.
    /** The text of the node at the path (own node for an empty path); empty when there is none. */
    std::string GetString(const std::string& path = {}, const std::string& argument = {}) const;
    /** GetString read as a decimal integer (leading digits; 0 when there are none). */
    int32_t GetLong(const std::string& path = {}, const std::string& argument = {}) const;
    /** True only when GetString is exactly "True". */
    bool GetBool(const std::string& path = {}, const std::string& argument = {}) const;
    /** Clears the list and appends the non-empty text of every node of the path in document order;
        the list's size. */
    int GetStringList(const std::string& path, std::vector<std::string>& list) const;
    /** Clears the set and inserts the non-empty text of every node of the path; the set's size.
        The path is not kept in the cache. */
    int GetStringSet(const std::string& path, std::set<std::string>& set) const;
    /** The named attribute of the node at the path (own node for an empty path); empty when the
        node or the attribute is missing. */
    std::string GetAttribute(const std::string& name, const std::string& path = {}, const std::string& argument = {}) const;
    /** The attribute read as a decimal integer, 0 when empty. */
    int32_t GetAttributeLong(const std::string& name, const std::string& path = {}, const std::string& argument = {}) const;
    /** The attribute read as a decimal real number ("C" locale), 0.0 when empty. */
    double GetAttributeDouble(const std::string& name, const std::string& path = {}, const std::string& argument = {}) const;
    /** Clears the list and appends the non-empty values of the attribute over all nodes of the
        path; the list's size. The path is not kept in the cache. */
    int GetAttributeList(const std::string& name, const std::string& path, std::vector<std::string>& list) const;

    // Setters.
    /** Stores the text in the node at the path (own node for an empty path), also when that node has
        no text yet; when the path finds nothing, appends an element named by the path text itself
        (not formatted) holding the text under the cursor's node. */
    bool SetString(const std::string& text, const std::string& path = {}, const std::string& argument = {});
    /** SetString of the value in decimal. */
    bool SetLong(int32_t value, const std::string& path = {}, const std::string& argument = {});
    /** Sets (or creates) the named attribute of the node at the path (own node for an empty path);
        false when there is no node. */
    bool SetAttribute(const std::string& name, const std::string& value, const std::string& path = {},
                      const std::string& argument = {});
    /** SetAttribute of the value in decimal. */
    bool SetAttributeLong(const std::string& name, int32_t value, const std::string& path = {},
                          const std::string& argument = {});
    /** Appends a new element to the parent (none: the cursor's node); none for a name that is not
        simple. */
    xercesc::DOMElement* AddElement(const std::string& name, xercesc::DOMNode* parent = nullptr);
    /** Adds the attribute with the value to the node (none: the cursor's node). */
    bool AddAttribute(const std::string& name, const std::string& value, xercesc::DOMNode* node = nullptr);
    /** Appends a new element that carries one attribute. */
    xercesc::DOMElement* AddElementWithAttribute(const std::string& elementName, const std::string& attributeName,
                                                 const std::string& value, xercesc::DOMNode* parent = nullptr);
    /** Appends a new element holding the text. */
    xercesc::DOMElement* AddTextElement(const std::string& name, const std::string& text, xercesc::DOMNode* parent = nullptr);
    /** AddTextElement under the node at the path; none when the path is empty or finds nothing. */
    xercesc::DOMElement* AddTextElementAt(const std::string& name, const std::string& text,
                                          const std::string& parentPath, const std::string& argument = {});
    /** Copies the other cursor's node with all its descendants into this document, appended to the
        node at the path (own node for an empty path). */
    bool ImportNode(const DUZOBase& other, const std::string& path = {});

    // Node text.
    /** The node's first text child, converted for display; empty when it has none. */
    std::string GetNodeText(const xercesc::DOMNode* node) const;
    /** Stores the text in the node's first text child; false when it has none. */
    bool SetNodeText(const std::string& text, xercesc::DOMNode* node);
    /** SetNodeText, or, when the node has no text child, appends one holding the text. */
    bool SetText(const std::string& text, xercesc::DOMNode* node);

protected:
    /** The node at the path (own node for an empty path), or none. */
    xercesc::DOMNode* FindNode(const std::string& path, const std::string& argument) const;
    /** The nodes of the path in document order; through the database's cache when `cached`. */
    std::vector<xercesc::DOMNode*> EvaluateNodes(const std::string& path, bool cached) const;
    /** Adds one to the database's modification counter (the change lay within the node, if given). */
    void CountModification(const xercesc::DOMNode* within = nullptr);
    /** Leaves the cursor on no node, without a selection. */
    void ResetCursor();

private:
    /** False (the reason kept by the database) when the text holds a character XML cannot hold. */
    bool AcceptsText(const std::string& text) const;
    /** Sets (or creates) the attribute of the element; false for none or a refused name. */
    bool SetAttributeOf(xercesc::DOMElement* element, const std::string& name, const std::string& value);
    /** The non-empty texts of the path's nodes in document order. */
    std::vector<std::string> NonEmptyTexts(const std::string& path, bool cached) const;
    /** Builds an element (with an attribute and a text when given) and appends it to the parent
        (none: the cursor's node). */
    xercesc::DOMElement* AppendNewElement(const std::string& name, xercesc::DOMNode* parent,
                                          const std::string* attributeName, const std::string* value,
                                          const std::string* text);

private:
    DUZODatabase* m_database = nullptr;           // not owned
    intptr_t m_owner = 0;
    xercesc::DOMNode* m_node = nullptr;           // owned by the database's document
    std::vector<xercesc::DOMNode*> m_selection;   // kept by SelectNodes
};

/** Text as read from a document: see the top of this file. */
std::string ToDisplayNewlines(std::string text);
/** Text as written into a document: carriage-return line-feed pairs become line feeds. */
std::string ToStoredNewlines(std::string text);
/** The byte offset of the first character XML 1.0 cannot hold (see the top of this file), or npos. */
size_t FindCharacterXmlCannotHold(std::string_view text);
/** False when the name holds "//", a backslash, "[", "]", "<" or ">". */
bool IsSimpleName(std::string_view name);
/** Text of the XML library (UTF-16) as UTF-8; a lone surrogate becomes U+FFFD. */
std::string TextFromXml(const XMLCh* text);
/** The path with the argument in the place of "%s" when the argument is not empty. */
std::string ExpandPath(const std::string& path, const std::string& argument);
