// Opens a web address in the user's browser through the desktop's launcher.
#pragma once

#include <string>

class WHyperLink
{
public:
    virtual ~WHyperLink() = default;
    /** Only "http://" and "https://" addresses (any case) are opened; the address goes to the
        launcher as one argument, never through a shell. True when the launcher started. */
    bool OpenInBrowser(const std::string& address);
};
