/*
 * Each chooser fills in a dialog request and hands it to Run, which shows it through the installed
 * dialogs and turns the resulting path into a file spec, empty on cancel. The movie, audio and
 * sequence choosers go through OpenRemembered, which starts in the folder of the last choice and
 * records the new one. The save choosers meet in SaveAs. What is remembered lives in file-level
 * variables, so every chooser object shares it until ForgetChosenFiles clears it.
 */
#include "foundation/SFileChooser.h"

#include "foundation/SFileSpecFilter.h"
#include "platform/fs/SSpecialFolders.h"

#include <algorithm>
#include <cctype>

namespace {

/** Without the program's windows, every dialog is cancelled. */
class SCancelledFileDialogs final : public SFileDialogs
{
public:
    // Leaves the path untouched, as the false result already means cancelled.
    bool Run(const SFileDialogRequest&, std::string&) override { return false; }
};

// Not owned: whoever installs dialogs must keep them alive until others are set.
SFileDialogs* g_dialogs = nullptr;

// The last files chosen through the movie, audio and sequence choosers, for this run.
SFileSpec g_lastMovie;
SFileSpec g_lastAudio;
SFileSpec g_lastSequence;
std::string g_savedMovieFolder;  // with a trailing "/"

const SFileFilterEntry kAllFiles{"All Files", "*.*"};

/** A dialog's type entry for the files an extension filter keeps: "*.MP4;*.MOV...". */
SFileFilterEntry EntryOf(const std::string& description, const SFileSpecExtensionFilter& filter)
{
    // Extensions come without a dot. An empty list gives an empty pattern text.
    std::string patterns;
    for (const std::string& extension : filter.m_extensions)
        patterns += (patterns.empty() ? "*." : ";*.") + extension;
    return {description, patterns};
}

/** The first entry of the movie and audio choosers: every file the program opens there. */
SFileFilterEntry EveryMediaFile(const std::vector<std::string>& more = {})
{
    SFileSpecExtensionFilter media = MediaFileFilter();
    media.m_extensions.insert(media.m_extensions.end(), more.begin(), more.end());
    return EntryOf("Movie and Sound Files", media);
}

std::string Upper(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

SFileSpec Run(SFileDialogRequest& request)
{
    std::string path;
    // A dialog that reports success with an empty path counts as cancelled.
    if (!GetFileDialogs().Run(request, path) || path.empty()) {
        return {};
    }
    SFileSpec chosen;
    if (request.kind == SFileDialogRequest::kFolder) {
        chosen.SetPath(path, true);
        return chosen;
    }
    // Plain path reading: a chosen file is never a web address or a volume path.
    chosen.SetFolderAndName(path.substr(0, path.find_last_of('/') + 1), path.substr(path.find_last_of('/') + 1));
    // Only a save gets the extension, and only when the name has none: "take1" with "SEQ" becomes
    // "take1.SEQ", while "take1.xml" stays. For open dialogs the default extension is merely
    // passed on in the request.
    if (request.kind == SFileDialogRequest::kSave && !request.defaultExtension.empty() &&
        chosen.GetExtension().empty()) {
        chosen.SetName(chosen.GetName() + "." + request.defaultExtension);
    }
    return chosen;
}

SFileSpec OpenRemembered(SWindowRef owner, SFileSpec& remembered, std::vector<SFileFilterEntry> filters,
                         const std::string& defaultExtension, const std::string& firstFolder = std::string())
{
    SFileDialogRequest request;
    request.kind = SFileDialogRequest::kOpen;
    request.owner = owner;
    request.filters = std::move(filters);
    request.defaultExtension = defaultExtension;
    // The first folder counts only until something has been chosen; if it is empty too, the dialog
    // uses its own default.
    request.startFolder = remembered.IsSet() ? remembered.GetFolderPath() : firstFolder;
    SFileSpec chosen = Run(request);
    // A cancelled dialog must not wipe the remembered file, so only a real choice replaces it.
    if (chosen.IsSet()) {
        remembered = chosen;
    }
    return chosen;
}

} // namespace

SFileDialogs& GetFileDialogs()
{
    static SCancelledFileDialogs none;
    return g_dialogs ? *g_dialogs : none;
}

void SetFileDialogs(SFileDialogs* dialogs)
{
    g_dialogs = dialogs;
}

void SFileChooser::ForgetChosenFiles()
{
    g_lastMovie.Clear();
    g_lastAudio.Clear();
    g_lastSequence.Clear();
    g_savedMovieFolder.clear();
}

std::string SFileChooser::SuggestedMovieFolder()
{
    if (!g_savedMovieFolder.empty())
        return g_savedMovieFolder;
    const std::string movies = fsys::MoviesFolder();
    // An empty folder stays empty, since adding the separator would turn it into the root "/".
    return movies.empty() || movies.back() == '/' ? movies : movies + "/";
}

void SFileChooser::RememberSavedMovie(const SFileSpec& file)
{
    // Unset files and web addresses have no local folder to suggest, so the earlier one is kept.
    // This is separate from the last movie opened: saving does not move the open dialog.
    if (file.IsSet() && !file.IsURL())
        g_savedMovieFolder = file.GetFolderPath();
}

SFileSpec SFileChooser::ChooseFolder(SWindowRef owner, const std::string& title)
{
    SFileDialogRequest request;
    request.kind = SFileDialogRequest::kFolder;
    request.owner = owner;
    request.title = title;
    // Starts at the desktop each time, as folder choices are not remembered.
    request.startFolder = fsys::DesktopFolder();
    return Run(request);
}

SFileSpec SFileChooser::ChooseFile(SWindowRef owner, const std::string& title)
{
    SFileDialogRequest request;
    request.owner = owner;
    request.title = title;
    request.filters = {kAllFiles};
    return Run(request);
}

SFileSpec SFileChooser::ChooseMovie(SWindowRef owner)
{
    return OpenRemembered(owner, g_lastMovie,
                          {EveryMediaFile(), EntryOf("Movie Files", MovieFileFilter()),
                           EntryOf("Audio Files", SoundFileFilter()), kAllFiles},
                          "", fsys::MoviesFolder());
}

SFileSpec SFileChooser::ChooseAudio(SWindowRef owner)
{
    // An update package opens through Import Audio too.
    SFileSpecExtensionFilter sound = SoundFileFilter();
    // The extension goes into both the sound entry and the combined entry, so packages show under
    // either.
    sound.m_extensions.push_back("TVUP");
    return OpenRemembered(owner, g_lastAudio, {EveryMediaFile({"TVUP"}), EntryOf("Audio Files", sound), kAllFiles},
                          "");
}

SFileSpec SFileChooser::ChooseSequence(SWindowRef owner)
{
    return OpenRemembered(owner, g_lastSequence,
                          {{"Sequence File", "*.SEQ"},
                           {"Tunara Blocking File", "*.OVS"},
                           {"Avid Express Project File", "*.XML"}},
                          "SEQ");
}

SFileSpec SFileChooser::ChooseLibrary(SWindowRef owner)
{
    SFileDialogRequest request;
    request.owner = owner;
    request.title = "Add Tonvale Library";
    request.filters = {{"Tonvale Library", "*.OVI;*.OVX"}};
    request.defaultExtension = "OVI";
    return Run(request);
}

SFileSpec SFileChooser::SaveFile(SWindowRef owner, const SFileSpec& suggested, int, const std::string& title)
{
    // A suggested "mix.wav" gives the filter "WAV File" with "*.WAV" and the default "WAV".
    // Without an extension both stay empty, and Run then adds nothing to the typed name.
    const std::string extension = Upper(suggested.GetExtension());
    std::vector<SFileFilterEntry> filters;
    if (!extension.empty()) {
        filters.push_back({extension + " File", "*." + extension});
    }
    return SaveAs(owner, suggested, title, filters, extension);
}

SFileSpec SFileChooser::SaveProject(SWindowRef owner, const SFileSpec& suggested, const std::string& title)
{
    return SaveAs(owner, suggested, title, {{"Tunara Project", "*.SEQ"}, kAllFiles}, "SEQ");
}

SFileSpec SFileChooser::SaveBlocking(SWindowRef owner, const SFileSpec& suggested, const std::string& title)
{
    return SaveAs(owner, suggested, title,
                  {{"Tonvale Blocking", "*.OVS"}, {"Audio Files", "*.WAV;*.AIF;*.AU;*.OVS"}, kAllFiles}, "OVS");
}

SFileSpec SFileChooser::SaveAs(SWindowRef owner, const SFileSpec& suggested, const std::string& title,
                               const std::vector<SFileFilterEntry>& filters, const std::string& defaultExtension)
{
    SFileDialogRequest request;
    request.kind = SFileDialogRequest::kSave;
    request.owner = owner;
    request.title = title;
    request.filters = filters;
    request.defaultExtension = defaultExtension;
    // The full path carries the folder as well, so startFolder is left empty.
    request.startFile = suggested.GetFullPath();
    return Run(request);
}
