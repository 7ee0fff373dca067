#include "foundation/SMessageDialogBase.h"

#include "foundation/SFourCharCode.h"
#include "foundation/STextFormat.h"
#include "foundation/SStringDatabase.h"

namespace {

struct ErrorKey
{
    int code;
    const char* key;
};

// The search takes the first match, so a second row with the same code would never be found; the
// order of the rows is otherwise free.
const ErrorKey kErrorKeys[] = {
    {-2048, "ERR_NO_MOVIE_DATA_FOUND"},
    {-2008, "ERR_INVALID_MEDIA"},
    {-2004, "ERR_OPENING_HANDLER"},
    {-223, "ERR_INVALID_COMPRESSION_TYPE"},
    {-208, "ERR_SOUND_FILE_BAD"},
    {-192, "ERR_APP_RESOURCE_MISSING"},
    {-108, "ERR_MEMORY_FULL_ERR"},
    {-49, "ERR_FILE_OPENED_FOR_WRITE"},
    {-48, "ERR_FILE_EXISTS"},
    {-47, "ERR_FILE_BUSY"},
    {-46, "ERR_VOLUME_LOCKED"},
    {-45, "ERR_FILE_LOCKED"},
    {-43, "ERR_FILE_NOT_FOUND"},
    {-39, "ERR_END_OF_FILE_UNEXPECTED"},
    {-36, "ERR_IO_ERROR"},
    {-35, "ERR_VOLUME_NOT_FOUND"},
    {-34, "ERR_DISK_FULL"},
    {-20, "ERR_CANT_WRITE_TO_FILE"},
    {200, "ERR_NOT_AN_AUDIO_FILE"},
    {201, "ERR_QUICKTIME_NOT_INSTALLED"},
    {202, "ERR_QUICKTIME_NEEDS_UPDATING"},
    {203, "ERR_QUICKTIME_INSTALLED_INCORRECTLY"},
    {204, "ERR_ACTIVEMOVIE_NOT_INSTALLED"},
    {205, "ERR_ACTIVEMOVIE_CANT_OPEN_FILE"},
    {206, "ERR_ACTIVEMOVIE_CANT_SAVE"},
    {207, "ERR_ACTIVEMOVIE_CANT_COMBINE_AUDIO"},
    {208, "ERR_CANT_OPEN_ONLINE_HELP"},
    {209, "ERR_CARBONLIB_TOO_OLD"},
    {210, "ERR_SYSTEM_TOO_OLD"},
    {300, ""},
    {301, ""},
    {302, ""},
};

} // namespace

std::string KeyForError(int code)
{
    for (const ErrorKey& row : kErrorKeys) {
        if (row.code == code)
            return row.key;
    }
    return "ERR_GENERIC";
}

bool SMessageDialogBase::ShowErrorText(const std::string& key, int code, const std::string& extra)
{
    const int reported = TranslateError(code);
    // Tested after translation, so a platform code that translates to -128 is silent as well. The
    // answer is still true.
    if (reported == kErrUserCancelled)
        return true;
    // The translated code chooses the text, but the caller's own code is filled into it. If 5 were
    // translated to -43, the file-not-found text would be filled with 5.
    const std::string errorText = FormatText(GetMessageText(KeyForError(reported)), {code});
    ShowMessage(key, kMessageInformation, errorText, extra);
    return true;
}

bool SMessageDialogBase::ShowError(int code, uint32_t context)
{
    const int reported = TranslateError(code);
    if (reported == kErrUserCancelled)
        return true;
    // Here the translated code is shown: -43 with the context "SvSq" gives "-43 SvSq".
    const std::string detail = std::to_string(reported) + " " + FourCCText(context);
    ShowMessage(KeyForError(reported), kMessageInformation, detail, std::string());
    return true;
}

std::string SMessageDialogBase::ComposeMessage(const std::string& key, const std::string& text1, const std::string& text2)
{
    const std::string text = GetMessageText(key);
    // The fallback keeps the details visible when a key has no text: "a" and "b" come out as "a",
    // an empty line, then "b".
    return FormatText(text.empty() ? std::string("%s\n\n%s") : text, {text1, text2});
}

std::string SMessageDialogBase::ComposeMessageOnce(const std::string& key, const std::string& text1, const std::string& text2)
{
    // Has no such fallback, so a key without text loses both details.
    return FormatText(GetMessageText(key), {text1, text2});
}

SMessageDialogBase& SMessageDialogBase::DoNothing()
{
    struct None final : SMessageDialogBase
    {
        bool ShowMessage(const std::string&, int, const std::string&, const std::string&) override { return false; }
        bool ShowMessageOnce(const std::string&, int, const std::string&, const std::string&) override { return false; }
    };
    // Built on the first call and shared by every caller; it holds no state, so sharing has no
    // effect on the answers.
    static None none;
    return none;
}
