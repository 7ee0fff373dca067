// libFuzzer target for update packages: any bytes are opened as a ".TVUP" package and its updates
// installed as the updates dialog would (no connection, so nothing is downloaded). Whatever the
// package says, the user's project beside it stays as it was and nothing appears outside the
// private installation.
#include "UpdateFuzzEnv.h"

#include "foundation/SLocationCore.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::UpdateEnv env;
    env.Reset();
    const std::string mine = env.Folder(kLocProjects) + "Mine.SEQ";
    std::ofstream(mine, std::ios::binary) << "the user's own";
    std::set<std::string> roots;  // what the installation holds beside the package
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(env.root, ignored))
        roots.insert(entry.path().filename().string());
    const std::string package = env.root + "/Pack.TVUP";
    std::ofstream(package, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        auto manager = env.MakeManager();
        if (manager->AddUpdatesFromPackage(SFileSpec(package), false, 0)) {
            // Pass by pass, as the dialog does: a package adds updates.
            for (int pass = 0; pass < 3; ++pass) {
                SUpdateArray updates;
                if (!manager->RefreshUpdateList(updates, true))
                    break;
                bool installed = false;
                for (SUpdateInfo& update : updates) {
                    if (update.GetStatus() == kUpdateReady) {
                        manager->InstallUpdate(update);
                        installed = true;
                    }
                }
                if (!installed)
                    break;
            }
            SUpdateArray updates;
            manager->RefreshUpdateList(updates, true);
            manager->ShowUpdatePages(updates, nullptr);
            const SFileSpec project = manager->GetProjectToOpen();
            if (project.IsSet() && !env.IsInside(project.GetFullPath()))
                std::abort();
            manager->Cleanup(true);
        }
    }
    if (Read(mine) != "the user's own")
        std::abort();  // the user's project was replaced or removed
    for (const auto& entry : std::filesystem::directory_iterator(env.root, ignored))
        if (entry.path().filename() != "Pack.TVUP" && !roots.count(entry.path().filename().string()))
            std::abort();  // something unpacked beside the package
    return 0;
}
