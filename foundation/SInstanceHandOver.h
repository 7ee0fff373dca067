// The hand-over from a second start of the program to the one already running: the running
// instance listens on a local socket in the user's runtime folder; a second start finds it there,
// hands over the file of its command line (possibly none) and ends, and the running instance comes
// to the front and opens the file. Both ends check that the other is the same user (the peer's
// credentials), and the socket lies in a folder only that user can enter, so no other account can
// make the program open a file or receive one. GUI-free: the shell watches the server's descriptor
// with its event loop and calls TakeHandOvers when it becomes readable.
#pragma once

#include "platform/SPlatformErrors.h"

#include <chrono>
#include <string>
#include <vector>

enum : int {
    kErrInstanceRunning = kErrInstanceFirst,           // another instance already listens
    kErrInstanceNone = kErrInstanceFirst - 1,          // no instance runs
    kErrInstanceUnsafeFolder = kErrInstanceFirst - 2,  // the runtime folder is not this user's alone
    kErrInstanceSocket = kErrInstanceFirst - 3,        // the socket could not be made or used
    kErrInstanceRefused = kErrInstanceFirst - 4,       // the other end is another user or did not answer
};
static_assert(IsInErrorBlock(kErrInstanceRefused, kErrInstanceFirst));

/** The socket of the running instance: "tunara-pro.socket" in $XDG_RUNTIME_DIR (TUNARA_ROOT/run when
    that variable is set; when neither is, a private folder "tunara-pro-<uid>" in the temporary
    folder, or the user's data root's "run" folder when that name is taken by someone else). Empty
    (and the reason in error) when the folder is missing and cannot be made, or someone else may
    write into it. A path of any length is used where it is: one too long for a socket address is
    reached through a descriptor of its folder. */
std::string InstanceSocketPath(int* error = nullptr);

class SInstanceServer
{
public:
    /** Listens on the given socket path (by default InstanceSocketPath()). */
    explicit SInstanceServer(std::string socketPath = std::string());
    ~SInstanceServer();
    SInstanceServer(const SInstanceServer&) = delete;
    SInstanceServer& operator=(const SInstanceServer&) = delete;

    /** Starts listening. 0; kErrInstanceRunning when a live instance answers there; another
        kErrInstance code. A socket file left by an ended instance is replaced. */
    [[nodiscard]] int Listen();
    /** The listening descriptor to watch for reading; -1 before Listen. */
    int Descriptor() const { return m_fd; }
    /** Accepts the waiting hand-overs and reads what each peer has sent so far, never waiting for
        one; answers the files of the hand-overs now complete that came from this user, oldest
        first (an empty text: come to the front, no file). Others are dropped unread, and so is a
        peer whose message is not complete a second after it connected or that names a relative
        path. Call it when the descriptor is readable and, while HasPendingPeers, every few
        milliseconds. */
    std::vector<std::string> TakeHandOvers();
    /** Peers whose hand-over is still coming in. */
    bool HasPendingPeers() const { return !m_peers.empty(); }
    const std::string& SocketPath() const { return m_path; }

private:
    struct Peer
    {
        int fd = -1;
        std::chrono::steady_clock::time_point deadline;
        std::string received;
    };

    std::string m_path;
    int m_fd = -1;
    bool m_bound = false;
    std::vector<Peer> m_peers;
};

/** True when an instance of this user listens (the running program's window exists). */
bool FindRunningAppWindow(const std::string& socketPath = std::string());
/** The path a second start hands over: a relative one taken from this process's working folder. */
std::string HandOverPath(const std::string& file);
/** Hands the file (empty: none; a relative path is taken from this process's working folder) to
    the running instance and waits for its receipt (at most a few seconds). 0, kErrInstanceNone, or
    another kErrInstance code. */
[[nodiscard]] int HandOverToRunningInstance(const std::string& file, const std::string& socketPath = std::string());

/** What a start of the program does about a running instance (see HandOverAtStart). */
enum class SStartHandOver {
    kRunHere,      // no instance runs, or the running one did not take this start's file: run
    kHandedOver,   // the running instance took it: this start ends
    kNotAnswered,  // the running instance did not answer and there was no file: this start ends
};
/** Hands the file (possibly none) to a running instance. A file the running instance does not
    take (it is too busy to answer, or its socket is held by others) is never dropped: the start
    runs and opens it itself. */
SStartHandOver HandOverAtStart(const std::string& file, const std::string& socketPath = std::string());
