/*
 * Runs one HTTP transfer on the calling thread through a curl easy handle inside a multi handle,
 * moved forward as Open and Read call Pump. From within Pump, curl hands arriving bytes to OnBody,
 * which keeps them in m_pending or, for an answer without a length, in the spool file; Read takes
 * them out in order. When too many unread bytes are held, OnBody pauses the transfer, and a later
 * wait for more data resumes it. A false answer of the wait hook stays in m_cancelled until Close,
 * which clears the transfer's state for another Open.
 */
#include "platform/url/internal/SWebReader.h"

#include "platform/url/SUrlErrors.h"

#include <cctype>
#include <cstring>
#include <mutex>

namespace {

const size_t kHoldLimit = size_t(1) << 20;  // bytes held ahead of the reads before pausing
const int kWaitSliceMs = 100;               // the longest wait between two calls of the wait hook

void InitCurlOnce()
{
    // Global set-up of curl is not thread-safe in every libcurl build, so the first Open runs it
    // once for the whole process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

size_t SWebReader::OnBody(char* data, size_t size, size_t count, void* self)
{
    auto* reader = static_cast<SWebReader*>(self);
    const size_t bytes = size * count;
    reader->m_bodyStarted = true;
    if (reader->m_spool) {
        if (reader->m_received + static_cast<int64_t>(bytes) > reader->m_maxBytes)
            return 0;
        if (std::fwrite(data, 1, bytes, reader->m_spool) != bytes) {
            // Tells a failed disk write from an answer over the size limit: both reach curl as
            // CURLE_WRITE_ERROR, and SpoolToEnd looks at this flag first.
            reader->m_spoolFailed = true;
            return 0;
        }
        reader->m_received += static_cast<int64_t>(bytes);
        return bytes;
    }
    // The test comes before the append, so the held bytes can pass the limit by one piece: with
    // 1,048,575 unread, a piece of 16,384 is still taken and the next one is held back.
    if (reader->m_pending.size() - reader->m_pendingStart >= kHoldLimit) {
        reader->m_paused = true;
        return CURL_WRITEFUNC_PAUSE;  // the same bytes come again after the pause
    }
    if (reader->m_received + static_cast<int64_t>(bytes) > reader->m_maxBytes)
        return 0;  // ends the transfer with a write error
    // Bytes already read are dropped only once they make up half of the string, so a move never
    // shifts more than it frees: with 600 of 1000 read, 400 move; with 300 read, nothing moves
    // yet.
    if (reader->m_pendingStart > 0 && reader->m_pendingStart >= reader->m_pending.size() / 2) {
        reader->m_pending.erase(0, reader->m_pendingStart);
        reader->m_pendingStart = 0;
    }
    reader->m_pending.append(data, bytes);
    reader->m_received += static_cast<int64_t>(bytes);
    return bytes;
}

int SWebReader::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<SWebReader*>(self)->StillWanted() ? 0 : 1;  // 1 ends the transfer
}

bool SWebReader::StillWanted()
{
    if (!m_cancelled && !KeepWaiting())
        m_cancelled = true;
    return !m_cancelled;
}

int SWebReader::Open()
{
    Close();
    if (!IsHttpAddress(m_address))
        return kErrUrlBadAddress;
    InitCurlOnce();
    // A copy, so SetWebOptions during this transfer affects later ones only.
    const SWebOptions options = GetWebOptions();
    m_maxBytes = options.maxBytes;

    // The scheme in small letters; the rest of the address as given.
    std::string address = m_address;
    const size_t colon = address.find(':');
    for (size_t i = 0; i < colon; ++i)
        address[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(address[i])));
    const bool secure = address.rfind("https:", 0) == 0;

    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_easy || !m_multi) {
        Close();
        return kErrUrlTransfer;
    }
    curl_easy_setopt(m_easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect to a scheme outside this list ends in CURLE_UNSUPPORTED_PROTOCOL, which
    // TransferCode turns into kErrUrlRedirects.
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    // Without this the page sent with a 404 would be delivered as if it were the data.
    curl_easy_setopt(m_easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    // A transfer far below a usable rate for a while fails; so does a server that never answers.
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, options.minBytesPerSecond);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, options.slowSeconds);
    // curl calls OnProgress only when its progress reports are not switched off.
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &SWebReader::OnProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    // Lets curl refuse an announced length before the body comes; OnBody counts the bytes for
    // answers that announce none.
    curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &SWebReader::OnBody);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_multi_add_handle(m_multi, m_easy);

    // Until the first body bytes arrive; a failure after them shows in the reads.
    while (!m_bodyStarted && !m_done && StillWanted())
        Pump(kWaitSliceMs);
    if (m_cancelled) {
        Close();
        return kErrUrlCancelled;
    }
    if (m_done && m_result != CURLE_OK && !m_bodyStarted) {
        // Taken before Close, which frees m_easy and sets m_result back to CURLE_OK.
        const int code = TransferCode();
        Close();
        return code;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Spares the spool file when a short answer without a length ended during the wait: 300 bytes
    // received give a size of 300.
    if (length < 0 && m_done) {
        if (m_result != CURLE_OK) {  // cut off: without a length nothing tells the reads so
            const int code = TransferCode();
            Close();
            return code;
        }
        length = m_received;  // the whole body came already
    }
    if (length < 0) {
        if (const int code = SpoolToEnd(); code != 0) {
            Close();
            return code;
        }
        length = m_received;
    }
    m_size = length;
    return 0;
}

// Setting m_spool switches OnBody over to the file. The bytes already held are written before the
// next Pump, so they precede whatever comes later. On failure the cleaning up is left to Open,
// which calls Close.
int SWebReader::SpoolToEnd()
{
    m_spool = std::tmpfile();
    if (!m_spool)
        return kErrUrlFileWrite;
    const size_t held = m_pending.size() - m_pendingStart;
    if (held > 0 && std::fwrite(m_pending.data() + m_pendingStart, 1, held, m_spool) != held)
        return kErrUrlFileWrite;
    // m_received is left alone: the held bytes were counted on arrival, so at the end it still
    // gives the full length.
    m_pending.clear();
    m_pendingStart = 0;
    while (!m_done) {
        if (!StillWanted())
            return kErrUrlCancelled;
        if (m_paused) {
            m_paused = false;
            curl_easy_pause(m_easy, CURLPAUSE_CONT);  // the held-back bytes now go to the file
        }
        Pump(kWaitSliceMs);
    }
    if (m_spoolFailed)
        return kErrUrlFileWrite;
    if (m_result != CURLE_OK)
        return TransferCode();
    // A C stream needs a flush or a seek between writing and reading; the seek also places Read at
    // offset 0.
    if (std::fflush(m_spool) != 0 || std::fseek(m_spool, 0, SEEK_SET) != 0)
        return kErrUrlFileWrite;
    return 0;
}

void SWebReader::Pump(int waitMs)
{
    if (m_done)
        return;
    int running = 0;
    // Does what can be done without waiting and calls OnBody and OnProgress from inside. The
    // result comes only through the message queue, so that is emptied before deciding to wait; a
    // finished transfer returns without sleeping a last slice.
    curl_multi_perform(m_multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            m_done = true;
            m_result = message->data.result;
        }
    }
    if (!m_done)
        curl_multi_poll(m_multi, nullptr, 0, waitMs, nullptr);
}

int SWebReader::TransferCode() const
{
    if (m_cancelled)
        return kErrUrlCancelled;
    switch (m_result) {
    case CURLE_OK:
        return kErrUrlTransfer;  // ended without the bytes asked for
    case CURLE_HTTP_RETURNED_ERROR:
        return kErrUrlHttpStatus;
    case CURLE_OPERATION_TIMEDOUT: {
        // After connecting, a time-out is the low-speed limit: the server was far too slow.
        curl_off_t connected = 0;
        // Microseconds until the connection was made, 0 if it never was; the wording of curl's
        // low-speed message serves as a second sign.
        curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connected);
        return connected > 0 || std::strstr(m_errorText, "too slow") ? kErrUrlTooSlow : kErrUrlTimeout;
    }
    case CURLE_ABORTED_BY_CALLBACK:
        return kErrUrlCancelled;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return kErrUrlTls;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kErrUrlRedirects;
    case CURLE_URL_MALFORMAT:
        return kErrUrlBadAddress;
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
        return kErrUrlTooLarge;
    default:
        return kErrUrlTransfer;
    }
}

int SWebReader::Read(void* buffer, int64_t offset, size_t size)
{
    if (!m_easy)
        return kErrUrlTransfer;
    // Bytes handed out are not kept for a second read: after 100 bytes at offset 0, the next read
    // must be at 100.
    if (offset != m_nextOffset)
        return kErrUrlNotSequential;
    // Fails before waiting for bytes that cannot come: at offset 900 of 1000, a request for 200 is
    // refused although 100 remain.
    if (offset + static_cast<int64_t>(size) > m_size)
        return kErrUrlTransfer;
    if (m_spool) {
        if (std::fread(buffer, 1, size, m_spool) != size)
            return kErrUrlFileRead;
        m_nextOffset += static_cast<int64_t>(size);
        return 0;
    }
    while (m_pending.size() - m_pendingStart < size && !m_done) {
        if (!StillWanted())
            return kErrUrlCancelled;
        // The transfer resumes only when the held bytes fall short of the request. The flag is
        // cleared first because curl may call OnBody from within curl_easy_pause, and OnBody may
        // set it again.
        if (m_paused) {
            m_paused = false;
            curl_easy_pause(m_easy, CURLPAUSE_CONT);
        }
        Pump(kWaitSliceMs);
    }
    if (m_pending.size() - m_pendingStart < size)
        return TransferCode();
    std::memcpy(buffer, m_pending.data() + m_pendingStart, size);
    m_pendingStart += size;
    m_nextOffset += static_cast<int64_t>(size);
    return 0;
}

void SWebReader::Close()
{
    // The easy handle leaves the multi handle before either is freed, as libcurl requires. The
    // tests let this run after an Open that got only one handle, and a second time from the
    // destructor.
    if (m_multi && m_easy)
        curl_multi_remove_handle(m_multi, m_easy);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    if (m_spool)
        std::fclose(m_spool);
    m_spool = nullptr;
    m_spoolFailed = false;
    m_easy = nullptr;
    m_multi = nullptr;
    m_pending.clear();
    m_pendingStart = 0;
    m_nextOffset = 0;
    m_received = 0;
    m_size = 0;
    m_bodyStarted = false;
    m_paused = false;
    m_done = false;
    m_cancelled = false;
    m_result = CURLE_OK;
}
