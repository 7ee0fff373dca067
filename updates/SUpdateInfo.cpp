/*
 * Turns the texts of an update list into the codes the program works with and back, and reads one
 * update's items through those translations. The accessors keep no values of their own: each one
 * queries the XML element again, so a change made through one copy of a record shows in the next
 * read of another. A missing or unknown item comes out as 0, false, an unset file or a fixed
 * fallback text, so callers test values rather than errors. The writers change the document in
 * memory only, and it has to be saved separately.
 */
#include "updates/SUpdateInfo.h"

#include "foundation/SStringDatabase.h"

#include <array>
#include <string_view>

namespace {

/** Index = code; the empty text stands for codes that have no name. */
constexpr std::array<std::string_view, 5> kStatusNames = {"", "Ready", "Success", "Failed", "Discarded"};
// A name's position is its UpdateLocation value: "News" stands at index 6, which is
// kUpdateLocationNews. A new location therefore goes at the end, with the enum extended to match.
constexpr std::array<std::string_view, 11> kLocationNames = {"",         "Find",          "InstallDir", "Libraries",
                                                             "SoundFiles", "Documentation", "News",       "Projects",
                                                             "Blocking", "Exporters",     "UpdatePackages"};
constexpr std::array<std::string_view, 6> kModeNames = {"", "Replace", "Add", "Update", "Remove", "Install"};
// Code 3 has no name. Its empty slot keeps "BIN" at 4 and the names after it in step with
// UpdateFileType.
constexpr std::array<std::string_view, 9> kTypeNames = {"", "XML", "HTTP", "", "BIN", "SEQ", "WAV", "OGG", "TVUP"};
constexpr std::array<std::string_view, 3> kPlatformNames = {"", "MAC", "WIN"};
constexpr std::array<std::string_view, 4> kProductNames = {"", "TNP", "FC", "KD"};

// Searches the table in order and returns the index of the match as the code. N comes from the
// table's own size, so the loop follows when a table grows.
template <size_t N>
int32_t CodeOf(const std::array<std::string_view, N>& names, const std::string& text)
{
    // Must come before the search: the type table holds an empty text at index 3, so an empty
    // "type" would otherwise read as 3 instead of 0.
    if (text.empty())
        return 0;
    for (size_t code = 1; code < N; ++code) {
        if (names[code] == text)
            return static_cast<int32_t>(code);
    }
    return 0;
}

template <size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, int32_t code)
{
    // Keeps the index below inside the table. With the five status names, 4 gives "Discarded",
    // while 5, 0 and negative codes give the empty text.
    if (code <= 0 || static_cast<size_t>(code) >= N)
        return {};
    return std::string(names[static_cast<size_t>(code)]);
}

/** The "Message" element of the current language. */
std::string CurrentMessagePath()
{
    // The result is an XPath step such as Message[@lang='en']. The language is looked up on each
    // call, so title and message follow a change of language at the next read.
    return "Message[@lang='" + LanguageNameFromCode(CurrentLanguage) + "']";
}

} // namespace

int32_t UpdateStatusFromString(const std::string& text) { return CodeOf(kStatusNames, text); }
std::string UpdateStatusToString(int32_t status) { return NameOf(kStatusNames, status); }
int32_t UpdateLocationFromString(const std::string& text) { return CodeOf(kLocationNames, text); }
std::string UpdateLocationToString(int32_t location) { return NameOf(kLocationNames, location); }
int32_t UpdateModeFromString(const std::string& text) { return CodeOf(kModeNames, text); }
std::string UpdateModeToString(int32_t mode) { return NameOf(kModeNames, mode); }
int32_t UpdateTypeFromString(const std::string& text) { return CodeOf(kTypeNames, text); }
std::string UpdateTypeToString(int32_t type) { return NameOf(kTypeNames, type); }
int32_t UpdatePlatformFromString(const std::string& text) { return CodeOf(kPlatformNames, text); }
int32_t UpdateProductFromString(const std::string& text) { return CodeOf(kProductNames, text); }
bool UpdateBoolFromString(const std::string& text) { return text == "True"; }
std::string UpdateBoolToString(bool value) { return value ? "True" : "False"; }

int32_t UpdateNumberFromString(const std::string& text)
{
    // Wider than the result, so that one more digit cannot overflow before the limit check: the
    // value is at most 2147483647 when it is multiplied by 10.
    int64_t value = 0;
    for (const char c : text) {
        // Stops at the first other character instead of refusing the text: "12a" gives 12, "1.5"
        // gives 1 and "-3" gives 0.
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Larger numbers stay at the limit: "2147483648" gives 2147483647, and the remaining
        // digits no longer matter.
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool IsPlainUpdateFileName(const std::string& name)
{
    // "." and ".." hold no forbidden character, but they name the folder itself and its parent, so
    // they are refused here.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // The cast is needed where char is signed: the bytes of a UTF-8 letter from 0x80 up would
        // be negative and be refused as control characters.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

int32_t SUpdateInfo::GetStatus() const { return UpdateStatusFromString(GetAttribute("status")); }

void SUpdateInfo::SetStatus(int32_t status) { SetAttribute("status", UpdateStatusToString(status)); }

std::string SUpdateInfo::GetFileName() const
{
    const std::string file = GetString("File");
    // Without a "File" text the name comes from the end of the source. The result is not checked
    // here; GetDestination does that before it builds a path.
    return file.empty() ? GetSource().GetName() : file;
}

SFileSpec SUpdateInfo::GetSource() const
{
    const std::string text = GetSourceText();
    // An empty text gives an unset file, so that callers can rely on IsSet instead of meeting a
    // file with an empty path.
    return text.empty() ? SFileSpec() : SFileSpec(text, false);
}

std::string SUpdateInfo::GetSourceText() const { return GetString("Source"); }

namespace {

SFileSpec SpecOf(const std::string& text, bool isFolder)
{
    return text.empty() ? SFileSpec() : SFileSpec(text, isFolder);
}

} // namespace

SFileSpec SUpdateInfo::GetLocalPath() const { return SpecOf(GetString("LocalPath"), true); }
SFileSpec SUpdateInfo::GetCleanupPath() const { return SpecOf(GetString("CleanupPath"), true); }
SFileSpec SUpdateInfo::GetCleanupFile() const { return SpecOf(GetString("CleanupFile"), false); }

std::string SUpdateInfo::GetTitle() const
{
    std::string title = GetAttribute("title", CurrentMessagePath());
    if (title.empty())
        title = GetAttribute("name");
    if (title.empty())
        title = GetString("File");
    return title.empty() ? "Library Update" : title;
}

std::string SUpdateInfo::GetMessage() const
{
    const std::string message = GetString(CurrentMessagePath());
    return message.empty() ? "No additional information" : message;
}

// Location, mode and type are attributes of "File", so an update without that element reads as
// code 0 for all three.
int32_t SUpdateInfo::GetFileLocation() const { return UpdateLocationFromString(GetAttribute("location", "File")); }
int32_t SUpdateInfo::GetFileMode() const { return UpdateModeFromString(GetAttribute("mode", "File")); }
int32_t SUpdateInfo::GetFileType() const { return UpdateTypeFromString(GetAttribute("type", "File")); }
std::string SUpdateInfo::GetProductTag() const { return GetString("producttag"); }
int32_t SUpdateInfo::GetNewVersion() const { return UpdateNumberFromString(GetString("NewVersion")); }
bool SUpdateInfo::IsSourceLocal() const { return UpdateBoolFromString(GetAttribute("local", "Source")); }
std::string SUpdateInfo::GetLibID() const { return GetAttribute("LibID", "Source"); }
std::string SUpdateInfo::GetUID() const { return GetAttribute("UID", "Source"); }
bool SUpdateInfo::WantsRebuildDatabase() const { return UpdateBoolFromString(GetAttribute("rebuilddb")); }
bool SUpdateInfo::WantsMergeDatabase() const { return UpdateBoolFromString(GetAttribute("mergedb")); }

int SUpdateInfo::GetIconIndex() const
{
    // An unknown location text has already become code 0 here, so it gets picture 0 and not the 1
    // of the default case.
    switch (GetFileLocation()) {
    case kUpdateLocationNone:
    case kUpdateLocationNews:
        return 0;
    case kUpdateLocationLibraries:
        return 2;
    case kUpdateLocationSoundFiles:
        return 4;
    case kUpdateLocationUpdatePackages:
        return 3;
    default:
        return 1;
    }
}

int32_t SUpdateInfo::GetVersion() const { return UpdateNumberFromString(GetAttribute("version")); }
int32_t SUpdateInfo::GetPlatform() const { return UpdatePlatformFromString(GetAttribute("platform")); }
int32_t SUpdateInfo::GetProduct() const { return UpdateProductFromString(GetAttribute("product")); }
int32_t SUpdateInfo::GetLanguage() const { return LanguageCodeFromName(GetAttribute("lang")); }
bool SUpdateInfo::WantsRestart() const { return UpdateBoolFromString(GetAttribute("restart")); }
bool SUpdateInfo::IsDisplay() const { return UpdateBoolFromString(GetAttribute("display", "File")); }
bool SUpdateInfo::IsSourceEncrypted() const { return UpdateBoolFromString(GetAttribute("encrypted", "Source")); }
bool SUpdateInfo::IsSourceCompressed() const { return UpdateBoolFromString(GetAttribute("compressed", "Source")); }
std::string SUpdateInfo::GetSourceFormat() const { return GetAttribute("format", "Source"); }
std::string SUpdateInfo::GetAutoOwnFormat() const { return GetAttribute("autoown", "Source"); }
// Tells an update without a "File" element from one whose "File" is empty; GetString returns the
// empty text for both.
bool SUpdateInfo::HasFileElement() const { return NodeExists("File"); }
bool SUpdateInfo::HasMessageElement() const { return NodeExists("Message"); }

void SUpdateInfo::SetChildText(const std::string& element, const std::string& text)
{
    // Looks first, so that a repeated call changes the text in place and does not add a second
    // element of the same name.
    if (NodeExists(element))
        SetString(text, element);
    else
        AddTextElement(element, text);
}

void SUpdateInfo::RemoveChildren(const std::string& element)
{
    // Searches afresh after each removal, because a node taken out of the tree no longer leads to
    // its siblings.
    while (xercesc::DOMNode* node = SelectSingleNode(element)) {
        // A node that cannot be removed would be found again by the next search, so giving up here
        // prevents an endless loop.
        if (!RemoveNode(node))
            break;
    }
}
