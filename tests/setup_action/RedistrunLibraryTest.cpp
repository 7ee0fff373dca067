// The built library loads like the installer loads it and answers through a session handle.
#include "fakes/ScriptedMsiSession.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(RedistrunLibraryTest, LoadsAndExportsTheSetupAction)
{
    void* library = dlopen(REDISTRUN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Entry = unsigned (*)(MSIHANDLE);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "ISInstallDirectX8"));
    ASSERT_NE(entry, nullptr);

    EXPECT_EQ(entry(0), kMsiInstallFailure);  // no session behind the handle

    std::vector<std::string> transcript;
    ScriptedMsiSession session(transcript);
    session.properties = {{"VersionNT", "400"}, {"DIRECTX8_NT4_ISERROR", "1"}, {"DIRECTX8_NT4_MESSAGE", "SP6"}};
    ScriptedMsiSystem system(transcript);
    StMsiSystem installed(system);
    {
        StMsiHandle handle(session);
        EXPECT_EQ(entry(handle.handle), kMsiInstallFailure);
    }
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "Error 25200|SP6"), transcript.end());
    dlclose(library);
}
