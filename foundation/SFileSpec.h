// SFileSpec: the one value type for a file, a folder or a web address. It holds either a parsed
// POSIX path (WPathUtilities) or the text of a web address ("HTTP://" or "HTTPS://"). A volume
// path "LABEL:Folder:Name" is read as a path on the mounted volume with that label. Beside the
// accessors a spec answers questions about the file system and renames its file.
// Names compare exactly, as the disk names files. Questions that only read (does it exist, how
// large is it, opening it to read) fall back to a case-insensitive match on disk when the exact
// spelling is missing; whatever changes the disk (writing, making a folder, renaming, deleting)
// uses only the exact path. Nothing throws; setters answer 0 (or -1 as noted).
#pragma once

#include "foundation/WPathUtilities.h"

#include <cstdint>
#include <string>
#include <vector>

class SFileSpec;

/** The interface of a file spec: one file, folder or web address. The media layer keeps its own file-record conversions. */
class SFileSpecBase
{
public:
    virtual ~SFileSpecBase() = default;

    virtual bool IsEqual(const SFileSpec& other) const = 0;
    virtual void Clear() = 0;
    virtual std::string GetURL() const = 0;
    virtual std::string GetFullPath() const = 0;
    /** Same as GetFullPath. */
    std::string GetPath() const { return GetFullPath(); }
    /** Same as GetFullPath. */
    std::string GetPathText() const { return GetFullPath(); }
    virtual int SetPath(const std::string& text, bool isFolder = false) = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetTitle() const = 0;
    virtual std::string GetExtension() const = 0;
    virtual std::string GetLastFolderName() const = 0;
    virtual std::string GetFolderPath() const = 0;
    virtual std::string GetParentFolderPath() const = 0;
    virtual std::string GetURLString() const = 0;
    virtual std::string GetVolumeName() const = 0;
    virtual int SetName(const std::string& name) = 0;
    virtual int SetExtension(const std::string& extension) = 0;
    virtual int SetFolderAndName(const std::string& folder, const std::string& name) = 0;
    virtual int SetToTempFile(const std::string& name) = 0;
    virtual int AppendSubFolder(const std::string& subFolder, bool isFolder = true) = 0;
    virtual int SetToAppFolder() = 0;
    virtual int SetToAppFile() = 0;
    virtual bool IsSet() const = 0;
    virtual bool ExistsLocally() const = 0;
    virtual bool IsURL() const = 0;
    virtual bool IsFile() const = 0;
    virtual bool IsFolder() const = 0;
    virtual bool IsVolumeMounted() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool Exists() const = 0;
    virtual uint64_t GetFileSize() const = 0;
    virtual int Rename(const std::string& newName) = 0;
    /** While a file of this name exists, the name becomes title + "(n)" + extension, n = 1, 2, ... */
    void MakeUniqueName();
};

class SFileSpec : public SFileSpecBase
{
public:
    SFileSpec() = default;
    /** SetPath on a fresh spec. */
    explicit SFileSpec(const std::string& text, bool isFolder = false) { SetPath(text, isFolder); }
    SFileSpec(const SFileSpec&) = default;
    SFileSpec& operator=(const SFileSpec&) = default;
    ~SFileSpec() override = default;

    /** Paths compare exactly, as spelled (whether two paths name one file is fsys::IsSameFile's
        question); two web addresses compare by their addresses without regard to case; a web
        address never equals a path or an empty spec; two empty specs are equal. */
    bool IsEqual(const SFileSpec& other) const override;
    bool operator==(const SFileSpec& other) const { return IsEqual(other); }
    /** Holds nothing afterwards. */
    void Clear() override;
    /** The web address, else "file://" + the full path. */
    std::string GetURL() const override;
    /** Folder + name + extension; empty for a web address. */
    std::string GetFullPath() const override;
    /** Classifies text: web address ("HTTP://" or "HTTPS://" in any case, with more after it);
        bare name (no ":" and no "/": with isFolder the root of the volume with that label, else a
        relative file name); volume path ("LABEL:a:b", a ":" and no "/": the path under the root of
        the volume with that label, ".ovs" added when the name has no extension; empty when no
        volume carries the label); anything else a path. Always 0. */
    int SetPath(const std::string& text, bool isFolder = false) override;
    /** Name with extension; for a web address the part after its last "/". */
    std::string GetName() const override;
    /** Name without extension; for a web address its name cut before the last dot. */
    std::string GetTitle() const override;
    /** Without the dot; empty for folders and web addresses. */
    std::string GetExtension() const override;
    /** The innermost folder's name ("/" for a file in the root folder). */
    std::string GetLastFolderName() const override;
    /** The folder ending in "/". */
    std::string GetFolderPath() const override;
    /** The folder spec of this spec. */
    SFileSpec GetFolder() const;
    /** One level above the folder, without trailing "/" ("/Music/Cues/a.ovs" gives "/Music"); a
        file or folder just below the root gives "/". */
    std::string GetParentFolderPath() const override;
    /** The web address, or empty. */
    std::string GetURLString() const override;
    /** Label of the volume the path lies on. */
    std::string GetVolumeName() const override;
    /** Keeps the folder, replaces name and extension; nothing for an unset spec. 0. */
    int SetName(const std::string& name) override;
    /** Stores the extension as given; -1 for an unset spec or a folder. */
    int SetExtension(const std::string& extension) override;
    /** folder parsed as a folder (no classification), then SetName(name). 0. */
    int SetFolderAndName(const std::string& folder, const std::string& name) override;
    /** A new empty file that only this user can open, in a private temporary folder, named after
        name with an unpredictable part before its extension. 0, or -1 (spec empty) on failure. */
    int SetToTempFile(const std::string& name) override;
    /** Adds a folder level below the file spec's folder, keeping the file name when there is one. 0. */
    int AppendSubFolder(const std::string& subFolder, bool isFolder = true) override;
    /** The running program's folder. 0. */
    int SetToAppFolder() override;
    /** The running program's file. 0. */
    int SetToAppFile() override;

    bool IsSet() const override;
    /** Set, not a web address, and on disk. */
    bool ExistsLocally() const override;
    bool IsURL() const override { return !m_url.empty(); }
    /** Set, and a web address or a path with a name. */
    bool IsFile() const override;
    /** Set, not a web address, no name. */
    bool IsFolder() const override;
    /** The path lies on a mounted volume that has a label. */
    bool IsVolumeMounted() const override;
    bool IsReadOnly() const override;
    /** A web address counts as existing; a path when its file (or folder) is on disk. */
    bool Exists() const override;
    /** Bytes of the file; 0 for folders, web addresses and files that cannot be read. */
    uint64_t GetFileSize() const override;
    /** Renames the file at the exact path within its folder: 0 when the name is the same (exactly)
        or the rename worked (also when only the case changes; a file of the new name is replaced
        atomically); -43 when no file is at the exact path (one of another case is never renamed);
        -1 when the name is not a plain name or the rename failed, and the file spec and every file
        stay as they were. */
    int Rename(const std::string& newName) override;

    /** For reading only: the full path as it lies on disk, exact, else its case-insensitive
        match, else unchanged. Never decides where anything is written or removed. */
    std::string GetDiskPath() const;
    /** The full path exactly as named, empty for a web address: the one path that is written,
        made, renamed or deleted, even when only a file of another case is on disk. */
    std::string GetExactPath() const;
    /** The parser (volume root, components, relative flag). */
    const WPathUtilities& GetPathUtilities() const { return m_path; }

private:
    WPathUtilities m_path;  // empty for a web address
    std::string m_url;      // empty unless a web address
};

/** A list of specs, as folder listings and file operations take them. */
using SFileSpecList = std::vector<SFileSpec>;

/** True when a volume named name is the volume labelled label: with a label shorter than 12
    characters, when the name's first 11 characters (trailing blanks cut) begin the label; else when
    the label equals, or begins, the name's first 16 characters (trailing blanks cut). Case is
    ignored; an empty name matches nothing. */
bool VolumeNameMatchesLabel(const std::string& name, const std::string& label);
/** The root ("/..../") of the first mounted volume, in root order, whose label matches name. */
bool FindVolumeRootByName(const std::string& name, std::string& root);
/** True for "HTTP://..." and "HTTPS://..." (any case) with something after the scheme. */
bool IsWebAddress(const std::string& text);
