/*
 * Turns a file reference into a flattened record and finds the file again later, even when it has
 * moved. Going out, MakeAlias gathers the facts with Of and packs them with ToBytes. Coming back,
 * SetFromAlias tries the places the record names outright, and SLocator::Locate widens the search
 * in a fixed order, asking the user last. Guessed places go through FindNamed, which compares name
 * and size, while the stored path only has to lead to a file.
 */
#include "model/SAliasRecord.h"

#include "foundation/SAtomBase.h"
#include "foundation/SFileChooser.h"
#include "foundation/SFourCharCode.h"
#include "model/SSequenceManager.h"
#include "platform/fs/SFileSystem.h"

namespace {

constexpr SAtomType kAtomPath = FourCC("path");
constexpr SAtomType kAtomLabel = FourCC("vlab");
constexpr SAtomType kAtomVolumePath = FourCC("vpth");
constexpr SAtomType kAtomName = FourCC("name");
constexpr SAtomType kAtomSizeHigh = FourCC("sizH");
constexpr SAtomType kAtomSizeLow = FourCC("sizL");
constexpr SAtomType kAtomLevelsUp = FourCC("lvUp");
constexpr SAtomType kAtomLevelsDown = FourCC("lvDn");
constexpr int32_t kAliasVersion = 0x00010000;

/** A file is there: no folder, device or pipe, whatever the path's spelling says. */
bool IsFileAt(const std::string& path)
{
    return !path.empty() && fsys::KindOf(path) == fsys::SKind::kFile;
}

/** A name read from a record that stays in the folder it is looked for in. */
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

/** The file `name` in `folder` when it is there and (with a stored size) of that size. */
bool FindNamed(const SAliasRecord& record, const std::string& folder, const std::string& name, SFileSpec& file)
{
    if (folder.empty() || !IsPlainName(name))
        return false;
    SFileSpec candidate;
    candidate.SetFolderAndName(folder, name);
    if (!IsFileAt(candidate.GetFullPath()))
        return false;
    // A stored size of 0 means unknown, so the name alone decides then. Otherwise a file of the
    // same name but another length is passed over.
    if (record.size != 0 && candidate.GetFileSize() != record.size)
        return false;
    // Written only on success, so a failed try leaves the caller's file as it was for the next
    // one.
    file = candidate;
    return true;
}

} // namespace

SAliasRecord SAliasRecord::Of(const SFileSpec& file, const SFileSpec& projectFolder)
{
    SAliasRecord record;
    record.path = file.GetFullPath();
    record.name = file.GetName();
    record.size = file.GetFileSize();
    const WPathUtilities& parser = file.GetPathUtilities();
    record.volumeLabel = parser.GetVolumeName();
    const std::string root = parser.GetDriveRoot();
    // The rest is kept only when the path really begins with the root, as SetFromAlias later puts
    // a new root straight in front of it. With root "/mnt/a/" the path "/mnt/a/snd/x.wav" leaves
    // "snd/x.wav".
    if (!record.volumeLabel.empty() && !root.empty() && record.path.starts_with(root))
        record.volumePath = record.path.substr(root.size());
    if (projectFolder.IsSet() && !projectFolder.IsURL())
        record.levels = fsys::LevelsBetween(projectFolder.GetFolderPath(), record.path);
    return record;
}

std::optional<SAtomBytes> SAliasRecord::ToBytes() const
{
    SAtomBase cursor;
    (void)cursor.Create();
    // Integer atoms are written from an int32_t, so the 64-bit size goes out in two halves:
    // 5000000000 bytes become high 1 and low 705032704. The first failing write ends the chain and
    // no record is returned.
    if (cursor.WriteContentVersion(kAliasVersion) != kAtomNoErr || cursor.AddString(kAtomPath, path) != kAtomNoErr ||
        cursor.AddString(kAtomLabel, volumeLabel) != kAtomNoErr ||
        cursor.AddString(kAtomVolumePath, volumePath) != kAtomNoErr ||
        cursor.AddString(kAtomName, name) != kAtomNoErr ||
        cursor.AddInt(kAtomSizeHigh, int32_t(uint32_t(size >> 32))) != kAtomNoErr ||
        cursor.AddInt(kAtomSizeLow, int32_t(uint32_t(size))) != kAtomNoErr)
        return std::nullopt;
    // Both level atoms are written or neither, since down 0 stands for no levels.
    if (levels.down > 0 && (cursor.AddInt(kAtomLevelsUp, int32_t(levels.up)) != kAtomNoErr ||
                            cursor.AddInt(kAtomLevelsDown, int32_t(levels.down)) != kAtomNoErr))
        return std::nullopt;
    return cursor.GetContainer()->Flatten();
}

bool SAliasRecord::FromBytes(std::span<const uint8_t> bytes)
{
    SAtomBase cursor;
    if (cursor.AttachFlattened(bytes) != kAtomNoErr)
        return false;
    // Filled apart from *this and moved over only at the end, which keeps the object unchanged
    // when the bytes are refused.
    SAliasRecord read;
    read.path = cursor.GetString(kAtomPath);
    if (read.path.empty())
        return false;
    read.volumeLabel = cursor.GetString(kAtomLabel);
    read.volumePath = cursor.GetString(kAtomVolumePath);
    read.name = cursor.GetString(kAtomName);
    // A record without a name atom still gets a name from its path, because the later lookups by
    // name need one.
    if (read.name.empty())
        read.name = SFileSpec(read.path).GetName();
    // The casts to uint32_t stop sign extension. A size of 3000000000 has the low half stored as
    // -1294967296; widened as signed it would overwrite the high half with ones.
    read.size = (uint64_t(uint32_t(cursor.GetInt(kAtomSizeHigh))) << 32) | uint32_t(cursor.GetInt(kAtomSizeLow));
    const int32_t up = cursor.GetInt(kAtomLevelsUp), down = cursor.GetInt(kAtomLevelsDown);
    // Up may be 0, but down must be positive. The test also keeps negative values from turning
    // into huge unsigned counts; otherwise the levels keep their default.
    if (up >= 0 && down > 0)
        read.levels = fsys::SPathLevels{uint32_t(up), uint32_t(down)};
    *this = std::move(read);
    return true;
}

std::optional<SAtomBytes> MakeAlias(const SFileSpec& file, const SFileSpec& projectFolder)
{
    if (!file.IsSet() || file.IsURL())
        return std::nullopt;
    return SAliasRecord::Of(file, projectFolder).ToBytes();
}

int SetFromAlias(SFileSpec& file, std::span<const uint8_t> alias)
{
    SAliasRecord record;
    if (!record.FromBytes(alias))
        return -50;
    // No size check here: a file edited in place since the record was made is still accepted.
    if (IsFileAt(record.path)) {
        file.SetPath(record.path, false);
        return 0;
    }
    std::string root;
    if (!record.volumeLabel.empty() && !record.volumePath.empty() && FindVolumeRootByName(record.volumeLabel, root)) {
        const SFileSpec moved(root + record.volumePath);
        if (FindNamed(record, moved.GetFolderPath(), moved.GetName(), file))
            return 0;
    }
    // The file is set even though the result is a failure, so callers must go by the code and not
    // by whether the file is set.
    file.SetPath(record.path, false);
    return -43;
}

SFileSpec SLocator::Locate(std::span<const uint8_t> alias, bool askLibrary, const SFileSpec& projectFolder,
                           bool askUser)
{
    SFileSpec file;
    const int code = SetFromAlias(file, alias);
    if (code == 0)
        return file;
    SAliasRecord record;
    // Only a missing file is worth searching for; unreadable bytes end here. The record is parsed
    // again because SetFromAlias hands back just the file and the code. From here on `file` names
    // the missing path, which is why the failing exits return an empty spec instead.
    if (code != -43 || !record.FromBytes(alias))
        return {};
    if (askLibrary && FindLibraryFile(record, file) && file.ExistsLocally())
        return file;
    const std::string folder = projectFolder.IsSet() && !projectFolder.IsURL() ? projectFolder.GetFolderPath() : std::string();
    if (!folder.empty()) {
        // The project folder moved or copied with its sounds: the same levels from its new place,
        // leading to a file of the stored name (and size).
        if (const SFileSpec reached(fsys::FollowLevels(folder, record.path, record.levels));
            reached.IsSet() && reached.GetName() == record.name &&
            FindNamed(record, reached.GetFolderPath(), reached.GetName(), file))
            return file;
        // The file beside the project, or its folder moved next to the project.
        const std::string lastFolder = SFileSpec(record.path).GetLastFolderName();
        // For a stored "/a/Sounds/x.wav" and a project in "/b/Show/", this tries "/b/Show/x.wav"
        // and the next test "/b/Show/Sounds/x.wav". The levels go first, being the more exact
        // hint.
        if (FindNamed(record, folder, record.name, file))
            return file;
        if (IsPlainName(lastFolder) && FindNamed(record, folder + lastFolder + "/", record.name, file))
            return file;
    }
    // The user's choice may have another name or size; it only has to exist. Without a project
    // folder the start folder passed on is empty.
    if (askUser && AskUser(record, folder, file) && file.ExistsLocally())
        return file;
    return {};
}

bool SLocator::FindLibraryFile(const SAliasRecord& record, SFileSpec& file)
{
    // The library names its cues' files by title: a library sound file copied to another folder or
    // disc keeps it.
    return m_library && m_library->FindLibraryFile(SFileSpec(record.name).GetTitle(), file);
}

bool SLocator::AskUser(const SAliasRecord& record, const std::string& startFolder, SFileSpec& file)
{
    SFileDialogRequest request;
    request.kind = SFileDialogRequest::kOpen;
    request.title = "Locate:  " + record.name;
    request.startFolder = startFolder;
    request.filters = {{"All Files", "*.*"}};
    std::string path;
    // An empty path counts as a cancel, and `file` is not touched.
    if (!GetFileDialogs().Run(request, path) || path.empty())
        return false;
    file.SetPath(path, false);
    return true;
}
