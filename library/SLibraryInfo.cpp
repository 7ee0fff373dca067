/*
 * Reads and writes one library element through the attribute and path calls of its base record,
 * and builds cue records from the cues beneath it. Name and description are cached on first read,
 * the installed format only when it is set, and a change of node drops all three because they
 * belong to the previous element. Cue records receive this record's database and owner value.
 */
#include "library/SLibraryInfo.h"

#include "foundation/STextFormat.h"
#include "foundation/xpath/SXPath.h"
#include "library/SCueInfo.h"
#include "library/SLibraryDatabase.h"
#include "library/SLibraryFormats.h"

using xercesc::DOMNode;

SLibraryInfo::SLibraryInfo(DUZODatabase* database, DOMNode* node, intptr_t owner)
    : SCatalogueRecord(database, node, owner)
{
}

SLibraryInfo::SLibraryInfo(SLibraryDatabase* catalogue, DOMNode* node, intptr_t owner)
    : SCatalogueRecord(catalogue, node, owner)
{
}

void SLibraryInfo::OnNodeChanged()
{
    SCatalogueRecord::OnNodeChanged();
    m_name.clear();
    m_description.clear();
    m_installedFormat = 0;
}

std::string SLibraryInfo::GetName() const
{
    // Empty doubles as the mark for "not read", so a library whose name really is empty is looked
    // up again on each call.
    if (m_name.empty() && Refresh())
        m_name = GetAttribute("name");
    return m_name;
}

std::string SLibraryInfo::GetLibID() const { return GetAttribute("LibID"); }

std::string SLibraryInfo::GetDescription() const
{
    if (m_description.empty() && Refresh())
        m_description = GetString("Description");
    return m_description;
}

bool SLibraryInfo::SetDescription(const std::string& description)
{
    m_description = description;
    return SetString(description, "Description");
}

bool SLibraryInfo::IsRemovable() const { return GetAttributeLong("permanent") == 0; }

int32_t SLibraryInfo::GetInstalledFormat() const
{
    // 0 means both "not cached" and Undefined. After SetInstalledFormat(kFormatUndefined) the read
    // therefore falls through to "status", which then holds "Undefined" and gives 0 again.
    if (m_installedFormat != 0)
        return m_installedFormat;
    return StringToFormatCode(GetAttribute("status"));
}

bool SLibraryInfo::SetInstalledFormat(int32_t format)
{
    m_installedFormat = format;
    const bool result = SetAttribute("status", FormatCodeToString(format));
    if (SLibraryDatabase* mirror = GetMirror()) {
        // The mirrored library is matched by LibID and name and added when absent. Its attribute
        // is written directly, so the copy does not go on to look for a mirror of its own.
        const std::unique_ptr<SLibraryInfo> copy = mirror->FindOrAddLibrary(GetLibID(), GetName());
        if (!copy || !copy->SetAttribute("status", FormatCodeToString(format)))
            return false;
    }
    return result;
}

int32_t SLibraryInfo::TakePreferredFormat()
{
    // Read before the reset below, so a stored preference serves one installation only.
    const int32_t format = StringToFormatCode(GetString("PreferredFormat"));
    SetString(FormatCodeToString(kFormatUndefined), "PreferredFormat");
    return format;
}

std::string SLibraryInfo::GetFormatFileBase(int32_t format) const
{
    if (format == kFormatUndefined)
        format = GetInstalledFormat();
    // For format 2 this picks the "Formats" element whose text is "44k" and returns its "name"
    // attribute.
    return GetAttribute("name", FormatText("Formats[. = %s]", {XPathQuote(FormatCodeToString(format))}));
}

std::string SLibraryInfo::GetBlockFileName() const { return GetAttribute("name", "BlockFile"); }

std::string SLibraryInfo::GetDescriptionPath() const { return GetString("EnablerPath"); }

bool SLibraryInfo::SetDescriptionPath(const SFileSpec& file) { return SetString(file.GetFullPath(), "EnablerPath"); }

std::string SLibraryInfo::GetLicenseAgreement() const
{
    const std::string own = GetString("LicenseAgreement");
    if (!own.empty())
        return own;
    const std::string shared = GetString("LicenseAgreementRef");
    if (shared.empty())
        return {};
    // The path starts at the document root because shared agreements lie beside the libraries, not
    // inside one.
    return GetString(FormatText("/Libraries/LicenseAgreement[@name=%s]", {XPathQuote(shared)}));
}

std::unique_ptr<SCueInfo> SLibraryInfo::CueAt(const std::string& path) const
{
    DOMNode* node = SelectSingleNode(path);
    return node ? std::make_unique<SCueInfo>(GetDatabase(), node, GetOwner()) : nullptr;
}

std::unique_ptr<SCueInfo> SLibraryInfo::FindCueByName(const std::string& name) const
{
    return CueAt(FormatText("Cue[@name=%s]", {XPathQuote(name)}));
}

std::unique_ptr<SCueInfo> SLibraryInfo::FindCueByUID(const std::string& uid) const
{
    return CueAt(FormatText("Cue[@UID=%s]", {XPathQuote(uid)}));
}

int SLibraryInfo::GetCues(std::vector<SCueInfo>& cues, const std::string& path) const
{
    cues.clear();
    if (!Refresh())
        return 0;
    // The selection is made in a separate reader, so listing cues leaves this record's own
    // selected nodes alone.
    DUZOBase reader(GetDatabase(), DUZOBase::GetNode());
    const int count = reader.SelectNodes(path.empty() ? std::string("Cue") : path);
    cues.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cues.emplace_back(GetDatabase(), reader.GetSelectedNode(i), GetOwner());
    return static_cast<int>(cues.size());
}

bool SLibraryInfo::SetCueFormatState(int32_t format, int32_t location)
{
    std::vector<SCueInfo> cues;
    if (GetCues(cues) == 0)
        return false;
    for (SCueInfo& cue : cues)
        cue.SetLocationType(format, location);
    // True says only that there were cues; the results of the single writes are not reported.
    return true;
}

bool SLibraryInfo::SetCuesAvailable(bool on)
{
    std::vector<SCueInfo> cues;
    if (GetCues(cues) == 0)
        return false;
    const int32_t from = on ? kLocationCD : kLocationCDMount;
    const int32_t to = on ? kLocationCDMount : kLocationCD;
    for (SCueInfo& cue : cues) {
        for (int32_t format : {kFormat22k, kFormat44k, kFormat48k}) {
            // Only the one location is swapped: switching on turns a 44k entry at CD into CDMount,
            // while one at Local or None stays as it is.
            if (cue.GetLocationType(format) == from)
                cue.SetLocationType(format, to);
        }
    }
    return true;
}
