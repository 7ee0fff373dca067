// The stubs that load curl, libsndfile, FFmpeg and SDL on first use are hidden: a library that
// calls the same functions itself (Xerces-C, linked here, calls curl's) finds the real library's
// function, never a stub of this program that would load a second curl with its own TLS stack.
#include <gtest/gtest.h>

#include <dlfcn.h>

#ifdef TUNARA_LAZY_LIBRARIES_BUILT
namespace {

int InThisProgram() { return 0; }

} // namespace
#endif

TEST(LazyStubsTest, OtherLibrariesNeverCallThroughOurStubs)
{
#ifdef TUNARA_LAZY_LIBRARIES_BUILT
    Dl_info program{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&InThisProgram), &program), 0);
    for (const char* name : {"curl_multi_init", "curl_easy_init", "curl_version", "sf_open", "ov_open_callbacks",
                             "avcodec_open2", "SDL_Init"}) {
        SCOPED_TRACE(name);
        Dl_info found{};
        if (void* function = dlsym(RTLD_DEFAULT, name); function && dladdr(function, &found) != 0) {
            EXPECT_NE(found.dli_fbase, program.dli_fbase);
        }
    }
#else
    GTEST_SKIP() << "linked directly in this build";
#endif
}
