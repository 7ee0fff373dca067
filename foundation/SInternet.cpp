/*
 * Judges connectivity from the kernel's routing tables and hands pages and addresses to WHyperLink
 * for opening. IsConnected reads both tables afresh on each call and passes their text to
 * HasDefaultRoute, which does no file access itself. No packet is sent, so true means a route
 * exists, not that a host answers.
 */
#include "foundation/SInternet.h"

#include "foundation/WHyperLink.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string ReadAll(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A file that cannot be opened yields empty text, which later counts as no route.
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) {
        fields.push_back(field);
    }
    return fields;
}

} // namespace

bool HasDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes)
{
    // /proc/net/route: Iface Destination Gateway Flags ...; flag 1 = up.
    std::istringstream v4(ipv4Routes);
    for (std::string line; std::getline(v4, line);) {
        const std::vector<std::string> f = Fields(line);
        // The size test must come first to keep the indexing in bounds. The table's heading line
        // fails the destination test, and hexadecimal flags 0003 pass the last one.
        if (f.size() >= 4 && f[0] != "lo" && f[1] == "00000000" &&
            (std::strtoul(f[3].c_str(), nullptr, 16) & 1) != 0) {
            return true;
        }
    }
    // /proc/net/ipv6_route: destination, prefix length, ..., flags (9th), interface (10th).
    std::istringstream v6(ipv6Routes);
    for (std::string line; std::getline(v6, line);) {
        const std::vector<std::string> f = Fields(line);
        // The prefix length must be zero too, since an all-zero destination with a longer prefix
        // is no default route.
        if (f.size() >= 10 && f[9] != "lo" && f[0] == std::string(32, '0') && f[1] == "00" &&
            (std::strtoul(f[8].c_str(), nullptr, 16) & 1) != 0) {
            return true;
        }
    }
    return false;
}

bool SInternet::IsConnected()
{
    return HasDefaultRoute(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route"));
}

bool SInternetBase::OpenLocalPage(const std::string& path)
{
    return WHyperLink().OpenLocalPage(path);
}

bool SInternet::OpenURL(const std::string& address)
{
    return WHyperLink().OpenInBrowser(address);
}
