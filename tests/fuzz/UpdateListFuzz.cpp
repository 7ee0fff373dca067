// libFuzzer target for update lists: any bytes are read (or refused) as a list, every update's items
// are read and the list is evaluated; no destination leaves the installation's folders and nothing
// is deleted outside them.
#include "FuzzInput.h"
#include "UpdateFuzzEnv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::UpdateEnv env;
    const std::string list = fuzz::AsNamedFile(data, size, size % 2 ? "updatesystem.xml" : "updatesystem.txml");
    auto manager = env.MakeManager();
    if (manager->Load(SFileSpec(list))) {
        SUpdateArray updates;
        manager->BuildUpdateList(updates);
        for (const SUpdateInfo& update : updates) {
            (void)update.GetTitle();
            (void)update.GetMessage();
            (void)update.GetIconIndex();
            (void)update.GetSource();
            (void)update.GetLocalPath();
            (void)manager->CheckUpdateSafety(update);
            const SFileSpec destination = manager->GetDestination(update);
            if (destination.IsSet() && !env.IsInside(destination.GetFullPath()))
                std::abort();  // a destination outside the program's folders
        }
        manager->EvaluateUpdates(updates);
    }
    manager->Close();
    return 0;
}
