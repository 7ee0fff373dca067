// What the update fuzz targets share: a private installation (every root of the program in a
// folder of its own, made once per process), its folders and preferences, and no connection, so
// nothing is fetched from the network.
#pragma once

#include "FuzzInput.h"
#include "foundation/SInternet.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "platform/fs/SSpecialFolders.h"
#include "transfer/SCryptoBase.h"
#include "updates/SUpdateManager.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace fuzz {

/** The pass text of the seeds' encrypted lists. */
inline constexpr const char* kUpdatePassText = "Pass text of the update fuzz targets";

class NoInternet final : public SInternetBase
{
public:
    bool IsConnected() override { return false; }
    bool OpenURL(const std::string&) override { return false; }
};

class UpdateEnv
{
public:
    UpdateEnv()
    {
        // In memory where the system offers it: every run writes and removes a whole installation,
        // and a busy disk would pass for a slow target.
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        root = fuzz::MakePrivateFolder("tunara-fuzz-root", base);
        ::setenv(fsys::kRootVariable, root.c_str(), 1);
        SCryptoBase::SetPassText(kUpdatePassText);
        locations = std::make_unique<SLocationCore>();
        prefs = std::make_unique<SPrefsCore>(*locations);
        Reset();
    }

    /** Every file of the installation goes; the folders are made again. */
    void Reset()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(root, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        locations->SetAllLocations();
    }

    std::unique_ptr<SUpdateManager> MakeManager()
    {
        return std::make_unique<SUpdateManager>(SUpdateManagerLinks {*locations, *prefs, nullptr, internet});
    }

    std::string Folder(int location) const { return locations->GetLocation(location).GetFolderPath(); }

    /** True when the path lies in the private installation (after its links are followed). */
    bool IsInside(const std::string& path) const
    {
        std::error_code error;
        const std::string real = std::filesystem::weakly_canonical(path, error).string();
        const std::string base = std::filesystem::weakly_canonical(root, error).string() + "/";
        return !error && real.compare(0, base.size(), base) == 0;
    }

    std::string root;
    std::unique_ptr<SLocationCore> locations;
    std::unique_ptr<SPrefsCore> prefs;
    NoInternet internet;
};

}  // namespace fuzz
