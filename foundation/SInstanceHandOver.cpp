#include "foundation/SInstanceHandOver.h"

#include "foundation/SLocationCore.h"
#include "platform/fs/SFileSystem.h"
#include "platform/fs/SSpecialFolders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// One hand-over on the wire: "TNPH", the file's length as a 32-bit big-endian number, the file's
// bytes; the running instance answers one byte 'K' once it has the whole message.
namespace {

constexpr char kMagic[4] = {'T', 'N', 'P', 'H'};
constexpr uint32_t kMaxFileBytes = 64 * 1024;
constexpr int kServerReadMs = 1000;     // a peer whose message is not complete by then is dropped
constexpr size_t kMaxPendingPeers = 64; // peers being read at once; more are dropped unread
constexpr int kClientReceiptMs = 5000;  // the running instance may be busy for a moment
constexpr const char* kSocketName = "tunara-pro.socket";

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::getuid();
}

// The address of a socket path. A path too long for an address (a deep home or runtime folder)
// is reached through a descriptor of its folder, held while the address is in use: the socket
// stays in the folder chosen for it, whose owner and rights were checked, whatever its length.
class SAddress
{
public:
    explicit SAddress(const std::string& path)
    {
        std::memset(&m_address, 0, sizeof m_address);
        m_address.sun_family = AF_UNIX;
        const size_t slash = path.rfind('/');
        if (path.empty() || path.find('\0') != std::string::npos || slash == std::string::npos)
            return;
        if (path.size() < sizeof m_address.sun_path) {
            Set(path);
            return;
        }
        const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
        m_folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_folder >= 0)
            Set("/proc/self/fd/" + std::to_string(m_folder) + path.substr(slash));
    }
    ~SAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    SAddress(const SAddress&) = delete;
    SAddress& operator=(const SAddress&) = delete;

    bool IsValid() const { return m_valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    static constexpr socklen_t kSize = sizeof(sockaddr_un);

private:
    void Set(const std::string& text)
    {
        if (text.size() >= sizeof m_address.sun_path)
            return;
        std::memcpy(m_address.sun_path, text.c_str(), text.size() + 1);
        m_valid = true;
    }

    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_valid = false;
};

// Waits until the descriptor can be read (or written); false on time-out or failure.
bool WaitFor(int fd, short events, int milliseconds)
{
    pollfd p{fd, events, 0};
    int ready;
    do
        ready = ::poll(&p, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready == 1 && (p.revents & events) != 0;
}

// Moves size bytes in as many steps as it takes: step(done) moves some of the rest and answers how
// many, retried when a signal interrupted it; 0 or an error ends the move (false).
template <class Step>
bool MoveAll(size_t size, Step step)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Reads exactly size bytes before the deadline.
bool ReadAll(int fd, void* buffer, size_t size, std::chrono::steady_clock::time_point deadline)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    return MoveAll(size, [&](size_t done) -> ssize_t {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitFor(fd, POLLIN, int(left.count())))
            return 0;
        return ::recv(fd, bytes + done, size - done, 0);
    });
}

bool SendAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    return MoveAll(size, [&](size_t done) { return ::send(fd, bytes + done, size - done, MSG_NOSIGNAL); });
}

// Connects to the socket and checks that this user listens there. 0 and the descriptor, or a code.
int Connect(const std::string& path, int& fd)
{
    fd = -1;
    const SAddress address(path);
    if (!address.IsValid())
        return kErrInstanceSocket;
    // Without waiting: a listener whose queue is full (it is busy, or others fill it) would hold
    // a waiting connect for as long as that lasts. It is tried again for a few seconds instead.
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kErrInstanceSocket;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientReceiptMs);
    int connected;
    while ((connected = ::connect(fd, address.Get(), SAddress::kSize)) != 0 &&
           (errno == EINTR || errno == EAGAIN) && std::chrono::steady_clock::now() < deadline)
        ::poll(nullptr, 0, 20);
    if (connected != 0) {
        const int error = errno;
        CloseFd(fd);
        return (error == ENOENT || error == ECONNREFUSED) ? kErrInstanceNone : kErrInstanceSocket;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!PeerIsThisUser(fd)) {
        CloseFd(fd);
        return kErrInstanceRefused;
    }
    return 0;
}

// A folder for the socket that only this user may write into, made when missing.
int PrivateFolder(const std::string& folder, bool create)
{
    if (create && fsys::KindOf(folder) == fsys::SKind::kMissing) {
        if (fsys::MakeFolders(folder) != 0)
            return kErrInstanceSocket;
        ::chmod(folder.c_str(), 0700);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return kErrInstanceSocket;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 022) != 0)
        return kErrInstanceUnsafeFolder;
    return 0;
}

std::string Resolve(const std::string& socketPath)
{
    return socketPath.empty() ? InstanceSocketPath() : socketPath;
}

}  // namespace

std::string InstanceSocketPath(int* error)
{
    std::string folder;
    bool create = true;
    bool shared = false;  // in the temporary folder all users share
    if (const char* root = std::getenv(fsys::kRootVariable); root && *root) {
        folder = std::string(root) + "/run";
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        folder = runtime;
        create = false;
    } else {
        folder = fsys::TempRoot() + "/tunara-pro-" + std::to_string(::getuid());
        shared = true;
    }
    int result = PrivateFolder(folder, create);
    // Anyone may make a name in the shared temporary folder first: then the user's own data folder
    // holds the socket, which every later start finds the same way.
    if (result != 0 && shared) {
        if (const std::string dataRoot = UserDataRoot(); !dataRoot.empty()) {
            folder = dataRoot + "/run";
            result = PrivateFolder(folder, true);
        }
    }
    if (error)
        *error = result;
    return result == 0 ? folder + "/" + kSocketName : std::string();
}

SInstanceServer::SInstanceServer(std::string socketPath) : m_path(std::move(socketPath))
{
}

int SInstanceServer::Listen()
{
    if (m_fd >= 0)
        return 0;
    if (m_path.empty()) {
        int error = 0;
        m_path = InstanceSocketPath(&error);
        if (m_path.empty())
            return error;
    }
    const SAddress address(m_path);
    if (!address.IsValid())
        return kErrInstanceSocket;

    int probe = -1;
    const int found = Connect(m_path, probe);
    CloseFd(probe);
    if (found == 0)
        return kErrInstanceRunning;
    if (found != kErrInstanceNone)
        return found;
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || ::unlink(m_path.c_str()) != 0)
            return kErrInstanceSocket;   // never removes anything but a left-over socket
    }

    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return kErrInstanceSocket;
    if (::bind(m_fd, address.Get(), SAddress::kSize) != 0) {
        CloseFd(m_fd);
        return errno == EADDRINUSE ? kErrInstanceRunning : kErrInstanceSocket;
    }
    m_bound = true;
    ::chmod(m_path.c_str(), 0600);
    if (::listen(m_fd, 8) != 0) {
        CloseFd(m_fd);
        return kErrInstanceSocket;
    }
    return 0;
}

std::vector<std::string> SInstanceServer::TakeHandOvers()
{
    std::vector<std::string> files;
    if (m_fd < 0)
        return files;
    // Nothing here waits for a peer: each is read as far as its bytes have come, and one that
    // sends nothing only holds a place in the list until its time is up.
    for (;;) {
        int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0) {
            if (errno == EINTR)
                continue;
            break;   // none waiting (EAGAIN) or a failure: try again at the next wake-up
        }
        if (!PeerIsThisUser(peer) || m_peers.size() >= kMaxPendingPeers) {
            CloseFd(peer);
            continue;
        }
        m_peers.push_back(Peer{peer, std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerReadMs), {}});
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Peer& p = *it;
        bool done = false;   // answered, or dropped
        for (;;) {
            // The header first, then no more than the file it announces.
            size_t wanted = 8;
            if (p.received.size() >= 8) {
                const auto* h = reinterpret_cast<const uint8_t*>(p.received.data());
                const uint32_t size = (uint32_t(h[4]) << 24) | (uint32_t(h[5]) << 16) | (uint32_t(h[6]) << 8) | uint32_t(h[7]);
                if (std::memcmp(h, kMagic, 4) != 0 || size > kMaxFileBytes) {
                    done = true;
                    break;
                }
                wanted = 8 + size;
            }
            if (p.received.size() >= 8 && p.received.size() == wanted) {
                std::string file = p.received.substr(8);
                // A file is handed over by its full path: a relative one means nothing here.
                if (file.find('\0') == std::string::npos && (file.empty() || file[0] == '/') && SendAll(p.fd, "K", 1))
                    files.push_back(std::move(file));
                done = true;
                break;
            }
            char buffer[4096];
            const ssize_t n = ::recv(p.fd, buffer, std::min(sizeof buffer, wanted - p.received.size()), MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                done = now >= p.deadline;
                break;
            }
            if (n <= 0) {
                done = true;
                break;
            }
            p.received.append(buffer, size_t(n));
        }
        if (done) {
            CloseFd(p.fd);
            it = m_peers.erase(it);
        } else {
            ++it;
        }
    }
    return files;
}

SInstanceServer::~SInstanceServer()
{
    for (Peer& p : m_peers)
        CloseFd(p.fd);
    CloseFd(m_fd);
    if (m_bound)
        ::unlink(m_path.c_str());
}

bool FindRunningAppWindow(const std::string& socketPath)
{
    int fd = -1;
    const bool running = Connect(Resolve(socketPath), fd) == 0;
    CloseFd(fd);
    return running;
}

std::string HandOverPath(const std::string& file)
{
    if (file.empty() || file[0] == '/')
        return file;
    // The running instance has a working folder of its own: the path goes over in full.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string() : (here / file).lexically_normal().string();
}

int HandOverToRunningInstance(const std::string& given, const std::string& socketPath)
{
    const std::string file = HandOverPath(given);
    if (file.size() > kMaxFileBytes || file.find('\0') != std::string::npos || file.empty() != given.empty())
        return kErrInstanceSocket;
    const std::string path = Resolve(socketPath);
    if (path.empty())
        return kErrInstanceNone;
    int fd = -1;
    int result = Connect(path, fd);
    if (result != 0)
        return result;
    const uint32_t size = uint32_t(file.size());
    std::string message(kMagic, 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        message += char(uint8_t(size >> shift));
    message += file;
    char receipt = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientReceiptMs);
    if (!SendAll(fd, message.data(), message.size()) || !ReadAll(fd, &receipt, 1, deadline) || receipt != 'K')
        result = kErrInstanceRefused;
    CloseFd(fd);
    return result;
}

SStartHandOver HandOverAtStart(const std::string& file, const std::string& socketPath)
{
    if (!FindRunningAppWindow(socketPath))
        return SStartHandOver::kRunHere;
    if (HandOverToRunningInstance(file, socketPath) == 0)
        return SStartHandOver::kHandedOver;
    return file.empty() ? SStartHandOver::kNotAnswered : SStartHandOver::kRunHere;
}
