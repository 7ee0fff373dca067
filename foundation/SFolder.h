// SFolder lists, counts and creates folders. Every listing or counting call scans the disk again;
// entries come sorted by name without regard to case, a folder's contents right after the folder
// when the scan is recursive. Scans never descend into a linked folder. A folder that cannot be
// read lists nothing.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/SFileSpecFilter.h"

#include <string>

class SFolderBase
{
public:
    virtual ~SFolderBase() = default;

    virtual void SetFilter(const std::string& extension) = 0;
    /** Entries found (files and folders, listed or not). */
    virtual int CountEntries(bool recursive) = 0;
    virtual int CountFolders(bool recursive) = 0;
    /** Files added to a file list; as it gives none, 0. */
    virtual int CountListedFiles(bool recursive) = 0;
    /** Appends files and folders to the list; its length. */
    virtual int GetItems(SFileSpecList& list, bool recursive) = 0;
    /** Appends the files (passing the extension filter); its length. */
    virtual int GetFiles(SFileSpecList& list, bool recursive) = 0;
    /** Appends the sub-folders; its length. */
    virtual int GetSubFolders(SFileSpecList& list, bool recursive) = 0;
    /** Creates the folder and its missing parents; false with errno set (EEXIST for a file in
        the way) when it cannot. */
    virtual bool Create() = 0;

    /** Item i (from 0) of a flat GetItems; false (out empty) past the end. */
    bool GetItemAt(SFileSpec& out, int i);
    /** File i (from 0) of a flat GetFiles. */
    bool GetFileAt(SFileSpec& out, int i);
    /** Sub-folder i (from 0) of a flat GetSubFolders. */
    bool GetSubFolderAt(SFileSpec& out, int i);
    /** The first file of GetFiles whose name equals name without regard to case; out is left
        empty when there is none. */
    bool FindChild(SFileSpec& out, const std::string& name, bool recursive);
    SFileSpec FindChild(const std::string& name, bool recursive);
    /** The filter passes any item of GetItems. */
    bool AnyItemMatches(SFileSpecFilter& filter, bool recursive);
};

class SFolder : public SFolderBase
{
public:
    explicit SFolder(const SFileSpec& folder);

    /** Only files of this extension (without regard to case) are listed; empty lists all. */
    void SetFilter(const std::string& extension) override;
    int CountEntries(bool recursive) override;
    int CountFolders(bool recursive) override;
    int CountListedFiles(bool recursive) override;
    int GetItems(SFileSpecList& list, bool recursive) override;
    int GetFiles(SFileSpecList& list, bool recursive) override;
    int GetSubFolders(SFileSpecList& list, bool recursive) override;
    bool Create() override;

    const SFileSpec& GetFolderSpec() const { return m_folder; }

private:
    void Reset();
    void ScanAll(bool recursive, SFileSpecList* folders, SFileSpecList* files);
    void Scan(const std::string& path);

    SFileSpec m_folder;
    SFileSpecExtensionFilter m_filter;  // no extension: every file
    bool m_recursive = false;
    int m_entryCount = 0;
    int m_fileCount = 0;
    int m_folderCount = 0;
    SFileSpecList* m_folderList = nullptr;  // not owned; appended to by a scan
    SFileSpecList* m_fileList = nullptr;    // not owned
};
