/*
 * Small stateless helpers that turn folder numbers into file places, fetch message texts, post
 * messages, adjust strings and check the names in a library description. Each works from its
 * arguments or the global core and database, so no order of calls is needed.
 */
#include "library/internal/LibraryPlaces.h"

#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SStringDatabase.h"
#include "library/SLibraryInfo.h"
#include "library/SLibraryManager.h"

#include <algorithm>

namespace library_internal {

SFileSpec FileInLocation(const SLocationCore& locations, int index, const std::string& name)
{
    SFileSpec file = locations.GetLocation(index);
    if (!file.IsSet())
        return {};
    file.SetName(name);
    return file;
}

std::string Text(const std::string& key)
{
    return GetMessageText(key);
}

void SendAtOnce(int32_t id)
{
    if (SCore* core = GetCore())
        core->Post(id, 0, false);
}

std::string Upper(std::string text)
{
    // Only a to z change, whatever the locale; the bytes of UTF-8 letters beyond ASCII pass
    // through untouched.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return text;
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool HasSafeNames(const SLibraryInfo& library)
{
    if (!IsSafeFileName(library.GetName()))
        return false;
    std::vector<std::string> bases;
    library.GetAttributeList("name", "Formats", bases);
    for (const std::string& base : bases) {
        if (!IsSafeFileName(base))
            return false;
    }
    const std::string block = library.GetBlockFileName();
    // A missing block file name is accepted, while an empty library or format name is left to
    // IsSafeFileName.
    return block.empty() || IsSafeFileName(block);
}

} // namespace library_internal
