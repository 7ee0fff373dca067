// The host table and its detection, the window searches, the dropped-files block and every kind of
// recipe, run against a scripted window system on a fake clock: each test checks the exact
// sequence of what was shown, posted and put on the clipboard.
#include "shell/SHostApps.h"

#include "fakes/FakeClockService.h"
#include "model/SExport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using Message = SHostWindowSystem::Message;

/** Windows that exist from a given time on (and until a given time), with the posts they get in
    a log; a window can also be made to appear when a command is posted to another one. */
class ScriptedWindows final : public SHostWindowSystem
{
public:
    // The defaults describe a visible, untitled top-level window of process 1 that exists for the
    // whole test; a test sets only what differs. A window with an opener does not exist until the
    // matching command has been posted to that opener, and its time limits still apply after that.
    struct Window
    {
        std::string title;
        int32_t id = 0;
        SHostWindow parent = 0;
        uint64_t process = 1;
        SHostPoint topLeft;
        bool minimised = false;
        bool visible = true;
        uint32_t from = 0;           // exists from this time on ...
        uint32_t until = UINT32_MAX; // ... until this time
        int32_t opensOnCommand = 0;  // appears when this command is posted to its opener ...
        SHostWindow opener = 0;      // ... this window
        bool opened = false;
    };

    explicit ScriptedWindows(FakeClockService& clock) : m_clock(clock) {}

    // Handles count up from 1 in the order of adding, which is why tests can write "top 1" for the
    // first window. That order is also the z-order: a window added earlier lies above a later one.
    SHostWindow Add(Window window)
    {
        const SHostWindow handle = ++m_last;
        m_windows[handle] = window;
        m_order.push_back(handle);
        return handle;
    }
    // Lets a test change a window after adding it. An unknown handle throws here, where the plain
    // map access used elsewhere would create an empty window.
    Window& operator[](SHostWindow window) { return m_windows.at(window); }

    std::vector<SHostWindow> TopLevelWindows() override { return ChildrenOf(0); }
    std::vector<SHostWindow> Children(SHostWindow window) override { return ChildrenOf(window); }
    // A window that does not exist at the current fake time answers with zero or an empty text,
    // even though its entry is already in the map.
    SHostWindow Parent(SHostWindow window) override { return Exists(window) ? m_windows[window].parent : 0; }
    std::string Title(SHostWindow window) override { return Exists(window) ? m_windows[window].title : ""; }
    int32_t ControlId(SHostWindow window) override { return Exists(window) ? m_windows[window].id : 0; }
    uint64_t Process(SHostWindow window) override { return Exists(window) ? m_windows[window].process : 0; }
    SHostPoint TopLeft(SHostWindow window) override { return m_windows[window].topLeft; }
    bool IsMinimised(SHostWindow window) override { return m_windows[window].minimised; }
    // Returns whether the window was visible before the call and leaves that flag alone, so a test
    // makes a restore report failure by setting visible to false. The minimised flag is cleared
    // either way.
    bool ShowWindow(SHostWindow window, Show how) override
    {
        static const char* const kNames[] = {"restore", "normal", "maximised"};
        Log() << "show " << window << " " << kNames[static_cast<int>(how)];
        const bool wasVisible = m_windows[window].visible;
        m_windows[window].minimised = false;
        return wasVisible;
    }
    void BringToTop(SHostWindow window) override { Log() << "top " << window; }
    // A refused post leaves no trace in the log, so a missing entry means it was not made or was
    // turned down. The name table is indexed by the message's value and has to keep the order of
    // the enum.
    bool Post(SHostWindow window, Message message, int32_t parameter) override
    {
        static const char* const kNames[] = {"command", "paste", "keydown", "keyup", "close"};
        if (!Exists(window) || failPosts)
            return false;
        Log() << "post " << window << " " << kNames[static_cast<int>(message)] << " " << parameter;
        // A posted command opens the windows waiting for exactly this opener and this number at
        // once: the dialog can be found at the next look without the clock moving.
        if (message == Message::kCommand)
            for (auto& [handle, other] : m_windows)
                if (other.opener == window && other.opensOnCommand == parameter)
                    other.opened = true;
        return true;
    }
    bool PostDropFiles(SHostWindow window, std::vector<uint8_t> block) override
    {
        if (!Exists(window) || failPosts)
            return false;
        drops.emplace_back(window, std::move(block));
        Log() << "drop " << window;
        return true;
    }
    bool CopyTextToClipboard(const std::string& text) override
    {
        if (clipboardLocked)
            return false;
        clipboard = text;
        Log() << "clipboard " << text;
        return true;
    }
    void SaveClipboard() override
    {
        m_saved = clipboard;
        Log() << "save clipboard";
    }
    void RestoreClipboard() override
    {
        clipboard = m_saved;
        // The time is part of the entry, so comparing the log also checks how long the hand-off
        // waited before giving the clipboard back.
        Log() << "restore clipboard at " << m_clock.now;
    }

    std::vector<std::string> log;
    std::vector<std::pair<SHostWindow, std::vector<uint8_t>>> drops;
    std::string clipboard = "the user's text";
    bool clipboardLocked = false;
    bool failPosts = false;

private:
    // One log entry under construction: text is gathered with << and the destructor appends it at
    // the end of the statement. Each Log() statement therefore yields one whole entry, however
    // many pieces it has.
    struct Line
    {
        explicit Line(std::vector<std::string>& target) : m_target(target) {}
        ~Line() { m_target.push_back(m_text.str()); }
        template <class T>
        Line& operator<<(const T& value)
        {
            m_text << value;
            return *this;
        }
        std::vector<std::string>& m_target;
        std::ostringstream m_text;
    };
    Line Log() { return Line(log); }

    bool Exists(SHostWindow handle)
    {
        auto it = m_windows.find(handle);
        if (it == m_windows.end())
            return false;
        const Window& window = it->second;
        if (window.opener && !window.opened)
            return false;
        // The time span is half open: with from 1500 and until 3500 the window is there at 1500
        // and gone at 3500.
        return m_clock.now >= window.from && m_clock.now < window.until;
    }
    // Lists the direct children that exist right now, in z-order. The parent itself is not
    // checked, so the children of a dialog that has not opened yet would still be listed for its
    // handle; a search from the top does not get there, because the dialog is left out.
    std::vector<SHostWindow> ChildrenOf(SHostWindow parent)
    {
        std::vector<SHostWindow> result;
        for (SHostWindow handle : m_order)
            if (m_windows[handle].parent == parent && Exists(handle))
                result.push_back(handle);
        return result;
    }

    // This has to be the clock the hand-off waits on, otherwise windows would not come and go
    // during its pauses.
    FakeClockService& m_clock;
    std::map<SHostWindow, Window> m_windows;
    std::vector<SHostWindow> m_order;  // topmost first
    SHostWindow m_last = 0;
    std::string m_saved;
};

class HostHandOffTest : public ::testing::Test
{
protected:
    // The whole name has to match, so "Adobe Premiere" does not pick up "Adobe Premiere Pro".
    // Throwing on an unknown name ends the test with that name in the message instead of handing
    // out a bad reference.
    const WAppInfo& Host(const std::string& fragment)
    {
        for (const WAppInfo& host : detector.Hosts())
            if (host.GetName() == fragment)
                return host;
        throw std::runtime_error("no host " + fragment);
    }
    SHostWindow Top(const std::string& title, uint64_t process = 1)
    {
        ScriptedWindows::Window window;
        window.title = title;
        window.process = process;
        return windows.Add(window);
    }
    // Takes over the parent's process, so the parent has to be added first.
    SHostWindow Child(SHostWindow parent, int32_t id, const std::string& title = "")
    {
        ScriptedWindows::Window window;
        window.parent = parent;
        window.id = id;
        window.title = title;
        window.process = windows[parent].process;
        return windows.Add(window);
    }
    /** A file dialog that opens when the command reaches the main window, with its file field. */
    std::pair<SHostWindow, SHostWindow> Dialog(SHostWindow main, int32_t command, const std::string& title,
                                               int32_t fieldId)
    {
        ScriptedWindows::Window window;
        window.title = title;
        window.process = windows[main].process;
        window.opener = main;
        window.opensOnCommand = command;
        const SHostWindow dialog = windows.Add(window);
        // The field lies two levels below the dialog, so a search that looked only at direct
        // children would miss it.
        const SHostWindow box = Child(dialog, 1);
        const SHostWindow field = Child(box, fieldId);
        return {dialog, field};
    }
    static std::string Post(SHostWindow window, const char* what, int32_t parameter)
    {
        return "post " + std::to_string(window) + " " + what + " " + std::to_string(parameter);
    }

    FakeClockService clock;
    StFakeClock installed{clock};
    ScriptedWindows windows{clock};
    WAppDetector detector{windows};
    SHostHandOff handOff{windows};
};

TEST_F(HostHandOffTest, DetectionTakesTheFirstMatchingWindowAndTheFirstHostInTableOrder)
{
    struct Case
    {
        std::vector<std::string> titles;  // topmost first
        const char* expected;             // title fragment, or null
    };
    // Some titles contain more than one host's fragment. A title with a project path gives Adobe
    // Premiere Pro, while the bare name counts as Adobe Premiere; "Macromedia Flash MX 2004"
    // contains "Macromedia Flash MX" as well and still has to give the longer name.
    const Case cases[] = {
        {{"Macromedia Flash MX 2004 - [Untitled-1]"}, "Macromedia Flash MX 2004"},
        {{"Macromedia Flash MX Professional 2004"}, "Macromedia Flash MX Professional 2004"},
        {{"Macromedia Flash MX"}, "Macromedia Flash MX"},
        {{"Adobe Premiere Pro - C:\\Projects\\film.prproj"}, "Adobe Premiere Pro"},
        {{"Adobe Premiere Pro"}, "Adobe Premiere"},
        {{"Adobe Premiere 6.5"}, "Adobe Premiere"},
        {{"Untitled - Video Editor"}, "Video Editor"},
        {{"C:\\clips - Video Editor"}, nullptr},     // no backslash allowed for this host
        {{"adobe premiere"}, nullptr},               // fragments are case-sensitive
        {{"", "Notes", "Microsoft PowerPoint - [talk]"}, "Microsoft PowerPoint"},
        {{"Windows Movie Maker", "Ulead VideoStudio 8"}, "Windows Movie Maker"},
        {{"Notes", "Terminal"}, nullptr},
    };
    for (const Case& c : cases) {
        FakeClockService fresh;
        ScriptedWindows scripted(fresh);
        for (const std::string& title : c.titles) {
            ScriptedWindows::Window window;
            window.title = title;
            scripted.Add(window);
        }
        const WAppDetector table(scripted);
        const WAppInfo* found = table.FindRunningApp();
        SCOPED_TRACE(c.titles.back());
        if (c.expected) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetName(), c.expected);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST_F(HostHandOffTest, TheTableHoldsThirteenHostsOnlyPowerPointRefusingSegments)
{
    ASSERT_EQ(detector.Hosts().size(), 13u);
    // The positions are pinned because detection depends on the table's order. The display name is
    // separate from the fragment searched for in titles: "Windows Movie Maker" is shown as
    // "Windows Movie Maker 5".
    EXPECT_EQ(detector.Hosts()[0].GetName(), "Adobe Premiere");
    EXPECT_EQ(detector.Hosts()[3].GetDisplayName(), "MGI VideoWave 5");
    EXPECT_EQ(detector.Hosts()[7].GetDisplayName(), "Ulead Media Studio 7");
    EXPECT_EQ(detector.Hosts()[8].GetDisplayName(), "Windows Movie Maker 5");
    for (const WAppInfo& host : detector.Hosts())
        EXPECT_EQ(host.TakesSegments(), host.GetName() != "Microsoft PowerPoint") << host.GetName();
}

TEST_F(HostHandOffTest, WindowSearchesFollowDepthIdAndTitleRules)
{
    const SHostWindow main = Top("Main Window");
    const SHostWindow pane = Child(main, 10);
    const SHostWindow deep = Child(pane, 20);
    Child(main, 20);  // a later sibling with the same id: the z-order's first wins
    // The search includes the window it starts from: main has id 0 and is found at depth 1, while
    // depth 0 looks at nothing.
    EXPECT_EQ(handOff.FindChildById(main, 0, 1), main);
    EXPECT_EQ(handOff.FindChildById(main, 0, 0), 0u);
    EXPECT_EQ(handOff.FindChildById(main, 10, 1), pane);
    // The handles are main 1, pane 2, deep 3 and the later sibling 4. At depth 1 pane's child is
    // out of reach and 4 is found; at depth 2 the search goes down into pane before it moves on to
    // the sibling, so 3 wins.
    EXPECT_EQ(handOff.FindChildById(main, 20, 1), deep + 1);  // depth 1 sees only the children
    EXPECT_EQ(handOff.FindChildById(main, 20, 2), deep);
    EXPECT_EQ(handOff.FindChildById(main, 99, 32), 0u);
    EXPECT_EQ(handOff.FindTopLevelWindowWithChild(20, 2), main);
    EXPECT_EQ(handOff.FindTopLevelWindowWithChild(20, 2, 7), 0u);  // another process

    EXPECT_EQ(handOff.FindWindowByTitle("main window", true), main);  // exact ignores case
    EXPECT_EQ(handOff.FindWindowByTitle("Main", true), 0u);
    EXPECT_EQ(handOff.FindWindowByTitle("n Win", false), main);
    EXPECT_EQ(handOff.FindWindowByTitle("main", false), 0u);  // substring is case-sensitive
}

TEST_F(HostHandOffTest, DropBlockHoldsHeaderPathsAndNulsInItsRoom)
{
    const std::vector<uint8_t> block = MakeDropFiles({"C:\\a\\b.wav", "C:\\a\\cd.wav1"}, {-5, 300});
    // The names take 25 bytes after the 20-byte header, so 45 bytes are used and the rest up to
    // 541 is zero filling, which the loop below checks.
    ASSERT_EQ(block.size(), 541u);
    // The first number is where the names begin, 20. The drop point follows as little-endian
    // 32-bit numbers: 300 is stored as 44 + 1 * 256, and -5 in two's complement.
    const std::vector<uint8_t> header = {20, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 44, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 20), header);
    // The paths have 10 and 12 characters and a NUL each, 11 + 13, and one more NUL ends the list.
    const std::string names(block.begin() + 20, block.begin() + 20 + 11 + 13 + 1);
    EXPECT_EQ(names, std::string("C:\\a\\b.wav\0C:\\a\\cd.wav1\0\0", 25));
    for (size_t i = 45; i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << i;

    // Paths longer than the usual limit get the room they need.
    const std::string longPath(600, 'x');
    const std::vector<uint8_t> big = MakeDropFiles({longPath}, {});
    ASSERT_EQ(big.size(), 20u + 601 + 1);
    EXPECT_EQ(std::string(big.begin() + 20, big.begin() + 620), longPath);
    EXPECT_EQ(big[620], 0);
    EXPECT_EQ(big[621], 0);
}

TEST_F(HostHandOffTest, MovieMakerPastesEachPathConfirmsWithEnterAndWaitsForItsImportWindow)
{
    const SHostWindow main = Top("Project - Windows Movie Maker");
    const auto [dialog, field] = Dialog(main, 917, "import file", 1148);
    ScriptedWindows::Window progress;  // the host reads the file for 2 seconds after the pause
    progress.title = "Import";
    progress.from = 1500;
    progress.until = 3500;
    windows.Add(progress);

    ASSERT_TRUE(handOff.SendFiles(Host("Windows Movie Maker"), {"/music/a.wav"}));
    // The handles are main 1, dialog 2, its box 3 and the field 4: the path is pasted into the
    // field, but Enter goes to the dialog. The clipboard is given back only after the import
    // window has gone.
    const std::vector<std::string> expected = {
        "save clipboard", "top 1", Post(main, "command", 917), "clipboard /music/a.wav", Post(field, "paste", 0),
        Post(dialog, "keydown", 13), Post(dialog, "keyup", 13), "restore clipboard at 3500"};
    EXPECT_EQ(windows.log, expected);
    EXPECT_EQ(clock.now, 3500u);  // 1500 ms pause, then eight looks of 250 ms
    EXPECT_EQ(windows.clipboard, "the user's text");
}

TEST_F(HostHandOffTest, MovieMakerFailsAfterSevenLooksWhenNoDialogOpens)
{
    Top("Windows Movie Maker");
    std::vector<std::string> warnings;
    SExportSettings settings;
    settings.SetHostName("Windows Movie Maker");
    settings.addToHost = 1;
    InsertExportedFilesIntoHost(windows, settings, {SFileSpec("/music/a.wav")},
                                [&](const std::string& text) { warnings.push_back(text); });
    // Seven looks have six pauses of 250 ms between them, 6 * 250 = 1500.
    EXPECT_EQ(clock.now, 1500u);
    // The warning uses the display name, with the 5, and not the fragment stored in the settings.
    EXPECT_EQ(warnings, std::vector<std::string>{"The file could not be inserted into Windows Movie Maker 5 at this time."});
}

TEST_F(HostHandOffTest, MovieMakerGivesUpWhenItsImportWindowNeverGoes)
{
    const SHostWindow main = Top("Windows Movie Maker");
    Dialog(main, 917, "Import File", 1148);
    Top("Import");
    EXPECT_FALSE(handOff.SendFiles(Host("Windows Movie Maker"), {"/music/a.wav"}));
    EXPECT_EQ(clock.now, 1500u + SHostHandOff::kImportWaitLimitMs);
}

TEST_F(HostHandOffTest, TheFileDialogFallbackTakesOnlyAWindowOfTheHostsProcess)
{
    // Another program's file dialog holds the very field id; it must never receive the path.
    const SHostWindow other = Top("Save Drawing As", 2);
    Child(other, 1148);
    const SHostWindow main = Top("Adobe Premiere Pro - C:\\p");
    EXPECT_FALSE(handOff.SendFiles(Host("Adobe Premiere Pro"), {"/music/a.wav"}));
    // The command is sent and the wait for a dialog runs out after 1500 ms. No path reaches the
    // clipboard, and its old content is given back although the hand-off failed.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"save clipboard", "top " + std::to_string(main),
                                                     Post(main, "command", 11220), "restore clipboard at 1500"}));

    // The host's own untitled dialog, found through the fallback id, gets it.
    const SHostWindow field = Child(Top("", 1), 1148);
    windows.log.clear();
    ASSERT_TRUE(handOff.SendFiles(Host("Adobe Premiere Pro"), {"/music/a.wav"}));
    EXPECT_EQ(windows.log[3], "clipboard /music/a.wav");
    EXPECT_EQ(windows.log[4], Post(field, "paste", 0));
}

TEST_F(HostHandOffTest, FileDialogRecipesConfirmAndPauseAsEachHostNeeds)
{
    struct Case
    {
        const char* fragment;
        const char* mainTitle;
        const char* dialogTitle;
        int32_t command;
        int32_t field;
        std::vector<std::string> confirm;  // {"keydown"} / {"keydown","keyup"} / {"command"}
        uint32_t timeForTwoFiles;
        uint32_t timeForOneFile;
    };
    // Two files cost a pause each, such as 2 * 3000 = 6000 ms for Adobe Premiere Pro, while a
    // single file costs the same 1000 ms for every host listed here.
    const Case cases[] = {
        {"Adobe Premiere Pro", "Adobe Premiere Pro - C:\\film", "Import", 11220, 1148, {"keydown"}, 2 * 3000, 1000},
        {"Macromedia Flash MX", "Macromedia Flash MX - movie", "Import to Library", 32888, 1148, {"keydown"}, 2 * 1500, 1000},
        {"Macromedia Flash MX 2004", "Macromedia Flash MX 2004", "Import", 33061, 1148, {"keydown"}, 2 * 1500, 1000},
        {"Microsoft PowerPoint", "Microsoft PowerPoint - [talk]", "Insert Sound", 96, 54, {"keydown", "keyup"}, 2 * 1000, 1000},
        {"Sonic Foundry Vegas 4", "Sonic Foundry Vegas 4", "IMPORT MEDIA", 32866, 1152, {"keydown", "keyup"}, 2 * 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        for (int files : {2, 1}) {
            FakeClockService fresh;
            // The scripted windows read fresh, so the waits have to advance that same clock;
            // otherwise they would move the fixture's clock and fresh would stay at 0.
            StFakeClock clockScope(fresh);
            ScriptedWindows scripted(fresh);
            ScriptedWindows::Window mainWindow;
            mainWindow.title = c.mainTitle;
            const SHostWindow main = scripted.Add(mainWindow);
            ScriptedWindows::Window dialogWindow;
            dialogWindow.title = c.dialogTitle;
            dialogWindow.opener = main;
            dialogWindow.opensOnCommand = c.command;
            const SHostWindow dialog = scripted.Add(dialogWindow);
            ScriptedWindows::Window fieldWindow;
            fieldWindow.parent = dialog;
            fieldWindow.id = c.field;
            const SHostWindow field = scripted.Add(fieldWindow);

            const WAppDetector table(scripted);
            // The host comes from detection and not from a lookup by name, so each main title is
            // also checked to lead to the right recipe.
            const WAppInfo* host = table.FindRunningApp();
            ASSERT_NE(host, nullptr);
            ASSERT_EQ(host->GetName(), c.fragment);
            std::vector<std::string> paths = {"/m/one.wav", "/m/two.wav"};
            paths.resize(static_cast<size_t>(files));
            ASSERT_TRUE(SHostHandOff(scripted).SendFiles(*host, paths));

            // Saving the clipboard and raising the window happen once for the whole batch; the
            // dialog is opened, filled and confirmed again for each file.
            std::vector<std::string> expected = {"save clipboard", "top 1"};
            for (const std::string& path : paths) {
                expected.push_back(Post(main, "command", c.command));
                expected.push_back("clipboard " + path);
                expected.push_back(Post(field, "paste", 0));
                for (const std::string& what : c.confirm)
                    expected.push_back(Post(dialog, what.c_str(), 13));
            }
            // A single file without a pause still gives the host a second before the clipboard
            // comes back.
            const uint32_t total = files == 2 ? c.timeForTwoFiles : c.timeForOneFile;
            expected.push_back("restore clipboard at " + std::to_string(total));
            EXPECT_EQ(scripted.log, expected);
        }
    }
}

TEST_F(HostHandOffTest, VideoStudioSwitchesToItsAudioViewFirstAndConfirmsWithOk)
{
    for (const char* fragment : {"Ulead VideoStudio 6", "Ulead VideoStudio 7", "Ulead VideoStudio 8"}) {
        SCOPED_TRACE(fragment);
        FakeClockService fresh;
        StFakeClock clockScope(fresh);
        ScriptedWindows scripted(fresh);
        ScriptedWindows::Window w;
        w.title = fragment;
        const SHostWindow main = scripted.Add(w);
        // Cleared before reuse so that nothing set for an earlier window, such as the title or the
        // opener, carries over.
        w = {};
        w.parent = main;
        w.id = 300;
        const SHostWindow bar = scripted.Add(w);
        w.parent = bar;
        w.id = 106;
        scripted.Add(w);
        w = {};
        w.title = "Open Audio File";
        w.opener = main;
        w.opensOnCommand = 35119;
        const SHostWindow dialog = scripted.Add(w);
        w = {};
        w.parent = dialog;
        w.id = 1152;
        const SHostWindow field = scripted.Add(w);

        const WAppDetector table(scripted);
        const WAppInfo* host = table.FindRunningApp();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(SHostHandOff(scripted).SendFiles(*host, {"/m/a.wav"}));
        // Version 6 gets command 106 and versions 7 and 8 get 105, sent to the bar that holds the
        // control with id 106 and not to the main window.
        const bool six = std::string(fragment).back() == '6';
        // The main window is shown once before the import and again after it, and the dialog is
        // confirmed by command 1 instead of Enter. Version 8 alone waits 3500 ms, the other two
        // 1500.
        const std::vector<std::string> expected = {
            "save clipboard", "show 1 normal", "top 1", Post(bar, "command", six ? 106 : 105),
            Post(main, "command", 35119), "clipboard /m/a.wav", Post(field, "paste", 0), Post(dialog, "command", 1),
            "show 1 normal",
            "restore clipboard at " + std::to_string(std::string(fragment).back() == '8' ? 3500 : 1500)};
        EXPECT_EQ(scripted.log, expected);
    }
}

TEST_F(HostHandOffTest, AFileDialogRecipeStopsAtTheFirstFailingStep)
{
    const SHostWindow main = Top("Microsoft PowerPoint");
    Dialog(main, 96, "Insert Sound", 54);
    windows.clipboardLocked = true;
    // The first file's failure ends the run: the second is not tried, no time passes, and the
    // clipboard is still restored.
    EXPECT_FALSE(handOff.SendFiles(Host("Microsoft PowerPoint"), {"/m/a.wav", "/m/b.wav"}));
    EXPECT_EQ(windows.log.back(), "restore clipboard at 0");

    windows.clipboardLocked = false;
    windows.failPosts = true;
    EXPECT_FALSE(handOff.SendFiles(Host("Microsoft PowerPoint"), {"/m/a.wav"}));

    // A minimised window that cannot be restored is not driven at all.
    windows.failPosts = false;
    // ShowWindow answers with the old visible flag, so these two settings together make the
    // restore look unsuccessful. The log then holds no top and no command.
    windows[main].minimised = true;
    windows[main].visible = false;
    windows.log.clear();
    EXPECT_FALSE(handOff.SendFiles(Host("Microsoft PowerPoint"), {"/m/a.wav"}));
    EXPECT_EQ(windows.log, (std::vector<std::string>{"save clipboard", "show 1 restore", "restore clipboard at 0"}));
}

TEST_F(HostHandOffTest, PremiereGetsEachFileDroppedAndItsClipWindowClosed)
{
    const SHostWindow main = Top("Adobe Premiere 6.5");
    windows[main].topLeft = {40, 60};
    ScriptedWindows::Window clip;  // the clip window of the first file shows up on the 5th look
    clip.parent = main;
    clip.title = "Clip: a.wav";
    clip.from = 1000;
    const SHostWindow clipWindow = windows.Add(clip);

    ASSERT_TRUE(handOff.SendFiles(Host("Adobe Premiere"), {"C:\\m\\a.wav", "/m/b.wav"}));
    // Dropping needs no clipboard, so there is no save or restore. The second file's clip window
    // never appears: nothing is closed for it, and the hand-off still succeeds.
    const std::vector<std::string> expected = {"top 1", "drop 1", Post(main, "command", 537),
                                               Post(clipWindow, "close", 0), "drop 1", Post(main, "command", 537)};
    EXPECT_EQ(windows.log, expected);
    // First file: the looks at 0, 250, 500, 750 and 1000 end with the clip window found, then 250
    // ms more. Second file: twelve waits of 250 ms with no window, then 250 again. Together that
    // is 4500 ms.
    EXPECT_EQ(clock.now, 1000u + 250 + 12 * 250 + 250);
    ASSERT_EQ(windows.drops.size(), 2u);
    EXPECT_EQ(windows.drops[1].second, MakeDropFiles({"/m/b.wav"}, {40, 60}));

    EXPECT_FALSE(handOff.SendFiles(Host("Adobe Premiere"), {"/m/folder/"}));  // no file name
}

TEST_F(HostHandOffTest, VideoWaveAndMediaStudioDropAllFilesOnTheirTarget)
{
    const SHostWindow wave = Top("VideoWave 5");
    std::vector<std::string> paths = {"/m/a.wav", "/m/b.wav"};
    // Without its storyboard nothing is handed over, and that is a failure.
    EXPECT_FALSE(handOff.SendFiles(Host("VideoWave 5"), paths));
    const SHostWindow board = Child(Child(wave, 5), 59651);
    windows[board].topLeft = {7, 8};
    windows.log.clear();
    ASSERT_TRUE(handOff.SendFiles(Host("VideoWave 5"), paths));
    // Both paths travel in one drop, unlike the Adobe Premiere recipe with its drop per file, and
    // the two commands go to the main window after it.
    EXPECT_EQ(windows.log, (std::vector<std::string>{"show 1 normal", "top 1", "drop " + std::to_string(board),
                                                     Post(wave, "command", 53325), Post(wave, "command", 53326)}));
    EXPECT_EQ(windows.drops.back().second, MakeDropFiles(paths, {7, 8}));

    const SHostWindow studio = Top("Untitled - Video Editor", 3);
    EXPECT_FALSE(handOff.SendFiles(Host("Video Editor"), paths));  // no library window
    // It has a matching child but belongs to process 4, while the studio is process 3; a hit here
    // would drop the files into another program.
    const SHostWindow foreign = Top("Production Library", 4);   // another program's window
    Child(foreign, 59649);
    EXPECT_FALSE(handOff.SendFiles(Host("Video Editor"), paths));
    const SHostWindow library = Top("Library", 3);
    const SHostWindow target = Child(Child(library, 1), 59649);
    windows.log.clear();
    ASSERT_TRUE(handOff.SendFiles(Host("Video Editor"), paths));
    // The files go to the target inside the library window; the main window is only shown
    // maximised and is not brought to the top.
    EXPECT_EQ(windows.log,
              (std::vector<std::string>{"show " + std::to_string(studio) + " maximised", "drop " + std::to_string(target)}));
}

TEST_F(HostHandOffTest, TheHandOffRunsOnlyForTheSameHostWhenAskedAndWithFiles)
{
    const SHostWindow main = Top("Microsoft PowerPoint - [talk]");
    Dialog(main, 96, "Insert Sound", 54);
    std::vector<std::string> warnings;
    auto warn = [&](const std::string& text) { warnings.push_back(text); };
    SExportSettings settings;
    settings.SetHostName("Microsoft PowerPoint");
    settings.addToHost = 1;
    const std::vector<SFileSpec> files = {SFileSpec("/m/a.wav")};

    // Three calls that must do nothing, each for its own reason: no files, inserting switched off,
    // and a host name that differs from the running one by a trailing space.
    InsertExportedFilesIntoHost(windows, settings, {}, warn);
    settings.addToHost = 0;
    InsertExportedFilesIntoHost(windows, settings, files, warn);
    settings.addToHost = 1;
    settings.SetHostName("Microsoft PowerPoint ");
    InsertExportedFilesIntoHost(windows, settings, files, warn);
    EXPECT_TRUE(windows.log.empty());

    settings.SetHostName("Microsoft PowerPoint");
    InsertExportedFilesIntoHost(windows, settings, files, warn);
    EXPECT_NE(std::find(windows.log.begin(), windows.log.end(), "clipboard /m/a.wav"), windows.log.end());
    EXPECT_TRUE(warnings.empty());

    // The program's own window system finds no host.
    InsertExportedFilesIntoHost(SHostWindowSystem::NoHostWindows(), settings, files, warn);
    EXPECT_EQ(WAppDetector(SHostWindowSystem::NoHostWindows()).FindRunningApp(), nullptr);
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
