// Failure codes of the readers and writer of platform/url (block kErrNetFirst of
// platform/SPlatformErrors.h).
#pragma once

#include "platform/SPlatformErrors.h"

enum : int {
    kErrUrlBadAddress = kErrNetFirst,          // neither a local path nor an http or https address
    kErrUrlFileOpen = kErrNetFirst - 1,        // a local file could not be opened or created
    kErrUrlFileRead = kErrNetFirst - 2,        // a local file ended early or could not be read
    kErrUrlFileWrite = kErrNetFirst - 3,       // a local file could not be written or put in place
    kErrUrlHttpStatus = kErrNetFirst - 4,      // the web server answered with an error status
    kErrUrlTls = kErrNetFirst - 5,             // the server's certificate could not be verified
    kErrUrlTimeout = kErrNetFirst - 6,         // no connection, or the transfer stalled, within the limits
    kErrUrlRedirects = kErrNetFirst - 7,       // more redirects than allowed, or to a refused scheme
    kErrUrlNoLength = kErrNetFirst - 8,        // kept for its number: answers without a length are read to the end
    kErrUrlTooLarge = kErrNetFirst - 9,        // the data is longer than the allowed maximum
    kErrUrlTransfer = kErrNetFirst - 10,       // the connection failed or ended before all data came
    kErrUrlNotSequential = kErrNetFirst - 11,  // a web address was read at another offset than the next byte
    kErrUrlCancelled = kErrNetFirst - 12,      // the wait hook asked to stop
    kErrUrlTooSlow = kErrNetFirst - 13,        // the server sent far slower than a usable connection for too long
};
static_assert(IsInErrorBlock(kErrUrlTooSlow, kErrNetFirst));
