// A read-only file opened by path, read at offsets (pread): no shared file position, so several
// readers of one file never disturb each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFileReader
{
public:
    CFileReader() = default;
    ~CFileReader();
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    /** kMovieNoErr, kMovieFileNotFoundErr, or kErrMovieRead. */
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int64_t Size() const { return m_size; }
    /** Reads exactly `count` bytes at the offset; false when they are not all there. */
    bool ReadAt(int64_t offset, void* buffer, size_t count) const;
    /** Reads up to `count` bytes; the number read (0 at the end or on failure). */
    size_t ReadSomeAt(int64_t offset, void* buffer, size_t count) const;

private:
    int m_fd = -1;
    int64_t m_size = 0;
};
