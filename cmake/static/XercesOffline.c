/* Xerces-C's network, when it is linked from its archive (cmake/StaticLibraries.cmake): its calls to
   curl's functions are renamed to these, which fetch nothing. A transfer "ends" as soon as it is
   started, with curl's answer for a protocol it does not know, which Xerces-C reports as an
   unsupported URL: a parser that is allowed to resolve an outside entity or DTD by URL fails on it,
   and the process never loads curl nor opens a connection for it. The handles are small blocks of
   our own; every other call does nothing and says so. */
#include <curl/curl.h>

#include <stdlib.h>

/* A multi handle: the one transfer added to it and whether its end is still to be read. */
struct TunaraOfflineMulti {
    CURLMsg done;
    int pending;
};

CURLcode tunara_xerces_curl_global_init(long flags)
{
    (void)flags;
    return CURLE_OK;
}

void tunara_xerces_curl_global_cleanup(void) {}

CURL* tunara_xerces_curl_easy_init(void)
{
    return (CURL*)malloc(1);
}

CURLcode tunara_xerces_curl_easy_setopt(CURL* easy, CURLoption option, ...)
{
    (void)option;
    return easy ? CURLE_OK : CURLE_BAD_FUNCTION_ARGUMENT;
}

CURLcode tunara_xerces_curl_easy_getinfo(CURL* easy, CURLINFO info, ...)
{
    (void)easy;
    (void)info;
    return CURLE_UNSUPPORTED_PROTOCOL;
}

void tunara_xerces_curl_easy_cleanup(CURL* easy)
{
    free(easy);
}

CURLM* tunara_xerces_curl_multi_init(void)
{
    return (CURLM*)calloc(1, sizeof(struct TunaraOfflineMulti));
}

CURLMcode tunara_xerces_curl_multi_add_handle(CURLM* multi, CURL* easy)
{
    struct TunaraOfflineMulti* m = (struct TunaraOfflineMulti*)multi;
    if (!m || !easy)
        return CURLM_BAD_HANDLE;
    m->done.msg = CURLMSG_DONE;
    m->done.easy_handle = easy;
    m->done.data.result = CURLE_UNSUPPORTED_PROTOCOL;
    m->pending = 1;
    return CURLM_OK;
}

CURLMcode tunara_xerces_curl_multi_remove_handle(CURLM* multi, CURL* easy)
{
    struct TunaraOfflineMulti* m = (struct TunaraOfflineMulti*)multi;
    if (!m)
        return CURLM_BAD_HANDLE;
    if (m->done.easy_handle == easy)
        m->pending = 0;
    return CURLM_OK;
}

CURLMcode tunara_xerces_curl_multi_perform(CURLM* multi, int* running)
{
    if (running)
        *running = 0;
    return multi ? CURLM_OK : CURLM_BAD_HANDLE;
}

CURLMsg* tunara_xerces_curl_multi_info_read(CURLM* multi, int* queued)
{
    struct TunaraOfflineMulti* m = (struct TunaraOfflineMulti*)multi;
    if (queued)
        *queued = 0;
    if (!m || !m->pending)
        return NULL;
    m->pending = 0;
    return &m->done;
}

CURLMcode tunara_xerces_curl_multi_fdset(CURLM* multi, fd_set* readable, fd_set* writable, fd_set* failed,
                                         int* highest)
{
    (void)readable;
    (void)writable;
    (void)failed;
    if (highest)
        *highest = -1;
    return multi ? CURLM_OK : CURLM_BAD_HANDLE;
}

CURLMcode tunara_xerces_curl_multi_timeout(CURLM* multi, long* milliseconds)
{
    if (milliseconds)
        *milliseconds = 0;
    return multi ? CURLM_OK : CURLM_BAD_HANDLE;
}

CURLMcode tunara_xerces_curl_multi_cleanup(CURLM* multi)
{
    free(multi);
    return CURLM_OK;
}

struct curl_slist* tunara_xerces_curl_slist_append(struct curl_slist* list, const char* text)
{
    (void)text;
    return list;
}

void tunara_xerces_curl_slist_free_all(struct curl_slist* list)
{
    (void)list;
}
