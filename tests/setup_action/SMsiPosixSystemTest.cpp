// The real system services of the installer stand-in: programs run without a shell, with a time
// limit and their exit status checked; ini sections and machine keys counted from files.
#include "platform/msi/SMsiErrors.h"
#include "platform/msi/SMsiSystem.h"

#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class SMsiPosixSystemTest : public ::testing::Test
{
protected:
    // Creates parent folders as needed and returns the full path. Binary mode keeps the \r\n line
    // ends of the ini test unchanged.
    std::string Write(const std::string& name, const std::string& text, bool executable = false)
    {
        const fs::path path = m_dir / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the script is completely
        // written and no longer open for writing when it is run.
        std::ofstream(path, std::ios::binary) << text;
        if (executable)
            fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // Has to stay declared before m_dir, which is initialised from it.
    TempFolder m_temp;
    const fs::path m_dir = m_temp.Path();
};

} // namespace

TEST_F(SMsiPosixSystemTest, RunsProgramsWithArgumentsLimitAndStatus)
{
    // Each script writes how many arguments it got and the first one beside itself.
    const std::string record = "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$1\" > \"$0.args\"\n";
    struct RunCase { const char* name; std::string program; int code; int exitStatus; };
    // The folder name with a space would break a command line split at spaces. Only a plain exit
    // reports a status; the script ended by signal 9 expects 0.
    const RunCase cases[] = {
        {"exits 0", Write("setup files/ok", record + "exit 0\n", true), 0, 0},
        {"exits 3", Write("fail", record + "exit 3\n", true), kErrMsiExitStatus, 3},
        {"hangs", Write("hang", record + "sleep 30\n", true), kErrMsiTimedOut, 0},
        {"kills itself", Write("crash", record + "kill -9 $$\n", true), kErrMsiKilled, 0},
        {"missing", (m_dir / "absent").string(), kErrMsiNotStarted, 0},
        {"not executable", Write("plain", record), kErrMsiNotStarted, 0},
        {"relative path", "ok", kErrMsiNotStarted, 0},
    };
    // The hanging script sleeps 30 seconds and so hits the 500 ms limit; the others have to finish
    // within it.
    SMsiPosixSystem system((m_dir / "registry").string(), std::chrono::milliseconds(500));
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SMsiRunResult result = system.RunAndWait(c.program, {"-s"});
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        // The arguments are recorded before the script exits, sleeps or kills itself, so even the
        // failed runs have left their file.
        if (c.code != kErrMsiNotStarted) {
            std::ifstream args(c.program + ".args");
            std::string seen((std::istreambuf_iterator<char>(args)), std::istreambuf_iterator<char>());
            // One argument, and it is -s.
            EXPECT_EQ(seen, "1:-s");
        }
    }
}

// The section is written as [rename] but asked for as Rename, so the lookup must ignore case.
// Blank lines do not count, and [Next] ends the section.
TEST_F(SMsiPosixSystemTest, CountsIniSectionEntriesCompletely)
{
    std::string text = "[Other]\nA=B\n\n[rename]\r\n";
    for (int i = 0; i < 80; ++i)
        text += "NUL=C:\\WINDOWS\\SYSTEM\\OLDFILE" + std::to_string(i) + ".DLL\r\n\r\n";
    text += "[Next]\nC=D\n";
    // Makes sure the section is long enough to show a cut: at 38 or 39 bytes an entry, a reader
    // stopping at 2048 bytes would return far fewer than 80.
    ASSERT_GT(text.size(), 2048u);
    const std::string ini = Write("win/wininit.ini", text);

    SMsiPosixSystem system((m_dir / "registry").string(), std::chrono::milliseconds(500));
    EXPECT_EQ(system.ReadIniSection(ini, "Rename").size(), 80u);
    // The entry comes back without its carriage return.
    EXPECT_EQ(system.ReadIniSection(ini, "Rename").front(), "NUL=C:\\WINDOWS\\SYSTEM\\OLDFILE0.DLL");
    EXPECT_TRUE(system.ReadIniSection(ini, "Missing").empty());
    EXPECT_TRUE(system.ReadIniSection((m_dir / "none.ini").string(), "Rename").empty());
}

TEST_F(SMsiPosixSystemTest, CountsMachineKeyValues)
{
    // Backslashes in a key name become folders below the registry root. The blank line is not a
    // value, hence 2.
    Write("registry/SOFTWARE/Microsoft/Windows/CurrentVersion/RunOnce", "a=1\n\nb=2\n");
    Write("outside", "x=1\n");
    SMsiPosixSystem system((m_dir / "registry").string(), std::chrono::milliseconds(500));
    EXPECT_EQ(system.CountMachineKeyValues("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce"), 2);
    EXPECT_EQ(system.CountMachineKeyValues("SYSTEM\\CurrentControlSet\\Session Manager\\FileRenameOperations"), 0);
    // The file exists one level above the root and holds a value, so 0 shows that the key name
    // cannot lead out of the root.
    EXPECT_EQ(system.CountMachineKeyValues("..\\outside"), 0);
}
