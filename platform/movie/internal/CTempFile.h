// A private temporary file beside a target, renamed over the target when complete: a crash or a
// failure half-way never touches the old file, and no other file's name is ever used. Its name and
// lock follow fsys::SReplacingFile, so temporary files that a killed save left are removed at the
// next save of the target.
#pragma once

#include <cstdint>
#include <string>

class CTempFile
{
public:
    explicit CTempFile(const std::string& target) : m_target(target) {}
    ~CTempFile();  // removes the temporary file unless committed
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    /** Makes the temporary file in the target's folder; the open descriptor, or -1 (see Error()). */
    int Create();
    const std::string& Path() const { return m_path; }
    /** Writes everything; false on failure (see Error()). */
    bool Write(const void* data, size_t size);
    /** Flushes, closes and renames over the target. kMovieNoErr or a code. */
    int Commit();
    /** The code of the last failure: kMovieDiskFullErr when the disk is full, else kErrMovieWrite. */
    int Error() const { return m_error; }
    /** Records a failure of a writer that writes through the descriptor itself. */
    void NoteErrno(int err);
    /** Tells the file that someone else closed its descriptor. */
    void Released() { m_fd = -1; }

private:
    std::string m_target;
    std::string m_path;
    int m_fd = -1;
    int m_lockFd = -1;  // holds the lock while the file is ours
    bool m_committed = false;
    int m_error = 0;
};
