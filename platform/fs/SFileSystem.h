// File-system primitives under foundation's file classes, on POSIX paths ("/" separates; names are
// case-sensitive on disk). Results are 0 or an errno value; nothing throws. Everything that writes
// over a file goes through a temporary file in the same folder and a rename, so a failure leaves
// the old file whole. Folder scans and tree deletion never follow a symbolic link to a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fsys {

/** What a path names, after following symbolic links (kMissing for a broken link). */
enum class SKind { kMissing, kFile, kFolder, kOther };

struct SFileInfo
{
    SKind kind = SKind::kMissing;
    uint64_t size = 0;
    unsigned mode = 0;      // permission bits
    bool isLink = false;    // the path itself is a symbolic link
};

/** Facts about a path; false when nothing is there. */
bool GetInfo(const std::string& path, SFileInfo& info);
SKind KindOf(const std::string& path);

/** The path spelled as it lies on disk: the path itself when it exists, else each missing part
    matched without regard to case in its folder (first match in listing order); the path
    unchanged when some part has no match. */
std::string ResolveCase(const std::string& path);

/** True when a and b are equal without regard to ASCII letter case. */
bool EqualNoCase(const std::string& a, const std::string& b);

/** One entry of a folder. */
struct SFolderEntry
{
    std::string name;
    SKind kind = SKind::kOther;  // a link counts as what it points at
    bool isLink = false;         // scans never descend into a linked folder
};

/** The entries of a folder other than "." and "..", sorted by name without regard to case (ties
    in byte order). False (and nothing listed) when the folder cannot be read. */
bool ListFolder(const std::string& folder, std::vector<SFolderEntry>& entries);

/** Creates the folder and its missing parents. 0, EEXIST when a file is in the way, or the errno of
    the failed step. */
int MakeFolders(const std::string& folder);

/** Called with the bytes written so far for the current file; false cancels (ECANCELED). */
using SBytesCallback = std::function<bool(uint64_t bytesDone)>;

/** Copies a file onto target (replacing it) through a temporary file in target's folder, keeping
    the permission bits. A failure or a cancel leaves target as it was. */
int CopyFile(const std::string& source, const std::string& target, const SBytesCallback& progress = {});

/** Copies a file or a folder tree to target (a folder is made whole under a temporary name and
    renamed into place; target must not exist as a folder). Links are copied as links. */
int CopyTree(const std::string& source, const std::string& target, const SBytesCallback& progress = {});

/** Moves source onto target, replacing a target file atomically. Across volumes the copy is made
    first and the source removed only after the copy is in place. */
int MovePath(const std::string& source, const std::string& target, const SBytesCallback& progress = {});

/** Deletes one file or link (never what a link points at). */
int RemoveFile(const std::string& path);

/** True for paths that tree deletion refuses: "/", relative paths, the home folder and its
    parents, and the root of any mounted volume. */
bool IsProtectedFolder(const std::string& folder);

/** Deletes a folder with everything in it, not following links (a link is removed, never what it
    points at). A protected folder is refused with EPERM. Failures do not stop the rest; the first
    one is answered. */
int RemoveTree(const std::string& folder);

/** Gives the owner write permission (clears "read-only"). */
int ClearReadOnly(const std::string& path);
/** True when nobody may write the file (no write permission bit). */
bool IsReadOnly(const std::string& path);

/** A new empty file only this user can open, in a private folder made for this process, named
    after name with a random part before its extension. 0 and the path, or an errno value. */
int MakePrivateTempFile(const std::string& name, std::string& path);

/** The bytes a file or tree holds (links not followed). */
uint64_t TreeSize(const std::string& path);

} // namespace fsys
