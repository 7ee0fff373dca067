/*
 * Walks a folder on disk and gathers its entries into lists and counters. The public calls of
 * SFolder go through ScanAll, which resets the state, sets the target lists and starts the
 * recursive Scan; a null list means that kind is not collected. The counters and list pointers are
 * members shared by all levels of the recursion, so one SFolder can run only one scan at a time.
 * The SFolderBase helpers build on the virtual listing calls.
 */
#include "foundation/SFolder.h"

#include "foundation/SFileSpecFilter.h"
#include "platform/fs/SFileSystem.h"

#include <cerrno>

namespace {

bool ItemAt(SFileSpecList& list, int i, SFileSpec& out)
{
    out.Clear();
    if (i < 0 || i >= static_cast<int>(list.size())) {
        return false;
    }
    out = list[static_cast<size_t>(i)];
    return true;
}

} // namespace

bool SFolderBase::GetItemAt(SFileSpec& out, int i)
{
    // The whole folder is listed for one item, so a loop over i repeats the scan each time; call
    // GetItems once to visit them all.
    SFileSpecList list;
    GetItems(list, false);
    return ItemAt(list, i, out);
}

bool SFolderBase::GetFileAt(SFileSpec& out, int i)
{
    SFileSpecList list;
    GetFiles(list, false);
    return ItemAt(list, i, out);
}

bool SFolderBase::GetSubFolderAt(SFileSpec& out, int i)
{
    SFileSpecList list;
    GetSubFolders(list, false);
    return ItemAt(list, i, out);
}

bool SFolderBase::FindChild(SFileSpec& out, const std::string& name, bool recursive)
{
    out.Clear();
    SFileSpecList list;
    // The extension filter applies here too: a file it rejects is not found, even when the name
    // matches.
    GetFiles(list, recursive);
    for (const SFileSpec& file : list) {
        if (fsys::EqualNoCase(file.GetName(), name)) {
            out = file;
            return true;
        }
    }
    return false;
}

SFileSpec SFolderBase::FindChild(const std::string& name, bool recursive)
{
    SFileSpec found;
    FindChild(found, name, recursive);
    return found;
}

bool SFolderBase::AnyItemMatches(SFileSpecFilter& filter, bool recursive)
{
    SFileSpecList list;
    GetItems(list, recursive);
    filter.Filter(list);
    return !list.empty();
}

SFolder::SFolder(const SFileSpec& folder) : m_folder(folder)
{
}

void SFolder::Reset()
{
    m_entryCount = m_fileCount = m_folderCount = 0;
    m_folderList = m_fileList = nullptr;
}

void SFolder::SetFilter(const std::string& extension)
{
    // An empty extension yields a filter with an empty list, which Scan takes as "no filter" and
    // does not ask.
    m_filter = extension.empty() ? SFileSpecExtensionFilter() : SFileSpecExtensionFilter(true, {extension});
}

void SFolder::Scan(const std::string& path)
{
    const std::string folder = AddTrailingSeparator(path);
    std::vector<fsys::SFolderEntry> entries;
    // Only the reading uses the case-resolved path. The specs below are built on the folder as the
    // caller spelled it.
    fsys::ListFolder(fsys::ResolveCase(folder), entries);
    for (const fsys::SFolderEntry& entry : entries) {
        const std::string full = folder + entry.name;
        if (entry.kind == fsys::SKind::kFolder) {
            if (m_folderList != nullptr) {
                m_folderList->emplace_back(full, true);
            }
            ++m_folderCount;
            // A linked folder is still listed and counted above, but not entered, so a link back
            // to a parent cannot make the recursion endless.
            if (m_recursive && !entry.isLink) {
                Scan(full);
            }
        } else if (m_fileList != nullptr) {
            SFileSpec file;
            file.SetFolderAndName(folder, entry.name);
            // The empty test is needed because an including filter without extensions passes
            // nothing.
            if (m_filter.m_extensions.empty() || m_filter.Passes(file)) {
                m_fileList->push_back(file);
                ++m_fileCount;
            }
        }
        // Counts files the filter dropped or no list asked for as well, so it can exceed the
        // folder and file counts together.
        ++m_entryCount;
    }
}

void SFolder::ScanAll(bool recursive, SFileSpecList* folders, SFileSpecList* files)
{
    // Done here and not in Scan, which calls itself and would wipe the totals at every sub-folder.
    Reset();
    m_recursive = recursive;
    m_folderList = folders;
    m_fileList = files;
    Scan(m_folder.GetFolderPath());
    // The lists belong to the caller and may be gone before the next call, so the pointers are
    // dropped.
    m_folderList = m_fileList = nullptr;
}

int SFolder::CountEntries(bool recursive)
{
    ScanAll(recursive, nullptr, nullptr);
    return m_entryCount;
}

int SFolder::CountFolders(bool recursive)
{
    ScanAll(recursive, nullptr, nullptr);
    return m_folderCount;
}

int SFolder::CountListedFiles(bool recursive)
{
    ScanAll(recursive, nullptr, nullptr);
    return m_fileCount;
}

int SFolder::GetItems(SFileSpecList& list, bool recursive)
{
    // One list serves both kinds, so folders and files stay in the order of the scan.
    ScanAll(recursive, &list, &list);
    // Includes whatever the list held before the call; pass an empty list to get the number found.
    return static_cast<int>(list.size());
}

int SFolder::GetFiles(SFileSpecList& list, bool recursive)
{
    ScanAll(recursive, nullptr, &list);
    return static_cast<int>(list.size());
}

int SFolder::GetSubFolders(SFileSpecList& list, bool recursive)
{
    ScanAll(recursive, &list, nullptr);
    return static_cast<int>(list.size());
}

bool SFolder::Create()
{
    // For a spec that names a file, this creates the folder that holds it.
    const std::string path = m_folder.GetFolderPath();
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const int result = fsys::MakeFolders(path);
    // MakeFolders returns its error code, which is passed on in errno; success sets errno to 0.
    errno = result;
    return result == 0;
}
