// The host applications: the 13 video, presentation and animation programs whose windows the
// export dialog looks for, and the hand-off of exported files to the one that runs. Each host is a
// record (WAppInfo): the title fragment that finds its main window, the name shown to the user,
// whether it takes the files of a cut-up export, how its title must look, and its recipe, the way
// its own user interface is driven from outside: post its import command, wait for its file
// dialog, paste the path into the file-name field and press Enter; or drop the files on one of its
// windows. One interpreter (SHostHandOff) runs every recipe over the window system
// (shell/SHostWindowSystem.h); its pauses go through the clock service.
//
// The hand-off only ever posts into windows of the host it matched: the main window must satisfy
// the host's title rule, and the file dialog or drop target must belong to the main window's
// process. The clipboard's text is put back once the host had time to paste.
#pragma once

#include "foundation/SFileSpec.h"
#include "shell/SHostWindowSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SExportSettings;

/** How a recipe drives its host. */
struct SHostRecipe
{
    enum class Kind {
        kFileDialog,   // the import command, the file dialog, paste and confirm, for each file
        kDropPremiere, // each file dropped on the main window, the clip window it opens closed
        kDropVideoWave,// all files dropped on the storyboard
        kDropMediaStudio, // all files dropped on the production library
    };
    /** How the main window is brought forward. */
    enum class Forward { kRestoreOrRaise, kShowAndRaise, kShowMaximised };
    /** How the file dialog is confirmed. */
    enum class Confirm { kEnterDownUp, kEnterDown, kCommandOk };

    Kind kind = Kind::kFileDialog;
    Forward forward = Forward::kRestoreOrRaise;
    int32_t commandId = 0;            // opens the import dialog
    std::string dialogTitle;          // the import dialog's title
    bool exactTitle = false;          // equal ignoring case; else contained (case-sensitive)
    int32_t fallbackId = 0;           // a control of the dialog when its title is not found ...
    int32_t fallbackDepth = 0;        // ... within this depth
    int32_t fieldId = 0;              // the file-name field
    Confirm confirm = Confirm::kEnterDown;
    uint32_t pauseMs = 0;             // after each file
    bool pauseOnlyForSeveral = false; // the pause only when more than one file is handed over
    bool waitWhileImportWindow = false; // then wait while a window titled exactly "Import" exists
    bool checkCommandPost = false;    // a failed post of the import command fails the recipe
    bool showNormalAfterFile = false; // show the main window normally after each file
    int32_t audioViewCommand = 0;     // before the files: this command to the parent of control 106
    uint32_t audioViewPauseMs = 0;    // and then this pause
};

/** One host application. */
class WAppInfo
{
public:
    /** Title rules. */
    enum : int32_t { kNoBackslash = 0, kAnyTitle = 1 };

    WAppInfo(std::string fragment, std::string displayName, int32_t segments, int32_t matchMode, SHostRecipe recipe)
        : m_fragment(std::move(fragment)), m_displayName(std::move(displayName)), m_segments(segments),
          m_matchMode(matchMode), m_recipe(std::move(recipe)) {}

    /** The title fragment; also the host's name kept in the export settings. */
    const std::string& GetName() const { return m_fragment; }
    const std::string& GetDisplayName() const { return m_displayName; }
    /** The host takes the files of an export cut into separate files. */
    bool TakesSegments() const { return m_segments != 0; }
    int32_t GetMatchMode() const { return m_matchMode; }
    const SHostRecipe& GetRecipe() const { return m_recipe; }
    /** The title holds the fragment and satisfies the title rule. */
    bool MatchesTitle(const std::string& title) const;

private:
    std::string m_fragment;
    std::string m_displayName;
    int32_t m_segments;
    int32_t m_matchMode;
    SHostRecipe m_recipe;
};

/** The table of the 13 hosts, in the order detection tries them. */
class WAppDetector
{
public:
    explicit WAppDetector(SHostWindowSystem& windows);

    /** The first host matching a top-level window, walking the windows topmost first and trying
        the hosts in table order for each; windows without a title are skipped. None when no
        window matches. */
    const WAppInfo* FindRunningApp() const;

    const std::vector<WAppInfo>& Hosts() const { return m_hosts; }

private:
    SHostWindowSystem& m_windows;
    std::vector<WAppInfo> m_hosts;
};

/** The dropped-files block: the 20-byte header (offset of the list 20, the point, 1 for
    non-client coordinates, 0 for 8-bit names), each path with its NUL, a final NUL, zero-filled.
    260 bytes for each path and 21 more, or more when the paths need it. */
std::vector<uint8_t> MakeDropFiles(const std::vector<std::string>& paths, SHostPoint point);

/** Runs the recipes over a window system. */
class SHostHandOff
{
public:
    /** No process given: any process. */
    static constexpr uint64_t kAnyProcess = UINT64_MAX;
    /** The longest wait for the host's "Import" progress window to go. */
    static constexpr uint32_t kImportWaitLimitMs = 60000;
    /** The clipboard is put back no sooner than this after the last paste. */
    static constexpr uint32_t kClipboardSettleMs = 1000;

    explicit SHostHandOff(SHostWindowSystem& windows) : m_windows(windows) {}

    /** The first child of the parent (top-level window when none) whose title equals the text
        ignoring letter case (exact) or contains it (case-sensitive), of the process. */
    SHostWindow FindWindowByTitle(const std::string& text, bool exact, SHostWindow parent = 0,
                                  uint64_t process = kAnyProcess);
    /** Depth 0: none; id 0: the window itself; else the first descendant in z-order with the id,
        looking depth levels down. */
    SHostWindow FindChildById(SHostWindow window, int32_t id, int32_t depth);
    /** The first top-level window of the process with a descendant id within the depth. */
    SHostWindow FindTopLevelWindowWithChild(int32_t id, int32_t depth, uint64_t process = kAnyProcess);
    /** The host's main window: the first top-level window satisfying its title rule. */
    SHostWindow FindMainWindow(const WAppInfo& host);
    /** Posts the dropped-files block of the paths to the target; true when posted. */
    bool DropFiles(SHostWindow target, const std::vector<std::string>& paths, SHostPoint point);

    /** The host's recipe over the paths, in order; false at the first step that fails (the files
        handed over before stay with the host). */
    bool SendFiles(const WAppInfo& host, const std::vector<std::string>& paths);

private:
    bool BringForward(SHostWindow window, SHostRecipe::Forward how);
    bool SendThroughFileDialog(const WAppInfo& host, SHostWindow main, const std::vector<std::string>& paths);
    bool SendOneThroughFileDialog(const SHostRecipe& recipe, SHostWindow main, const std::string& path,
                                  bool several);
    bool DropOnPremiere(SHostWindow main, const std::vector<std::string>& paths);
    bool DropOnVideoWave(SHostWindow main, const std::vector<std::string>& paths);
    bool DropOnMediaStudio(SHostWindow main, const std::vector<std::string>& paths);
    void Pause(uint32_t milliseconds);

    SHostWindowSystem& m_windows;
    uint32_t m_lastPaste = 0;  // clock time of the last paste posted
    bool m_pasted = false;
};

/** Hands the saved files to the host the export dialog found, when that host still runs (its
    title fragment equals the settings' host name byte for byte), the settings ask for it and there
    are files. When the recipe fails, `warn` gets "The file could not be inserted into <host> at
    this time.". */
void InsertExportedFilesIntoHost(SHostWindowSystem& windows, const SExportSettings& settings,
                                 const std::vector<SFileSpec>& files,
                                 const std::function<void(const std::string&)>& warn);
