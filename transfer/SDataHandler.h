// Reading and writing bytes at given offsets of a file or web address: the layer under the
// sequential reader and writer. The reader takes a local file or a web address; the writer writes
// a local file through a private temporary file that Commit puts in place (platform/url), so a
// step that fails or is cancelled leaves the destination as it was.
#pragma once

#include "foundation/SFileSpec.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class SDataReader;
class SLocalFileWriter;

class SDataHandler
{
public:
    explicit SDataHandler(const SFileSpec& spec) : m_spec(spec) {}
    virtual ~SDataHandler() = default;
    SDataHandler(const SDataHandler&) = delete;
    SDataHandler& operator=(const SDataHandler&) = delete;

    const SFileSpec& GetSpec() const { return m_spec; }
    /** The code of the last failure (platform/url/SUrlErrors.h), 0 when none. */
    int GetLastError() const { return m_lastError; }

protected:
    /** The address the reader opens: the web address, or the file as it lies on disk. */
    std::string GetAddress() const;

    SFileSpec m_spec;
    int m_lastError = 0;
};

class SDataHandlerReader : public SDataHandler
{
public:
    explicit SDataHandlerReader(const SFileSpec& spec);
    ~SDataHandlerReader() override;

    bool Open();
    /** Called while Open or Read waits for the network; false ends the transfer. Set before Open. */
    void SetWaitHook(std::function<bool()> hook) { m_waitHook = std::move(hook); }
    /** The full size of the source; 0 while not open. */
    int64_t GetFileSize() const;
    /** Reads exactly `size` bytes at `offset`. */
    bool Read(void* buffer, int64_t offset, size_t size);
    void Close();

private:
    std::unique_ptr<SDataReader> m_reader;  // none while closed
    std::function<bool()> m_waitHook;
};

class SDataHandlerWriter : public SDataHandler
{
public:
    explicit SDataHandlerWriter(const SFileSpec& spec);
    ~SDataHandlerWriter() override;

    /** Starts a new file for the destination (an existing one is replaced at Commit). */
    bool Open();
    bool Write(const void* buffer, int64_t offset, size_t size);
    /** Puts the written file in place of the destination. */
    bool Commit();
    /** Ends writing; an uncommitted file is dropped. */
    void Close();

private:
    std::unique_ptr<SLocalFileWriter> m_writer;  // none while closed
};
