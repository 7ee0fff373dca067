// FFmpeg, curl, SDL and libsndfile are loaded on first use: none is in the process before one of
// its functions is called, and the call reaches the real function (each test runs in a process of
// its own).
#include "fakes/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <string>

extern "C" unsigned avutil_version(void);
extern "C" char* curl_version(void);
extern "C" const char* SDL_GetRevision(void);
extern "C" const char* sf_version_string(void);

TEST(LazyLibrariesTest, EachPackageLoadsWhenOneOfItsFunctionsIsFirstCalled)
{
#ifdef TUNARA_LAZY_LIBRARIES_BUILT
    EXPECT_FALSE(IsLibraryLoaded("libavcodec.so"));
    EXPECT_FALSE(IsLibraryLoaded("libavutil.so"));
    EXPECT_FALSE(IsLibraryLoaded("libcurl.so"));
    EXPECT_FALSE(IsLibraryLoaded("libSDL2"));
    EXPECT_FALSE(IsLibraryLoaded("libsndfile.so"));

    EXPECT_GT(avutil_version() >> 16, 0u);          // the real library's major version
    EXPECT_TRUE(IsLibraryLoaded("libavutil.so"));
    EXPECT_TRUE(IsLibraryLoaded("libavcodec.so"));  // the package comes whole
    EXPECT_FALSE(IsLibraryLoaded("libcurl.so"));
    EXPECT_EQ(avutil_version(), avutil_version());  // found once, then called straight

    EXPECT_EQ(std::string(curl_version()).rfind("libcurl/", 0), 0u);
    EXPECT_TRUE(IsLibraryLoaded("libcurl.so"));
    EXPECT_NE(SDL_GetRevision(), nullptr);
    EXPECT_TRUE(IsLibraryLoaded("libSDL2"));
    EXPECT_EQ(std::string(sf_version_string()).rfind("libsndfile-", 0), 0u);
    EXPECT_TRUE(IsLibraryLoaded("libsndfile.so"));
#else
    GTEST_SKIP() << "linked directly in this build";
#endif
}
