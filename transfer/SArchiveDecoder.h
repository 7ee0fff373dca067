// Extracts the entries of a zip archive into one folder, flat: every entry is a plain file name
// written straight into the destination folder. Entry names that would leave the folder (absolute,
// "..", a drive letter), that hold a folder part, that are longer than 254 bytes, or that repeat
// another entry's name (without regard to letter case) are refused, and so is an archive whose
// entries expand to more than the limit or the free space of the destination. Each entry goes
// through a private temporary file that takes its name only when exactly the entry's declared size
// was read and its checksum matches, so nothing is written through a symbolic link and no damaged
// or short file is left behind.
#pragma once

#include "foundation/SFileSpec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SFileWriter;

class SArchiveDecoder
{
public:
    /** The transfer buffer sizes tried in turn. */
    static constexpr int32_t kBufferSizes[] = {256000, 128000, 64000, 32000};

    explicit SArchiveDecoder(const SFileSpec& archive);
    ~SArchiveDecoder();
    SArchiveDecoder(const SArchiveDecoder&) = delete;
    SArchiveDecoder& operator=(const SArchiveDecoder&) = delete;

    /** The folder entries go to; the program folder until set. */
    void SetDestination(const SFileSpec& folder) { m_destination = folder; }
    SFileSpec GetDestination() const { return m_destination; }

    /** Opens the archive and moves to its first entry; true when the archive is open. */
    bool Open();
    void Close();
    /** True when there is such an entry (and the archive is open). */
    bool GoToFirstEntry();
    bool GoToNextEntry();
    /** Extracts the current entry. */
    bool ExtractEntry();
    /** Checks every entry's name and the total size, then extracts every entry, stopping at the
        first failure; false for an archive without entries. With a choice of entries, only those
        are extracted (the others are skipped) and each may expand to at most its limit. */
    bool ExtractAll();
    /** Only the entries of these names (letter case aside) are extracted by ExtractAll, each of at
        most `maxEntryBytes`; an empty list extracts every entry. */
    void SetOnlyEntries(std::vector<std::string> names, int64_t maxEntryBytes);

    /** Why the last step failed (transfer/SArchiveErrors.h), 0 when none. */
    int GetLastError() const { return m_lastError; }

    /** The most bytes the entries of one archive may expand to (all entries together). */
    static int64_t GetMaxExpandedBytes();
    static void SetMaxExpandedBytes(int64_t bytes);

private:
    /** The current entry's name, expanded size and checksum; false (and the failure kept) when they
        cannot be read or the name is no plain name of at most 254 bytes. */
    bool ReadEntryInfo(std::string& name, uint64_t& expandedSize, uint32_t* checksum = nullptr);
    bool Fail(int code);

    void* m_archive = nullptr;                // the unzip handle, none while closed
    std::unique_ptr<SFileWriter> m_writer;    // the current entry's writer
    SFileSpec m_archiveSpec;
    SFileSpec m_destination;
    std::unique_ptr<char[]> m_buffer;
    int32_t m_bufferSize = 0;
    int32_t m_lastCount = 0;
    int m_lastError = 0;
    std::vector<std::string> m_onlyEntries;  // in small letters; empty: every entry
    int64_t m_maxEntryBytes = 0;
};

/** True for a name an archive entry may carry into a flat folder: not empty, no "/" or "\", no
    drive letter or ":", not "." or "..". */
bool IsPlainEntryName(const std::string& name);
