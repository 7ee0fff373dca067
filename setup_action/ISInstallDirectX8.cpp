// The setup action: runs "dx80a.exe" from the installation source without user interaction,
// refuses or skips it on Windows NT 4, and schedules a reboot when the run left pending file
// operations. Plain procedural code: one context record per call, routines that take it.
//
// The run is waited for with a time limit and its exit status is checked. A redistributable that is
// missing, fails or hangs does not fail setup: the log says what went wrong (never "Completed") and
// the action answers success. Once the run started, whatever it left pending counts as its own,
// however it ended: the second snapshot is taken and a reboot scheduled as for a run that
// completed, since files it half replaced are swapped in only at the next start. A program that
// never started left nothing pending.
#include "setup_action/ISInstallDirectX8.h"

#include "platform/msi/SMsiErrors.h"
#include "platform/msi/SMsiSystem.h"

#include <cstdio>
#include <string>

namespace {

const char kDefaultNt4Message[] =
    "DirectX8 can not be installed to Windows NT4.  This application may not run without DirectX 8.0 installed";
const char kRunOnceKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const char kRenameKey[] = "SYSTEM\\CurrentControlSet\\Session Manager\\FileRenameOperations";
const int kNt4ErrorFatal = 25200;
const int kNt4ErrorWarning = 26200;

enum OsKind { kOsNt4 = 0, kOs2000OrLater = 1, kOs9x = 2 };

struct Context
{
    SMsiSession* installer = nullptr;
    int registryCount = 0;
    int iniCount = 0;
};

void Log(Context& ctx, const std::string& text)
{
    SMsiRecord record(1);
    record.SetString(1, text);
    ctx.installer->ProcessMessage(SMsiMessageKind::Info, record);
}

void ReportError(Context& ctx, int number, const std::string& text)
{
    SMsiRecord record(2);
    record.SetInteger(1, number);
    record.SetString(2, text);
    ctx.installer->ProcessMessage(SMsiMessageKind::Error, record);
}

int CountRegistryEntries()
{
    SMsiSystem& system = GetMsiSystem();
    return system.CountMachineKeyValues(kRunOnceKey) + system.CountMachineKeyValues(kRenameKey);
}

int CountRenameEntries(Context& ctx)
{
    std::string folder = ctx.installer->GetProperty("WindowsFolder");
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return static_cast<int>(GetMsiSystem().ReadIniSection(folder + "/wininit.ini", "Rename").size());
}

std::string CountsLine(int registryCount, int iniCount)
{
    char line[64];
    std::snprintf(line, sizeof line, "Reg : %d Ini : %d", registryCount, iniCount);
    return line;
}

OsKind DetermineOsKind(Context& ctx)
{
    const std::string version = ctx.installer->GetProperty("VersionNT");
    if (version.empty()) {
        Log(ctx, "OS : Windows 9X");
        return kOs9x;
    }
    // The leading decimal digits, as the installer writes it ("400", "500", "501").
    long number = 0;
    for (char c : version) {
        if (c < '0' || c > '9' || number > 100000)
            break;
        number = number * 10 + (c - '0');
    }
    if (number < 500) {
        Log(ctx, "OS : Windows NT4");
        return kOsNt4;
    }
    Log(ctx, "OS : Windows 2000 Or Better");
    return kOs2000OrLater;
}

std::string DescribeRunFailure(const SMsiRunResult& result)
{
    switch (result.code) {
    case kErrMsiNotStarted:
        return "DirectX Redist Failed : could not be started";
    case kErrMsiTimedOut:
        return "DirectX Redist Failed : did not finish in time";
    case kErrMsiExitStatus:
        return "DirectX Redist Failed : exit code " + std::to_string(result.exitStatus);
    default:
        return "DirectX Redist Failed : ended abnormally";
    }
}

unsigned InstallDirectX8(Context& ctx)
{
    Log(ctx, "Begin InstallDirectX8");

    Log(ctx, "Take Reboot Snapshot");
    ctx.iniCount = CountRenameEntries(ctx);
    ctx.registryCount = CountRegistryEntries();
    Log(ctx, CountsLine(ctx.registryCount, ctx.iniCount));

    Log(ctx, "Run DirectX Redist");
    SMsiRecord actionStart(4);
    actionStart.SetString(1, "InstallDirectX8");
    actionStart.SetString(2, "Installing DirectX 8.0a...Please Wait");
    actionStart.SetString(3, "Installing DirectX 8.0a");
    ctx.installer->ProcessMessage(SMsiMessageKind::ActionStart, actionStart);

    Log(ctx, "Get SystemSettings");
    ctx.installer->DoAction("ResolveSource");
    std::string redistPath = ctx.installer->GetProperty("SourceDir") + "dx80a.exe";
    bool nt4IsError = false;
    if (DetermineOsKind(ctx) == kOsNt4) {
        redistPath.clear();
        nt4IsError = !ctx.installer->GetProperty("DIRECTX8_NT4_ISERROR").empty();
        std::string text = ctx.installer->GetProperty("DIRECTX8_NT4_MESSAGE");
        if (text.empty())
            text = kDefaultNt4Message;
        ReportError(ctx, nt4IsError ? kNt4ErrorFatal : kNt4ErrorWarning, text);
    } else {
        Log(ctx, "Redist Path : " + redistPath);
    }

    if (!redistPath.empty()) {
        // The command line " -s": one argument "-s" after the program's own name.
        const SMsiRunResult result = GetMsiSystem().RunAndWait(redistPath, {"-s"});
        if (result.code != 0) {
            Log(ctx, DescribeRunFailure(result));
            if (result.code == kErrMsiNotStarted)
                return kMsiActionSuccess;
        } else {
            Log(ctx, "DirectX Redist Completed");
        }
    } else if (nt4IsError) {
        Log(ctx, "Windows NT4 SP6 must be installed to run this installation");
        return kMsiInstallFailure;
    } else {
        Log(ctx, "DirectX Redist Completed");
    }

    Log(ctx, "Take New Reboot Snapshot");
    const int registryCount = CountRegistryEntries();
    const int iniCount = CountRenameEntries(ctx);
    Log(ctx, CountsLine(registryCount, iniCount));
    const OsKind kind = DetermineOsKind(ctx);

    const bool registryChanged = registryCount != ctx.registryCount;
    const bool iniChanged = iniCount != ctx.iniCount;
    const bool reboot = (kind == kOs2000OrLater && registryChanged) || (kind == kOs9x && (iniChanged || registryChanged));
    if (reboot) {
        Log(ctx, "Scheduling Reboot");
        ctx.installer->DoAction("ScheduleReboot");
    }
    return kMsiActionSuccess;
}

} // namespace

extern "C" unsigned ISInstallDirectX8(MSIHANDLE installer)
{
    Context ctx;
    ctx.installer = MsiSessionFromHandle(installer);
    if (!ctx.installer)
        return kMsiInstallFailure;
    return InstallDirectX8(ctx);
}
