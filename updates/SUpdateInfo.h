// The update list format and its record. An update list is an XML document: root "Updates", one
// "Update" element per update in list order. Each "Update" carries the attributes "status",
// "version", "platform", "product", "lang", "name", "restart", "rebuilddb", "mergedb" (and "date",
// never read), and the child elements "File" (text: the installed name; attributes "location",
// "mode", "type", "display"), "Source" (text: a web address or, for a local source, a file name;
// attributes "local", "encrypted", "compressed", "format", "autoown", "LibID", "UID"), "Message"
// (one per language: "lang", "title"), "producttag", "NewVersion", "LocalPath", "CleanupFile" and
// "CleanupPath". Every item is optional and reads as the empty text when missing.
//
// Code texts compare with case; a text not in a table (the empty one too) is code 0, and code 0
// writes the empty text. Booleans are true only for the exact text "True". Numbers are the leading
// decimal digits of the text, 0 when there are none.
//
// SUpdateInfo is a cursor on one "Update" element: copies read and write the same element, and a
// record is only valid while its document is open.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/xml/DUZOBase.h"

#include <cstdint>
#include <string>
#include <vector>

enum UpdateStatus : int32_t {
    kUpdateStatusNone = 0,
    kUpdateReady = 1,
    kUpdateSuccess = 2,
    kUpdateFailed = 3,
    kUpdateDiscarded = 4,
};

enum UpdateLocation : int32_t {
    kUpdateLocationNone = 0,
    kUpdateLocationFind = 1,
    kUpdateLocationInstallDir = 2,
    kUpdateLocationLibraries = 3,
    kUpdateLocationSoundFiles = 4,
    kUpdateLocationDocumentation = 5,
    kUpdateLocationNews = 6,
    kUpdateLocationProjects = 7,
    kUpdateLocationBlocking = 8,
    kUpdateLocationExporters = 9,
    kUpdateLocationUpdatePackages = 10,
};

enum UpdateMode : int32_t {
    kUpdateModeNone = 0,
    kUpdateModeReplace = 1,
    kUpdateModeAdd = 2,
    kUpdateModeUpdate = 3,
    kUpdateModeRemove = 4,
    kUpdateModeInstall = 5,
};

enum UpdateFileType : int32_t {
    kUpdateTypeNone = 0,
    kUpdateTypeXML = 1,
    kUpdateTypeHTTP = 2,
    kUpdateTypeBIN = 4,
    kUpdateTypeSEQ = 5,
    kUpdateTypeWAV = 6,
    kUpdateTypeOGG = 7,
    kUpdateTypeTVUP = 8,
};

enum UpdatePlatform : int32_t { kUpdatePlatformNone = 0, kUpdatePlatformMAC = 1, kUpdatePlatformWIN = 2 };
enum UpdateProduct : int32_t { kUpdateProductNone = 0, kUpdateProductTNP = 1, kUpdateProductFC = 2, kUpdateProductKD = 3 };

int32_t UpdateStatusFromString(const std::string& text);
std::string UpdateStatusToString(int32_t status);
int32_t UpdateLocationFromString(const std::string& text);
std::string UpdateLocationToString(int32_t location);
int32_t UpdateModeFromString(const std::string& text);
std::string UpdateModeToString(int32_t mode);
int32_t UpdateTypeFromString(const std::string& text);
std::string UpdateTypeToString(int32_t type);
int32_t UpdatePlatformFromString(const std::string& text);
int32_t UpdateProductFromString(const std::string& text);
bool UpdateBoolFromString(const std::string& text);
std::string UpdateBoolToString(bool value);
/** The leading decimal digits of the text as a number; 0 when there are none. */
int32_t UpdateNumberFromString(const std::string& text);

/** True for a name that may become one file name in a folder: not empty, not "." or "..", and no
    "/", "\", ":" or control character. Names taken from update lists must pass it. */
bool IsPlainUpdateFileName(const std::string& name);

class SUpdateInfo : public DUZOBase
{
public:
    SUpdateInfo() = default;
    SUpdateInfo(DUZODatabase* database, xercesc::DOMNode* node, intptr_t owner = 0) : DUZOBase(database, node, owner) {}
    SUpdateInfo(const SUpdateInfo&) = default;
    SUpdateInfo& operator=(const SUpdateInfo&) = default;
    ~SUpdateInfo() override = default;

    int32_t GetStatus() const;
    /** Writes "status" with the code's name (0 writes the empty text). */
    void SetStatus(int32_t status);
    /** The text of "File"; when empty, the name of GetSource. */
    std::string GetFileName() const;
    /** The text of "Source" as a file (a web address stays one). */
    SFileSpec GetSource() const;
    /** The text of "Source". */
    std::string GetSourceText() const;
    /** The text of "LocalPath" as a folder; unset when empty. */
    SFileSpec GetLocalPath() const;
    /** The text of "CleanupPath" as a folder; unset when empty. */
    SFileSpec GetCleanupPath() const;
    /** The text of "CleanupFile" as a file; unset when empty. */
    SFileSpec GetCleanupFile() const;
    /** Message[lang = current]/@title, else @name, else the text of "File", else "Library Update". */
    std::string GetTitle() const;
    /** The text of Message[lang = current], else "No additional information". */
    std::string GetMessage() const;
    int32_t GetFileLocation() const;
    int32_t GetFileMode() const;
    int32_t GetFileType() const;
    std::string GetProductTag() const;
    int32_t GetNewVersion() const;
    bool IsSourceLocal() const;
    std::string GetLibID() const;
    std::string GetUID() const;
    bool WantsRebuildDatabase() const;
    bool WantsMergeDatabase() const;
    /** The picture of the update in the dialog's list: none and News 0, Libraries 2, SoundFiles 4,
        UpdatePackages 3, any other location 1. */
    int GetIconIndex() const;

    // The remaining items, read by the same rules.
    int32_t GetVersion() const;
    int32_t GetPlatform() const;
    int32_t GetProduct() const;
    /** The language code of "lang" (1 "en", 2 "de", 0 any other text). */
    int32_t GetLanguage() const;
    bool WantsRestart() const;
    bool IsDisplay() const;
    bool IsSourceEncrypted() const;
    bool IsSourceCompressed() const;
    std::string GetSourceFormat() const;
    std::string GetAutoOwnFormat() const;
    bool HasFileElement() const;
    bool HasMessageElement() const;

    /** Sets the text of the child element (made when missing). */
    void SetChildText(const std::string& element, const std::string& text);
    /** Removes every child element of that name. */
    void RemoveChildren(const std::string& element);
};

using SUpdateArray = std::vector<SUpdateInfo>;
