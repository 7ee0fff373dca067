// A reader of a local file (platform/url internal).
#pragma once

#include "platform/url/SDataReader.h"

// Reads a local file by path through one descriptor that the object owns; while closed, m_fd is -1
// and m_size is 0, and destruction closes it.
class SLocalFileReader final : public SDataReader
{
public:
    explicit SLocalFileReader(std::string path) : m_path(std::move(path)) {}
    ~SLocalFileReader() override { Close(); }

    int Open() override;
    int64_t GetSize() const override { return m_size; }
    int Read(void* buffer, int64_t offset, size_t size) override;
    void Close() override;

private:
    std::string m_path;
    int m_fd = -1;
    int64_t m_size = 0;
};
