#include "transfer/SArchiveDecoder.h"

#include "transfer/SArchiveErrors.h"
#include "transfer/SFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <unzip.h>
#include <zlib.h>

namespace {

std::atomic<int64_t> g_maxExpandedBytes{int64_t(4) << 30};

const size_t kNameBytes = 255;  // the name buffer: names of up to 254 bytes

unzFile Archive(void* handle)
{
    return static_cast<unzFile>(handle);
}

} // namespace

bool IsPlainEntryName(const std::string& name)
{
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

bool SArchiveDecoder::ReadEntryInfo(std::string& name, uint64_t& expandedSize, uint32_t* checksum)
{
    // The unzip layer needs an information record to fill, and leaves a name that fills the buffer
    // without its terminating byte. A name the buffer would cut, or that holds a zero byte, is
    // refused: extracting it under another name could overwrite a different entry.
    unz_file_info64 info {};
    char buffer[kNameBytes] = {};
    if (unzGetCurrentFileInfo64(Archive(m_archive), &info, buffer, sizeof buffer - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Fail(kErrArchiveEntryRead);
    name.assign(buffer, strnlen(buffer, sizeof buffer - 1));
    expandedSize = info.uncompressed_size;
    if (checksum)
        *checksum = static_cast<uint32_t>(info.crc);
    if (info.size_filename != name.size())
        return Fail(kErrArchiveEntryRefused);
    return IsPlainEntryName(name) ? true : Fail(kErrArchiveEntryRefused);
}

bool SArchiveDecoder::ExtractEntry()
{
    if (!m_archive)
        return Fail(kErrArchiveOpen);
    SFileSpec output = m_destination;
    m_writer.reset();
    if (!m_buffer)
        return Fail(kErrArchiveNoBuffer);

    std::string name;
    uint64_t expandedSize = 0;
    uint32_t expectedChecksum = 0;
    if (!ReadEntryInfo(name, expandedSize, &expectedChecksum))
        return false;
    output.SetName(name);

    m_writer = std::make_unique<SFileWriter>(output);
    if (!m_writer->Open())
        return Fail(kErrArchiveEntryWrite);
    if (unzOpenCurrentFile(Archive(m_archive)) != UNZ_OK)
        return Fail(kErrArchiveEntryRead);

    // The entry counts only when exactly its declared size came out and the checksum of those
    // bytes matches. The unzip layer compares the checksum itself only when it read the declared
    // size, so data that end early would pass unchecked: both are checked here.
    int code = 0;
    uint64_t read = 0;
    uLong checksum = crc32(0L, Z_NULL, 0);
    for (;;) {
        m_lastCount = unzReadCurrentFile(Archive(m_archive), m_buffer.get(), static_cast<unsigned>(m_bufferSize));
        if (m_lastCount < 0) {
            code = kErrArchiveEntryRead;
            break;
        }
        if (m_lastCount == 0)
            break;
        read += static_cast<uint64_t>(m_lastCount);
        if (read > expandedSize) {
            code = kErrArchiveEntryRead;
            break;
        }
        checksum = crc32(checksum, reinterpret_cast<const Bytef*>(m_buffer.get()), static_cast<uInt>(m_lastCount));
        if (!m_writer->Write(m_buffer.get(), m_lastCount)) {
            code = kErrArchiveEntryWrite;
            break;
        }
    }
    const int closed = unzCloseCurrentFile(Archive(m_archive));
    if (code == 0 && read != expandedSize)
        code = kErrArchiveEntryRead;
    else if (code == 0 && (closed == UNZ_CRCERROR || checksum != expectedChecksum))
        code = kErrArchiveEntryCrc;
    else if (code == 0 && closed != UNZ_OK)
        code = kErrArchiveEntryRead;
    if (code == 0 && !m_writer->Commit())
        code = kErrArchiveEntryWrite;
    m_writer.reset();
    return code == 0 ? true : Fail(code);
}

namespace {

std::string Lower(std::string name)
{
    for (char& c : name)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return name;
}

} // namespace

void SArchiveDecoder::SetOnlyEntries(std::vector<std::string> names, int64_t maxEntryBytes)
{
    for (std::string& name : names)
        name = Lower(name);
    m_onlyEntries = std::move(names);
    m_maxEntryBytes = maxEntryBytes;
}

bool SArchiveDecoder::ExtractAll()
{
    // First every entry's name and the total size, so a refused archive writes nothing. Two entries
    // whose names differ only in letter case would land in one file here (a file is found by its
    // name without regard to case): that is refused like a repeated name.
    if (!GoToFirstEntry())
        return Fail(kErrArchiveOpen);
    const auto wanted = [this](const std::string& lowerName) {
        return m_onlyEntries.empty() ||
               std::find(m_onlyEntries.begin(), m_onlyEntries.end(), lowerName) != m_onlyEntries.end();
    };
    uint64_t total = 0;
    std::set<std::string> names;
    do {
        std::string name;
        uint64_t size = 0;
        if (!ReadEntryInfo(name, size))
            return false;
        name = Lower(name);
        if (!names.insert(name).second)
            return Fail(kErrArchiveEntryRefused);
        if (!wanted(name))
            continue;
        if (!m_onlyEntries.empty() && size > static_cast<uint64_t>(m_maxEntryBytes))
            return Fail(kErrArchiveTooLarge);
        if (size > UINT64_MAX - total)
            return Fail(kErrArchiveTooLarge);
        total += size;
    } while (GoToNextEntry());
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(m_destination.GetDiskPath(), error);
    if (total > static_cast<uint64_t>(GetMaxExpandedBytes()) || (!error && total > space.available))
        return Fail(kErrArchiveTooLarge);

    bool ok = GoToFirstEntry();
    while (ok) {
        std::string name;
        uint64_t size = 0;
        ok = ReadEntryInfo(name, size);
        if (ok && wanted(Lower(name)))
            ok = ExtractEntry();
        if (!ok || !GoToNextEntry())
            break;
    }
    return ok;
}
