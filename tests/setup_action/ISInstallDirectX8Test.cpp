// The setup action against a scripted installer: which program runs, which errors and log lines the
// installer receives, the result, and whether a reboot is scheduled.
#include "setup_action/ISInstallDirectX8.h"

#include "fakes/ScriptedMsiSession.h"
#include "platform/msi/SMsiErrors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The scripted value counts of this key and the next one are added up into the Reg number of each
// snapshot's log line.
const char kRunOnce[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const char kRenames[] = "SYSTEM\\CurrentControlSet\\Session Manager\\FileRenameOperations";
// Compared character for character, so the two spaces after the first sentence matter.
const char kDefaultNt4Text[] =
    "DirectX8 can not be installed to Windows NT4.  This application may not run without DirectX 8.0 installed";

// The rows are filled by position, so a new field has to be added to every row at the same place.
struct SetupCase
{
    const char* name;
    // Picks the branch: empty stands for 9x, 400 for NT4, and 501 for 2000 or later.
    const char* versionNT;
    // Matters on NT4 alone: "1" ends the action with error 25200 and the package's text, while
    // empty sends 26200 with the built-in text and goes on.
    const char* nt4IsError;
    const char* nt4Message;
    // Counts handed out at the first and the second snapshot. Any difference asks for a reboot,
    // not just growth: 1 to 0 on 9x schedules one.
    int runOnceBefore, runOnceAfter;
    // Entries in the Rename section of wininit.ini. They decide on 9x, where 3 to 4 schedules a
    // reboot, but not on 2000 or later, where 0 to 1 does not.
    int renamesBefore, renamesAfter;
    // Result code first, then exit status, as the fake system reports them for the run.
    SMsiRunResult run;
    // expected
    unsigned result;
    // True also when the program could not be started, because the attempt itself is recorded in
    // the transcript.
    bool runs;
    int errorNumber;        // 0: no error sent
    const char* errorText;  // none: the built-in NT 4 text
    bool reboot;
    // Text of the final log line without its "Info " prefix. When a reboot is due this is
    // "Scheduling Reboot", otherwise usually the detected system.
    const char* lastLog;
    const char* runFailure;  // the log line of a failed run; none: the run completed or never ran
};

// Both NT4 rows let the counts change, so their missing reboot comes from the NT4 branch and not
// from equal snapshots.
const SetupCase kCases[] = {
    {"2000 or later, nothing pending", "501", "", "", 2, 2, 0, 0, {0, 0},
     kMsiActionSuccess, true, 0, "", false, "OS : Windows 2000 Or Better", nullptr},
    {"2000 or later, a RunOnce entry added", "501", "", "", 2, 3, 0, 0, {0, 0},
     kMsiActionSuccess, true, 0, "", true, "Scheduling Reboot", nullptr},
    {"2000 or later, only the Rename section grew", "501", "", "", 2, 2, 0, 1, {0, 0},
     kMsiActionSuccess, true, 0, "", false, "OS : Windows 2000 Or Better", nullptr},
    {"9x, a new Rename entry alone", "", "", "", 0, 0, 3, 4, {0, 0},
     kMsiActionSuccess, true, 0, "", true, "Scheduling Reboot", nullptr},
    {"9x, a RunOnce entry removed", "", "", "", 1, 0, 3, 3, {0, 0},
     kMsiActionSuccess, true, 0, "", true, "Scheduling Reboot", nullptr},
    {"9x, nothing pending", "", "", "", 1, 1, 3, 3, {0, 0},
     kMsiActionSuccess, true, 0, "", false, "OS : Windows 9X", nullptr},
    {"NT4 with ISERROR: package text, fails, nothing runs", "400", "1", "Install SP6 first", 0, 1, 0, 1, {0, 0},
     kMsiInstallFailure, false, 25200, "Install SP6 first", false,
     "Windows NT4 SP6 must be installed to run this installation", nullptr},
    {"NT4 without ISERROR: default text, goes on, never reboots", "400", "", "", 0, 1, 0, 1, {0, 0},
     kMsiActionSuccess, false, 26200, nullptr, false, "OS : Windows NT4", nullptr},
    // A redistributable that cannot be started or fails does not fail setup: the failure is
    // logged and the action succeeds. A program that never started left nothing pending; one that
    // ran, however it ended, gets its reboot by the same rule as a run that completed.
    {"missing redistributable", "501", "", "", 0, 1, 0, 0, {kErrMsiNotStarted, 0},
     kMsiActionSuccess, true, 0, "", false, "DirectX Redist Failed : could not be started",
     "DirectX Redist Failed : could not be started"},
    {"redistributable outruns its time limit", "501", "", "", 0, 1, 0, 0, {kErrMsiTimedOut, 0},
     kMsiActionSuccess, true, 0, "", true, "Scheduling Reboot", "DirectX Redist Failed : did not finish in time"},
    {"redistributable fails", "", "", "", 0, 1, 0, 1, {kErrMsiExitStatus, 2},
     kMsiActionSuccess, true, 0, "", true, "Scheduling Reboot", "DirectX Redist Failed : exit code 2"},
    {"redistributable fails, nothing pending", "501", "", "", 2, 2, 0, 0, {kErrMsiExitStatus, 1},
     kMsiActionSuccess, true, 0, "", false, "OS : Windows 2000 Or Better", "DirectX Redist Failed : exit code 1"},
    {"redistributable killed", "501", "", "", 0, 1, 0, 0, {kErrMsiKilled, 9},
     kMsiActionSuccess, true, 0, "", true, "Scheduling Reboot", "DirectX Redist Failed : ended abnormally"},
};

// Matches whole lines only, so callers have to include the "Info " or "DoAction " prefix.
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(ISInstallDirectX8Test, CasesOfTheSetupAction)
{
    for (const SetupCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Session and system write to the same list, which keeps their calls in one common order.
        std::vector<std::string> transcript;
        ScriptedMsiSession session(transcript);
        session.properties = {{"WindowsFolder", "/win/"}, {"SourceDir", "/media/setup/"}, {"VersionNT", c.versionNT},
                              {"DIRECTX8_NT4_ISERROR", c.nt4IsError}, {"DIRECTX8_NT4_MESSAGE", c.nt4Message}};
        ScriptedMsiSystem system(transcript);
        // The second key stays at 1, so only RunOnce can move the registry total: counts of 2 and
        // 3 give totals of 3 and 4.
        system.keyValues = {{kRunOnce, {c.runOnceBefore, c.runOnceAfter}}, {kRenames, {1, 1}}};
        system.renameEntries = {c.renamesBefore, c.renamesAfter};
        system.runResult = c.run;
        // The action receives nothing but a handle, so the scripted system has to be in place
        // before the call and stay alive through it.
        StMsiSystem installed(system);
        StMsiHandle handle(session);

        EXPECT_EQ(ISInstallDirectX8(handle.handle), c.result);

        EXPECT_EQ(Contains(transcript, "Run /media/setup/dx80a.exe -s"), c.runs);
        std::vector<std::string> errors;
        // Collects every error line, so the comparison below also fails on a second, unexpected
        // error.
        std::copy_if(transcript.begin(), transcript.end(), std::back_inserter(errors),
                     [](const std::string& l) { return l.rfind("Error ", 0) == 0; });
        if (c.errorNumber != 0) {
            // Only a null text selects the default. The empty texts belong to rows without an
            // error and are never read here.
            const std::string text = c.errorText ? c.errorText : kDefaultNt4Text;
            EXPECT_EQ(errors, std::vector<std::string>{"Error " + std::to_string(c.errorNumber) + "|" + text});
        } else {
            EXPECT_TRUE(errors.empty());
        }
        EXPECT_EQ(Contains(transcript, "DoAction ScheduleReboot"), c.reboot);
        // The completion line depends on success without a failed run, not on a program having
        // run: NT4 without ISERROR expects it too.
        EXPECT_EQ(Contains(transcript, "Info DirectX Redist Completed"), c.result == kMsiActionSuccess && !c.runFailure);
        if (c.runFailure) {
            EXPECT_TRUE(Contains(transcript, std::string("Info ") + c.runFailure));
        }
        // A run that started is followed by the second snapshot, whatever its end.
        const bool started = c.runs && c.run.code != kErrMsiNotStarted;
        // NT4 without ISERROR runs nothing yet still takes the second snapshot. With ISERROR the
        // action ends before it, and a program that never started skips it.
        EXPECT_EQ(Contains(transcript, "Info Take New Reboot Snapshot"), started || (!c.runs && c.result == kMsiActionSuccess));
        // Overwritten by each log line in turn, so the last one remains after the loop.
        std::string lastLog;
        for (const std::string& l : transcript)
            if (l.rfind("Info ", 0) == 0)
                lastLog = l.substr(5);
        EXPECT_EQ(lastLog, c.lastLog);
    }
}

// Compares the complete transcript, so an added, dropped or reordered call or log line fails the
// test.
TEST(ISInstallDirectX8Test, NormalRunCallsTheInstallerInOrder)
{
    std::vector<std::string> transcript;
    ScriptedMsiSession session(transcript);
    session.properties = {{"WindowsFolder", "/win/"}, {"SourceDir", "/media/setup/"}, {"VersionNT", "600"}};
    ScriptedMsiSystem system(transcript);
    // Totals are 1 + 4 = 5 before and 2 + 4 = 6 after, which is the difference that leads to the
    // reboot at the end.
    system.keyValues = {{kRunOnce, {1, 2}}, {kRenames, {4, 4}}};
    system.renameEntries = {0, 0};
    StMsiSystem installed(system);
    StMsiHandle handle(session);

    EXPECT_EQ(ISInstallDirectX8(handle.handle), kMsiActionSuccess);

    // ResolveSource has to come before SourceDir is read, since Windows Installer does not set
    // that property reliably until then. The first snapshot reads the ini file before the
    // registry, the second the other way round, and VersionNT is read again for the reboot
    // decision.
    const std::vector<std::string> expected = {
        "Info Begin InstallDirectX8",
        "Info Take Reboot Snapshot",
        "GetProperty WindowsFolder",
        "ReadIniSection /win/wininit.ini Rename",
        std::string("CountMachineKeyValues ") + kRunOnce,
        std::string("CountMachineKeyValues ") + kRenames,
        "Info Reg : 5 Ini : 0",
        "Info Run DirectX Redist",
        "ActionStart InstallDirectX8|Installing DirectX 8.0a...Please Wait|Installing DirectX 8.0a|",
        "Info Get SystemSettings",
        "DoAction ResolveSource",
        "GetProperty SourceDir",
        "GetProperty VersionNT",
        "Info OS : Windows 2000 Or Better",
        "Info Redist Path : /media/setup/dx80a.exe",
        "Run /media/setup/dx80a.exe -s",
        "Info DirectX Redist Completed",
        "Info Take New Reboot Snapshot",
        std::string("CountMachineKeyValues ") + kRunOnce,
        std::string("CountMachineKeyValues ") + kRenames,
        "GetProperty WindowsFolder",
        "ReadIniSection /win/wininit.ini Rename",
        "Info Reg : 6 Ini : 0",
        "GetProperty VersionNT",
        "Info OS : Windows 2000 Or Better",
        "Info Scheduling Reboot",
        "DoAction ScheduleReboot",
    };
    EXPECT_EQ(transcript, expected);
}
