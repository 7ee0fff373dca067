// The tests' one set of sound file builders: RIFF files built byte by byte, from a plain 16-bit
// WAV (`Wave`) to any chunks in any order with any claimed sizes (`Riff`), for TempFolder to write;
// and running a command-line tool (ffmpeg, ffprobe) without a shell. A test that needs a WAV file
// builds it here rather than writing its own header.
#pragma once

#include "fakes/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

extern "C" char** environ;

namespace movietest {

using Bytes = std::vector<uint8_t>;

inline void PutLE16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
inline void PutLE32(Bytes& b, uint32_t v) { PutLE16(b, v & 0xFFFF); PutLE16(b, v >> 16); }

/** A chunk of a RIFF file: its id, its body, and the size written in its header (the body's size
    unless `claimedSize` is set). Odd bodies get a pad byte unless `pad` is false. */
struct Chunk
{
    std::string id;
    Bytes body;
    int64_t claimedSize = -1;
    bool pad = true;
};

inline Bytes FormatBody(int tag, int channels, uint32_t rate, int bits)
{
    Bytes b;
    PutLE16(b, uint32_t(tag));
    PutLE16(b, uint32_t(channels));
    PutLE32(b, rate);
    PutLE32(b, rate * uint32_t(channels * bits / 8));
    PutLE16(b, uint32_t(channels * bits / 8));
    PutLE16(b, uint32_t(bits));
    return b;
}

/** Interleaved 16-bit stereo frames: value(frame, channel). */
inline Bytes Pcm16(int64_t frames, const std::function<int16_t(int64_t, int)>& value, int channels = 2)
{
    Bytes b;
    b.reserve(size_t(frames * channels * 2));
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            PutLE16(b, uint16_t(value(f, c)));
    return b;
}

inline Bytes Riff(const std::vector<Chunk>& chunks)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        b.insert(b.end(), c.id.begin(), c.id.end());
        PutLE32(b, uint32_t(c.claimedSize >= 0 ? c.claimedSize : int64_t(c.body.size())));
        b.insert(b.end(), c.body.begin(), c.body.end());
        if (c.pad && (c.body.size() & 1))
            b.push_back(0);
    }
    const uint32_t size = uint32_t(b.size() - 8);
    b[4] = uint8_t(size); b[5] = uint8_t(size >> 8); b[6] = uint8_t(size >> 16); b[7] = uint8_t(size >> 24);
    return b;
}

/** A plain 16-bit PCM file: "fmt " then "data". */
inline Bytes Wave(uint32_t rate, int channels, const Bytes& pcm)
{
    return Riff({{"fmt ", FormatBody(1, channels, rate, 16)}, {"data", pcm}});
}

/** Runs a program with arguments (no shell); its exit status, or -1. Standard output goes to
    `output` when given. */
int RunProgram(const std::vector<std::string>& args, std::string* output = nullptr);

/** True when the program can be found on PATH. */
bool HaveProgram(const std::string& name);

inline int RunProgram(const std::vector<std::string>& args, std::string* output)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveProgram(const std::string& name)
{
    return RunProgram({name, "-version"}) == 0;
}

}  // namespace movietest
