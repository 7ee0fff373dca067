// Failure codes of the readers and writer of platform/url (block kErrNetFirst of
// platform/SPlatformErrors.h).
#pragma once

#include "platform/SPlatformErrors.h"

enum : int {
    kErrUrlBadAddress = kErrNetFirst,  // neither a local path nor an http or https address
    kErrUrlFileOpen,                   // a local file could not be opened or created
    kErrUrlFileRead,                   // a local file ended early or could not be read
    kErrUrlFileWrite,                  // a local file could not be written or put in place
    kErrUrlHttpStatus,                 // the web server answered with an error status
    kErrUrlTls,                        // the server's certificate could not be verified
    kErrUrlTimeout,                    // no connection, or the transfer stalled, within the limits
    kErrUrlRedirects,                  // more redirects than allowed, or to a refused scheme
    kErrUrlNoLength,                   // the server did not say how long the data is
    kErrUrlTooLarge,                   // the data is longer than the allowed maximum
    kErrUrlTransfer,                   // the connection failed or ended before all data came
    kErrUrlNotSequential,              // a web address was read at another offset than the next byte
};
