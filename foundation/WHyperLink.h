// Opens a web address, or one of the program's own HTML pages, in the user's browser through the
// desktop's launcher.
#pragma once

#include <string>

class WHyperLink
{
public:
    virtual ~WHyperLink() = default;
    /** Only "http://" and "https://" addresses (any case) are opened; the address goes to the
        launcher as one argument, never through a shell. True when the launcher started. */
    bool OpenInBrowser(const std::string& address);
    /** Opens one of the program's own pages: only the full path of an existing file whose name
        ends in ".html" or ".htm" (any case), given to the launcher as one argument. */
    bool OpenLocalPage(const std::string& path);
};
