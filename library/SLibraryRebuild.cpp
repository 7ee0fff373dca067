// The rebuild of the working catalogue "Compiled Libraries.TXL": the shipped master catalogue, the
// description files of the libraries folder (old-style ".OVI" first, then ".OVX"), the user's
// favourites, notes and installed libraries, and the sound files of the user's sound folders, in
// that order.
//
// The master catalogue is read into the manager's own document. The description files are read
// one at a time; each library they bring is written out to a spool beside the catalogue once its
// file is done, unless a later step may change it (the user data names it or its LibID, one of its
// cues has the file name of a library sound file in the sound folders, it is the user files'
// library or it is on a mounted disc): such a library joins the document, so the later steps work
// on a tree that holds every library they can reach, as they would on the whole catalogue. A
// library of a later file that replaces or adds cues to a spooled one reads it back first. The
// catalogue file is then put together in order (the master's libraries, then those of the
// description files, then what the later steps added) through a temporary file, which is opened
// as the running catalogue before it is renamed into place: a rebuild that fails leaves the old
// file whole and opens it again, so the program never goes on without a catalogue.
#include "foundation/SFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/STextFormat.h"
#include "library/SLibraryFormats.h"
#include "foundation/SCore.h"
#include "library/SLibraryManager.h"
#include "library/SLibraryUserData.h"
#include "library/internal/CatalogueFiles.h"
#include "library/internal/LibraryPlaces.h"
#include "foundation/xml/DUZONodes.h"
#include "library/SCopyNames.h"
#include "platform/fs/SFileSystem.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <xercesc/util/XMLString.hpp>

using namespace library_internal;
using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::XMLString;

/** The progress box of a rebuild, with the format of its second line for one item (looked up
    once). */
struct SRebuildProgress
{
    SProgressBoxBase& box;
    std::string itemFormat = Text("LIBMGR_PROG_PROCESSING_MESSAGE");

    /** The second line for the item. */
    void Item(const std::string& item) { box.SetSubMessage(FormatText(itemFormat, {item})); }
};

/** The files of the sound folders (each folder once, in order), looked at before the catalogue is
    built. */
struct SSoundFolderScan
{
    std::vector<SFileSpecList> folders;
    /** A library the catalogue file gets without its being in the document allows WAV files as
        native. */
    bool spooledAllowWav = false;
};

namespace {

constexpr size_t kSoundFileBatch = 25;
const char* const kUserFilesLibrary = "User Files";
const char* const kUserFilesLibID = "0";

/** Old-style description files: the title names a format of a library, which becomes its installed
    format with its cues on CD. A title that names none of the CD formats changes nothing. */
void ApplyOldDescriptions(SLibraryDatabase& catalogue, const SFileSpec& folder, SRebuildProgress& progress)
{
    std::vector<SFileSpec> files;
    SLibraryManager::FindDescriptionFiles(folder, files, kDescriptionOVI);
    progress.box.SetMessage(Text("LIBMGR_PROG_PROCESSING_OLD_ENABLER_FILES"));
    progress.box.SetRange(static_cast<int>(files.size()));
    for (const SFileSpec& file : files) {
        const std::string title = file.GetTitle();
        progress.Item((title));
        const std::unique_ptr<SLibraryInfo> library = catalogue.FindLibraryByFormat(title);
        const int32_t installed = library ? library->GetInstalledFormat() : kFormatUndefined;
        int32_t format = kFormatUndefined;
        if (library && (installed == kFormatUndefined || installed == kFormat22k)) {
            for (const int32_t candidate : {kFormat48k, kFormat44k, kFormat22k}) {
                if (library->GetFormatFileBase(candidate) == title) {
                    format = candidate;
                    break;
                }
            }
        }
        if (format != kFormatUndefined) {
            library->SetDescriptionPath(file);
            for (const int32_t cleared : {kFormat48k, kFormat44k, kFormat22k})
                library->SetCueFormatState(cleared, kLocationNone);
            library->SetInstalledFormat(format);
            library->SetCueFormatState(format, kLocationCD);
        }
        progress.box.StepIt();
    }
}

/** Puts a node under the parent: moved when it belongs to the parent's document already (a
    description file read straight into the catalogue), else copied there. */
bool Adopt(SLibraryDatabase& catalogue, xercesc::DOMNode* node, xercesc::DOMNode* parent)
{
    if (!node || !parent)
        return false;
    try {
        if (node->getOwnerDocument() == parent->getOwnerDocument())
            parent->appendChild(node);
        else
            parent->appendChild(parent->getOwnerDocument()->importNode(node, true));
    } catch (...) {
        return false;
    }
    catalogue.CountModification();
    return true;
}

/** The library counts installed in the format, its cues on CD in it. */
void InstallOnCD(SLibraryInfo& library, int32_t format)
{
    library.SetInstalledFormat(format);
    library.SetCueFormatState(format, kLocationCD);
}

/** The library (a node of the database) takes the described library's cues it lacks or has in an
    older version. */
void TakeNewerCues(SLibraryDatabase& database, DOMNode* library, const SLibraryInfo& described)
{
    const SLibraryInfo own(&database, library);
    std::vector<SCueInfo> cues;
    described.GetCues(cues);
    for (const SCueInfo& cue : cues) {
        const std::unique_ptr<SCueInfo> ownCue = own.FindCueByName(cue.GetName());
        if (ownCue && ownCue->GetAttributeLong("version") >= cue.GetAttributeLong("version"))
            continue;
        if (ownCue)
            ownCue->RemoveNode();
        Adopt(database, cue.GetNode(), library);
    }
}

/** The libraries of a description file: every library with a LibID is added, replaces an older
    one, or gives it the cues it lacks or has in an older version; "autoown" names the format it
    counts installed in. */
void MergeDescribed(SLibraryDatabase& catalogue, const std::vector<SLibraryInfo>& libraries)
{
    for (const SLibraryInfo& described : libraries) {
        if (!HasSafeNames(described))
            continue;
        const std::string libId = described.GetLibID();
        const int32_t autoOwn = StringToFormatCode(described.GetAttribute("autoown"));
        std::unique_ptr<SLibraryInfo> existing = catalogue.FindLibraryByLibID(libId);
        if (!existing) {
            Adopt(catalogue, described.GetNode(), catalogue.SelectSingleNode("/Libraries"));
        } else if (described.GetAttributeLong("version") > existing->GetAttributeLong("version")) {
            existing->RemoveNode();
            Adopt(catalogue, described.GetNode(), catalogue.SelectSingleNode("/Libraries"));
        } else {
            TakeNewerCues(catalogue, existing->GetNode(), described);
        }
        if (autoOwn != kFormatUndefined) {
            if (const std::unique_ptr<SLibraryInfo> library = catalogue.FindLibraryByLibID(libId))
                InstallOnCD(*library, autoOwn);
        }
    }
}

/** Description files, in order. A plain file is read straight into the catalogue's document and
    its libraries are moved into place; any other goes through the XML layer (which reports a
    damaged one) and is copied. */
void ApplyDescriptions(SLibraryDatabase& catalogue, const SFileSpec& folder, SRebuildProgress& progress)
{
    const SCatalogueSwitches switches{catalogue.GetShowDuplicates(), catalogue.GetUseCDWording()};
    const std::string described = catalogue.ExpandLibraryScope(kLibraryScopeAll, "Libraries/Library[|QueryScope|]", {});
    std::vector<SFileSpec> files;
    SLibraryManager::FindDescriptionFiles(folder, files, kDescriptionOVX);
    progress.box.SetMessage(Text("LIBMGR_PROG_PROCESSING_ENABLER_FILES"));
    progress.box.SetRange(static_cast<int>(files.size()));
    SDescriptionReader reader;
    for (const SFileSpec& file : files) {
        progress.Item((file.GetTitle()));
        xercesc::DOMDocument* document = catalogue.GetDocument();
        if (xercesc::DOMElement* root = document ? reader.Read(*document, file.GetDiskPath()) : nullptr) {
            xercesc::DOMNode* holder = root->getParentNode();
            {
                std::vector<SLibraryInfo> libraries;
                DUZOBase reading(&catalogue, holder);
                const int count = reading.SelectNodes(described);
                libraries.reserve(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i)
                    libraries.emplace_back(&catalogue, reading.GetSelectedNode(i));
                MergeDescribed(catalogue, libraries);
            }
            // What was not taken (the file's root, cues not newer) goes back to the document.
            try {
                holder->release();
            } catch (...) {
            }
        } else {
            SLibraryDatabase enabler(file, switches);
            std::vector<SLibraryInfo> libraries;
            if (enabler.Load())
                enabler.GetLibraries(kLibraryScopeAll, std::string(), libraries);
            MergeDescribed(catalogue, libraries);
        }
        progress.box.StepIt();
    }
}

/** The user data: favourites and notes go to the catalogue's cues (those not found are returned
    for a second try after the sound folders); a library the user installed and that came out of
    the steps before uninstalled is installed again, its cues on CD. */
std::vector<SCueInfo> ApplyUserData(SLibraryDatabase& catalogue, SLibraryUserData* userData, SRebuildProgress& progress)
{
    std::vector<SCueInfo> missing;
    std::vector<SCueInfo> userCues;
    if (userData && userData->IsLoaded())
        userData->QueryCues(kCueQueryAll, {}, userCues);
    progress.box.SetMessage(Text("LIBMGR_PROG_PROCESSING_USER_INFORMATION"));
    progress.box.SetRange(static_cast<int>(userCues.size()));
    for (const SCueInfo& userCue : userCues) {
        progress.Item((userCue.GetName()));
        if (std::unique_ptr<SCueInfo> cue = catalogue.FindCue(userCue.GetLibraryName(), userCue.GetName()))
            cue->CopyUserData(userCue);
        else
            missing.push_back(userCue);
    }
    std::vector<SLibraryInfo> userLibraries;
    if (userData && userData->IsLoaded())
        userData->GetLibraries(kLibraryScopeInstalled, std::string(), userLibraries);
    for (const SLibraryInfo& userLibrary : userLibraries) {
        const std::string libId = userLibrary.GetLibID();
        const int32_t format = userLibrary.GetInstalledFormat();
        if (libId == kUserFilesLibID || format == kFormatUndefined || format == kFormatUserFile)
            continue;
        const std::unique_ptr<SLibraryInfo> library = catalogue.FindLibraryByLibID(libId);
        if (!library || library->GetInstalledFormat() != kFormatUndefined || library->GetFormatFileBase(format).empty())
            continue;
        InstallOnCD(*library, format);
    }
    return missing;
}

/** The cues of the "User Files" library by name, made when missing, written as the rebuild
    describes a user file. */
class SUserFileCues
{
public:
    explicit SUserFileCues(SLibraryDatabase& catalogue) : m_catalogue(catalogue) {}

    void Write(const SFileSpec& file)
    {
        if (!m_library) {
            m_library = m_catalogue.FindOrAddLibrary(kUserFilesLibID, kUserFilesLibrary);
            if (!m_library)
                return;
            std::vector<SCueInfo> cues;
            m_library->GetCues(cues);
            for (SCueInfo& cue : cues)
                m_cues.emplace(cue.GetName(), cue);
        }
        const std::string title = file.GetTitle();
        auto found = m_cues.find(title);
        if (found == m_cues.end()) {
            xercesc::DOMElement* made = m_catalogue.AddElementWithAttribute("Cue", "name", title, m_library->GetNode());
            if (!made || !m_catalogue.AddAttribute("UID", "0", made) ||
                !m_catalogue.AddElementWithAttribute("Format", "name", FormatCodeToString(kFormatUserFile), made))
                return;
            found = m_cues.emplace(title, SCueInfo(&m_catalogue, made, m_catalogue.GetOwner())).first;
        }
        SCueInfo& cue = found->second;
        cue.SetType(kCueTypeUserFile);
        cue.SetLocationType(kFormatUserFile, kLocationLocal);
        cue.SetFilePath(kFormatUserFile, file);
        cue.SetString("User Files", "Style");
        cue.SetString(file.GetFolderPath(), "Description");
        cue.SetString("0", "Tempo");
        cue.SetKeywords({file.GetLastFolderName()});
    }

private:
    SLibraryDatabase& m_catalogue;
    std::unique_ptr<SLibraryInfo> m_library;
    std::map<std::string, SCueInfo> m_cues;
};


/** What the steps after the description files may change, known before the first library is
    written out. */
struct SLaterChanges
{
    std::unordered_set<std::string> cueLibraryNames;  // libraries the user's favourites and notes name
    std::unordered_set<std::string> installedLibIds;  // libraries the user installed
    std::unordered_set<std::string> soundKeys;          // file names the library sound files are matched by

    SLaterChanges(SLibraryUserData* userData, const SSoundFolderScan& scan)
    {
        if (userData && userData->IsLoaded()) {
            std::vector<SCueInfo> cues;
            userData->QueryCues(kCueQueryAll, {}, cues);
            for (const SCueInfo& cue : cues)
                cueLibraryNames.insert(cue.GetLibraryName());
            std::vector<SLibraryInfo> libraries;
            userData->GetLibraries(kLibraryScopeInstalled, std::string(), libraries);
            for (const SLibraryInfo& library : libraries)
                installedLibIds.insert(library.GetLibID());
        }
        // Whether WAV files count is known only at the end: their names are taken all the same.
        for (const SFileSpecList& files : scan.folders) {
            for (const SFileSpec& file : files) {
                const std::string extension = Upper(file.GetExtension());
                if (extension != "OVS" && extension != "WAV")
                    continue;
                const std::string key =
                    FileHasTildeCrcName(file) ? FindFileWithoutTilde(file).GetTitle() : file.GetTitle();
                soundKeys.insert(key);
            }
        }
    }
};

using xml_nodes::IsElementNamed;

/** The string value of the node (its texts, in order). */
void StringValue(const DOMNode* node, std::u16string& value)
{
    for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
            value += child->getNodeValue();
        else if (type == DOMNode::ELEMENT_NODE)
            StringValue(child, value);
    }
}

/** The libraries of the description files: in the document (the master's, and those a later step
    may change) or written out to the spool (see the top of this file). */
class SStreamedLibraries
{
public:
    SStreamedLibraries(SLibraryDatabase& catalogue, SCatalogueSpool& spool, const SLaterChanges& later)
        : m_catalogue(catalogue), m_spool(spool), m_later(later)
    {
    }

    /** Every description file of the folder, in order; false when the spool failed. */
    bool ApplyFiles(const SFileSpec& folder, SRebuildProgress& progress)
    {
        const SCatalogueSwitches switches{m_catalogue.GetShowDuplicates(), m_catalogue.GetUseCDWording()};
        std::vector<SFileSpec> files;
        SLibraryManager::FindDescriptionFiles(folder, files, kDescriptionOVX);
        progress.box.SetMessage(Text("LIBMGR_PROG_PROCESSING_ENABLER_FILES"));
        progress.box.SetRange(static_cast<int>(files.size()));
        for (const SFileSpec& file : files) {
            progress.Item((file.GetTitle()));
            // Each file in a document of its own, gone with everything the XML library holds for
            // it once its libraries are placed. The catalogue's parser drops indentation as the
            // rebuild's own reader does, and reports a damaged file.
            SLibraryDatabase reading(file, switches);
            std::vector<SLibraryInfo> libraries;
            if (reading.Load())
                reading.GetLibraries(kLibraryScopeAll, std::string(), libraries);
            m_reading = &reading;
            const bool written = Merge(libraries) && Place();
            libraries.clear();
            m_reading = nullptr;
            if (!written)
                return false;
            progress.box.StepIt();
        }
        m_lastBeforeLaterSteps = document() ? document()->getDocumentElement()->getLastChild() : nullptr;
        return true;
    }

    /** A library of the spool allows WAV files as native. */
    bool SpooledAllowWav() const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [](const SEntry& entry) { return entry.live && !entry.held && entry.allowsWav; });
    }

    /** The catalogue file: the document's root with the master's libraries, the libraries of the
        description files in order, then what the later steps added to the document. */
    void Write(SCatalogueOutput& output) const
    {
        const DOMElement* root = document()->getDocumentElement();
        const bool spooled = std::any_of(m_entries.begin(), m_entries.end(),
                                         [](const SEntry& entry) { return entry.live && !entry.held; });
        bool text = false;
        bool markup = spooled;
        for (const DOMNode* child = root->getFirstChild(); child; child = child->getNextSibling()) {
            const auto type = child->getNodeType();
            if (type == DOMNode::CDATA_SECTION_NODE || (type == DOMNode::TEXT_NODE && !IsBlank(child->getNodeValue())))
                text = true;
            else if (type != DOMNode::TEXT_NODE)
                markup = true;
        }
        output.OpenRoot(root, !text && markup, !root->getFirstChild() && !spooled);
        // Before the later steps the document held the master's libraries, then the held ones.
        const DOMNode* child = root->getFirstChild();
        bool beforeLaterSteps = m_lastBeforeLaterSteps != nullptr;
        for (; child && beforeLaterSteps; child = child->getNextSibling()) {
            beforeLaterSteps = child != m_lastBeforeLaterSteps;
            if (m_heldEntry.count(child) == 0)
                output.Child(child);
        }
        for (const SEntry& entry : m_entries) {
            if (!entry.live)
                continue;
            if (entry.held)
                output.Child(entry.node);
            else
                output.Copy(m_spool, entry.offset, entry.length);
        }
        for (; child; child = child->getNextSibling())
            output.Child(child);
        output.CloseRoot(root);
    }

private:
    struct SEntry
    {
        std::string libId;
        DOMElement* node = nullptr;  // while in memory (being merged, or held in the document)
        bool held = false;           // in the document
        bool live = true;            // not replaced
        bool allowsWav = false;
        int32_t version = 0;
        int64_t offset = 0;
        int64_t length = 0;
    };

    /** Where the library with the LibID is now: in the document (the master's first), in memory,
        or spooled. */
    struct SPlace
    {
        DOMElement* node = nullptr;  // in the document or in memory
        size_t entry = kNone;        // none for a library of the master
        explicit operator bool() const { return node || entry != kNone; }
    };
    static constexpr size_t kNone = size_t(-1);

    xercesc::DOMDocument* document() const { return m_catalogue.GetDocument(); }
    /** The database whose document holds the node: the catalogue's, or the file's being read. */
    SLibraryDatabase* DatabaseOf(const DOMNode* node) const
    {
        return node->getOwnerDocument() == document() ? &m_catalogue : m_reading;
    }

    static bool IsBlank(const XMLCh* text)
    {
        for (; text && *text; ++text) {
            if (*text != u' ' && *text != u'\t' && *text != u'\r' && *text != u'\n')
                return false;
        }
        return true;
    }

    SPlace Find(const std::string& libId)
    {
        SPlace place;
        if (const std::unique_ptr<SLibraryInfo> library = m_catalogue.FindLibraryByLibID(libId)) {
            place.node = static_cast<DOMElement*>(library->GetNode());
            const auto held = m_heldEntry.find(place.node);
            place.entry = held == m_heldEntry.end() ? kNone : held->second;
            return place;
        }
        const auto found = m_byLibId.find(libId);
        if (found != m_byLibId.end()) {
            place.entry = found->second;
            place.node = m_entries[found->second].node;
        }
        return place;
    }

    /** The spooled library read back into memory, to be placed again; false when it cannot be. */
    bool ReadBack(SPlace& place)
    {
        SEntry& entry = m_entries[place.entry];
        std::string text;
        DOMElement* element = m_spool.Read(entry.offset, entry.length, text) && m_reading->GetDocument()
                                  ? m_reader.ReadWritten(*m_reading->GetDocument(), text)
                                  : nullptr;
        if (!element)
            return false;
        entry.node = element;
        m_pending.push_back(place.entry);
        place.node = element;
        return true;
    }

    void Remove(const SPlace& place)
    {
        if (place.entry != kNone) {
            SEntry& entry = m_entries[place.entry];
            entry.live = false;
            m_byLibId.erase(entry.libId);
            if (entry.held)
                m_heldEntry.erase(entry.node);
        }
        if (place.node && (place.entry == kNone || m_entries[place.entry].held))
            SLibraryInfo(&m_catalogue, place.node).RemoveNode();
    }

    void Add(const std::string& libId, DOMElement* node)
    {
        SEntry entry;
        entry.libId = libId;
        entry.node = node;
        m_byLibId[libId] = m_entries.size();
        m_pending.push_back(m_entries.size());
        m_entries.push_back(std::move(entry));
    }

    /** As the whole catalogue merges them: a library with a new LibID is added, one with a higher
        version replaces the one there, any other gives it the cues it lacks or has in an older
        version; "autoown" names the format it counts installed in. */
    bool Merge(const std::vector<SLibraryInfo>& libraries)
    {
        for (const SLibraryInfo& described : libraries) {
            if (!HasSafeNames(described))
                continue;
            const std::string libId = described.GetLibID();
            const int32_t autoOwn = StringToFormatCode(described.GetAttribute("autoown"));
            SPlace existing = Find(libId);
            auto* node = static_cast<DOMElement*>(described.GetNode());
            if (!existing) {
                Add(libId, node);
            } else if (described.GetAttributeLong("version") > Version(existing)) {
                Remove(existing);
                Add(libId, node);
            } else {
                if (!existing.node && !ReadBack(existing))
                    return false;
                TakeNewerCues(*DatabaseOf(existing.node), existing.node, described);
            }
            if (autoOwn != kFormatUndefined) {
                SPlace now = Find(libId);
                if (now && !now.node && !ReadBack(now))
                    return false;
                if (now) {
                    SLibraryInfo library(DatabaseOf(now.node), now.node);
                    InstallOnCD(library, autoOwn);
                }
            }
        }
        return true;
    }

    int32_t Version(const SPlace& place) const
    {
        if (place.node)
            return SLibraryInfo(DatabaseOf(place.node), place.node).GetAttributeLong("version");
        return m_entries[place.entry].version;
    }

    /** The libraries of the file just read (and those read back for it): into the document when a
        later step may change them, else to the spool. */
    bool Place()
    {
        std::sort(m_pending.begin(), m_pending.end());
        m_pending.erase(std::unique(m_pending.begin(), m_pending.end()), m_pending.end());
        bool written = true;
        for (const size_t index : m_pending) {
            SEntry& entry = m_entries[index];
            if (!entry.live || entry.held || !entry.node)
                continue;
            if (MayChangeLater(entry)) {
                Hold(index);
                continue;
            }
            entry.version = SLibraryInfo(DatabaseOf(entry.node), entry.node).GetAttributeLong("version");
            written = written && m_spool.Append(entry.node, entry.offset, entry.length);
            entry.node = nullptr;
        }
        m_pending.clear();
        return written;
    }

    /** The library goes into the document among the held ones, in the order of the entries. */
    void Hold(size_t index)
    {
        SEntry& entry = m_entries[index];
        DOMElement* root = document()->getDocumentElement();
        DOMNode* node = entry.node;
        if (node->getOwnerDocument() != document())
            node = document()->importNode(node, true);
        DOMNode* before = nullptr;
        for (size_t later = index + 1; later < m_entries.size() && !before; ++later) {
            if (m_entries[later].live && m_entries[later].held)
                before = m_entries[later].node;
        }
        root->insertBefore(node, before);
        m_catalogue.CountModification();
        entry.node = static_cast<DOMElement*>(node);
        entry.held = true;
        m_heldEntry[node] = index;
    }

    /** A step after the description files may change the library (see SLaterChanges); also notes
        whether it allows WAV files as native. */
    bool MayChangeLater(SEntry& entry) const
    {
        const DOMElement* library = entry.node;
        bool changes = entry.libId == "0" || m_later.installedLibIds.count(entry.libId) != 0 ||
                       m_later.cueLibraryNames.count(SLibraryInfo(DatabaseOf(library), entry.node).GetName()) != 0;
        std::u16string value;
        for (const DOMNode* child = library->getFirstChild(); child; child = child->getNextSibling()) {
            if (IsElementNamed(child, u"AllowWavFilesAsNative")) {
                entry.allowsWav = true;
                continue;
            }
            if (changes || !IsElementNamed(child, u"Cue"))
                continue;
            for (const DOMNode* format = child->getFirstChild(); format && !changes; format = format->getNextSibling()) {
                if (!IsElementNamed(format, u"Format"))
                    continue;
                const XMLCh* location = static_cast<const DOMElement*>(format)->getAttribute(u"location");
                if (XMLString::equals(location, u"CDMount")) {
                    changes = true;
                    break;
                }
                if (m_later.soundKeys.empty())
                    continue;
                for (const DOMNode* name = format->getFirstChild(); name; name = name->getNextSibling()) {
                    if (!IsElementNamed(name, u"Filename"))
                        continue;
                    value.clear();
                    StringValue(name, value);
                    if (m_later.soundKeys.count(xml_nodes::ToUtf8(value)) != 0) {
                        changes = true;
                        break;
                    }
                }
            }
        }
        return changes;
    }

    SLibraryDatabase& m_catalogue;
    SCatalogueSpool& m_spool;
    const SLaterChanges& m_later;
    SDescriptionReader m_reader;
    std::vector<SEntry> m_entries;                              // in the catalogue's order
    std::unordered_map<std::string, size_t> m_byLibId;          // the live entries
    std::unordered_map<const DOMNode*, size_t> m_heldEntry;     // the held entries by node
    std::vector<size_t> m_pending;                              // entries in memory, to be placed
    SLibraryDatabase* m_reading = nullptr;                      // the document of the file being read
    const DOMNode* m_lastBeforeLaterSteps = nullptr;
};

} // namespace

int SLibraryManager::FindDescriptionFiles(const SFileSpec& folder, std::vector<SFileSpec>& files, int kind)
{
    files.clear();
    if (!folder.IsSet() || folder.IsURL())
        return 0;
    const std::string path = WithSlash(folder.GetFolderPath());
    if (kind == kDescriptionOVI || kind == kDescriptionBoth) {
        SFileSpec old;
        old.SetFolderAndName(path, "Tonvale #1 - 22k.ovi");
        if (fsys::KindOf(old.GetFullPath()) == fsys::SKind::kFile)
            old.Rename("Tonvale #1 - 22K.ovi");
    }
    SFileSpecList entries;
    SFolder(SFileSpec(path, true)).GetFiles(entries, false);
    SFileSpecExtensionFilter wanted;
    if (kind != kDescriptionOVI)
        wanted.m_extensions.push_back("OVX");
    if (kind != kDescriptionOVX)
        wanted.m_extensions.push_back("OVI");
    wanted.Filter(entries);
    files.assign(entries.begin(), entries.end());
    return static_cast<int>(files.size());
}

bool SLibraryManager::IsLibrarySoundFile(const SFileSpec& file) const
{
    const std::string extension = Upper(file.GetExtension());
    return extension == "OVS" || (GetAllowWavFilesAsNative() && extension == "WAV");
}

bool SLibraryManager::CanImportAsUserFile(const SFileSpec& file)
{
    // The kinds of file the media layer opens, judged by the name alone.
    static const SFileSpecExtensionFilter opened = MediaFileFilter();
    return file.IsSet() && !file.IsURL() && opened.Passes(file);
}

bool SLibraryManager::RebuildDatabase(SWindowRef parent) { return Rebuild(parent, true); }

bool SLibraryManager::RebuildDatabaseAsOneTree(SWindowRef parent) { return Rebuild(parent, false); }

bool SLibraryManager::Rebuild(SWindowRef parent, bool streamed)
{
    const SFileSpec libraries = m_locations.GetLocation(kLocLibraries);
    if (!libraries.IsSet())
        return false;
    const SFileSpec master = FileInLocation(m_locations, kLocLibraries, "Master Libraries.TXL");
    const SFileSpec compiled = FileInLocation(m_locations, kLocLibraries, "Compiled Libraries.TXL");
    if (!master.ExistsLocally())
        return false;
    std::unique_ptr<SProgressBoxBase> progress = HandOff<SLibraryDialogs>().MakeProgressBox(parent, false);
    progress->SetTitle(Text("LIBMGR_PROG_PROGRESS_WINDOW_TITLE"));
    progress->SetMessage(Text("LIBMGR_DATABASE_BUILDING"));
    progress->SetSubMessage(Text("LIBMGR_PROG_OPENING_DATABASE_FILE"));
    progress->Show();

    // The catalogue is built in place of the running one. Until its file is written, the running
    // catalogue's file stays whole, and it is opened again when the rebuild fails. While building,
    // nothing is mirrored: the user data is only read.
    const SFileSpec running = GetFile();
    const bool wasLoaded = IsLoaded();
    const intptr_t owner = GetOwner();
    auto fail = [&] {
        Close();
        if (wasLoaded)
            Load(running);
        SetOwner(owner);
        progress->Close();
        return false;
    };
    Close();
    SetOwner(0);
    if (!Load(master))
        return fail();
    CountModification();
    SRebuildProgress lines{*progress};
    // The sound folders first: the names of their library sound files decide which libraries stay
    // in the document.
    progress->SetSubMessage(Text("LIBMGR_PROG_FINDING_LOCAL_FILES"));
    SSoundFolderScan sounds;
    ScanSoundFolders(sounds);
    ApplyOldDescriptions(*this, libraries, lines);
    SCatalogueSpool spool;
    const SLaterChanges later(m_userData, sounds);
    SStreamedLibraries described(*this, spool, later);
    if (streamed) {
        if (!spool.Open(libraries.GetFolderPath()) || !described.ApplyFiles(libraries, lines))
            return fail();
        sounds.spooledAllowWav = described.SpooledAllowWav();
    } else {
        ApplyDescriptions(*this, libraries, lines);
    }
    const std::vector<SCueInfo> missing = ApplyUserData(*this, m_userData, lines);
    ApplySoundFolders(sounds, lines);
    for (const SCueInfo& userCue : missing) {
        if (std::unique_ptr<SCueInfo> cue = FindCue(userCue.GetLibraryName(), userCue.GetName()))
            cue->CopyUserData(userCue);
    }

    // Save: the file never holds CDMount.
    progress->SetRange(0);
    progress->SetMessage(Text("LIBMGR_PROG_SAVING_DATABASE_FILE"));
    progress->SetSubMessage(std::string());
    MarkCDFormatsUnmounted();
    SCatalogueOutput output(compiled.GetExactPath());
    const DOMElement* root = GetDocument() ? GetDocument()->getDocumentElement() : nullptr;
    if (!root || !output.Begin())
        return fail();
    try {
        if (streamed)
            described.Write(output);
        else
            output.Whole(root);
    } catch (...) {
        return fail();
    }
    if (!output.Finish())
        return fail();

    // The new file is opened as at a start, before it takes the old one's place.
    progress->SetSubMessage(Text("LIBMGR_PROG_OPENING_DATABASE_FILE"));
    Close();
    if (!Load(SFileSpec(output.TemporaryPath())) || !output.Commit())
        return fail();
    SetFile(compiled);
    SetOwner(owner);
    AddLibraries(false, parent);
    progress->Close();
    return true;
}

void SLibraryManager::ScanSoundFolders(SSoundFolderScan& scan) const
{
    // The sound folders: the user's, then the data root's "Sound Files", each once.
    std::vector<SFileSpec> folders;
    if (m_userData)
        m_userData->GetSoundFolders(folders);
    folders.push_back(m_locations.GetLocation(kLocSoundFiles));
    std::set<std::string> scanned;
    for (const SFileSpec& folder : folders) {
        if (!folder.IsSet() || folder.IsURL() || !scanned.insert(WithSlash(folder.GetFolderPath())).second)
            continue;
        scan.folders.emplace_back();
        SFolder(SFileSpec(folder.GetFolderPath(), true)).GetFiles(scan.folders.back(), true);
    }
}

void SLibraryManager::ApplySoundFolders(const SSoundFolderScan& scan, SRebuildProgress& progress)
{
    progress.box.SetMessage(Text("LIBMGR_PROG_FINDING_LOCAL_FILES"));
    SetAllowWavFilesAsNative(scan.spooledAllowWav || NodeExists("/Libraries/Library/AllowWavFilesAsNative"));
    SUserFileCues userCues(*this);
    bool userFilesFound = false;
    for (const SFileSpecList& files : scan.folders) {
        progress.box.SetRange(static_cast<int>(files.size()));
        std::vector<SFileSpec> soundFiles;
        for (const SFileSpec& file : files) {
            progress.Item((file.GetName()));
            if (IsLibrarySoundFile(file)) {
                soundFiles.push_back(file);
            } else if (CanImportAsUserFile(file)) {
                userFilesFound = true;
                userCues.Write(file);
            }
            progress.box.StepIt();
        }
        const size_t total = soundFiles.size();
        if (total > 0) {
            progress.box.SetRange(static_cast<int>(total));
            for (size_t first = 0; first < total; first += kSoundFileBatch) {
                const size_t last = std::min(total, first + kSoundFileBatch);
                progress.box.SetSubMessage(FormatText(Text("LIBMGR_PROG_PROCESSING_SOUND_FILES"),
                                                  {std::to_string(total), std::to_string(first + 1), std::to_string(last)}));
                const std::vector<SFileSpec> batch(soundFiles.begin() + static_cast<std::ptrdiff_t>(first),
                                                   soundFiles.begin() + static_cast<std::ptrdiff_t>(last));
                UpdateCueLocations(batch, true);
                progress.box.SetPos(static_cast<int>(last));
            }
        }
        if (const std::unique_ptr<SLibraryInfo> userLibrary = FindLibraryByLibID(kUserFilesLibID)) {
            if (userFilesFound) {
                userLibrary->SetInstalledFormat(kFormatUserFile);
                userLibrary->SetAttribute("permanent", "1");
                userLibrary->SetDescription(Text("LIBMGR_USERFILES_LIBRARY_DESCRIPTION"));
            } else {
                userLibrary->SetInstalledFormat(kFormatUndefined);
            }
        }
    }
}
