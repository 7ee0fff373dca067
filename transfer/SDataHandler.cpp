/*
 * Puts the offset-based reader and writer behind one convention: Open, Read, Write and Commit
 * store a code in the shared last error and return true only when it is 0. The inner object exists
 * only from a successful Open until Close, so the other methods test its pointer to learn whether
 * the handler is open.
 */
#include "transfer/SDataHandler.h"

#include "platform/url/SDataReader.h"
#include "platform/url/SLocalFileWriter.h"
#include "platform/url/SUrlErrors.h"

std::string SDataHandler::GetAddress() const
{
    return m_spec.IsURL() ? m_spec.GetURLString() : m_spec.GetDiskPath();
}

SDataHandlerReader::SDataHandlerReader(const SFileSpec& spec) : SDataHandler(spec) {}

SDataHandlerReader::~SDataHandlerReader() = default;

bool SDataHandlerReader::Open()
{
    Close();
    m_reader = MakeDataReader(GetAddress());
    m_reader->SetWaitHook(m_waitHook);
    m_lastError = m_reader->Open();
    // The failed reader is dropped but its code stays in m_lastError, so GetLastError still tells
    // why.
    if (m_lastError != 0)
        m_reader.reset();
    return m_lastError == 0;
}

int64_t SDataHandlerReader::GetFileSize() const
{
    return m_reader ? m_reader->GetSize() : 0;
}

bool SDataHandlerReader::Read(void* buffer, int64_t offset, size_t size)
{
    // Reading while closed fails with the file read code instead of touching a null pointer.
    m_lastError = m_reader ? m_reader->Read(buffer, offset, size) : kErrUrlFileRead;
    return m_lastError == 0;
}

void SDataHandlerReader::Close()
{
    if (m_reader)
        m_reader->Close();
    m_reader.reset();
}

SDataHandlerWriter::SDataHandlerWriter(const SFileSpec& spec) : SDataHandler(spec) {}

SDataHandlerWriter::~SDataHandlerWriter() = default;

bool SDataHandlerWriter::Open()
{
    Close();
    // A web address or a spec that is no file is refused before any writer is made.
    if (m_spec.IsURL() || !m_spec.IsFile()) {
        m_lastError = kErrUrlBadAddress;
        return false;
    }
    // Only the exact name is written, never a file whose name differs in case.
    m_writer = std::make_unique<SLocalFileWriter>(m_spec.GetExactPath());
    m_lastError = m_writer->Open();
    if (m_lastError != 0)
        m_writer.reset();
    return m_lastError == 0;
}

bool SDataHandlerWriter::Write(const void* buffer, int64_t offset, size_t size)
{
    m_lastError = m_writer ? m_writer->Write(buffer, offset, size) : kErrUrlFileWrite;
    return m_lastError == 0;
}

bool SDataHandlerWriter::Commit()
{
    m_lastError = m_writer ? m_writer->Commit() : kErrUrlFileWrite;
    return m_lastError == 0;
}

void SDataHandlerWriter::Close()
{
    m_writer.reset();
}
