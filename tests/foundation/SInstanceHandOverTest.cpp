#include "fakes/TempFolder.h"
#include "fakes/Waits.h"
#include "foundation/SInstanceHandOver.h"
#include "foundation/SSystemServices.h"
#include "platform/fs/SSpecialFolders.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Runs the second instance's part in a child process; answers its exit status.
pid_t StartSecondInstance(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    return child;
}

// Serves hand-overs until the child has ended; answers what was handed over and the child's status.
std::vector<std::string> ServeUntilDone(SInstanceServer& server, pid_t child, int& status)
{
    std::vector<std::string> files;
    for (int round = 0; round < 1000; ++round) {
        pollfd p{server.Descriptor(), POLLIN, 0};
        if (::poll(&p, 1, 10) > 0 || server.HasPendingPeers())
            for (std::string& file : server.TakeHandOvers())
                files.push_back(std::move(file));
        if (::waitpid(child, &status, WNOHANG) == child)
            return files;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return files;
}

}  // namespace

TEST(InstanceHandOverTest, SecondInstanceHandsItsFileToTheRunningOne)
{
    TempFolder folder;
    const std::string socket = folder / "instance.socket";
    EXPECT_FALSE(FindRunningAppWindow(socket));
    EXPECT_EQ(HandOverToRunningInstance("/x", socket), kErrInstanceNone);

    {
        SInstanceServer running(socket);
        ASSERT_EQ(running.Listen(), 0);
        EXPECT_TRUE(FindRunningAppWindow(socket));
        SInstanceServer second(socket);
        EXPECT_EQ(second.Listen(), kErrInstanceRunning);

        const std::string file = "/home/ann/Projects/Spring Ad.SEQ";
        const pid_t child = StartSecondInstance([&] {
            return HandOverAtStart(file, socket) == SStartHandOver::kHandedOver &&
                           HandOverToRunningInstance("", socket) == 0
                       ? 0
                       : 1;
        });
        int status = -1;
        const std::vector<std::string> files = ServeUntilDone(running, child, status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(files, (std::vector<std::string>{file, ""}));   // the probe above handed nothing
    }
    EXPECT_FALSE(FindRunningAppWindow(socket));
    EXPECT_EQ(::access(socket.c_str(), F_OK), -1);   // the socket went with its instance
}

/** A peer that connects by hand and sends the bytes given (none: it stays silent). */
int RawPeer(const std::string& socket, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (!bytes.empty() && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Peers that connect and send nothing (or half a message) never hold the running instance: each
// call takes what has come and returns at once, a real second start behind thirty silent peers is
// served, and the silent ones are dropped after a second. The second start hands over a relative
// path as a full one taken from its own working folder; a relative path on the wire is refused.
TEST(InstanceHandOverTest, SilentPeersCannotStallTheRunningInstance)
{
    TempFolder folder;
    const std::string socket = folder / "instance.socket";
    SInstanceServer running(socket);
    ASSERT_EQ(running.Listen(), 0);
    std::vector<int> silent;
    for (int i = 0; i < 30; ++i) {
        silent.push_back(RawPeer(socket, i == 0 ? std::string("TNPH\0\0\0\x20/home", 13) : std::string()));
        ASSERT_GE(silent.back(), 0);
        running.TakeHandOvers();  // the backlog is short: the running instance accepts as they come
    }
    const int relative = RawPeer(socket, std::string("TNPH\0\0\0\x05", 8) + "a.SEQ");
    ASSERT_GE(relative, 0);

    const pid_t child = StartSecondInstance([&] {
        return ::chdir(folder.Path().c_str()) == 0 && HandOverToRunningInstance("Projects/../Mine.SEQ", socket) == 0 ? 0 : 1;
    });
    std::vector<std::string> files;
    auto slowest = std::chrono::steady_clock::duration::zero();
    int status = -1;
    const auto started = std::chrono::steady_clock::now();
    while (::waitpid(child, &status, WNOHANG) != child && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
        const auto before = std::chrono::steady_clock::now();
        for (std::string& file : running.TakeHandOvers())
            files.push_back(std::move(file));
        slowest = std::max(slowest, std::chrono::steady_clock::now() - before);
        ::usleep(2000);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(files, (std::vector<std::string>{folder / "Mine.SEQ"}));
    EXPECT_LT(slowest, std::chrono::milliseconds(100));  // no peer is waited for
    char receipt = 0;
    EXPECT_LE(::recv(relative, &receipt, 1, 0), 0);  // refused: closed without a receipt

    // The silent peers go once their second is up.
    EXPECT_TRUE(testwait::WaitUntil([&] {
        running.TakeHandOvers();
        return !running.HasPendingPeers();
    }));
    for (int fd : silent)
        ::close(fd);
    ::close(relative);

    EXPECT_EQ(HandOverPath("/a/b.SEQ"), "/a/b.SEQ");
    EXPECT_EQ(HandOverPath(""), "");
    EXPECT_EQ(HandOverPath("b.SEQ"), (std::filesystem::current_path() / "b.SEQ").string());
}

// A same-user process holding every place the running instance keeps for peers makes a real
// hand-over fail: the second start then opens its file itself (without a file it ends).
TEST(InstanceHandOverTest, AFileTheRunningInstanceDoesNotTakeIsOpenedByTheSecondStart)
{
    TempFolder folder;
    const std::string socket = folder / "instance.socket";
    EXPECT_EQ(HandOverAtStart("/home/ann/a.SEQ", socket), SStartHandOver::kRunHere);  // none runs
    SInstanceServer running(socket);
    ASSERT_EQ(running.Listen(), 0);
    std::vector<int> silent;
    for (int i = 0; i < 64; ++i) {
        silent.push_back(RawPeer(socket, std::string()));
        ASSERT_GE(silent.back(), 0);
        running.TakeHandOvers();
    }
    const pid_t child = StartSecondInstance([&] {
        return HandOverAtStart("/home/ann/a.SEQ", socket) == SStartHandOver::kRunHere &&
                       HandOverAtStart("", socket) == SStartHandOver::kNotAnswered
                   ? 0
                   : 1;
    });
    int status = -1;
    EXPECT_TRUE(ServeUntilDone(running, child, status).empty());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : silent)
        ::close(fd);

    // A running instance that accepts nothing while others fill its queue: the second start does
    // not wait for a place for good, and opens its file itself.
    SInstanceServer busy(folder / "busy.socket");
    ASSERT_EQ(busy.Listen(), 0);
    std::vector<int> queued;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, busy.SocketPath().c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        queued.push_back(fd);
    }
    const pid_t waiting = StartSecondInstance([&] {
        return HandOverAtStart("/home/ann/a.SEQ", busy.SocketPath()) == SStartHandOver::kRunHere ? 0 : 1;
    });
    const bool ended = testwait::WaitUntil([&] { return ::waitpid(waiting, &status, WNOHANG) == waiting; }, 20000);
    if (!ended) {
        ::kill(waiting, SIGKILL);
        ::waitpid(waiting, &status, 0);
    }
    EXPECT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : queued)
        ::close(fd);
}

TEST(InstanceHandOverTest, LeftOverSocketIsReplacedButNothingElse)
{
    TempFolder folder;
    const std::string socket = folder / "instance.socket";
    {
        // An instance that ended without clearing up: its socket file stays behind, nobody listens.
        SInstanceServer ended(socket);
        ASSERT_EQ(ended.Listen(), 0);
        ASSERT_EQ(::link(socket.c_str(), (folder / "kept.socket").c_str()), 0);
    }
    ASSERT_EQ(::rename((folder / "kept.socket").c_str(), socket.c_str()), 0);
    SInstanceServer next(socket);
    EXPECT_EQ(next.Listen(), 0);

    const std::string plain = folder.Write("plain.file", "data");
    SInstanceServer refused(plain);
    EXPECT_EQ(refused.Listen(), kErrInstanceSocket);
    EXPECT_EQ(TempFolder::Read(plain), "data");
}

TEST(InstanceHandOverTest, AnotherUserIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs to start a process as another user";
    TempFolder folder;
    ::chmod(folder.Path().c_str(), 0755);   // let the other user reach the socket at all
    const std::string socket = folder / "instance.socket";
    SInstanceServer running(socket);
    ASSERT_EQ(running.Listen(), 0);
    ::chmod(socket.c_str(), 0777);

    const pid_t child = StartSecondInstance([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 2;
        if (HandOverToRunningInstance("/etc/shadow", socket) != kErrInstanceRefused)
            return 1;
        // A peer that skips its own check and writes a well-formed hand-over by hand.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 3;
        const char message[] = {'T', 'N', 'P', 'H', 0, 0, 0, 2, '/', 'x'};
        if (::send(fd, message, sizeof message, MSG_NOSIGNAL) != ssize_t(sizeof message))
            return 0;   // already dropped
        char receipt = 0;
        return ::recv(fd, &receipt, 1, 0) == 1 ? 5 : 0;   // dropped without a receipt
    });
    int status = -1;
    EXPECT_TRUE(ServeUntilDone(running, child, status).empty());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InstanceHandOverTest, RuntimeFolderMustBeThisUsersAlone)
{
    TempRoot root;
    int error = -1;
    EXPECT_EQ(InstanceSocketPath(&error), root / "run/tunara-pro.socket");
    EXPECT_EQ(error, 0);
    ::chmod((root / "run").c_str(), 0777);
    EXPECT_EQ(InstanceSocketPath(&error), "");
    EXPECT_EQ(error, kErrInstanceUnsafeFolder);
    SInstanceServer server;
    EXPECT_EQ(server.Listen(), kErrInstanceUnsafeFolder);
}

// Without a runtime folder the socket's folder lies in the temporary folder all users share; when
// someone else made that name first, the user's own data folder holds it instead.
TEST(InstanceHandOverTest, TakenTemporaryFolderFallsBackToTheDataFolder)
{
    TempFolder folder;
    const StEnvironment noRoot(fsys::kRootVariable, nullptr);
    const StEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
    const StEnvironment temp("TMPDIR", (folder / "tmp").c_str());
    const StEnvironment data("XDG_DATA_HOME", (folder / "data").c_str());
    std::filesystem::create_directories(folder / "tmp");
    const std::string shared = folder / ("tmp/tunara-pro-" + std::to_string(::getuid()));
    int error = -1;
    EXPECT_EQ(InstanceSocketPath(&error), shared + "/tunara-pro.socket");
    EXPECT_EQ(error, 0);
    // Another user's folder (open to everyone), or a link someone left there.
    ::chmod(shared.c_str(), 0777);
    const std::string own = folder / "data/Tonvale Software Inc/run/tunara-pro.socket";
    EXPECT_EQ(InstanceSocketPath(&error), own);
    EXPECT_EQ(error, 0);
    std::filesystem::remove(shared);
    std::filesystem::create_directory_symlink(folder / "data", shared);
    EXPECT_EQ(InstanceSocketPath(&error), own);
    SInstanceServer running;
    ASSERT_EQ(running.Listen(), 0);
    EXPECT_EQ(running.SocketPath(), own);
    EXPECT_TRUE(FindRunningAppWindow());
}

// A socket path longer than an address holds (a deep home, runtime or data folder) still lets a
// second start hand its file over, wherever the folder comes from.
TEST(InstanceHandOverTest, FoldersTooDeepForAnAddressStillHandOver)
{
    TempFolder folder;
    const std::string deep = std::string(70, 'd') + "/" + std::string(40, 'e');
    std::filesystem::create_directories(folder / ("runtime/" + deep));
    ::chmod((folder / ("runtime/" + deep)).c_str(), 0700);
    std::filesystem::create_directories(folder / "tmp");
    struct Case
    {
        const char* name;
        std::string root, runtime, data;
        bool takenTemporaryFolder;
    };
    const Case cases[] = {
        {"program root", folder / ("root/" + deep), "", "", false},
        {"runtime folder", "", folder / ("runtime/" + deep), "", false},
        {"data folder after a taken temporary folder", "", "", folder / ("data/" + deep), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StEnvironment root(fsys::kRootVariable, c.root.empty() ? nullptr : c.root.c_str());
        const StEnvironment runtime("XDG_RUNTIME_DIR", c.runtime.empty() ? nullptr : c.runtime.c_str());
        const StEnvironment data("XDG_DATA_HOME", c.data.empty() ? nullptr : c.data.c_str());
        const StEnvironment temp("TMPDIR", (folder / "tmp").c_str());
        const std::string shared = folder / ("tmp/tunara-pro-" + std::to_string(::getuid()));
        if (c.takenTemporaryFolder) {
            std::filesystem::create_directories(shared);
            ::chmod(shared.c_str(), 0777);
        }
        int error = -1;
        const std::string path = InstanceSocketPath(&error);
        ASSERT_EQ(error, 0);
        ASSERT_GT(path.size(), sizeof(sockaddr_un::sun_path));
        {
            SInstanceServer running;
            ASSERT_EQ(running.Listen(), 0);
            EXPECT_EQ(running.SocketPath(), path);
            EXPECT_EQ(::access(path.c_str(), F_OK), 0);   // in the folder chosen for it
            SInstanceServer second;
            EXPECT_EQ(second.Listen(), kErrInstanceRunning);
            const pid_t child = StartSecondInstance(
                [] { return HandOverAtStart("/home/ann/Spring Ad.SEQ") == SStartHandOver::kHandedOver ? 0 : 1; });
            int status = -1;
            EXPECT_EQ(ServeUntilDone(running, child, status), std::vector<std::string>{"/home/ann/Spring Ad.SEQ"});
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_EQ(::access(path.c_str(), F_OK), -1);
        std::filesystem::remove_all(shared);
    }
}

TEST(SystemServicesTest, LongPathCaseSpellsNamesAsStored)
{
    TempFolder folder;
    const std::string stored = folder.Write("Cues/Track One.OVS");
    const struct { std::string asked; std::string answer; } cases[] = {
        {folder / "cues/track one.ovs", stored},
        {folder / "CUES/Track One.OVS", stored},
        {stored, stored},
        {folder / "cues/missing.ovs", folder / "cues/missing.ovs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLongPathCase(c.asked), c.answer) << c.asked;
    EXPECT_TRUE(RegisterMediaPlayerControl());
    EXPECT_TRUE(IsWindowsXPOrLater());
}
