// Whether an internet connection can be made, and opening a web address in the user's browser.
#pragma once

#include <string>

class SInternetBase
{
public:
    virtual ~SInternetBase() = default;
    virtual bool IsConnected() = 0;
    virtual bool OpenURL(const std::string& address) = 0;
    /** One of the program's own HTML pages, by its full path (WHyperLink::OpenLocalPage). */
    virtual bool OpenLocalPage(const std::string& path);
};

class SInternet : public SInternetBase
{
public:
    /** True when the system has a route out of this machine (a default route on an interface
        other than the loopback). Asks nothing of the network. */
    bool IsConnected() override;
    /** WHyperLink::OpenInBrowser. */
    bool OpenURL(const std::string& address) override;
};

/** True when a route table text (the layout of /proc/net/route or /proc/net/ipv6_route) holds a
    default route on an interface other than the loopback. */
bool HasDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes);
