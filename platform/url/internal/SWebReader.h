// A reader of a web address over libcurl (platform/url internal). Open runs the request until the
// first body bytes (or the end) arrive, so the status and the length are known; each Read then
// drives the transfer until the bytes it asks for are there. Bytes that arrive ahead of the reads
// are held up to a limit, beyond which the transfer pauses. A server that does not say how long its
// answer is (a streamed, chunked answer) is read to the end in Open, into an unnamed temporary file,
// under the same size limit; the reads then come from that file.
#pragma once

#include "platform/url/SDataReader.h"

#include <curl/curl.h>

#include <cstdio>

class SWebReader final : public SDataReader
{
public:
    explicit SWebReader(std::string address) : m_address(std::move(address)) {}
    ~SWebReader() override { Close(); }

    int Open() override;
    int64_t GetSize() const override { return m_size; }
    int Read(void* buffer, int64_t offset, size_t size) override;
    void Close() override;

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    /** The wait hook's answer; a false one is kept, and the transfer is over. */
    bool StillWanted();
    /** Drives the transfer once, waiting up to `waitMs` for activity. */
    void Pump(int waitMs);
    int TransferCode() const;
    /** Reads an answer of unknown length to its end into the spool file; 0 or a code. */
    int SpoolToEnd();

    std::string m_address;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    char m_errorText[CURL_ERROR_SIZE] = {};
    std::string m_pending;       // bytes received and not yet read
    size_t m_pendingStart = 0;   // first unread byte of m_pending
    int64_t m_nextOffset = 0;    // offset of that byte in the source
    int64_t m_received = 0;
    int64_t m_size = 0;
    int64_t m_maxBytes = 0;
    bool m_bodyStarted = false;
    bool m_paused = false;
    bool m_done = false;
    bool m_cancelled = false;
    CURLcode m_result = CURLE_OK;
    std::FILE* m_spool = nullptr;  // the whole answer, when the server gave no length
    bool m_spoolFailed = false;
};
