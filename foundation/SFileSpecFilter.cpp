#include "foundation/SFileSpecFilter.h"

#include "platform/fs/SFileSystem.h"

#include <algorithm>

void SFileSpecExtensionFilter::Matches(SFileSpecList& list)
{
    MatchesName(m_extensions, list);
}

void SFileSpecExtensionFilter::MatchesName(const std::vector<std::string>& extensions, SFileSpecList& list)
{
    const auto listed = [&](const SFileSpec& spec) {
        const std::string extension = spec.GetExtension();
        return std::any_of(extensions.begin(), extensions.end(),
                           [&](const std::string& wanted) { return fsys::EqualNoCase(wanted, extension); });
    };
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const SFileSpec& spec) { return listed(spec) != m_include; }),
               list.end());
}
