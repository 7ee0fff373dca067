/*
 * Picks a reader by the scheme of an address and keeps one process-wide set of web limits, copied
 * in and out under a lock so that no caller sees a half-written set.
 */
#include "platform/url/SDataReader.h"

#include "platform/url/internal/SLocalFileReader.h"
#include "platform/url/internal/SWebReader.h"

#include <mutex>
#include <strings.h>

namespace {

std::mutex g_optionsLock;
SWebOptions g_options;

} // namespace

bool IsHttpAddress(const std::string& address)
{
    return strncasecmp(address.c_str(), "http://", 7) == 0 || strncasecmp(address.c_str(), "https://", 8) == 0;
}

std::unique_ptr<SDataReader> MakeDataReader(const std::string& address)
{
    if (IsHttpAddress(address))
        return std::make_unique<SWebReader>(address);
    if (strncasecmp(address.c_str(), "file://", 7) == 0)
        return std::make_unique<SLocalFileReader>(address.substr(7));
    return std::make_unique<SLocalFileReader>(address);
}

SWebOptions GetWebOptions()
{
    std::lock_guard<std::mutex> lock(g_optionsLock);
    return g_options;
}

void SetWebOptions(const SWebOptions& options)
{
    std::lock_guard<std::mutex> lock(g_optionsLock);
    g_options = options;
}
