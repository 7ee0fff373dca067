/*
 * Hands a web address or a local HTML page to the desktop launcher; the launcher call stands last
 * in each condition, so a failed check starts nothing.
 */
#include "foundation/WHyperLink.h"

#include "foundation/SFileSpec.h"
#include "platform/fs/SLauncher.h"

#include <cctype>
#include <filesystem>

bool WHyperLink::OpenInBrowser(const std::string& address)
{
    return IsWebAddress(address) && fsys::OpenWithDesktop(address);
}

bool WHyperLink::OpenLocalPage(const std::string& path)
{
    const std::filesystem::path page(path);
    std::string extension = page.extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // With an error code, is_regular_file answers a failed lookup with false instead of throwing.
    std::error_code error;
    return page.is_absolute() && (extension == ".html" || extension == ".htm") &&
           std::filesystem::is_regular_file(page, error) && fsys::OpenWithDesktop(path);
}
