/*
 * Hands exported files to another running program by driving its windows. WAppDetector matches the
 * titles of top-level windows against a table of hosts, each with a recipe. SHostHandOff finds the
 * host's window again and carries the recipe out: it either posts an import command and pastes
 * each path into the file dialog that opens, or posts a drop of the files.
 * InsertExportedFilesIntoHost joins the two. Window work goes through SHostWindowSystem, where 0
 * stands for no window. When a step that later ones rely on fails, the hand-off ends there, and
 * files already sent are not taken back.
 */
#include "shell/SHostApps.h"

#include "foundation/SClockService.h"
#include "model/SExport.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using Message = SHostWindowSystem::Message;
using Kind = SHostRecipe::Kind;
using Forward = SHostRecipe::Forward;
using Confirm = SHostRecipe::Confirm;

// The title is the first way to find the dialog. The fallback pair serves only when no window
// bears it: a window then counts as the dialog if it holds a control with fallbackId within
// fallbackDepth levels. The path is pasted into the control with the id `field`.
SHostRecipe FileDialogRecipe(Forward forward, int32_t command, const char* title, bool exact, int32_t fallbackId,
                             int32_t fallbackDepth, int32_t field, Confirm confirm, uint32_t pauseMs, bool onlyForSeveral)
{
    SHostRecipe recipe;
    recipe.kind = Kind::kFileDialog;
    recipe.forward = forward;
    recipe.commandId = command;
    recipe.dialogTitle = title;
    recipe.exactTitle = exact;
    recipe.fallbackId = fallbackId;
    recipe.fallbackDepth = fallbackDepth;
    recipe.fieldId = field;
    recipe.confirm = confirm;
    recipe.pauseMs = pauseMs;
    recipe.pauseOnlyForSeveral = onlyForSeveral;
    return recipe;
}

SHostRecipe DropRecipe(Kind kind, Forward forward)
{
    SHostRecipe recipe;
    recipe.kind = kind;
    recipe.forward = forward;
    return recipe;
}

// The versions share the dialog and differ only in how the audio view is opened first: the command
// to post and the pause after it, 0 for no pause.
SHostRecipe VideoStudioRecipe(int32_t audioViewCommand, uint32_t audioViewPause)
{
    SHostRecipe recipe = FileDialogRecipe(Forward::kShowAndRaise, 35119, "Open Audio File", false, 1152, 2, 1152,
                                          Confirm::kCommandOk, 1500, false);
    recipe.checkCommandPost = true;
    recipe.showNormalAfterFile = true;
    recipe.audioViewCommand = audioViewCommand;
    recipe.audioViewPauseMs = audioViewPause;
    return recipe;
}

SHostRecipe FlashRecipe(int32_t command)
{
    return FileDialogRecipe(Forward::kRestoreOrRaise, command, "Import", false, 1148, 4, 1148, Confirm::kEnterDown, 1500,
                            true);
}

// Sizes are compared first because std::equal reads as many characters of b as a has. The casts
// matter too: tolower is undefined for a negative char, which a non-ASCII byte can be.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/** The part of a path after its last separator. */
std::string FileNameOf(const std::string& path)
{
    // Both kinds of separator count. A path that ends in one gives an empty name, which
    // DropOnPremiere refuses.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the lowest byte first whatever the machine's own order: 20 becomes the bytes 20, 0, 0, 0.
// The block must already reach four bytes past the offset, as nothing is checked here.
void PutInt32(std::vector<uint8_t>& block, size_t offset, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        block[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

// Under kNoBackslash a title that shows a path is turned down. "Adobe Premiere Pro - C:\a"
// therefore passes over the "Adobe Premiere" row and is taken by the "Adobe Premiere Pro" row,
// which accepts any title holding its fragment. The search is case-sensitive.
bool WAppInfo::MatchesTitle(const std::string& title) const
{
    if (title.find(m_fragment) == std::string::npos)
        return false;
    if (m_matchMode == kAnyTitle)
        return true;
    return m_matchMode == kNoBackslash && title.find('\\') == std::string::npos;
}

WAppDetector::WAppDetector(SHostWindowSystem& windows) : m_windows(windows)
{
    const auto restore = Forward::kRestoreOrRaise;
    SHostRecipe movieMaker = FileDialogRecipe(restore, 917, "Import File", true, 1354, 1, 1148, Confirm::kEnterDownUp,
                                              1500, false);
    movieMaker.waitWhileImportWindow = true;
    // The order of the rows counts, since the first match wins. "Macromedia Flash MX" is also part
    // of the two longer Flash titles, so it has to stay below them.
    m_hosts = {
        {"Adobe Premiere", "Adobe Premiere", 1, WAppInfo::kNoBackslash, DropRecipe(Kind::kDropPremiere, restore)},
        {"Adobe Premiere Pro", "Adobe Premiere Pro", 1, WAppInfo::kAnyTitle,
         FileDialogRecipe(restore, 11220, "Import", false, 1148, 1, 1148, Confirm::kEnterDown, 3000, true)},
        {"Sonic Foundry Vegas 4", "Sonic Foundry Vegas 4", 1, WAppInfo::kNoBackslash,
         FileDialogRecipe(restore, 32866, "Import Media", true, 1409, 1, 1152, Confirm::kEnterDownUp, 1000, false)},
        {"VideoWave 5", "MGI VideoWave 5", 1, WAppInfo::kNoBackslash,
         DropRecipe(Kind::kDropVideoWave, Forward::kShowAndRaise)},
        {"Ulead VideoStudio 6", "Ulead VideoStudio 6", 1, WAppInfo::kNoBackslash, VideoStudioRecipe(106, 0)},
        {"Ulead VideoStudio 7", "Ulead VideoStudio 7", 1, WAppInfo::kNoBackslash, VideoStudioRecipe(105, 0)},
        {"Ulead VideoStudio 8", "Ulead VideoStudio 8", 1, WAppInfo::kNoBackslash, VideoStudioRecipe(105, 2000)},
        {"Video Editor", "Ulead Media Studio 7", 1, WAppInfo::kNoBackslash,
         DropRecipe(Kind::kDropMediaStudio, Forward::kShowMaximised)},
        {"Windows Movie Maker", "Windows Movie Maker 5", 1, WAppInfo::kNoBackslash, movieMaker},
        {"Microsoft PowerPoint", "Microsoft PowerPoint", 0, WAppInfo::kNoBackslash,
         FileDialogRecipe(restore, 96, "Insert Sound", false, 54, 4, 54, Confirm::kEnterDownUp, 1000, false)},
        {"Macromedia Flash MX Professional 2004", "Macromedia Flash MX Professional 2004", 1, WAppInfo::kNoBackslash,
         FlashRecipe(33061)},
        {"Macromedia Flash MX 2004", "Macromedia Flash MX 2004", 1, WAppInfo::kNoBackslash, FlashRecipe(33061)},
        {"Macromedia Flash MX", "Macromedia Flash MX", 1, WAppInfo::kNoBackslash, FlashRecipe(32888)},
    };
}

// The order of the windows comes before that of the table: the first window that fits any row
// decides. The result points into m_hosts, so it is good only while the detector lives.
const WAppInfo* WAppDetector::FindRunningApp() const
{
    for (SHostWindow window : m_windows.TopLevelWindows()) {
        const std::string title = m_windows.Title(window);
        if (title.empty())
            continue;
        for (const WAppInfo& host : m_hosts)
            if (host.MatchesTitle(title))
                return &host;
    }
    return nullptr;
}

// Builds the block of a Windows file drop (DROPFILES): a 20-byte header, then the paths, each
// ended by a zero byte, and one more zero byte to close the list. Two paths of 10 and 5 characters
// need 21 + 11 + 6 = 38 bytes but get 260 * 2 + 21 = 541; one path of 300 needs 322, more than
// 281, and gets 322.
std::vector<uint8_t> MakeDropFiles(const std::vector<std::string>& paths, SHostPoint point)
{
    constexpr size_t kHeader = 20;
    size_t needed = kHeader + 1;
    for (const std::string& path : paths)
        needed += path.size() + 1;
    // Room for paths of up to 259 characters each, as receivers expect; longer paths get the room
    // they need.
    std::vector<uint8_t> block(std::max(needed, 260 * paths.size() + 21), 0);
    // Header fields in order: the offset of the paths, the drop point, 1 for a point in screen
    // coordinates, and 0 for paths in single-byte characters.
    PutInt32(block, 0, static_cast<int32_t>(kHeader));
    PutInt32(block, 4, point.x);
    PutInt32(block, 8, point.y);
    PutInt32(block, 12, 1);
    PutInt32(block, 16, 0);
    size_t at = kHeader;
    for (const std::string& path : paths) {
        std::memcpy(block.data() + at, path.data(), path.size());
        // The byte stepped over is the path's end mark; it is zero already because the block was
        // filled with zeros.
        at += path.size() + 1;
    }
    return block;
}

// Without a parent the top-level windows are searched, otherwise only the parent's direct
// children. An exact match ignores case, while a partial one does not. The first fit in the
// system's order wins.
SHostWindow SHostHandOff::FindWindowByTitle(const std::string& text, bool exact, SHostWindow parent, uint64_t process)
{
    const std::vector<SHostWindow> windows = parent ? m_windows.Children(parent) : m_windows.TopLevelWindows();
    for (SHostWindow window : windows) {
        if (process != kAnyProcess && m_windows.Process(window) != process)
            continue;
        const std::string title = m_windows.Title(window);
        if (exact ? EqualIgnoringCase(title, text) : title.find(text) != std::string::npos)
            return window;
    }
    return 0;
}

// A depth of 1 reaches the direct children, 2 their children as well. Each child is tested before
// its own subtree, and that subtree before the next sibling, so with duplicate ids the first in
// this order is returned. An id of 0 asks for no control and gives the window itself.
SHostWindow SHostHandOff::FindChildById(SHostWindow window, int32_t id, int32_t depth)
{
    if (depth <= 0 || !window)
        return 0;
    if (id == 0)
        return window;
    for (SHostWindow child : m_windows.Children(window)) {
        if (m_windows.ControlId(child) == id)
            return child;
        if (SHostWindow found = FindChildById(child, id, depth - 1))
            return found;
    }
    return 0;
}

// Returns the top-level window, not the control found in it; callers look the control up again.
SHostWindow SHostHandOff::FindTopLevelWindowWithChild(int32_t id, int32_t depth, uint64_t process)
{
    for (SHostWindow window : m_windows.TopLevelWindows()) {
        if (process != kAnyProcess && m_windows.Process(window) != process)
            continue;
        if (FindChildById(window, id, depth))
            return window;
    }
    return 0;
}

SHostWindow SHostHandOff::FindMainWindow(const WAppInfo& host)
{
    // The title rule of the detection holds here too, so the recipe drives the window that was
    // detected and never another program's window whose title happens to hold the fragment.
    for (SHostWindow window : m_windows.TopLevelWindows())
        if (host.MatchesTitle(m_windows.Title(window)))
            return window;
    return 0;
}

bool SHostHandOff::DropFiles(SHostWindow target, const std::vector<std::string>& paths, SHostPoint point)
{
    return m_windows.PostDropFiles(target, MakeDropFiles(paths, point));
}

void SHostHandOff::Pause(uint32_t milliseconds)
{
    if (milliseconds)
        GetClockService().Sleep(milliseconds);
}

bool SHostHandOff::BringForward(SHostWindow window, SHostRecipe::Forward how)
{
    switch (how) {
    case Forward::kRestoreOrRaise:
        // Only a minimised window is restored, so a maximised host keeps its size. The
        // kShowAndRaise case sets the normal size whatever the state was.
        if (m_windows.IsMinimised(window) && !m_windows.ShowWindow(window, SHostWindowSystem::Show::kRestore))
            return false;
        m_windows.BringToTop(window);
        return true;
    case Forward::kShowAndRaise:
        if (!m_windows.ShowWindow(window, SHostWindowSystem::Show::kNormal))
            return false;
        m_windows.BringToTop(window);
        return true;
    case Forward::kShowMaximised:
        return m_windows.ShowWindow(window, SHostWindowSystem::Show::kMaximised);
    }
    return false;
}

// True only when the whole recipe went through. The window is looked up afresh, so a host closed
// since its detection gives false before anything is touched.
bool SHostHandOff::SendFiles(const WAppInfo& host, const std::vector<std::string>& paths)
{
    const SHostWindow main = FindMainWindow(host);
    switch (host.GetRecipe().kind) {
    case Kind::kFileDialog: {
        if (!main)
            return false;
        // From here on there must be no return before RestoreClipboard, or the user's clipboard
        // would be lost; that is why the result is kept in `sent`.
        m_windows.SaveClipboard();
        m_pasted = false;
        const bool sent = SendThroughFileDialog(host, main, paths);
        if (m_pasted) {
            // The host pastes when it gets to the posted message: give it that time before the
            // user's clipboard comes back.
            const uint32_t since = GetClockService().Milliseconds() - m_lastPaste;
            // Pauses taken since the paste count towards the settle time, so only the rest is
            // waited. This matters most for a single file to a host that pauses only for several,
            // where hardly any time has passed. A send that failed after a paste waits as well.
            if (since < kClipboardSettleMs)
                Pause(kClipboardSettleMs - since);
        }
        m_windows.RestoreClipboard();
        return sent;
    }
    case Kind::kDropPremiere:
        return main && DropOnPremiere(main, paths);
    case Kind::kDropVideoWave:
        return main && DropOnVideoWave(main, paths);
    case Kind::kDropMediaStudio:
        return main && DropOnMediaStudio(main, paths);
    }
    return false;
}

bool SHostHandOff::SendThroughFileDialog(const WAppInfo& host, SHostWindow main, const std::vector<std::string>& paths)
{
    const SHostRecipe& recipe = host.GetRecipe();
    if (!BringForward(main, recipe.forward))
        return false;
    if (recipe.audioViewCommand) {
        // The audio view first; its button is looked for by the same id in every version.
        const SHostWindow button = FindChildById(main, 106, 32);
        // 106 only finds the button. The command comes from the recipe and can differ, as the 105
        // of two versions does, and it goes to the button's parent.
        const SHostWindow parent = button ? m_windows.Parent(button) : 0;
        if (!parent || !m_windows.Post(parent, Message::kCommand, recipe.audioViewCommand))
            return false;
        Pause(recipe.audioViewPauseMs);
    }
    // One file at a time, each through a dialog of its own; the first failure leaves the remaining
    // files unsent.
    for (const std::string& path : paths)
        if (!SendOneThroughFileDialog(recipe, main, path, paths.size() > 1))
            return false;
    return true;
}

bool SHostHandOff::SendOneThroughFileDialog(const SHostRecipe& recipe, SHostWindow main, const std::string& path,
                                            bool several)
{
    const uint64_t process = m_windows.Process(main);
    const bool posted = m_windows.Post(main, Message::kCommand, recipe.commandId);
    // Only some recipes give up on a refused command. For the others a refusal shows later, when
    // no dialog can be found.
    if (recipe.checkCommandPost && !posted)
        return false;
    // The dialog by its title, looking seven times 250 ms apart; then by a control it holds.
    // Either way only a window of the host's own process is taken.
    SHostWindow dialog = FindWindowByTitle(recipe.dialogTitle, recipe.exactTitle, 0, process);
    for (int look = 0; !dialog && look < 6; ++look) {
        Pause(250);
        dialog = FindWindowByTitle(recipe.dialogTitle, recipe.exactTitle, 0, process);
    }
    // Tried once, after the search by title has waited its full 6 * 250 = 1500 ms, so a dialog
    // with an unexpected title always costs that time.
    if (!dialog)
        dialog = FindTopLevelWindowWithChild(recipe.fallbackId, recipe.fallbackDepth, process);
    if (!dialog)
        return false;
    const SHostWindow field = FindChildById(dialog, recipe.fieldId, 32);
    // The field is found before the clipboard is written, so a dialog without it leaves the
    // clipboard alone.
    if (!field || !m_windows.CopyTextToClipboard(path))
        return false;
    if (!m_windows.Post(field, Message::kPaste, 0))
        return false;
    // Set only once the paste is posted; SendFiles reads both values to decide how long the
    // clipboard must stay as it is.
    m_pasted = true;
    m_lastPaste = GetClockService().Milliseconds();
    switch (recipe.confirm) {
    case Confirm::kEnterDownUp:
        if (!m_windows.Post(dialog, Message::kKeyDown, SHostWindowSystem::kKeyReturn) ||
            !m_windows.Post(dialog, Message::kKeyUp, SHostWindowSystem::kKeyReturn))
            return false;
        break;
    case Confirm::kEnterDown:
        if (!m_windows.Post(dialog, Message::kKeyDown, SHostWindowSystem::kKeyReturn))
            return false;
        break;
    case Confirm::kCommandOk:
        if (!m_windows.Post(dialog, Message::kCommand, SHostWindowSystem::kCommandOk))
            return false;
        break;
    }
    if (recipe.showNormalAfterFile)
        (void)m_windows.ShowWindow(main, SHostWindowSystem::Show::kNormal);
    // Where the pause is for several files only, a single file skips it. Otherwise it follows each
    // file, the last included: three files at 1500 ms take at least 4.5 seconds.
    if (!recipe.pauseOnlyForSeveral || several)
        Pause(recipe.pauseMs);
    if (recipe.waitWhileImportWindow) {
        // The host shows "Import" while it reads the file; a host that never takes it down fails
        // the hand-off rather than freezing the program.
        uint32_t waited = 0;
        // The exact match keeps this from waiting on the "Import File" dialog of the same recipe.
        // The recipe's pause above gives the window time to appear; if it is not there at the
        // first look, the wait ends at once.
        while (FindWindowByTitle("Import", true, 0, process)) {
            if (waited >= kImportWaitLimitMs)
                return false;
            Pause(250);
            waited += 250;
        }
    }
    return true;
}

bool SHostHandOff::DropOnPremiere(SHostWindow main, const std::vector<std::string>& paths)
{
    if (!BringForward(main, Forward::kRestoreOrRaise))
        return false;
    const SHostPoint point = m_windows.TopLeft(main);
    for (const std::string& path : paths) {
        const std::string name = FileNameOf(path);
        // An empty name is part of every title, so the search below would take the first child
        // window it met and close it.
        if (name.empty())
            return false;
        if (!DropFiles(main, {path}, point))
            return false;
        if (!m_windows.Post(main, Message::kCommand, 537))
            return false;
        // The host opens a clip window titled with the file's name: close it.
        SHostWindow clip = FindWindowByTitle(name, false, main);
        for (int look = 0; !clip && look < 12; ++look) {
            Pause(250);
            clip = FindWindowByTitle(name, false, main);
        }
        // A clip window that has not shown up after 12 * 250 = 3000 ms is no failure; the next
        // file is still sent.
        if (clip && !m_windows.Post(clip, Message::kClose, 0))
            return false;
        Pause(250);
    }
    return true;
}

bool SHostHandOff::DropOnVideoWave(SHostWindow main, const std::vector<std::string>& paths)
{
    if (!BringForward(main, Forward::kShowAndRaise))
        return false;
    // Unlike DropOnPremiere, this sends all paths in a single drop, aimed at the storyboard
    // control rather than the main window.
    const SHostWindow storyboard = FindChildById(main, 59651, 32);
    if (!storyboard || !DropFiles(storyboard, paths, m_windows.TopLeft(storyboard)))
        return false;
    // The second command is posted only if the first was accepted, and after it.
    return m_windows.Post(main, Message::kCommand, 53325) && m_windows.Post(main, Message::kCommand, 53326);
}

bool SHostHandOff::DropOnMediaStudio(SHostWindow main, const std::vector<std::string>& paths)
{
    if (!BringForward(main, Forward::kShowMaximised))
        return false;
    const uint64_t process = m_windows.Process(main);
    SHostWindow library = FindWindowByTitle("Production Library", false, 0, process);
    // The library is first sought by title among the host's top-level windows, then as one that
    // holds the target control within two levels. The deeper search for the target itself follows
    // in either case.
    if (!library)
        library = FindTopLevelWindowWithChild(59649, 2, process);
    const SHostWindow target = library ? FindChildById(library, 59649, 32) : 0;
    return target && DropFiles(target, paths, m_windows.TopLeft(target));
}

void InsertExportedFilesIntoHost(SHostWindowSystem& windows, const SExportSettings& settings,
                                 const std::vector<SFileSpec>& files,
                                 const std::function<void(const std::string&)>& warn)
{
    const WAppDetector detector(windows);
    const WAppInfo* host = detector.FindRunningApp();
    // The host is detected anew, because it may have been closed or another started since the
    // settings were made. A different host, a cleared flag or an empty file list ends here without
    // a warning.
    if (!host || host->GetName() != settings.GetHostName() || !settings.addToHost || files.empty())
        return;
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const SFileSpec& file : files)
        paths.push_back(file.GetFullPath());
    // The detector must stay alive through the hand-off, as `host` points into its table.
    SHostHandOff handOff(windows);
    if (!handOff.SendFiles(*host, paths) && warn)
        warn("The file could not be inserted into " + host->GetDisplayName() + " at this time.");
}

// A window system without windows: the queries come back empty and the actions report failure, so
// FindRunningApp gives null and no hand-off starts. The one static object holds no state and can
// be shared by all callers.
SHostWindowSystem& SHostWindowSystem::NoHostWindows()
{
    struct None final : SHostWindowSystem
    {
        std::vector<SHostWindow> TopLevelWindows() override { return {}; }
        std::vector<SHostWindow> Children(SHostWindow) override { return {}; }
        SHostWindow Parent(SHostWindow) override { return 0; }
        std::string Title(SHostWindow) override { return {}; }
        int32_t ControlId(SHostWindow) override { return 0; }
        uint64_t Process(SHostWindow) override { return 0; }
        SHostPoint TopLeft(SHostWindow) override { return {}; }
        bool IsMinimised(SHostWindow) override { return false; }
        bool ShowWindow(SHostWindow, Show) override { return false; }
        void BringToTop(SHostWindow) override {}
        bool Post(SHostWindow, Message, int32_t) override { return false; }
        bool PostDropFiles(SHostWindow, std::vector<uint8_t>) override { return false; }
        bool CopyTextToClipboard(const std::string&) override { return false; }
        void SaveClipboard() override {}
        void RestoreClipboard() override {}
    };
    static None none;
    return none;
}
