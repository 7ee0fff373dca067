/*
 * Ties each library database to the records standing in it and to the owner values that other
 * databases hold on it. Constructors enter the database in a registry of live ones, the destructor
 * takes it out, and LiveDatabase consults that registry before following an owner value. Lookups
 * build an XPath and pass it to SelectRecords or FirstRecord, which wrap the nodes in records
 * carrying the current owner value. Records drop their nodes when the document closes, and the
 * database itself when it is destroyed.
 */
#include "library/SLibraryDatabase.h"

#include "foundation/SAppDefaults.h"
#include "foundation/STextFormat.h"
#include "foundation/xpath/SXPath.h"

#include <set>

namespace {

/** Every library database alive, so that an owner value is only followed while it lives. */
std::set<const SLibraryDatabase*>& LiveDatabases()
{
    // Built on first use, inside the first database's constructor, so it outlives even a static
    // database, which can still take itself out at exit.
    static std::set<const SLibraryDatabase*> databases;
    return databases;
}

const char* const kLibraryOnVolume = "/Libraries/Library[ CDVolumeName=%s ]";

} // namespace

SCatalogueSwitches SCatalogueSwitches::FromAppDefaults(const SFileSpec& file)
{
    SAppDefaults defaults;
    defaults.Load(file);
    return {defaults.GetShowDuplicates(), defaults.GetUseCDVerbage()};
}

SLibraryDatabase::SLibraryDatabase(const SFileSpec& file)
    : SLibraryDatabase(file, SCatalogueSwitches::FromAppDefaults())
{
}

SLibraryDatabase::SLibraryDatabase(const SFileSpec& file, const SCatalogueSwitches& switches)
    : DUZODatabase(file), m_showDuplicates(switches.showDuplicates), m_useCDWording(switches.useCDWording)
{
    LiveDatabases().insert(this);
    // Catalogues of large libraries hold tens of thousands of cues: browsing and searching go
    // through indexes of the document.
    SetUsesIndexes(true);
    // Their files are indented throughout; a text node for each indentation would take a third of
    // the catalogue's memory.
    SetDropsIndentation(true);
}

SLibraryDatabase::~SLibraryDatabase()
{
    // Taken out first, so that the loop over live databases below does not visit this one.
    LiveDatabases().erase(this);
    m_cueCache.clear();
    // Forget has to take the record off the front of the list, since the loop ends only when
    // m_firstRecord is null.
    while (m_firstRecord)
        m_firstRecord->Forget();
    // Nothing may mirror into this database any more.
    const intptr_t self = reinterpret_cast<intptr_t>(this);
    // Records keep their own copy of the owner value, so clearing the database's value alone would
    // leave them pointing here. A later database built at the same address would then pass the
    // LiveDatabase check and be taken for the old owner.
    for (const SLibraryDatabase* live : LiveDatabases()) {
        auto* other = const_cast<SLibraryDatabase*>(live);
        if (other->GetOwner() == self)
            other->SetOwner(0);
        for (SCatalogueRecord* record = other->m_firstRecord; record; record = record->m_next) {
            if (record->GetOwner() == self)
                record->SetOwner(0);
        }
    }
}

SLibraryDatabase* SLibraryDatabase::LiveDatabase(intptr_t owner)
{
    const auto* database = reinterpret_cast<const SLibraryDatabase*>(owner);
    // The pointer is only compared with the registered ones and not dereferenced, so a stale owner
    // value gives none.
    return owner && LiveDatabases().count(database) ? const_cast<SLibraryDatabase*>(database) : nullptr;
}

void SLibraryDatabase::Close()
{
    // The nodes belong to the document, so records release them before it closes. Unlike Forget in
    // the destructor, LetGo must leave the record linked, because the loop goes on through m_next.
    for (SCatalogueRecord* record = m_firstRecord; record; record = record->m_next)
        record->LetGo();
    DUZODatabase::Close();
}

void SLibraryDatabase::ClearCaches()
{
    m_cueCache.clear();
}

template <class Record>
int SLibraryDatabase::SelectRecords(const std::string& path, std::vector<Record>& records)
{
    records.clear();
    const int count = SelectNodes(path);
    records.reserve(static_cast<size_t>(count));
    // GetSelectedNode reads the result SelectNodes left in this database, so no other query may
    // run inside this loop.
    for (int i = 0; i < count; ++i)
        records.emplace_back(this, GetSelectedNode(i), GetOwner());
    return static_cast<int>(records.size());
}

template <class Record>
std::unique_ptr<Record> SLibraryDatabase::FirstRecord(const std::string& path)
{
    xercesc::DOMNode* node = SelectSingleNode(path);
    return node ? std::make_unique<Record>(this, node, GetOwner()) : nullptr;
}

// The template bodies live in this source file, so another record type used from elsewhere needs
// its own line here to link.
template int SLibraryDatabase::SelectRecords<SCueInfo>(const std::string&, std::vector<SCueInfo>&);
template int SLibraryDatabase::SelectRecords<SLibraryInfo>(const std::string&, std::vector<SLibraryInfo>&);
template std::unique_ptr<SCueInfo> SLibraryDatabase::FirstRecord<SCueInfo>(const std::string&);
template std::unique_ptr<SLibraryInfo> SLibraryDatabase::FirstRecord<SLibraryInfo>(const std::string&);

std::unique_ptr<SLibraryInfo> SLibraryDatabase::FindLibraryByFormat(const std::string& baseName)
{
    return FirstRecord<SLibraryInfo>(FormatText("/Libraries/Library[ Formats[@name=%s]]", {XPathQuote(baseName)}));
}

std::unique_ptr<SLibraryInfo> SLibraryDatabase::FindLibraryByLibID(const std::string& libId)
{
    return FirstRecord<SLibraryInfo>(FormatText("/Libraries/Library[ @LibID=%s ]", {XPathQuote(libId)}));
}

int SLibraryDatabase::CountLibrariesOnVolume(const SVolume& volume)
{
    const std::string label = volume.GetName();
    // Without this test an empty label would count the libraries whose "CDVolumeName" is present
    // but empty. The lookups below do match those, so HasLibraryOnVolume can be true where the
    // count is 0.
    if (label.empty())
        return 0;
    return CountNodes(FormatText(kLibraryOnVolume, {XPathQuote(label)}));
}

std::unique_ptr<SLibraryInfo> SLibraryDatabase::FindLibraryOnVolume(const SVolume& volume)
{
    return FirstRecord<SLibraryInfo>(FormatText(kLibraryOnVolume, {XPathQuote(volume.GetName())}));
}

int SLibraryDatabase::GetLibrariesOnVolume(const SVolume& volume, std::vector<SLibraryInfo>& libraries)
{
    return SelectRecords(FormatText(kLibraryOnVolume, {XPathQuote(volume.GetName())}), libraries);
}

bool SLibraryDatabase::HasLibraryOnVolume(const SVolume& volume)
{
    return FindLibraryOnVolume(volume) != nullptr;
}

bool ImportRecord(DUZOBase& target, const DUZOBase& source)
{
    if (!target.IsValid() || !source.IsValid())
        return false;
    return target.ImportNode(source);
}
