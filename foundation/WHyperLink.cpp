#include "foundation/WHyperLink.h"

#include "foundation/SFileSpec.h"
#include "platform/fs/SLauncher.h"

bool WHyperLink::OpenInBrowser(const std::string& address)
{
    return IsWebAddress(address) && fsys::OpenWithDesktop(address);
}
