// The encrypted file format: the built-in key from the pass text, a known answer checked against
// openssl, the lengths and 0xFE padding, refused sources, cancel and a web source.
#include "transfer/SFileDecrypt.h"
#include "transfer/SFileEncrypt.h"

#include "LocalHttpServer.h"
#include "fakes/RecordingProgressBox.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Repeats a 15-character piece 11 times, which makes 165 characters, and cuts the result to
// exactly 157. The key and cipher texts expected in KnownAnswerMatchesOpenssl belong to this text,
// so a change here needs new values there.
std::string TestPassText()
{
    std::string text;
    while (text.size() < 157)
        text += "TEST-PASS-TEXT-";
    return text.substr(0, 157);
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes)
        hex += std::string {digits[c >> 4], digits[c & 15]};
    return hex;
}

// The byte values stay between 0 and 199, so decryption, which strips 0xFE from the end, cannot
// shorten this text itself. Tests that want such bytes at the end append them.
std::string Counting(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 200);  // never 0xFE
    return bytes;
}

/** Runs a step to its end; false when Open or Process failed. */
template <class Step>
bool RunStep(Step& step, SProgressBoxBase* progress = nullptr)
{
    step.SetProgress(progress);
    const bool ok = step.Open() && step.Process();
    step.Close();
    return ok;
}

bool Encrypt(const std::string& from, const std::string& to)
{
    SFileEncrypt step {SFileSpec(from), SFileSpec(to)};
    return RunStep(step);
}

bool Decrypt(const SFileSpec& from, const std::string& to, SProgressBoxBase* progress = nullptr)
{
    SFileDecrypt step {from, SFileSpec(to)};
    return RunStep(step, progress);
}

// Runs a program found through PATH and waits for it. Answers its exit code, or -1 when it could
// not be started or was ended by a signal. The arguments are taken by value because argv needs
// pointers to writable characters that last for the call.
int RunProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pass text is static in SCryptoBase and so shared by the whole test program. It has to be set
// before a step uses the built-in key, and TearDown replaces it so that no later test comes to
// depend on it.
class SFileCipherTest : public ::testing::Test
{
protected:
    void SetUp() override { SCryptoBase::SetPassText(TestPassText()); }
    void TearDown() override { SCryptoBase::SetPassText(""); }
    TempFolder m_folder;
};

} // namespace

TEST_F(SFileCipherTest, KnownAnswerMatchesOpenssl)
{
    SFileEncrypt probe {SFileSpec(m_folder / "a"), SFileSpec(m_folder / "b")};
    const std::string key(reinterpret_cast<const char*>(probe.GetBuiltInKey()), SCryptoBase::GetBuiltInKeyLength());
    EXPECT_EQ(Hex(key), "9af62967cf0989387d7c995037c1193a");

    struct Vector { std::string plain; const char* cipher; };
    const Vector vectors[] = {
        {Counting(20), "bb8b47356a971dfd3c24b196e101afee93835b2a79c004389b0d212313a640d5"},
        {"<Updates/>", "a0abd9c180e56ea2be7898162564a766"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.plain.size());
        TempFolder::WriteFile(m_folder / "plain", v.plain);
        ASSERT_TRUE(Encrypt(m_folder / "plain", m_folder / "cipher"));
        EXPECT_EQ(Hex(TempFolder::Read(m_folder / "cipher")), v.cipher);

        // The same bytes from openssl, given the plain text padded by hand.
        std::string padded = v.plain;
        // Rounds up to whole 16-byte blocks: 20 bytes become 35 / 16 * 16 = 32, with 12 bytes of
        // 0xFE added, and 10 become 16. A size that is already a multiple of 16 stays as it is.
        padded.resize((padded.size() + 15) / 16 * 16, '\xFE');
        TempFolder::WriteFile(m_folder / "padded", padded);
        // Without -nopad openssl would add padding of its own, a whole extra block after text that
        // is already aligned, and the files would differ.
        ASSERT_EQ(RunProgram({"openssl", "enc", "-aes-128-ecb", "-nopad", "-K", Hex(key), "-in", m_folder / "padded",
                              "-out", m_folder / "openssl"}),
                  0);
        EXPECT_EQ(TempFolder::Read(m_folder / "openssl"), TempFolder::Read(m_folder / "cipher"));
    }
}

TEST_F(SFileCipherTest, LengthsAndPaddingRoundTrip)
{
    struct LengthCase { const char* name; std::string plain; size_t encrypted; size_t decrypted; };
    const std::string fe2(2, '\xFE');
    const std::string fe16(16, '\xFE');
    // The sizes lie around the 16384-byte chunk, as 0xFE is stripped from the last chunk alone. In
    // the last case 16400 bytes need no padding; the final 16 are all 0xFE and go, while the two
    // just before them belong to the first chunk and stay, which leaves 16384.
    const LengthCase cases[] = {
        {"20 bytes pad to 32", Counting(20), 32, 20},
        {"32 bytes need no padding", Counting(32), 32, 32},
        {"16380 bytes: padding in a whole last chunk is stripped", Counting(16380), 16384, 16380},
        {"16384 bytes", Counting(16384), 16384, 16384},
        {"16390 bytes: a whole chunk and a short one", Counting(16390), 16400, 16390},
        {"32765 bytes: padding in a whole last chunk is stripped", Counting(32765), 32768, 32765},
        {"trailing 0xFE of the plain text are lost", Counting(18) + fe2, 32, 18},
        {"a last chunk of only 0xFE becomes empty", Counting(16384) + fe16, 16400, 16384},
        {"0xFE before the last chunk stay", Counting(16382) + fe2 + fe16, 16400, 16384},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::WriteFile(m_folder / "plain", c.plain);
        ASSERT_TRUE(Encrypt(m_folder / "plain", m_folder / "cipher"));
        EXPECT_EQ(TempFolder::Read(m_folder / "cipher").size(), c.encrypted);
        ASSERT_TRUE(Decrypt(SFileSpec(m_folder / "cipher"), m_folder / "back"));
        EXPECT_EQ(TempFolder::Read(m_folder / "back"), c.plain.substr(0, c.decrypted));
    }
}

TEST_F(SFileCipherTest, RefusedSourcesCreateNothing)
{
    TempFolder::WriteFile(m_folder / "empty", "");
    TempFolder::WriteFile(m_folder / "partial block", Counting(20));
    SFileEncrypt emptyPlain {SFileSpec(m_folder / "empty"), SFileSpec(m_folder / "out")};
    EXPECT_FALSE(RunStep(emptyPlain));
    EXPECT_FALSE(Decrypt(SFileSpec(m_folder / "empty"), m_folder / "out"));
    EXPECT_FALSE(Decrypt(SFileSpec(m_folder / "partial block"), m_folder / "out"));
    EXPECT_FALSE(Decrypt(SFileSpec(m_folder / "missing"), m_folder / "out"));
    // All the attempts name the same destination, so a file left by one of them would show up
    // here.
    EXPECT_EQ(m_folder.Listing(), "empty partial block");
}

TEST_F(SFileCipherTest, CancelKeepsTheOldFile)
{
    TempFolder::WriteFile(m_folder / "plain", Counting(40000));
    ASSERT_TRUE(Encrypt(m_folder / "plain", m_folder / "cipher"));
    TempFolder::WriteFile(m_folder / "list", "the old list");
    RecordingProgressBox box;
    box.cancelAtPos = 1;
    EXPECT_FALSE(Decrypt(SFileSpec(m_folder / "cipher"), m_folder / "list", &box));
    // The cipher is 40000 bytes, so the first 16384-byte chunk ends at 40 percent and the second
    // would end at 81. The missing 81 shows that the cancel took effect in between. The closing
    // 100 comes even after a cancel, so it is no sign of success.
    EXPECT_EQ(box.Values("SetPos"), (std::vector<int64_t>{0, 40, 100}));
    EXPECT_EQ(TempFolder::Read(m_folder / "list"), "the old list");
    EXPECT_EQ(m_folder.Listing(), "cipher list plain");
}

TEST_F(SFileCipherTest, DecryptsFromTheWebWithAnotherKey)
{
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TempFolder::WriteFile(m_folder / "plain", Counting(50000));
    SFileEncrypt encrypt {SFileSpec(m_folder / "plain"), SFileSpec(m_folder / "cipher"), key, sizeof key};
    ASSERT_TRUE(RunStep(encrypt));
    LocalHttpServer server;
    server.routes["/update.bin"] = {200, TempFolder::Read(m_folder / "cipher")};

    SFileDecrypt decrypt {SFileSpec(server.Url("/update.bin")), SFileSpec(m_folder / "back"), key, sizeof key};
    EXPECT_TRUE(RunStep(decrypt));
    EXPECT_EQ(TempFolder::Read(m_folder / "back"), Counting(50000));
    // A wrong key is not reported: the step succeeds and writes other bytes. Success from Decrypt
    // therefore says nothing about the key, and only the content can tell.
    EXPECT_TRUE(Decrypt(SFileSpec(server.Url("/update.bin")), m_folder / "built-in key"));
    EXPECT_NE(TempFolder::Read(m_folder / "built-in key"), Counting(50000));
}
