/*
 * Reads and changes one cue element of the catalogue: its names, its library, the places its audio
 * formats are stored and the user's notes. Texts and format choices are worked out on first use
 * and kept until OnNodeChanged clears them; SetLocationType clears the format choices as well. The
 * questions about playing all start from GetBestFormat, which ranks the locations gathered by
 * ReadLocations, and IsUsable then asks the enclosing library. Favourites and notes can also be
 * written to a mirror catalogue, while some texts fall back to the library when the cue has none.
 */
#include "library/SCueInfo.h"

#include "foundation/STextFormat.h"
#include "foundation/SVolume.h"
#include "foundation/xpath/SXPath.h"
#include "library/SLibraryDatabase.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryInfo.h"
#include "foundation/xml/DUZONodes.h"

#include <functional>

using xercesc::DOMNode;

namespace {

/** The path of a format's element, relative to the cue. */
std::string FormatPath(int32_t format)
{
    return FormatText("Format[@name=%s]", {XPathQuote(FormatCodeToString(format))});
}

bool IsOneOf(int32_t location, std::initializer_list<int32_t> wanted)
{
    for (int32_t w : wanted) {
        if (location == w)
            return true;
    }
    return false;
}

/** The first of 48k, 44k, 22k whose location is one of the wanted; 0 when none. */
int32_t FirstCDFormat(const int32_t locations[6], std::initializer_list<int32_t> wanted)
{
    // The format order outranks the location: with 48k on a mounted disc and 22k Local, both
    // wanted, 48k is returned.
    for (int32_t format : {kFormat48k, kFormat44k, kFormat22k}) {
        if (IsOneOf(locations[format], wanted))
            return format;
    }
    return 0;
}

} // namespace

SCueInfo::SCueInfo(DUZODatabase* database, DOMNode* node, intptr_t owner) : SCatalogueRecord(database, node, owner)
{
}

SCueInfo::SCueInfo(SLibraryDatabase* catalogue, DOMNode* node, intptr_t owner) : SCatalogueRecord(catalogue, node, owner)
{
}

void SCueInfo::OnNodeChanged()
{
    // The base class handles the change first; then each remembered value goes back to its "not
    // read yet" mark: empty text, -1 for the intensity, 0 for the formats.
    SCatalogueRecord::OnNodeChanged();
    m_name.clear();
    m_libraryName.clear();
    m_groupType.clear();
    m_intensity = -1;
    m_bestFormat = 0;
    m_bestPreviewFormat = 0;
}

std::string SCueInfo::GetName() const
{
    // Empty means not read yet, so a cue without a name is looked up again on each call.
    if (m_name.empty() && Refresh())
        m_name = xml_nodes::AttributeText(DUZOBase::GetNode(), u"name");
    return m_name;
}

std::string SCueInfo::GetUID() const
{
    return Refresh() ? xml_nodes::AttributeText(DUZOBase::GetNode(), u"UID") : std::string();
}

DOMNode* SCueInfo::LibraryNode() const
{
    if (!Refresh())
        return nullptr;
    // The outermost "Library" ancestor, as the first node of "ancestor::Library" in document order.
    DOMNode* library = nullptr;
    // The walk goes on to the top and overwrites earlier finds: for a cue in Library B inside
    // Library A, the result is A.
    for (DOMNode* at = DUZOBase::GetNode(); at; at = xml_nodes::ParentOf(at)) {
        if (xml_nodes::IsElementNamed(at, u"Library"))
            library = at;
    }
    return library;
}

std::string SCueInfo::GetLibID() const { return xml_nodes::AttributeText(LibraryNode(), u"LibID"); }

std::string SCueInfo::GetLibraryName() const
{
    if (m_libraryName.empty())
        m_libraryName = xml_nodes::AttributeText(LibraryNode(), u"name");
    return m_libraryName;
}

std::string SCueInfo::GetCDVolumeName() const
{
    DOMNode* library = LibraryNode();
    // The lookup runs from a cursor placed on the library element, because GetString on this
    // object starts at the cue.
    return library ? DUZOBase(GetDatabase(), library).GetString("CDVolumeName") : std::string();
}

std::unique_ptr<SLibraryInfo> SCueInfo::GetLibrary() const
{
    DOMNode* node = LibraryNode();
    // The caller owns the new object; a cue outside a library gives null.
    return node ? std::make_unique<SLibraryInfo>(GetDatabase(), node, GetOwner()) : nullptr;
}

std::string SCueInfo::GetGroupType() const
{
    if (m_groupType.empty() && Refresh())
        m_groupType = GetString("GroupType");
    return m_groupType;
}

int32_t SCueInfo::GetIntensity() const
{
    if (m_intensity == -1 && Refresh())
        m_intensity = GetLong("Intensity");
    return m_intensity;
}

bool SCueInfo::SetType(int32_t type) { return SetAttribute("type", CueTypeToString(type)); }

DOMNode* SCueInfo::FindFormat(int32_t format) const { return SelectSingleNode(FormatPath(format)); }

void SCueInfo::ReadLocations(int32_t locations[6]) const
{
    // Marks the formats already met, so that a later element of the same name cannot replace the
    // first one's location.
    bool seen[6] = {};
    for (int i = 0; i < 6; ++i)
        locations[i] = kLocationNone;
    if (!Refresh() || !DUZOBase::GetNode())
        return;
    // The first element of each format name counts, as a lookup by name finds it.
    for (DOMNode* child = xml_nodes::FirstChildElement(DUZOBase::GetNode(), u"Format"); child;
         child = xml_nodes::NextSiblingElement(child, u"Format")) {
        const std::string name = xml_nodes::AttributeText(child, u"name");
        const int32_t code = StringToFormatCode(name);
        // The code is turned back into text and compared, so a name that StringToFormatCode does
        // not know is skipped instead of being booked under whatever code it returned.
        if (FormatCodeToString(code) != name || seen[code])
            continue;
        seen[code] = true;
        locations[code] = StringToLocationCode(xml_nodes::AttributeText(child, u"location"));
    }
}

int32_t SCueInfo::GetLocationType(int32_t format) const
{
    // Codes outside the range would index past the table of six, so they are looked up by path
    // instead.
    if (format < kFormatUndefined || format > kFormatUserFile)
        return StringToLocationCode(GetAttribute("location", FormatPath(format)));
    int32_t locations[6];
    ReadLocations(locations);
    return locations[format];
}

bool SCueInfo::SetLocationType(int32_t format, int32_t location)
{
    // The remembered choices depend on the locations. If the user file stops being Local, for
    // example, the next GetBestFormat must choose again.
    m_bestFormat = 0;
    m_bestPreviewFormat = 0;
    return SetAttribute("location", LocationCodeToString(location), FormatPath(format));
}

SFileSpec SCueInfo::GetFilePath(int32_t format) const
{
    // A format on a mounted disc is found through its CDPath; for other locations FilePath counts.
    if (GetLocationType(format) == kLocationCDMount)
        return GetCDPath(format);
    const std::string path = GetString(FormatPath(format) + "/FilePath");
    return path.empty() ? SFileSpec() : SFileSpec(path);
}

SFileSpec SCueInfo::GetCDPath(int32_t format) const
{
    const std::string path = GetString(FormatPath(format) + "/CDPath");
    return path.empty() ? SFileSpec() : SFileSpec(path);
}

std::string SCueInfo::GetFileName(int32_t format) const { return GetString(FormatPath(format) + "/Filename"); }

bool SCueInfo::SetFilePath(int32_t format, const SFileSpec& file)
{
    // The format element must already exist; it is not created here.
    DOMNode* element = FindFormat(format);
    if (!element)
        return false;
    const std::string path = file.GetFullPath();
    DUZOBase formatCursor(GetDatabase(), element);
    // An existing FilePath gets the new text, and one is added only when there is none, so
    // repeated calls do not pile up elements.
    if (DOMNode* filePath = formatCursor.SelectSingleNode("FilePath"))
        return SetText(path, filePath);
    return AddTextElement("FilePath", path, element) != nullptr;
}

int32_t SCueInfo::GetFormatOfFile(const std::string& fileName) const
{
    // Everything from the first dot on is cut, because Filename is compared without an extension:
    // "Intro.wav" searches for "Intro".
    const std::string title = fileName.substr(0, fileName.find('.'));
    return StringToFormatCode(GetAttribute("name", FormatText("Format[Filename=%s]", {XPathQuote(title)})));
}

int32_t SCueInfo::GetFormatOfFileSpec(const SFileSpec& file) const { return GetFormatOfFile(file.GetTitle()); }

int32_t SCueInfo::GetBestFormat() const
{
    // 0 stands both for "not chosen yet" and for "nothing suitable", so a cue without a suitable
    // format is scanned again on each call.
    if (m_bestFormat == 0)
        m_bestFormat = ChooseFormat({kUserFileLocal, kOnDisk, kOnCD, kStreaming});
    return m_bestFormat;
}

int32_t SCueInfo::GetBestPreviewFormat() const
{
    // Streaming comes before an unmounted disc here, unlike in GetBestFormat. A cue with 44k on CD
    // and a streaming format on the Internet gives 44k there and streaming here.
    if (m_bestPreviewFormat == 0)
        m_bestPreviewFormat = ChooseFormat({kUserFileLocal, kOnDisk, kStreaming, kOnCD});
    return m_bestPreviewFormat;
}

int32_t SCueInfo::ChooseFormat(std::initializer_list<SChoice> order) const
{
    int32_t locations[6];
    // The locations are read once and then tested in the caller's order, the first hit winning.
    // With 48k on CD and 22k Local, GetBestFormat finds no local user file, then takes 22k as on
    // disk and never reaches the CD choice.
    ReadLocations(locations);
    for (SChoice choice : order) {
        int32_t format = 0;
        switch (choice) {
        case kUserFileLocal:
            format = locations[kFormatUserFile] == kLocationLocal ? kFormatUserFile : 0;
            break;
        case kOnDisk:
            format = FirstCDFormat(locations, {kLocationLocal, kLocationCDMount});
            break;
        case kOnCD:
            format = FirstCDFormat(locations, {kLocationCD});
            break;
        case kStreaming:
            format = locations[kFormatStreaming] == kLocationInternet ? kFormatStreaming : 0;
            break;
        }
        if (format != 0)
            return format;
    }
    return 0;
}

bool SCueInfo::IsUsable(int32_t format) const
{
    const std::unique_ptr<SLibraryInfo> library = GetLibrary();
    if (!library)
        return false;
    // A library with an undefined installed format makes each of its cues unusable.
    const int32_t installed = library->GetInstalledFormat();
    if (installed == kFormatUndefined)
        return false;
    // A library installed as user files accepts every format; otherwise the format must be the
    // installed one, so a 48k file of a library installed as 44k is refused.
    return installed == kFormatUserFile || format == installed;
}

bool SCueInfo::IsFileUsable(const SFileSpec& file) const { return IsUsable(GetFormatOfFileSpec(file)); }

bool SCueInfo::IsOnDisk() const
{
    return IsOneOf(GetLocationType(GetBestFormat()), {kLocationLocal, kLocationCDMount});
}

bool SCueInfo::IsPlayable() const
{
    // An unmounted CD still counts as playable, but an Internet location does not. The library
    // must accept the format too.
    const int32_t best = GetBestFormat();
    return IsUsable(best) && IsOneOf(GetLocationType(best), {kLocationLocal, kLocationCDMount, kLocationCD});
}

bool SCueInfo::IsAvailable() const
{
    // Here the Internet counts and an unmounted CD does not, and the library's installed format is
    // not asked.
    return IsOneOf(GetLocationType(GetBestFormat()), {kLocationLocal, kLocationCDMount, kLocationInternet});
}

void SCueInfo::MarkCDFormatsUnmounted()
{
    for (int32_t format : {kFormat22k, kFormat44k, kFormat48k}) {
        // Only mounted formats are rewritten; Local ones keep their location when the disc goes
        // away.
        if (GetLocationType(format) == kLocationCDMount)
            SetLocationType(format, kLocationCD);
    }
}

void SCueInfo::UpdateLocation(bool local)
{
    // The format is fixed before any write, because SetLocationType clears the remembered choice
    // and a new call could name another format.
    const int32_t best = GetBestFormat();
    if (local) {
        SetLocationType(best, kLocationLocal);
        return;
    }
    const std::unique_ptr<SLibraryInfo> library = GetLibrary();
    if (!library)
        return;
    // Without an installed format the location becomes None, which takes this format out of later
    // choices.
    if (library->GetInstalledFormat() == kFormatUndefined) {
        SetLocationType(best, kLocationNone);
        return;
    }
    // A library without a CD label is never taken for a mounted disc.
    const std::string label = GetCDVolumeName();
    // The empty test comes first, so no volume is looked up without a label.
    const bool mounted = !label.empty() && SVolume(label).IsPresent();
    SetLocationType(best, mounted ? kLocationCDMount : kLocationCD);
}

std::string SCueInfo::GetUserNotes() const { return GetString("UserNotes"); }

bool SCueInfo::SetFavorite(bool favorite, bool mirrorOff)
{
    const bool result = SetAttribute("favorite", favorite ? "Yes" : "No");
    // The copy is called with mirrorOff set, which stops it from mirroring in turn.
    return mirrorOff ? result : Mirror(result, [&](SCueInfo& copy) { return copy.SetFavorite(favorite, true); });
}

bool SCueInfo::SetUserNotes(const std::string& notes, bool mirrorOff)
{
    const bool result = SetString(notes, "UserNotes");
    return mirrorOff ? result : Mirror(result, [&](SCueInfo& copy) { return copy.SetUserNotes(notes, true); });
}

bool SCueInfo::Mirror(bool result, const std::function<bool(SCueInfo&)>& change)
{
    SLibraryDatabase* mirror = GetMirror();
    if (!mirror)
        return result;
    const std::unique_ptr<SCueInfo> copy = mirror->FindOrAddCueFor(*this);
    // The change stands before the result in the condition, so the copy is updated even when the
    // cue's own write failed. True needs both writes to succeed.
    return copy && change(*copy) && result;
}

bool SCueInfo::SetKeywords(const std::vector<std::string>& words)
{
    // A keyword is one line of text: a list holding a line break, or a character the catalogue
    // cannot store, is refused before anything changes.
    for (const std::string& word : words)
        if (word.find_first_of("\r\n") != std::string::npos || FindCharacterXmlCannotHold(word) != std::string::npos)
            return false;
    if (!Refresh())
        return false;
    // The old list is removed as a whole, so the new words replace it instead of joining it; an
    // empty list leaves an empty Keywords element.
    if (DOMNode* old = SelectSingleNode("Keywords"))
        RemoveNode(old);
    xercesc::DOMElement* keywords = AddElement("Keywords");
    if (!keywords)
        return false;
    for (const std::string& word : words)
        AddTextElement("Keyword", word, keywords);
    return true;
}

std::string SCueInfo::GetLicenseAgreement() const
{
    // The cue's own text wins; the library's is used only when that is empty.
    const std::string own = GetString("LicenseAgreement");
    if (!own.empty())
        return own;
    const std::unique_ptr<SLibraryInfo> library = GetLibrary();
    return library ? library->GetLicenseAgreement() : std::string();
}

bool SCueInfo::CopyUserData(const SCueInfo& userCue)
{
    const std::string notes = userCue.GetUserNotes();
    // Only filled notes and a "Yes" are taken over, so empty user data does not erase what this
    // cue holds. Mirroring is off for both writes.
    if (!notes.empty())
        SetUserNotes(notes, true);
    if (userCue.GetAttribute("favorite") == "Yes")
        SetFavorite(true, true);
    return true;
}

bool SCueInfo::IsSameCue(const SCueInfo& other) const
{
    // The UID is not compared, so the same cue in two catalogues matches by its name and its
    // library's name.
    return GetName() == other.GetName() && GetLibraryName() == other.GetLibraryName();
}

std::string SCueInfo::GetCompany() const
{
    const std::string own = GetString("Company");
    if (!own.empty())
        return own;
    const std::unique_ptr<SLibraryInfo> library = GetLibrary();
    return library ? library->GetString("Company") : std::string();
}

int SCueInfo::GetCredits(const std::string& kind, std::vector<std::pair<std::string, std::string>>& credits) const
{
    // The list is cleared before the kind is tested, so a refused kind leaves no old entries
    // behind.
    credits.clear();
    // The kind goes unquoted into the path built below, so only these two element names are let
    // through.
    if (kind != "Composer" && kind != "Publisher")
        return 0;
    std::vector<std::string> names;
    GetAttributeList("name", kind, names);
    // Remembers where the names came from, since each affiliation has to be read from the same
    // element. The library object is declared outside the condition so that this pointer stays
    // valid through the loop.
    const DUZOBase* source = this;
    std::unique_ptr<SLibraryInfo> library;
    if (names.empty() && (library = GetLibrary())) {
        library->GetAttributeList("name", kind, names);
        source = library.get();
    }
    for (const std::string& name : names) {
        const std::string path = FormatText("%s[@name=%s]", {kind, XPathQuote(name)});
        credits.emplace_back(name, source->GetAttribute("affiliation", path));
    }
    return static_cast<int>(credits.size());
}
