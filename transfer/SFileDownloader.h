// Copies a local file or a web address into a local file in chunks of 32768 bytes, reporting
// progress after each chunk. The copy goes to a private temporary file that replaces the destination
// only when every byte arrived; a failed or cancelled copy leaves the destination as it was.
#pragma once

#include "transfer/SFileProcessor.h"
#include "transfer/SFileReader.h"
#include "transfer/SFileWriter.h"

#include <vector>

class SFileDownloader : public SFileProcessor
{
public:
    static constexpr int64_t kChunkBytes = 32768;

    SFileDownloader(const SFileSpec& source, const SFileSpec& destination);

    /** Opens the source (false for a missing or empty one, the destination untouched), then starts
        the destination file. */
    bool Open() override;
    bool Process() override;
    void Close() override;

    /** The code of the reader's or writer's last failure (platform/url/SUrlErrors.h), 0 when none. */
    int GetLastError() const;

private:
    std::vector<char> m_buffer;
    SFileReader m_reader;
    SFileWriter m_writer;
};
