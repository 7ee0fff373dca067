/*
 * Translates codes to stored or displayed text and back, through tables in which a name's position
 * is its code. Both directions go through the two templates, which differ on unknown input: a code
 * outside the table gives the empty text, an unknown name gives 0.
 */
#include "library/SLibraryFormats.h"

#include <array>
#include <string_view>

namespace {

// The order must follow the enum in the header; a name inserted in the middle would shift each
// code after it.
constexpr std::array<std::string_view, 6> kFormatNames = {"Undefined", "22k", "44k", "48k", "Streaming", "User File"};
constexpr std::array<std::string_view, 5> kLocationNames = {"None", "Local", "CDMount", "CD", "Internet"};
constexpr std::array<std::string_view, 5> kLocationTexts = {"Not Available", "Hard Drive", "Mounted CD",
                                                            "Unmounted CD", "Internet"};
constexpr std::array<std::string_view, 3> kTypeNames = {"Music", "SFX", "UserFile"};

template <size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, int32_t code)
{
    // Negative codes are ruled out before the cast to size_t. Code 3 gives "48k" for a format,
    // code 6 the empty text.
    return code >= 0 && static_cast<size_t>(code) < N ? std::string(names[static_cast<size_t>(code)]) : std::string();
}

template <size_t N>
int32_t CodeOf(const std::array<std::string_view, N>& names, const std::string& name)
{
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return static_cast<int32_t>(i);
    }
    return 0;
}

} // namespace

std::string FormatCodeToString(int32_t format) { return NameOf(kFormatNames, format); }
int32_t StringToFormatCode(const std::string& name) { return CodeOf(kFormatNames, name); }
std::string LocationCodeToString(int32_t location) { return NameOf(kLocationNames, location); }
int32_t StringToLocationCode(const std::string& name) { return CodeOf(kLocationNames, name); }
std::string LocationToText(int32_t location) { return NameOf(kLocationTexts, location); }
std::string CueTypeToString(int32_t type) { return NameOf(kTypeNames, type); }
