// Writing a file so that a failure never damages what was there: the bytes go to a new temporary
// file beside the target (a hidden name made from the target's, created anew with only the owner's
// permissions, never through a symbolic link), which Commit flushes and renames onto the target.
// Dropping the writer without a commit deletes the temporary file, so a failed or cancelled write
// leaves the target as it was. The writer holds a lock on its temporary file while it lives, so a
// temporary file nobody holds is known to be left over from a writer that died mid-write
// (RemoveStaleTemporaries). Results are 0 or an errno value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fsys {

class SReplacingFile
{
public:
    explicit SReplacingFile(std::string target) : m_target(std::move(target)) {}
    ~SReplacingFile() { Abandon(); }
    SReplacingFile(const SReplacingFile&) = delete;
    SReplacingFile& operator=(const SReplacingFile&) = delete;

    /** Makes the temporary file (an earlier one not committed is abandoned first). EINVAL for a
        target that names no file. */
    int Create();
    /** The temporary file's open descriptor, -1 when none is open. */
    int Descriptor() const { return m_fd; }
    /** Appends all the bytes. */
    int Write(const void* data, size_t size);
    /** Writes all the bytes at the offset. */
    int WriteAt(const void* data, size_t size, int64_t offset);
    /** Gives the file the permission bits, flushes and closes it and renames it onto the target;
        with syncFolder the folder is flushed too, so the rename itself survives a crash. On failure
        the temporary file is deleted and the target is as it was. */
    int Commit(unsigned mode, bool syncFolder = false);
    /** Closes and deletes the temporary file unless it was committed. */
    void Abandon();

    const std::string& GetTarget() const { return m_target; }
    /** The temporary file's path (readable before the commit); empty when none exists. */
    const std::string& GetTemporary() const { return m_temporary; }

private:
    std::string m_target;
    std::string m_temporary;   // empty when none exists
    int m_fd = -1;
};

/** Deletes the temporary files of the target's writers that are no longer held: those a writer
    left when its process died mid-write. The number deleted. */
int RemoveStaleTemporaries(const std::string& target);

} // namespace fsys
