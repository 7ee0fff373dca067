/*
 * Builds and recognises copy names by appending a checksum of the title to the title itself, so a
 * name can be checked without opening the file. Making and checking both go through CrcId, which
 * keeps them in step.
 */
#include "library/SCopyNames.h"

#include "foundation/SCrc32.h"
#include "foundation/STextFormat.h"

namespace {

std::string CrcId(const std::string& text)
{
    // The start value and the untouched result are part of the name format: changing either makes
    // IsTildeCrcName refuse copies named earlier.
    uint32_t crc = 0xFFFFFFFFu;
    UpdateCrc32(crc, text);
    return FormatHex32(crc);
}

} // namespace

SFileSpec MakeTildeCrcFileName(const SFileSpec& file)
{
    // A title that already has a tilde is returned as it is, so a second call does not append a
    // second checksum.
    if (file.IsFolder() || HasTilde(file.GetTitle()))
        return file;
    const std::string title = file.GetTitle();
    std::string name = FormatText("%s%s%s", {title, "~", CrcId(title)});
    if (!file.GetExtension().empty())
        name += "." + file.GetExtension();
    SFileSpec copy(file);
    copy.SetName(name);
    return copy;
}

bool HasTilde(const std::string& name) { return name.find('~') != std::string::npos; }

bool FileNameHasTilde(const SFileSpec& file) { return HasTilde(file.GetTitle()); }

std::string NamePartBeforeTilde(const std::string& name) { return name.substr(0, name.find('~')); }

SFileSpec FindFileWithoutTilde(const SFileSpec& file)
{
    if (file.IsFolder())
        return file;
    std::string name = NamePartBeforeTilde(file.GetTitle());
    if (!file.GetExtension().empty())
        name += "." + file.GetExtension();
    SFileSpec plain(file);
    plain.SetName(name);
    return plain;
}

bool IsTildeCrcName(const std::string& name)
{
    const size_t tilde = name.find('~');
    if (tilde == std::string::npos)
        return false;
    // The comparison is exact: a shortened checksum or further text after it fails.
    return name.substr(tilde + 1) == CrcId(name.substr(0, tilde));
}

bool FileHasTildeCrcName(const SFileSpec& file) { return !file.IsFolder() && IsTildeCrcName(file.GetTitle()); }
