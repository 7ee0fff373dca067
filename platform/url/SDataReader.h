// Reading a source given by its address: a local file (an absolute path, or "file:///" followed by
// one) or a web address ("http://", "https://", scheme in any case). A reader knows the full size
// of its source once open, and every read returns exactly the bytes asked for or fails.
//
// Web addresses are fetched with certificates verified, redirects limited (never from https to
// http), HTTP error statuses as failures and time limits on connecting and on transfers far below
// a usable rate (waiting for the answer included). An answer that does not give its length is read
// to its end when it is opened, under the same size limit, so that its size is known too. A web
// source must be read in order (each read at the offset where the last one ended); a local file may
// be read at any offset. Blocking: opens and reads wait for the network on the calling thread,
// calling the wait hook at least every 100 ms meanwhile; a hook that answers false ends the
// transfer at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SDataReader
{
public:
    virtual ~SDataReader() = default;
    /** Opens the source; 0, or a code of platform/url/SUrlErrors.h. */
    virtual int Open() = 0;
    /** The full size in bytes once open; 0 before. */
    virtual int64_t GetSize() const = 0;
    /** Reads `size` bytes at `offset` into `buffer`: 0 when all of them were read, else a code. */
    virtual int Read(void* buffer, int64_t offset, size_t size) = 0;
    /** Releases the source; reading ends. */
    virtual void Close() = 0;
    /** Called while Open or Read waits for the network (none: not called); false stops the
        transfer, which then fails with kErrUrlCancelled. Set before Open. */
    void SetWaitHook(std::function<bool()> hook) { m_waitHook = std::move(hook); }

protected:
    /** The hook's answer; true without one. */
    bool KeepWaiting() const { return !m_waitHook || m_waitHook(); }

private:
    std::function<bool()> m_waitHook;
};

/** A reader for `address`; never none (an unusable address fails in Open). */
std::unique_ptr<SDataReader> MakeDataReader(const std::string& address);

/** True for an address starting "http://" or "https://", in any case. */
bool IsHttpAddress(const std::string& address);

/** Limits of web reads. */
struct SWebOptions
{
    long connectTimeoutMs = 30000;  // connecting, name lookup and TLS included
    long minBytesPerSecond = 1024;  // a transfer (waiting for the answer included) slower than this...
    long slowSeconds = 30;          // ...for this long fails with kErrUrlTooSlow
    long maxRedirects = 5;
    int64_t maxBytes = int64_t(4) << 30;  // longer sources fail
};

SWebOptions GetWebOptions();
void SetWebOptions(const SWebOptions& options);
