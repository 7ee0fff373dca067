// What a page may take from the disk: regular files of its own folder within a size, never a
// device, a FIFO or a file a link leads to outside; and which clicked links go to the desktop.
#include "shell/SPageFolder.h"

#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(PageFolderTest, ReadsOnlyRegularFilesOfThePagesFolderWithoutWaiting)
{
    TempFolder folder;
    const std::string page = folder.Write("news/page.html", "<p>news</p>");
    folder.Write("news/pics/logo.png", "PNG");
    folder.Write("secret.txt", "secret");
    folder.Write("news/big.css", std::string(2000, 'c'));
    ASSERT_EQ(::mkfifo((folder / "news/pipe").c_str(), 0600), 0);
    fs::create_symlink(folder / "secret.txt", folder / "news/leak.png");
    fs::create_symlink("/dev/zero", folder / "news/zero.png");
    fs::create_symlink(folder / "news/pics/logo.png", folder / "news/inside.png");

    const SPageFolder pages(page);
    ASSERT_FALSE(pages.GetFolder().empty());
    struct Case { std::string path; bool read; std::string bytes; };
    const Case cases[] = {
        {page, true, "<p>news</p>"},
        {folder / "news/pics/logo.png", true, "PNG"},
        {folder / "news/inside.png", true, "PNG"},               // a link that stays inside
        {folder / "news/../news/pics/logo.png", true, "PNG"},
        {folder / "news/../secret.txt", false, ""},              // the folder above
        {folder / "secret.txt", false, ""},
        {folder / "news/leak.png", false, ""},                   // a link that leads out
        {folder / "news/zero.png", false, ""},                   // a link to a device
        {"/dev/zero", false, ""},
        {"/dev/tty", false, ""},
        {folder / "news/pipe", false, ""},                       // a FIFO nobody writes to
        {folder / "news/pics", false, ""},                       // a folder
        {folder / "news/missing.png", false, ""},
        {"pics/logo.png", false, ""},                            // not an absolute path
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = std::chrono::steady_clock::now();
        std::string bytes = "old";
        EXPECT_EQ(pages.Read(c.path, bytes), c.read);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(pages.Contains(c.path), c.read);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    // The size cap: a file just over it is refused, one at it is read.
    std::string bytes;
    EXPECT_FALSE(pages.Read(folder / "news/big.css", bytes, 1999));
    EXPECT_TRUE(pages.Read(folder / "news/big.css", bytes, 2000));
    EXPECT_EQ(bytes.size(), 2000u);

    // A page with no folder on disk takes nothing.
    EXPECT_FALSE(SPageFolder("").Contains(page));
    EXPECT_FALSE(SPageFolder("page.html").Contains(page));
    EXPECT_FALSE(SPageFolder(folder / "gone/page.html").Contains(page));
}

TEST(PageFolderTest, OnlyDocumentsOfThePagesFolderGoToTheDesktop)
{
    TempFolder folder;
    const std::string page = folder.Write("news/page.html", "<p>news</p>");
    for (const char* name : {"notes.txt", "Manual.PDF", "other.htm", "run.sh", "app.desktop", "tool", "tool.exe",
                             "setup.py", "music.zip"})
        folder.Write(std::string("news/") + name, "x");
    folder.Write("news/marked.pdf", "x");
    fs::permissions(folder / "news/marked.pdf", fs::perms::owner_exec, fs::perm_options::add);
    fs::permissions(folder / "news/tool", fs::perms::owner_exec, fs::perm_options::add);
    folder.Write("outside.txt", "x");
    fs::create_symlink(folder / "news/run.sh", folder / "news/disguised.txt");
    fs::create_symlink(folder / "outside.txt", folder / "news/out.txt");

    const SPageFolder pages(page);
    struct Case { const char* name; bool opens; };
    const Case cases[] = {
        {"news/notes.txt", true},      {"news/Manual.PDF", true},    {"news/other.htm", true},
        {"news/page.html", true},      {"news/run.sh", false},       {"news/app.desktop", false},
        {"news/tool", false},          {"news/tool.exe", false},     {"news/setup.py", false},
        {"news/music.zip", false},     {"news/marked.pdf", false},   {"news/disguised.txt", false},
        {"news/out.txt", false},       {"outside.txt", false},       {"news/missing.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pages.MayOpenThroughDesktop(folder / c.name), c.opens);
    }
}
