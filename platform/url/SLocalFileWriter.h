// Writing a local file so that a failure never damages what was there: the data goes to a private
// temporary file beside the destination (fsys::SReplacingFile), which Commit renames onto the
// destination. Closing without a commit deletes the temporary file, so a failed or cancelled write
// leaves the destination as it was.
#pragma once

#include "platform/fs/SReplacingFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

class SLocalFileWriter
{
public:
    explicit SLocalFileWriter(std::string destination) : m_file(std::move(destination)) {}
    SLocalFileWriter(const SLocalFileWriter&) = delete;
    SLocalFileWriter& operator=(const SLocalFileWriter&) = delete;

    /** Creates the temporary file; 0 or kErrUrlFileOpen (the folder is missing or not writable). */
    int Open();
    bool IsOpen() const { return m_file.Descriptor() >= 0; }
    /** Writes `size` bytes at `offset`; 0 or kErrUrlFileWrite. */
    int Write(const void* buffer, int64_t offset, size_t size);
    /** Flushes the data and renames it onto the destination, readable by all as a user's file
        is; 0 or kErrUrlFileWrite. */
    int Commit();
    /** Ends writing; without a commit the temporary file is deleted. */
    void Close() { m_file.Abandon(); }

    const std::string& GetDestination() const { return m_file.GetTarget(); }

private:
    fsys::SReplacingFile m_file;
};
