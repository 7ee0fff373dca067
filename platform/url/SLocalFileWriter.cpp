/*
 * Turns the replacing file's results into this folder's error codes; Open comes before Write, and
 * the destination changes only at Commit.
 */
#include "platform/url/SLocalFileWriter.h"

#include "platform/url/SUrlErrors.h"

int SLocalFileWriter::Open()
{
    return m_file.Create() == 0 ? 0 : kErrUrlFileOpen;
}

int SLocalFileWriter::Write(const void* buffer, int64_t offset, size_t size)
{
    return m_file.WriteAt(buffer, size, offset) == 0 ? 0 : kErrUrlFileWrite;
}

int SLocalFileWriter::Commit()
{
    return m_file.Commit(0644) == 0 ? 0 : kErrUrlFileWrite;
}
