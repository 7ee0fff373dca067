// FFmpeg, curl, SDL and libsndfile are loaded on first use: none is in the process before one of
// its functions is called, and the call reaches the real function (each test runs in a process of
// its own).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" unsigned avutil_version(void);
extern "C" char* curl_version(void);
extern "C" const char* SDL_GetRevision(void);
extern "C" const char* sf_version_string(void);

namespace {

/** Whether a shared library whose file name starts with the text is mapped into this process. */
bool IsLoaded(const char* name)
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    char line[4096];
    bool found = false;
    while (maps && !found && std::fgets(line, sizeof line, maps)) {
        const char* slash = std::strrchr(line, '/');
        found = slash && std::strncmp(slash + 1, name, std::strlen(name)) == 0;
    }
    if (maps)
        std::fclose(maps);
    return found;
}

} // namespace

TEST(LazyLibrariesTest, EachPackageLoadsWhenOneOfItsFunctionsIsFirstCalled)
{
#ifdef TUNARA_LAZY_LIBRARIES_BUILT
    EXPECT_FALSE(IsLoaded("libavcodec.so"));
    EXPECT_FALSE(IsLoaded("libavutil.so"));
    EXPECT_FALSE(IsLoaded("libcurl.so"));
    EXPECT_FALSE(IsLoaded("libSDL2"));
    EXPECT_FALSE(IsLoaded("libsndfile.so"));

    EXPECT_GT(avutil_version() >> 16, 0u);          // the real library's major version
    EXPECT_TRUE(IsLoaded("libavutil.so"));
    EXPECT_TRUE(IsLoaded("libavcodec.so"));         // the package comes whole
    EXPECT_FALSE(IsLoaded("libcurl.so"));
    EXPECT_EQ(avutil_version(), avutil_version());  // found once, then called straight

    EXPECT_EQ(std::string(curl_version()).rfind("libcurl/", 0), 0u);
    EXPECT_TRUE(IsLoaded("libcurl.so"));
    EXPECT_NE(SDL_GetRevision(), nullptr);
    EXPECT_TRUE(IsLoaded("libSDL2"));
    EXPECT_EQ(std::string(sf_version_string()).rfind("libsndfile-", 0), 0u);
    EXPECT_TRUE(IsLoaded("libsndfile.so"));
#else
    GTEST_SKIP() << "linked directly in this build";
#endif
}
