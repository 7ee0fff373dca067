// File choosers: the open and save dialogs and the folder browser, each set up for one kind of
// file (filters, title, default extension), returning the chosen file as an SFileSpec (empty when
// the user cancelled). The movie, audio and sequence choosers remember the last file chosen for
// the rest of the run and open in its folder next time; before any choice the movie chooser opens
// in the user's movies folder. A movie the program writes is suggested in the folder of the last
// movie saved in this run, else in the movies folder. The dialogs themselves are shown by an
// SFileDialogs implementation that the shell installs (Qt dialogs); tests install a scripted one.
// The default dialogs answer every dialog as cancelled. User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/SWindowRef.h"
#include "platform/StInstalled.h"

#include <string>
#include <vector>

/** One entry of a dialog's type list: "Movie Files" with "*.AVI;*.MOV". */
struct SFileFilterEntry
{
    std::string description;
    std::string patterns;  // patterns separated by ";"
    bool operator==(const SFileFilterEntry&) const = default;
};

/** What one dialog shows. Open dialogs require an existing file; save dialogs ask before
    replacing a file; the folder browser lists folders only. */
struct SFileDialogRequest
{
    enum Kind { kOpen, kSave, kFolder };
    Kind kind = kOpen;
    SWindowRef owner = nullptr;           // the owning window (a QWidget in the shell), or none
    std::string title;               // empty: the dialog's default
    std::vector<SFileFilterEntry> filters;
    std::string defaultExtension;    // added to a typed name without extension
    std::string startFolder;         // folder the dialog opens in; empty: its default
    std::string startFile;           // the name field's first text (save dialogs)
};

/** Shows dialogs. */
class SFileDialogs
{
public:
    virtual ~SFileDialogs() = default;
    /** Runs the dialog; true with the chosen path, false when cancelled. */
    virtual bool Run(const SFileDialogRequest& request, std::string& path) = 0;
};

/** The installed dialogs, or the default ones, which answer every dialog as cancelled. */
SFileDialogs& GetFileDialogs();
/** Installs the dialogs (not owned); none restores the default. */
void SetFileDialogs(SFileDialogs* dialogs);

/** Installs dialogs for their lifetime and restores the previous ones after. */
using StFileDialogs = StInstalled<SFileDialogs, GetFileDialogs, SetFileDialogs>;

class SFileChooserBase
{
public:
    virtual ~SFileChooserBase() = default;
    virtual SFileSpec ChooseFolder(SWindowRef owner, const std::string& title) = 0;
    virtual SFileSpec ChooseFile(SWindowRef owner, const std::string& title) = 0;
    virtual SFileSpec ChooseMovie(SWindowRef owner) = 0;
    virtual SFileSpec ChooseAudio(SWindowRef owner) = 0;
    virtual SFileSpec ChooseSequence(SWindowRef owner) = 0;
    virtual SFileSpec ChooseLibrary(SWindowRef owner) = 0;
    virtual SFileSpec SaveFile(SWindowRef owner, const SFileSpec& suggested, int unused, const std::string& title) = 0;
    virtual SFileSpec SaveProject(SWindowRef owner, const SFileSpec& suggested, const std::string& title) = 0;
    virtual SFileSpec SaveBlocking(SWindowRef owner, const SFileSpec& suggested, const std::string& title) = 0;
};

class SFileChooser : public SFileChooserBase
{
public:
    /** The folder browser, starting at the desktop; the result names a folder. */
    SFileSpec ChooseFolder(SWindowRef owner, const std::string& title) override;
    /** An open dialog for any file. */
    SFileSpec ChooseFile(SWindowRef owner, const std::string& title) override;
    /** A reference video; remembered; the first opens in the movies folder. Its first type entry
        lists every movie and sound file the program opens, then the movies, the sound files and
        all files. */
    SFileSpec ChooseMovie(SWindowRef owner) override;
    /** A sound file to add as a source; remembered. Its first type entry lists every file the
        program opens there (movies give their sound), then the sound files and all files. */
    SFileSpec ChooseAudio(SWindowRef owner) override;
    /** A project; remembered; default extension "SEQ". */
    SFileSpec ChooseSequence(SWindowRef owner) override;
    /** A library description file, titled "Add Tonvale Library"; default extension "OVI". */
    SFileSpec ChooseLibrary(SWindowRef owner) override;
    /** A save dialog starting with the suggested file, whose extension X (in capitals) makes the
        one filter "X File" "*.X" and the default extension; no filter without one. */
    SFileSpec SaveFile(SWindowRef owner, const SFileSpec& suggested, int unused, const std::string& title) override;
    /** A save dialog for a project; default extension "SEQ". */
    SFileSpec SaveProject(SWindowRef owner, const SFileSpec& suggested, const std::string& title) override;
    /** A save dialog for a blocking file; default extension "OVS". */
    SFileSpec SaveBlocking(SWindowRef owner, const SFileSpec& suggested, const std::string& title) override;
    /** The save dialog with a caller's filters and default extension. */
    SFileSpec SaveAs(SWindowRef owner, const SFileSpec& suggested, const std::string& title,
                     const std::vector<SFileFilterEntry>& filters = {}, const std::string& defaultExtension = {});

    /** Forgets the remembered movie, audio and sequence files and the saved movie's folder (start
        of a run). */
    static void ForgetChosenFiles();
    /** The folder (with a trailing "/") to suggest for a movie the program writes: that of the last
        movie saved in this run, else the user's movies folder. */
    static std::string SuggestedMovieFolder();
    /** Remembers the folder of a movie just written, for the next suggestion. */
    static void RememberSavedMovie(const SFileSpec& file);
};
