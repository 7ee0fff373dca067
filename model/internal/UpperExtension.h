// The extension of a file in capitals: how the document tells kinds of file apart.
#pragma once

#include "foundation/SFileSpec.h"

#include <cctype>
#include <string>

namespace model_internal {

inline std::string UpperExtension(const SFileSpec& file)
{
    std::string text = file.GetExtension();
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace model_internal
