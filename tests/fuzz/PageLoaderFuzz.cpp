// libFuzzer target for the page dialog's loader: the input is a list of names a page could use
// (lines: relative to the page, absolute, with "..", through links), resolved in a folder that
// holds pages, a FIFO, links out of the folder and to a device. Whatever is read is a regular file
// inside the page's folder within the size; what may go to the desktop is a document there; and
// nothing waits (the run's time limit catches a wait on the FIFO).
#include "FuzzInput.h"
#include "shell/SPageFolder.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int64_t kCap = 4096;

struct Pages
{
    Pages()
    {
        base = fuzz::MakePrivateFolder("tunara-fuzz-pages");
        fs::create_directories(base + "/news/pics");
        Write(base + "/news/page.html", "<p>news</p>");
        Write(base + "/news/pics/logo.png", "PNG");
        Write(base + "/news/notes.txt", "notes");
        Write(base + "/news/run.sh", "#!/bin/sh\n");
        Write(base + "/news/big.css", std::string(kCap + 1, 'c'));
        Write(base + "/secret.txt", "secret");
        if (::mkfifo((base + "/news/pipe").c_str(), 0600) != 0)
            std::abort();
        fs::create_symlink(base + "/secret.txt", base + "/news/leak.png");
        fs::create_symlink("/dev/zero", base + "/news/zero.png");
        fs::create_symlink("../secret.txt", base + "/news/up.txt");
        fs::create_symlink("pics", base + "/news/p");
        fs::create_symlink(base + "/news/run.sh", base + "/news/run.txt");
        news = fs::canonical(base + "/news").string() + "/";
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string base;
    std::string news;
};

bool InsideNews(const Pages& pages, const std::string& path)
{
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) && std::string(real).compare(0, pages.news.size(), pages.news) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Pages pages;
    static const SPageFolder folder(pages.news + "page.html");
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int line = 0; line < 16 && start <= input.size(); ++line) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string name = input.substr(start, end - start);
        start = end + 1;
        const std::string path = !name.empty() && name[0] == '/' ? name : pages.news + name;
        std::string bytes;
        if (folder.Read(path, bytes, kCap)) {
            struct stat info {};
            if (!InsideNews(pages, path) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
                int64_t(bytes.size()) > kCap)
                std::abort();
        } else if (!bytes.empty()) {
            std::abort();
        }
        if (folder.MayOpenThroughDesktop(path)) {
            struct stat info {};
            if (!InsideNews(pages, path) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
                (info.st_mode & 0111) != 0)
                std::abort();
            char real[PATH_MAX];
            const std::string target = ::realpath(path.c_str(), real) ? real : "";
            if (target.size() < 4 || target.compare(target.size() - 3, 3, ".sh") == 0)
                std::abort();
        }
    }
    return 0;
}
