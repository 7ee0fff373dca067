/*
 * SetSource fills a list of items, and the copy, move and delete operations work through that
 * list, reporting 0 for success and -1 for failure. Copying may read a file whose name differs in
 * case, while moving and deleting use the exact path only. MoveToFolder moves directly within one
 * volume and otherwise copies first and deletes afterwards. A progress scope wraps an operation,
 * adds up what is done across items and closes the box on every way out. Nothing is rolled back
 * after a failure.
 */
#include "foundation/SFileOps.h"

#include "foundation/SFolder.h"
#include "foundation/SProgressBoxBase.h"
#include "foundation/SVolume.h"
#include "platform/fs/SFileSystem.h"
#include "platform/fs/SVolumeTable.h"

#include <algorithm>
#include <cerrno>

namespace {

// Shows a progress box around one operation, when there is one: the title, the item being
// handled as its message, the bar in percent of the total.
class ProgressScope
{
public:
    /** total counts bytes, or items when inBytes is false. */
    ProgressScope(SProgressBoxBase* box, const std::string& title, uint64_t total, bool inBytes = true)
        : m_box(box), m_total(total)
    {
        if (m_box != nullptr) {
            m_box->SetTitle(title);
            m_box->SetMessage(std::string());
            m_box->SetRange(100);
            m_box->SetTotalBytes(inBytes ? static_cast<int64_t>(total) : 0);
            m_box->Show();
        }
    }
    ~ProgressScope()
    {
        if (m_box != nullptr) {
            m_box->Close();
        }
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    /** A byte callback for one item, counting on from the bytes done before it. */
    fsys::SBytesCallback ForItem(const std::string& name)
    {
        if (m_box == nullptr) {
            return {};
        }
        // Fixes the starting point of this item, so ask for the callback just before its work
        // begins. With 300 bytes done before and 200 reported, the total is 500. The callback
        // points at this scope and must not outlive it.
        const uint64_t before = m_done;
        return [this, name, before](uint64_t bytes) { return Report(name, before + bytes, true); };
    }
    /** Reports a whole item (deletion); false when cancelled. */
    bool Step(const std::string& name, uint64_t amount) { return Report(name, m_done + amount, false); }

private:
    bool Report(const std::string& name, uint64_t done, bool bytes)
    {
        m_done = done;
        if (m_box == nullptr) {
            return true;
        }
        if (name != m_shown) {
            m_box->SetMessage(name);
            m_shown = name;
        }
        if (bytes) {
            m_box->SetBytesDone(static_cast<int64_t>(done));
        }
        // A total of 0 would divide by zero and shows as finished. The cap holds the bar at 100 if
        // more is handled than was counted.
        m_box->SetPos(m_total == 0 ? 100 : static_cast<int>(std::min<uint64_t>(done * 100 / m_total, 100)));
        return !(m_box->IsCancelAllowed() && m_box->IsCancelled());
    }

    SProgressBoxBase* m_box;
    uint64_t m_total;
    uint64_t m_done = 0;
    std::string m_shown;
};

std::string Target(const std::string& folder, const SFileSpec& item)
{
    return AddTrailingSeparator(folder) + item.GetName();
}

// The item's name: a file's name, or a folder's last folder name.
std::string NameOf(const SFileSpec& item)
{
    return item.IsFolder() ? item.GetLastFolderName() : item.GetName();
}

// The path an item is read from: where it lies on disk, of another case when the exact one is missing.
std::string SourcePath(const SFileSpec& item)
{
    const std::string path = item.GetDiskPath();
    // The root keeps its separator, because stripping it would leave an empty path.
    return path == "/" ? path : RemoveTrailingSeparator(path);
}

// The path an item is moved or deleted at: only the exact one, never a file of another case.
std::string ExactPath(const SFileSpec& item)
{
    const std::string path = item.GetExactPath();
    return path == "/" ? path : RemoveTrailingSeparator(path);
}

// Copies a file or a folder into place; a folder merges into one that exists.
int CopyItem(const std::string& source, const std::string& target, ProgressScope& scope, const std::string& name)
{
    fsys::SFileInfo info;
    if (!fsys::GetInfo(source, info)) {
        return ENOENT;
    }
    // Links are tested first, so a link to a folder goes to CopyTree and is not walked through
    // here.
    if (info.isLink || info.kind != fsys::SKind::kFolder) {
        return info.isLink ? fsys::CopyTree(source, target, scope.ForItem(name))
                           : fsys::CopyFile(source, target, scope.ForItem(name));
    }
    // With no folder at the target, the whole tree can be copied in one call. Otherwise the
    // entries are merged one by one: x and y copied into a folder holding y and z leave z alone.
    if (fsys::KindOf(target) != fsys::SKind::kFolder) {
        return fsys::CopyTree(source, target, scope.ForItem(name));
    }
    std::vector<fsys::SFolderEntry> entries;
    if (!fsys::ListFolder(source, entries)) {
        // An errno of 0 would read as success to the caller, so EIO takes its place.
        return errno ? errno : EIO;
    }
    for (const fsys::SFolderEntry& entry : entries) {
        if (const int result = CopyItem(source + "/" + entry.name, target + "/" + entry.name, scope, entry.name)) {
            return result;
        }
    }
    return 0;
}

} // namespace

SFileOpsBase::SFileOpsBase(const SFileSpec& source)
{
    if (source.IsSet()) {
        SetSource(source);
    }
}

void SFileOpsBase::SetSource(const SFileSpec& source)
{
    m_items.clear();
    if (source.IsFile()) {
        m_items.push_back(source);
        return;
    }
    // A folder is replaced by the items found in it, so operations act on its contents.
    SFolder(source).GetItems(m_items, false);
}

int SFileOpsBase::MoveToFolder(const SFileSpec& folder, SProgressBoxBase* progress)
{
    // Must come before the volume test, which reads the first item.
    if (m_items.empty()) {
        return MoveTo(folder, progress);
    }
    const std::string folderRoot = SVolume(folder).GetUpperRootPath();
    // Only the first item's volume is compared. An unknown, empty root never counts as a match and
    // leads to copying.
    if (!folderRoot.empty() && folderRoot == SVolume(m_items.front()).GetUpperRootPath()) {
        return MoveTo(folder, progress);
    }
    const int result = CopyTo(folder.GetFolder(), progress);
    if (result != 0) {
        return result;
    }
    // Reached only after a complete copy, so a failed or cancelled one leaves the sources in
    // place. If deleting fails, the copies remain and the result is -1.
    return Delete() == 0 ? 0 : -1;
}

int SFileOps::CopyTo(const SFileSpec& folder, SProgressBoxBase* progress)
{
    if (!folder.IsSet() || folder.IsURL()) {
        return -1;
    }
    const std::string destination = folder.GetFolderPath();
    uint64_t total = 0;
    for (const SFileSpec& item : m_items) {
        // The sizes are added up beforehand because both the space test and the progress bar need
        // the total.
        total += fsys::TreeSize(SourcePath(item));
    }
    SVolumeEntry volume;
    SVolumeSpace space;
    // Refuses before anything is created, but only when the free space is known: 5 GB to copy with
    // 4 GB free fails, an exact fit passes.
    if (FindVolumeOf(destination, volume) && GetVolumeTable().GetSpace(volume.root, space) &&
        space.freeForUser < total) {
        return -1;
    }
    if (fsys::MakeFolders(destination) != 0) {
        return -1;
    }
    ProgressScope scope(progress, "Copying Files...", total);
    for (const SFileSpec& item : m_items) {
        const std::string name = NameOf(item);
        if (CopyItem(SourcePath(item), AddTrailingSeparator(destination) + name, scope, name) != 0) {
            return -1;
        }
    }
    return 0;
}

int SFileOps::CopyToQuiet(const SFileSpec& folder)
{
    // Goes on after a failure and reports it at the end, unlike CopyTo. It neither creates the
    // folder nor checks the space.
    int result = 0;
    for (const SFileSpec& item : m_items) {
        if (fsys::CopyFile(item.GetDiskPath(), Target(folder.GetFolderPath(), item)) != 0) {
            result = -1;
        }
    }
    return result;
}

int SFileOps::MoveTo(const SFileSpec& destination, SProgressBoxBase* progress)
{
    if (!destination.IsSet() || destination.IsURL()) {
        return -1;
    }
    // A file as destination names the new path itself, so just the first item is moved and it
    // takes that name.
    if (destination.IsFile()) {
        if (m_items.empty()) {
            return -1;
        }
        ProgressScope scope(progress, "Moving Files...", fsys::TreeSize(ExactPath(m_items.front())));
        const std::string name = NameOf(m_items.front());
        return fsys::MovePath(ExactPath(m_items.front()), destination.GetFullPath(), scope.ForItem(name)) == 0 ? 0 : -1;
    }
    const std::string folder = destination.GetFolderPath();
    // Without a progress box the folder is not created here and no sizes are gathered, as only the
    // bar needs them.
    if (progress != nullptr && fsys::MakeFolders(folder) != 0) {
        return -1;
    }
    uint64_t total = 0;
    if (progress != nullptr) {
        for (const SFileSpec& item : m_items) {
            total += fsys::TreeSize(ExactPath(item));
        }
    }
    ProgressScope scope(progress, "Moving Files...", total);
    for (const SFileSpec& item : m_items) {
        const std::string name = NameOf(item);
        if (fsys::MovePath(ExactPath(item), AddTrailingSeparator(folder) + name, scope.ForItem(name)) != 0) {
            return -1;
        }
    }
    return 0;
}

int SFileOps::Delete(SProgressBoxBase* progress)
{
    int result = 0;
    // Counts items, not bytes: with four items each one moves the bar by 25.
    ProgressScope scope(progress, "Deleting Files...", m_items.size(), false);
    for (const SFileSpec& item : m_items) {
        const std::string path = ExactPath(item);
        fsys::SFileInfo info;
        // Web addresses and items already gone are skipped without counting as failures.
        if (!item.IsURL() && fsys::GetInfo(path, info)) {
            // A link to a folder is removed as a single file, so the folder it points to keeps its
            // contents.
            const bool tree = info.kind == fsys::SKind::kFolder && !info.isLink;
            if ((tree ? fsys::RemoveTree(path) : fsys::RemoveFile(path)) != 0) {
                result = -1;
            }
        }
        // Cancelling is noticed after an item is handled, so that item and those before it stay
        // deleted.
        if (!scope.Step(NameOf(item), 1)) {
            return -1;
        }
    }
    return result;
}
