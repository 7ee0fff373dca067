/*
 * Tests the registry store through its public calls and through the hive files it leaves on disk.
 * Each test starts with its own StTempRegistry, so keys and files do not carry over. Values go in
 * by SetValue and come back by GetValue, while ReadFile and WriteFile bypass the store to plant or
 * inspect raw file content. A key has to exist before a value can be set in it, which is why
 * CreateKey comes first.
 */
#include "fakes/TempRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace registry;

namespace {

// The trailing backslash is deliberate: other calls name the same key without it and must still
// find it.
const std::string kKey = "Software\\Tonvale Software\\Tunara\\";

// Reads in binary mode so that bytes compare exactly; a file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// written out before the function returns.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(RegistryStoreTest, ValuesOfEveryKindSurviveTheFile)
{
    StTempRegistry temp;
    ASSERT_EQ(CreateKey(SHive::CurrentUser, kKey), 0);
    EXPECT_TRUE(KeyExists(SHive::CurrentUser, "software\\tonvale software"));   // parents made, case ignored
    EXPECT_FALSE(KeyExists(SHive::LocalMachine, kKey));                         // hives apart

    // The values cover both ends of the 32-bit range, empty content, and the characters that
    // matter to the file format: tabs separate fields, line feeds end lines and a percent sign
    // starts an escape. One name contains all three.
    const struct { const char* name; SValue value; } cases[] = {
        {"sDuS", SValue::Number(0)},
        {"Max", SValue::Number(0xFFFFFFFF)},
        {"Folder", SValue::Text("/home/ann/Müsic 100%\tdone\r\nnext")},
        {"Empty text", SValue::Text("")},
        {"User Prefs", SValue::Binary({0, 1, 0xFE, 0xFF, '\n', '\t'})},
        {"Empty binary", SValue::Binary({})},
        {"name\twith\nbreaks %41", SValue::Number(7)},
    };
    for (const auto& c : cases)
        ASSERT_EQ(SetValue(SHive::CurrentUser, kKey, c.name, c.value), 0) << c.name;
    // Reading starts only after every value is stored, so one that overwrote or damaged another
    // would show.
    for (const auto& c : cases) {
        SValue read;
        ASSERT_EQ(GetValue(SHive::CurrentUser, "SOFTWARE\\Tonvale Software\\Tunara", c.name, read), 0) << c.name;
        EXPECT_EQ(read, c.value) << c.name;
    }

    ASSERT_EQ(SetValue(SHive::CurrentUser, kKey, "SDUS", SValue::Number(1)), 0);   // same value, other case
    SValue read;
    ASSERT_EQ(GetValue(SHive::CurrentUser, kKey, "sDuS", read), 0);
    EXPECT_EQ(read, SValue::Number(1));
    // A third spelling deletes the value, and a second delete then reports not found instead of
    // passing as done.
    ASSERT_EQ(DeleteValue(SHive::CurrentUser, kKey, "sdus"), 0);
    EXPECT_EQ(GetValue(SHive::CurrentUser, kKey, "sDuS", read), kErrRegistryNotFound);
    EXPECT_EQ(DeleteValue(SHive::CurrentUser, kKey, "sDuS"), kErrRegistryNotFound);
    // SetValue does not create the key it is given, unlike CreateKey, which makes the parents too.
    EXPECT_EQ(SetValue(SHive::CurrentUser, "No\\Such\\Key", "x", SValue::Number(1)), kErrRegistryNotFound);
    EXPECT_EQ(SetValue(SHive::CurrentUser, kKey, "", SValue::Number(1)), kErrRegistryBadName);

    // Saved through a temporary file and a rename: nothing but the hive and its lock remain.
    for (const auto& entry : std::filesystem::directory_iterator(temp.Folder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "user.reg" || name == "user.reg.lock") << name;
    }
}

TEST(RegistryStoreTest, UnwritableFolderFailsToCreateKeysAndStoresNothing)
{
    StTempRegistry temp;
    // A plain file stands where a folder is needed. Permission bits would not do, since root
    // ignores them.
    const std::string blocker = temp.Folder() + "/file";
    WriteFile(blocker, "not a folder");
    SetRegistryFolder(blocker + "/hives");   // can never be made, whoever runs the test
    EXPECT_EQ(CreateKey(SHive::LocalMachine, kKey), kErrRegistryKeyOpen);
    EXPECT_NE(SetValue(SHive::LocalMachine, "", "x", SValue::Number(1)), 0);
    SValue read;
    // The failed set must not linger in memory and be read back as if it had been saved.
    EXPECT_EQ(GetValue(SHive::LocalMachine, "", "x", read), kErrRegistryNotFound);
}

TEST(RegistryStoreTest, AChangeThatChangesNothingLeavesTheFileAsItWas)
{
    StTempRegistry temp;
    const std::string file = HiveFile(SHive::CurrentUser);
    ASSERT_EQ(CreateKey(SHive::CurrentUser, kKey), 0);
    ASSERT_EQ(SetValue(SHive::CurrentUser, kKey, "n", SValue::Number(5)), 0);
    // A hard link to the file stays the file only while nothing is written over it.
    const std::string link = temp.Folder() + "/kept";
    // A save renames a new file over the hive's name, so the name then leads to another inode
    // while the link keeps the old one. equivalent() compares the files themselves, not their
    // content.
    std::filesystem::create_hard_link(file, link);
    ASSERT_EQ(SetValue(SHive::CurrentUser, kKey, "n", SValue::Number(5)), 0);
    ASSERT_EQ(CreateKey(SHive::CurrentUser, kKey), 0);
    EXPECT_TRUE(std::filesystem::equivalent(file, link)) << "the same value set again rewrote the file";
    // The counterpart to the checks above: a real change must break the link, or they would prove
    // nothing.
    ASSERT_EQ(SetValue(SHive::CurrentUser, kKey, "n", SValue::Number(6)), 0);
    EXPECT_FALSE(std::filesystem::equivalent(file, link)) << "a new value was not written";
    SValue read;
    ASSERT_EQ(GetValue(SHive::CurrentUser, kKey, "n", read), 0);
    EXPECT_EQ(read, SValue::Number(6));
}

TEST(RegistryStoreTest, DamagedHiveReadsEmptyAndIsSetAsideBeforeTheNextSave)
{
    // The well-formed hive: a header line, then a key line, then the values of that key, with tabs
    // between fields.
    const std::string good = "TunaraRegistry 1\nkey\tA\nnumber\tn\t5\n";
    // Each row breaks one rule. The cut line lacks only its line feed, yet it is refused, because
    // a 5 could be what is left of 52. The number 4294967296 is one above the 32-bit maximum. The
    // junk string gives its length of 7 because it begins with a zero byte.
    const struct { const char* name; std::string text; } cases[] = {
        {"binary junk", std::string("\x00\xFF\x10junk", 7)},
        {"wrong first line", "Registry 2\nkey\tA\n"},
        {"last line cut", "TunaraRegistry 1\nkey\tA\nnumber\tn\t5"},
        {"value before any key", "TunaraRegistry 1\nnumber\tn\t5\n"},
        {"number too large", "TunaraRegistry 1\nkey\tA\nnumber\tn\t4294967296\n"},
        {"number not a number", "TunaraRegistry 1\nkey\tA\nnumber\tn\t5x\n"},
        {"odd hex", "TunaraRegistry 1\nkey\tA\nbinary\tb\tabc\n"},
        {"bad hex", "TunaraRegistry 1\nkey\tA\nbinary\tb\tzz\n"},
        {"bad escape", "TunaraRegistry 1\nkey\tA\ntext\tt\t%4\n"},
        {"unknown kind", "TunaraRegistry 1\nkey\tA\nfloat\tf\t1.5\n"},
        {"missing field", "TunaraRegistry 1\nkey\tA\ntext\tt\n"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row keeps one row's ".damaged" file away from the next.
        StTempRegistry temp;
        const std::string file = HiveFile(SHive::CurrentUser);
        WriteFile(file, good);
        SValue read;
        ASSERT_EQ(GetValue(SHive::CurrentUser, "A", "n", read), 0);   // the good form reads

        // The good form has just been read in this process, so the store must notice that the file
        // changed and not answer from what it read before.
        WriteFile(file, c.text);
        // Damage anywhere voids the whole hive: key A is missing even in rows where its own line
        // is intact.
        EXPECT_FALSE(KeyExists(SHive::CurrentUser, "A"));
        EXPECT_EQ(GetValue(SHive::CurrentUser, "A", "n", read), kErrRegistryNotFound);
        // Creating a key forces a save, and the damaged file must be moved aside before the new
        // hive takes its name.
        ASSERT_EQ(CreateKey(SHive::CurrentUser, "B"), 0);
        EXPECT_EQ(ReadFile(file + ".damaged"), c.text);   // kept, not written over
        EXPECT_TRUE(KeyExists(SHive::CurrentUser, "B"));
    }
}
