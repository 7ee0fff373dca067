// The common base of the catalogue's record classes (a cue, a library, a blocking, a block): an XML
// cursor that stays safe when the catalogue under it is reloaded or goes away.
//
// Every record registers with the library database its node lies in. When that database closes
// its document (a reload, a rebuild, a new document), each record notes where its node was (the
// chain of elements from the root, libraries known by "LibID" and "name", cues by "UID" and "name",
// other elements by position) and lets the node go; the next operation on the record finds the
// node again in the new document, or, when it is gone, fails as a record without a node does
// (empty texts, 0, false, none). When the database itself is destroyed its records are left
// without database and node. The owner value (the user-data mirror) is cleared when that database
// is destroyed.
//
// The cursor's getters and setters are repeated here so that they find the node again first; a
// caller that reaches them through a DUZOBase reference calls IsValid first. Copies register too.
// User-interface thread only.
#pragma once

#include "foundation/xml/DUZOBase.h"

#include <string>
#include <vector>

class SLibraryDatabase;

class SCatalogueRecord : public DUZOBase
{
public:
    SCatalogueRecord() = default;
    SCatalogueRecord(DUZODatabase* database, xercesc::DOMNode* node, intptr_t owner = 0);
    /** A record in a library database (no type check needed). */
    SCatalogueRecord(SLibraryDatabase* catalogue, xercesc::DOMNode* node, intptr_t owner = 0);
    SCatalogueRecord(const SCatalogueRecord& other);
    SCatalogueRecord& operator=(const SCatalogueRecord& other);
    ~SCatalogueRecord() override;

    /** Finds the node again when needed; then true when both the database and the node are set. */
    bool IsValid() const override;
    /** Keeps the registration with the node's database; derived records clear their caches too. */
    void OnNodeChanged() override;

    /** The library database the node lies in, or none. */
    SLibraryDatabase* GetCatalogue() const { return m_catalogue; }
    /** The owner value as a live library database (the user-data mirror), or none. */
    SLibraryDatabase* GetMirror() const;

    // The cursor's operations, each after finding the node again.
    xercesc::DOMNode* GetNode() const { Refresh(); return DUZOBase::GetNode(); }
    int SelectNodes(const std::string& path, const std::string& argument = {}) { Refresh(); return DUZOBase::SelectNodes(path, argument); }
    xercesc::DOMNode* SelectSingleNode(const std::string& path, const std::string& argument = {}) const { Refresh(); return DUZOBase::SelectSingleNode(path, argument); }
    int CountNodes(const std::string& path, const std::string& argument = {}) const { Refresh(); return DUZOBase::CountNodes(path, argument); }
    bool NodeExists(const std::string& path, const std::string& argument = {}) const { Refresh(); return DUZOBase::NodeExists(path, argument); }
    std::string GetString(const std::string& path = {}, const std::string& argument = {}) const { Refresh(); return DUZOBase::GetString(path, argument); }
    int32_t GetLong(const std::string& path = {}, const std::string& argument = {}) const { Refresh(); return DUZOBase::GetLong(path, argument); }
    bool GetBool(const std::string& path = {}, const std::string& argument = {}) const { Refresh(); return DUZOBase::GetBool(path, argument); }
    int GetStringList(const std::string& path, std::vector<std::string>& list) const { Refresh(); return DUZOBase::GetStringList(path, list); }
    std::string GetAttribute(const std::string& name, const std::string& path = {}, const std::string& argument = {}) const { Refresh(); return DUZOBase::GetAttribute(name, path, argument); }
    int32_t GetAttributeLong(const std::string& name, const std::string& path = {}, const std::string& argument = {}) const { Refresh(); return DUZOBase::GetAttributeLong(name, path, argument); }
    double GetAttributeDouble(const std::string& name, const std::string& path = {}, const std::string& argument = {}) const { Refresh(); return DUZOBase::GetAttributeDouble(name, path, argument); }
    int GetAttributeList(const std::string& name, const std::string& path, std::vector<std::string>& list) const { Refresh(); return DUZOBase::GetAttributeList(name, path, list); }
    bool SetString(const std::string& text, const std::string& path = {}, const std::string& argument = {}) { Refresh(); return DUZOBase::SetString(text, path, argument); }
    bool SetAttribute(const std::string& name, const std::string& value, const std::string& path = {}, const std::string& argument = {}) { Refresh(); return DUZOBase::SetAttribute(name, value, path, argument); }
    bool RemoveNode(xercesc::DOMNode* node = nullptr) { Refresh(); return DUZOBase::RemoveNode(node); }

protected:
    /** Finds the node again after the document it lay in was closed and another loaded; false while
        it cannot be found. Every operation of a record calls it first. */
    bool Refresh() const;

private:
    friend class SLibraryDatabase;

    /** One element on the way from the document element to the node. */
    struct SStep
    {
        std::u16string name;                                        // element name
        std::vector<std::pair<std::u16string, std::u16string>> keys; // identifying attributes
        int ordinal = 0;                                            // among earlier matching siblings
    };

    void Register(SLibraryDatabase* catalogue);
    void Unregister();
    /** The document closes: remember where the node was and let it go. */
    void LetGo();
    /** The database is destroyed: no database, no node, no owner. */
    void Forget();
    bool FindAgain();

    SLibraryDatabase* m_catalogue = nullptr;   // the database this record is registered with
    SCatalogueRecord* m_previous = nullptr;    // neighbours in that database's list of records
    SCatalogueRecord* m_next = nullptr;
    std::vector<SStep> m_lostPath;             // set while the node is to be found again
};
