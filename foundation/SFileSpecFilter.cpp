/*
 * Decides by extension alone which specs stay in a list; the files themselves are not opened.
 * Listed does the comparison for both the list filter and the single-spec Passes, and m_include
 * turns its answer round. The three functions at the end build including filters from the fixed
 * extension lists.
 */
#include "foundation/SFileSpecFilter.h"

#include "platform/fs/SFileSystem.h"

#include <algorithm>

void SFileSpecExtensionFilter::Matches(SFileSpecList& list)
{
    // Goes through the virtual MatchesName, so a subclass that overrides it changes Filter as
    // well.
    MatchesName(m_extensions, list);
}

namespace {

bool Listed(const std::vector<std::string>& extensions, const SFileSpec& spec)
{
    const std::string extension = spec.GetExtension();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& wanted) { return fsys::EqualNoCase(wanted, extension); });
}

// What the media layer reads, judged by the name: what FFmpeg commonly opens, and our own blocking
// files. A file of another name still opens when it is chosen through "All Files".
const std::vector<std::string> kMovieExtensions = {"3GP", "ASF", "AVI",  "DV",  "M2TS", "M4V", "MKV", "MOV", "MP4",
                                                   "MPEG", "MPG", "MTS", "OGV", "QT",  "VFW", "WEBM", "WMV"};
const std::vector<std::string> kSoundExtensions = {"AAC", "AC3", "AIF",  "AIFC", "AIFF", "AMR", "AU",
                                                   "CAF", "FLAC", "M4A", "MKA",  "MP2",  "MP3", "OGA",
                                                   "OGG", "OPUS", "OVS", "SND",  "WAV",  "WMA"};

} // namespace

void SFileSpecExtensionFilter::MatchesName(const std::vector<std::string>& extensions, SFileSpecList& list)
{
    // For "a.wav" and "b.mp3" with the extension WAV, including keeps "a.wav" and excluding keeps
    // "b.mp3". An including filter without extensions empties the list.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const SFileSpec& spec) { return Listed(extensions, spec) != m_include; }),
               list.end());
}

bool SFileSpecExtensionFilter::Passes(const SFileSpec& spec) const
{
    return Listed(m_extensions, spec) == m_include;
}

SFileSpecExtensionFilter MovieFileFilter()
{
    return SFileSpecExtensionFilter(true, kMovieExtensions);
}

SFileSpecExtensionFilter SoundFileFilter()
{
    return SFileSpecExtensionFilter(true, kSoundExtensions);
}

SFileSpecExtensionFilter MediaFileFilter()
{
    // Works on a copy, so the shared movie list stays as it is.
    std::vector<std::string> both = kMovieExtensions;
    both.insert(both.end(), kSoundExtensions.begin(), kSoundExtensions.end());
    return SFileSpecExtensionFilter(true, std::move(both));
}
