// Zip extraction into a flat folder, on archives the tests make: stored and deflated entries,
// hostile names, damaged entries, a size limit and a planted symbolic link.
#include "transfer/SFileDecompressor.h"

#include "fakes/RecordingProgressBox.h"
#include "fakes/TempFolder.h"
#include "transfer/SArchiveErrors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unzip.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

struct Entry
{
    std::string name;
    std::string data;
    bool deflated = true;
};

// Writes the names into the archive unchecked, which lets the tests store hostile and repeated
// ones. An existing file at the path is replaced. A failed ASSERT only leaves this function, which
// must return void for it; the calling test goes on.
void MakeZip(const std::string& path, const std::vector<Entry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Entry& e : entries) {
        zip_fileinfo info {};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        e.deflated ? Z_DEFLATED : 0, e.deflated ? Z_DEFAULT_COMPRESSION : 0, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

/** Overwrites `count` bytes of an entry's stored data, from `offset` into it, with `with`. */
void Damage(const std::string& path, const std::string& name, size_t offset, size_t count, char with)
{
    unzFile archive = unzOpen64(path.c_str());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(unzLocateFile(archive, name.c_str(), 1), UNZ_OK);
    ASSERT_EQ(unzOpenCurrentFile(archive), UNZ_OK);
    // The data begin after a local header of variable length, and their position can be asked for
    // only while the entry is open.
    const auto position = static_cast<std::streamoff>(unzGetCurrentFileZStreamPos64(archive));
    unzCloseCurrentFile(archive);
    unzClose(archive);
    // Opening for reading as well as writing keeps the content; writing alone would empty the
    // archive.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(position + static_cast<std::streamoff>(offset));
    file << std::string(count, with);
}

std::string Text(size_t size, char seed)
{
    std::string text;
    while (text.size() < size)
        text += std::string("line ") + seed + " " + std::to_string(text.size()) + "\n";
    return text.substr(0, size);
}

struct Result
{
    bool ok = false;
    int error = 0;
};

Result Extract(const std::string& archive, const std::string& folder, SProgressBoxBase* progress = nullptr)
{
    SFileDecompressor step(SFileSpec(archive), SFileSpec(folder, true));
    step.SetProgress(progress);
    Result result;
    result.ok = step.Open() && step.Process();
    result.error = step.GetLastError();
    step.Close();
    return result;
}

class SFileDecompressorTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directory(m_dest); }

    TempFolder m_root;
    // Both paths are built from m_root, which therefore has to be declared above them.
    const std::string m_zip = m_root / "archive.zip";
    const std::string m_dest = m_root / "dest";
};

} // namespace

TEST_F(SFileDecompressorTest, ExtractsStoredAndDeflatedEntriesFlat)
{
    MakeZip(m_zip, {{"one.txt", Text(300000, 'a'), true}, {"Two.OVS", Text(5000, 'b'), false}});
    TempFolder::WriteFile(m_dest + "/one.txt", "old");
    RecordingProgressBox box;

    EXPECT_TRUE(Extract(m_zip, m_dest, &box).ok);
    EXPECT_EQ(TempFolder::Read(m_dest + "/one.txt"), Text(300000, 'a'));
    EXPECT_EQ(TempFolder::Read(m_dest + "/Two.OVS"), Text(5000, 'b'));
    EXPECT_EQ(TempFolder::ListingOf(m_dest), "Two.OVS one.txt");
    // The step is given a box but reports no progress to it at all.
    EXPECT_TRUE(box.calls.empty());

    SFileDecompressor step(SFileSpec(m_zip), SFileSpec(m_dest, true));
    EXPECT_TRUE(step.GetDestination().IsFolder());
    EXPECT_EQ(step.GetDestination(), SFileSpec(m_dest, true));
}

TEST_F(SFileDecompressorTest, RefusesArchivesWithNamesThatAreNoPlainNames)
{
    const char* names[] = {"../escape.txt", "/abs.txt", "sub/inner.txt", "sub/", "..\\win.txt", "C:drive.txt", "..", "./dot.txt"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The good entry comes first, so an empty folder afterwards shows that one bad name
        // refuses the whole archive, good entries included. The listing of m_root catches what
        // "../escape.txt" would have put beside the archive.
        MakeZip(m_zip, {{"good.txt", "fine"}, {name, "hostile"}});
        const Result result = Extract(m_zip, m_dest);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, kErrArchiveEntryRefused);
        EXPECT_EQ(TempFolder::ListingOf(m_dest), "");
        EXPECT_EQ(m_root.Listing(), "archive.zip dest");
    }
}

TEST_F(SFileDecompressorTest, DamagedEntriesFailAndLeaveNoFile)
{
    struct DamageCase { const char* name; bool deflated; size_t offset; size_t count; int error; };
    // In a stored entry any byte value can be read, so the single altered byte shows only in the
    // checksum. In a deflated one, 200 bytes of garbage break the stream itself, and the error
    // comes from reading. The text is ASCII, so 0xA5 is sure to alter it.
    const DamageCase cases[] = {
        {"stored entry with altered bytes (checksum on close)", false, 100, 1, kErrArchiveEntryCrc},
        {"deflated entry with garbage in its stream", true, 40, 200, kErrArchiveEntryRead},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dest);
        fs::create_directory(m_dest);
        MakeZip(m_zip, {{"first.txt", Text(2000, 'f')}, {"second.txt", Text(200000, 's'), c.deflated}, {"third.txt", "3"}});
        Damage(m_zip, "second.txt", c.offset, c.count, '\xA5');
        const Result result = Extract(m_zip, m_dest);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        // Entries are extracted in order: the first was complete and stays, the second fails and
        // leaves nothing, and the third is not reached.
        EXPECT_EQ(TempFolder::ListingOf(m_dest), "first.txt");
    }
}

TEST_F(SFileDecompressorTest, EmptyArchiveAndSizeLimitWriteNothing)
{
    MakeZip(m_zip, {});
    EXPECT_FALSE(Extract(m_zip, m_dest).ok);
    EXPECT_FALSE(Extract(m_root / "missing.zip", m_dest).ok);

    // Each entry is below the limit of 1000, but together they make 1200, so the limit applies to
    // the sum. Then a.txt must be missing too, although it would fit by itself.
    MakeZip(m_zip, {{"a.txt", Text(600, 'a')}, {"b.txt", Text(600, 'b')}});
    // The limit is static and outlives the test, so the former value is put back right after the
    // extraction.
    const int64_t limit = SArchiveDecoder::GetMaxExpandedBytes();
    SArchiveDecoder::SetMaxExpandedBytes(1000);
    const Result result = Extract(m_zip, m_dest);
    SArchiveDecoder::SetMaxExpandedBytes(limit);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kErrArchiveTooLarge);
    EXPECT_EQ(TempFolder::ListingOf(m_dest), "");
}

TEST_F(SFileDecompressorTest, NeverWritesThroughASymbolicLink)
{
    TempFolder::WriteFile(m_root / "outside.txt", "outside");
    // The link has the name of the entry. Opening it for writing would change outside.txt, so the
    // extraction must replace the link itself with a regular file.
    fs::create_symlink(m_root / "outside.txt", m_dest + "/victim.txt");
    MakeZip(m_zip, {{"victim.txt", "from the archive"}});

    EXPECT_TRUE(Extract(m_zip, m_dest).ok);
    EXPECT_EQ(TempFolder::Read(m_root / "outside.txt"), "outside");
    EXPECT_FALSE(fs::is_symlink(m_dest + "/victim.txt"));
    EXPECT_EQ(TempFolder::Read(m_dest + "/victim.txt"), "from the archive");
}

TEST_F(SFileDecompressorTest, NamesThatWouldCollideOrBeCutAreRefused)
{
    struct NameCase { const char* what; std::vector<std::string> names; bool ok; };
    const NameCase cases[] = {
        {"the longest name a folder holds", {std::string(254, 'n')}, true},
        {"a name the extraction would cut", {"good.txt", std::string(255, 'n')}, false},
        {"a name given twice", {"cue.ovs", "other.txt", "cue.ovs"}, false},
        {"names differing only in case", {"Cue.OVS", "cue.ovs"}, false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dest);
        fs::create_directory(m_dest);
        // A refused archive must leave this file with its old content, also when the refused names
        // include its own.
        TempFolder::WriteFile(m_dest + "/cue.ovs", "old");
        std::vector<Entry> entries;
        for (const std::string& name : c.names)
            entries.push_back({name, "new " + name});
        MakeZip(m_zip, entries);
        const Result result = Extract(m_zip, m_dest);
        EXPECT_EQ(result.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(TempFolder::Read(m_dest + "/" + c.names[0]), "new " + c.names[0]);
        } else {
            EXPECT_EQ(result.error, kErrArchiveEntryRefused);
            EXPECT_EQ(TempFolder::ListingOf(m_dest), "cue.ovs");
            EXPECT_EQ(TempFolder::Read(m_dest + "/cue.ovs"), "old");
        }
    }
}

namespace {

/** Rewrites the stored (compressed) size of an entry in its local header and in the central
    directory, as an archive cut short or made by a faulty writer would have it. */
void SetStoredSize(const std::string& path, const std::string& name, uint32_t size)
{
    // Finds headers by signature and name. The name starts 30 bytes into a local header and 46
    // into a central one, with the stored size at 18 and 20. Both copies are changed so that they
    // agree; the full size and the checksum keep their values.
    std::string bytes = TempFolder::Read(path);
    auto put = [&](size_t at) {
        // Lowest byte first, as the zip format has it: 5000 is 0x1388 and becomes 88 13 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char((size >> (8 * i)) & 0xFF);
    };
    for (size_t at = 0; at + 46 < bytes.size(); ++at) {
        if (bytes.compare(at, 4, "PK\x03\x04") == 0 && bytes.compare(at + 30, name.size(), name) == 0)
            put(at + 18);
        if (bytes.compare(at, 4, "PK\x01\x02") == 0 && bytes.compare(at + 46, name.size(), name) == 0)
            put(at + 20);
    }
    TempFolder::WriteFile(path, bytes);
}

} // namespace

TEST_F(SFileDecompressorTest, AnEntryWhoseDataEndEarlyReplacesNothing)
{
    for (const bool deflated : {false, true}) {
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        fs::remove_all(m_dest);
        fs::create_directory(m_dest);
        TempFolder::WriteFile(m_dest + "/cue.ovs", "old");
        MakeZip(m_zip, {{"first.txt", "1"}, {"cue.ovs", Text(100000, 'c'), deflated}});
        // The entry now ends after 5000 of its 100000 stored bytes, or after 200 bytes of its
        // deflated stream, far short of its declared full size.
        SetStoredSize(m_zip, "cue.ovs", deflated ? 200 : 5000);
        const Result result = Extract(m_zip, m_dest);
        EXPECT_FALSE(result.ok);
        // Missing data count as a read error, not as a checksum error. The old file survives, so
        // an entry may take the place of a file only once it is complete, and the listing shows
        // that no temporary file stays behind.
        EXPECT_EQ(result.error, kErrArchiveEntryRead);
        EXPECT_EQ(TempFolder::Read(m_dest + "/cue.ovs"), "old");
        EXPECT_EQ(TempFolder::ListingOf(m_dest), "cue.ovs first.txt");
    }
}
