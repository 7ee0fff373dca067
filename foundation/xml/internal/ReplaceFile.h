// Writes a whole file so that a failure never damages the old copy: the bytes go into a temporary
// file in the same folder, which is flushed to disk and then renamed over the file. For
// foundation/xml only.
#pragma once

#include <string>
#include <string_view>

namespace xml_internal {

/** Replaces the file's contents with the bytes (creating it when missing). False when any step
    fails; the old file is then as it was and no temporary file is left. A symbolic link is
    followed, so the file it names is replaced. */
bool ReplaceFile(const std::string& path, std::string_view bytes);

} // namespace xml_internal
