/*
 * Unpacks a zip archive into one flat folder through minizip. Open has to come first: the entry
 * methods work on the handle it stores and on the archive's current entry, which the GoTo methods
 * move. ExtractAll walks the entries twice, first to check names and the total size, then to write
 * each one through its own SFileWriter. A failing step stores its code through Fail and returns
 * false.
 */
#include "updates/SArchiveDecoder.h"

#include "updates/SArchiveErrors.h"
#include "updates/SFileWriter.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <new>
#include <unzip.h>

namespace {

// The limit applies to the sum of an archive's entries, not to each one, and is shared by all
// decoders. It starts at 4 * 2^30 = 4294967296 bytes; without the cast the shift would overflow an
// int.
std::atomic<int64_t> g_maxExpandedBytes{int64_t(4) << 30};

const size_t kNameBytes = 255;  // the name buffer; longer names are cut to 254 bytes

unzFile Archive(void* handle)
{
    return static_cast<unzFile>(handle);
}

} // namespace

bool IsPlainEntryName(const std::string& name)
{
    // "a.txt" passes; "dir/a.txt", "C:a.txt" and ".." do not. A folder entry, whose name ends in a
    // slash, is refused as well.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

int64_t SArchiveDecoder::GetMaxExpandedBytes()
{
    return g_maxExpandedBytes;
}

void SArchiveDecoder::SetMaxExpandedBytes(int64_t bytes)
{
    g_maxExpandedBytes = bytes;
}

SArchiveDecoder::SArchiveDecoder(const SFileSpec& archive) : m_archiveSpec(archive)
{
    m_destination.SetToAppFolder();
    // Takes the first size in the table that can be allocated. If none can, m_buffer stays null
    // and ExtractEntry fails with kErrArchiveNoBuffer.
    for (int32_t size : kBufferSizes) {
        m_buffer.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
        if (m_buffer) {
            m_bufferSize = size;
            break;
        }
    }
}

SArchiveDecoder::~SArchiveDecoder()
{
    m_writer.reset();
    Close();
}

bool SArchiveDecoder::Fail(int code)
{
    m_lastError = code;
    return false;
}

bool SArchiveDecoder::Open()
{
    // A handle left from an earlier Open would leak if it were overwritten.
    Close();
    m_archive = unzOpen64(m_archiveSpec.GetDiskPath().c_str());
    if (!m_archive)
        return Fail(kErrArchiveOpen);
    unzGoToFirstFile(Archive(m_archive));
    return true;
}

void SArchiveDecoder::Close()
{
    if (m_archive)
        unzClose(Archive(m_archive));
    m_archive = nullptr;
}

bool SArchiveDecoder::GoToFirstEntry()
{
    return m_archive && unzGoToFirstFile(Archive(m_archive)) == UNZ_OK;
}

bool SArchiveDecoder::GoToNextEntry()
{
    return m_archive && unzGoToNextFile(Archive(m_archive)) == UNZ_OK;
}

bool SArchiveDecoder::ReadEntryInfo(std::string& name, uint64_t& expandedSize)
{
    // The unzip layer needs an information record to fill, and leaves a name that fills the buffer
    // without its terminating byte.
    unz_file_info64 info {};
    char buffer[kNameBytes] = {};
    if (unzGetCurrentFileInfo64(Archive(m_archive), &info, buffer, sizeof buffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Fail(kErrArchiveEntryRead);
    name.assign(buffer, strnlen(buffer, sizeof buffer - 1));
    expandedSize = info.uncompressed_size;
    return IsPlainEntryName(name) ? true : Fail(kErrArchiveEntryRefused);
}

bool SArchiveDecoder::ExtractEntry()
{
    if (!m_archive)
        return Fail(kErrArchiveOpen);
    // Works on a copy, so m_destination still names the folder when the next entry is extracted.
    SFileSpec output = m_destination;
    m_writer.reset();
    if (!m_buffer)
        return Fail(kErrArchiveNoBuffer);

    std::string name;
    uint64_t expandedSize = 0;
    if (!ReadEntryInfo(name, expandedSize))
        return false;
    output.SetName(name);

    m_writer = std::make_unique<SFileWriter>(output);
    if (!m_writer->Open())
        return Fail(kErrArchiveEntryWrite);
    if (unzOpenCurrentFile(Archive(m_archive)) != UNZ_OK)
        return Fail(kErrArchiveEntryRead);

    // Holds the first failure; the steps after the loop change it only while it is 0.
    int code = 0;
    for (;;) {
        m_lastCount = unzReadCurrentFile(Archive(m_archive), m_buffer.get(), static_cast<unsigned>(m_bufferSize));
        if (m_lastCount < 0) {
            code = kErrArchiveEntryRead;
            break;
        }
        if (m_lastCount == 0)
            break;
        if (!m_writer->Write(m_buffer.get(), m_lastCount)) {
            code = kErrArchiveEntryWrite;
            break;
        }
    }
    // Closing the entry compares its checksum once the whole entry was read.
    const int closed = unzCloseCurrentFile(Archive(m_archive));
    // After a failed read or write the entry is incomplete, so the result of closing it must not
    // replace the code that tells the real cause.
    if (code == 0 && closed == UNZ_CRCERROR)
        code = kErrArchiveEntryCrc;
    else if (code == 0 && closed != UNZ_OK)
        code = kErrArchiveEntryRead;
    // The commit waits for the checksum result, so an entry with damaged data is never committed.
    if (code == 0 && !m_writer->Commit())
        code = kErrArchiveEntryWrite;
    m_writer.reset();
    return code == 0 ? true : Fail(code);
}

bool SArchiveDecoder::ExtractAll()
{
    // First every entry's name and the total size, so a refused archive writes nothing.
    if (!GoToFirstEntry())
        return Fail(kErrArchiveOpen);
    uint64_t total = 0;
    do {
        std::string name;
        uint64_t size = 0;
        if (!ReadEntryInfo(name, size))
            return false;
        total += size;
    } while (GoToNextEntry());
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(m_destination.GetDiskPath(), error);
    // A total equal to the limit still passes. When the free space cannot be determined, only the
    // limit counts.
    if (total > static_cast<uint64_t>(GetMaxExpandedBytes()) || (!error && total > space.available))
        return Fail(kErrArchiveTooLarge);

    // The checking pass left the archive at its last entry, so the writing pass has to go back to
    // the first.
    bool ok = GoToFirstEntry();
    while (ok) {
        ok = ExtractEntry();
        if (!ok || !GoToNextEntry())
            break;
    }
    return ok;
}
