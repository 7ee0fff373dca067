// The folder of the running program, where its data files ("Data.txl", "Data.def") lie.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace foundation_internal {

/** The folder of the running program's file ("." when it cannot be found). */
inline std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : program.parent_path().string();
}

/** A file of that name in the program folder. */
inline std::string ProgramFile(const std::string& name)
{
    return (std::filesystem::path(ProgramFolder()) / name).string();
}

} // namespace foundation_internal
