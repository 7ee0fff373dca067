// What the page dialog may take from the disk for a page: the page's own folder and nothing else.
// Pages come from update lists and packages, so a page may name any path ("file:///dev/zero", a
// FIFO, "../../.ssh/id_rsa", a link that leads out of the folder); only a regular file that lies
// inside the page's folder (after every link is followed) and is not larger than a cap is read,
// and reading never waits on a FIFO, a device or a socket. A link the user clicks goes to the
// desktop only when it names a document in that folder: never a program, a script, a desktop
// entry or a file with execute permission.
#pragma once

#include <cstdint>
#include <string>

class SPageFolder
{
public:
    /** The most bytes one file of a page (the page itself, a picture, a style sheet) may have. */
    static constexpr int64_t kMaxFileBytes = int64_t(8) << 20;

    /** The folder of `pageFile` (an absolute path); a page without a folder on disk takes nothing. */
    explicit SPageFolder(const std::string& pageFile);

    /** The folder as it lies on disk (every link followed); empty when there is none. */
    const std::string& GetFolder() const { return m_folder; }
    /** True when `path` (absolute) leads to a regular file inside the folder. */
    bool Contains(const std::string& path) const;
    /** Which file a path led to: two names of one file (a link, "a/../b.png") give the same. */
    struct FileId
    {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator<(const FileId& other) const
        {
            return device != other.device ? device < other.device : inode < other.inode;
        }
    };

    /** The bytes of a regular file inside the folder of at most `maxBytes`; false for anything
        else, without waiting on it. `id`, when given, learns which file was read. */
    bool Read(const std::string& path, std::string& bytes, int64_t maxBytes = kMaxFileBytes, FileId* id = nullptr) const;
    /** True when a clicked link to `path` may be handed to the desktop: a document (by its
        extension) inside the folder, a regular file without execute permission. */
    bool MayOpenThroughDesktop(const std::string& path) const;

private:
    /** Opens the file without waiting and without a controlling terminal when it is a regular file
        inside the folder; the descriptor, or -1. */
    int OpenInside(const std::string& path) const;

    std::string m_folder;  // ends with "/" when set
};
