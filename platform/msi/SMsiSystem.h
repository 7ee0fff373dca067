// The system services a custom action uses besides the installer: running a program and waiting
// for it with a time limit, reading the entries of a section of an ini file, and counting the values
// of a key of the machine's registry. The setup action reaches them through GetMsiSystem(); tests
// install a scripted one with SetMsiSystem().
//
// Programs are started without a shell (posix_spawn), with the program's full path and the given
// arguments, inheriting no descriptor beyond standard input, output and error.
#pragma once

#include "platform/StInstalled.h"

#include <chrono>
#include <string>
#include <vector>

/** How a program run ended: code kOk (0) when it ran and exited with status 0, else a code of
    platform/msi/SMsiErrors.h; exitStatus holds the status of a run that ended with kErrMsiExitStatus. */
struct SMsiRunResult
{
    int code = 0;
    int exitStatus = 0;
};

class SMsiSystem
{
public:
    virtual ~SMsiSystem() = default;
    /** Starts `program` (an absolute path) with `arguments` (argv[1..]) and waits for it to end,
        at most the system's time limit; a program still running then is stopped. */
    virtual SMsiRunResult RunAndWait(const std::string& program, const std::vector<std::string>& arguments) = 0;
    /** The entries (non-empty lines) of `section` in the ini file `file`, in file order; none when
        the file or the section is missing. Section names compare without regard to case. */
    virtual std::vector<std::string> ReadIniSection(const std::string& file, const std::string& section) = 0;
    /** The number of values of `key` (levels separated by "\") under the machine root; 0 when the
        key cannot be opened. */
    virtual int CountMachineKeyValues(const std::string& key) = 0;
};

/** The real services. The machine registry is a folder: a key is the file at the key's path below
    it, holding one "name=data" value per line. */
class SMsiPosixSystem final : public SMsiSystem
{
public:
    static constexpr std::chrono::milliseconds kDefaultRunLimit{30 * 60 * 1000};

    /** Registry under `registryRoot`; runs limited to `runLimit`. */
    SMsiPosixSystem(std::string registryRoot, std::chrono::milliseconds runLimit);
    /** Registry under the user's configuration folder ("Tonvale Software Inc/Machine Registry"),
        runs limited to kDefaultRunLimit. */
    SMsiPosixSystem();

    SMsiRunResult RunAndWait(const std::string& program, const std::vector<std::string>& arguments) override;
    std::vector<std::string> ReadIniSection(const std::string& file, const std::string& section) override;
    int CountMachineKeyValues(const std::string& key) override;

private:
    std::string m_registryRoot;
    std::chrono::milliseconds m_runLimit;
};

/** The installed services; the real ones unless a test installed others. */
SMsiSystem& GetMsiSystem();
/** Installs services (none restores the real ones). */
void SetMsiSystem(SMsiSystem* system);

/** Installs services for their lifetime and restores the previous ones after. */
using StMsiSystem = StInstalled<SMsiSystem, GetMsiSystem, SetMsiSystem>;
