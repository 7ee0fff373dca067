/*
 * Covers how a file spec reads text as a path, a web address or a path on a labelled volume, and
 * how it then answers for its parts. The first tests work on text alone; those on the disk fixture
 * use real files in a temporary folder, with fake volumes for the labels. Two rules run through
 * the file operations: reading forgives a difference in case, while renaming, moving and deleting
 * take the exact name.
 */
#include "foundation/SFileSpec.h"

#include "foundation/SFileOps.h"

#include "fakes/FakeVolumeTable.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

// One path and its expected parts. isFolder is the flag passed in; namesFolder is the expected
// answer, which also depends on the text, since a trailing slash makes a folder even when the flag
// is false.
struct ParseCase
{
    const char* name;
    const char* text;
    bool isFolder;
    const char* fullPath;
    const char* folderPath;
    const char* title;
    const char* extension;
    bool namesFolder;
};

// The last slash ends the folder path and the last dot splits the name, provided something
// precedes the dot and one to four characters follow it. So "take.1.final.wav" gives
// "take.1.final" and "wav", while "notes.backup" stays whole because "backup" has six. Once a path
// names a folder, its title and extension are empty and dots belong to the folder name.
const ParseCase kParseCases[] = {
    {"root folder", "/", false, "/", "/", "", "", true},
    {"file in root", "/a.txt", false, "/a.txt", "/", "a", "txt", false},
    {"nested folders", "/Music/Cues/x.ovs", false, "/Music/Cues/x.ovs", "/Music/Cues/", "x", "ovs", false},
    {"trailing slash names a folder", "/Music/", false, "/Music/", "/Music/", "", "", true},
    {"no slash, file by flag", "/Music", false, "/Music", "/", "Music", "", false},
    {"no slash, folder by flag", "/Music", true, "/Music/", "/Music/", "", "", true},
    {"folder flag keeps dots in the name", "/data/v1.2", true, "/data/v1.2/", "/data/v1.2/", "", "", true},
    {"several dots split at the last", "/a/take.1.final.wav", false, "/a/take.1.final.wav", "/a/", "take.1.final", "wav", false},
    {"four-character extension", "/u/Master Updates.txml", false, "/u/Master Updates.txml", "/u/", "Master Updates", "txml", false},
    {"five characters stay in the title", "/a/notes.backup", false, "/a/notes.backup", "/a/", "notes.backup", "", false},
    {"no extension", "/a/readme", false, "/a/readme", "/a/", "readme", "", false},
    {"hidden name has no extension", "/h/.profile", false, "/h/.profile", "/h/", ".profile", "", false},
    {"trailing dot kept", "/h/odd.", false, "/h/odd.", "/h/", "odd.", "", false},
    {"quoted path", "\"/x y/z.wav\"", false, "/x y/z.wav", "/x y/", "z", "wav", false},
    {"doubled slashes count once", "/a//b///c.wav", false, "/a/b/c.wav", "/a/b/", "c", "wav", false},
    {"relative path", "Music/x.ovs", false, "Music/x.ovs", "Music/", "x", "ovs", false},
    {"bare file name", "take.wav", false, "take.wav", "", "take", "wav", false},
};

TEST(SFileSpecTest, ParsesPaths)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        const SFileSpec spec(c.text, c.isFolder);
        EXPECT_TRUE(spec.IsSet());
        EXPECT_FALSE(spec.IsURL());
        EXPECT_EQ(spec.GetFullPath(), c.fullPath);
        EXPECT_EQ(spec.GetFolderPath(), c.folderPath);
        EXPECT_EQ(spec.GetTitle(), c.title);
        EXPECT_EQ(spec.GetExtension(), c.extension);
        EXPECT_EQ(spec.IsFolder(), c.namesFolder);
        EXPECT_EQ(spec.IsFile(), !c.namesFolder);
        EXPECT_EQ(spec.GetURL(), std::string("file://") + c.fullPath);
    }
}

TEST(SFileSpecTest, FolderPartsAndComponents)
{
    const SFileSpec nested("/Music/Cues/x.ovs");
    EXPECT_EQ(nested.GetLastFolderName(), "Cues");
    // The parent comes without a trailing slash, unlike the full path of GetFolder, so the two
    // cannot be joined to a name in the same way.
    EXPECT_EQ(nested.GetParentFolderPath(), "/Music");
    EXPECT_EQ(nested.GetFolder().GetFullPath(), "/Music/Cues/");
    EXPECT_TRUE(nested.GetFolder().IsFolder());
    // Components are the folders, without the file name: "Music" and "Cues" make two. Index -1
    // asks for the whole folder path, and an index past the end gives an empty string.
    EXPECT_EQ(nested.GetPathUtilities().CountComponents(), 2);
    EXPECT_EQ(nested.GetPathUtilities().GetComponent(-1), "/Music/Cues/");
    EXPECT_EQ(nested.GetPathUtilities().GetComponent(2), "");

    const SFileSpec inRoot("/a.txt");
    // The root has no name and no parent of its own, so both questions are answered with "/" and a
    // caller climbing upwards stays there.
    EXPECT_EQ(inRoot.GetLastFolderName(), "/");
    EXPECT_EQ(inRoot.GetParentFolderPath(), "/");
    EXPECT_EQ(SFileSpec("/Music/x.ovs").GetParentFolderPath(), "/");

    const SFileSpec relative("Music/x/y.ovs");
    EXPECT_TRUE(relative.GetPathUtilities().IsRelative());
    EXPECT_EQ(relative.GetPathUtilities().GetComponent(0), "Music");
    EXPECT_EQ(relative.GetVolumeName(), "");
}

TEST(SFileSpecTest, WebAddresses)
{
    for (const char* text : {"http://example.com/a/b.mp3", "HTTP://example.com/a/b.mp3", "hTtPs://example.com/a/b.mp3"}) {
        SCOPED_TRACE(text);
        const SFileSpec web(text);
        EXPECT_TRUE(web.IsURL());
        EXPECT_TRUE(web.IsFile());
        EXPECT_FALSE(web.IsFolder());
        EXPECT_EQ(web.GetName(), "b.mp3");
        EXPECT_EQ(web.GetTitle(), "b");
        // An address reports no extension although its name ends in one and its title is cut
        // before it; code that picks a file type by extension has to look at the name.
        EXPECT_EQ(web.GetExtension(), "");
        // Exists says true for a web address, so code about to touch the disk has to ask
        // ExistsLocally, and the full path is empty as well.
        EXPECT_TRUE(web.Exists());
        EXPECT_FALSE(web.ExistsLocally());
        EXPECT_EQ(web.GetFullPath(), "");
        EXPECT_EQ(web.GetURL(), text);
        EXPECT_EQ(web.GetURLString(), text);
    }
    // The scheme alone is no address; it contains "/" and reads as a path.
    EXPECT_FALSE(SFileSpec("HTTP://").IsURL());
    EXPECT_FALSE(SFileSpec("https://").IsURL());
}

TEST(SFileSpecTest, Comparison)
{
    EXPECT_EQ(SFileSpec("/Music/Take.WAV"), SFileSpec("/Music/Take.WAV"));
    // Names that differ only in case are other files on disk.
    EXPECT_FALSE(SFileSpec("/Music/Take.WAV") == SFileSpec("/music/take.wav"));
    EXPECT_FALSE(SFileSpec("/Music/Mix.seq") == SFileSpec("/Music/mix.seq"));
    EXPECT_FALSE(SFileSpec("/Music/a.wav") == SFileSpec("/Music/b.wav"));
    EXPECT_EQ(SFileSpec(), SFileSpec());
    // Web addresses compare by their addresses and never equal an empty spec or a path.
    const SFileSpec a("http://example.com/a.mp3");
    // The case of the scheme does not count when addresses are compared, although GetURL gives the
    // text back as it was written.
    EXPECT_EQ(a, SFileSpec("HTTP://example.com/a.mp3"));
    EXPECT_FALSE(a == SFileSpec("http://example.com/b.mp3"));
    EXPECT_FALSE(a == SFileSpec());
    EXPECT_FALSE(SFileSpec() == a);
    // Copies are whole and independent.
    SFileSpec copy = a;
    // Setting a path turns the copy from an address into a file, so its stored address must go,
    // while the original keeps its own.
    copy.SetPath("/x/y.wav");
    EXPECT_TRUE(a.IsURL());
    EXPECT_EQ(copy.GetURLString(), "");
}

TEST(SFileSpecTest, Setters)
{
    SFileSpec spec("/a/readme");
    EXPECT_EQ(spec.SetExtension("txt"), 0);
    EXPECT_EQ(spec.GetFullPath(), "/a/readme.txt");
    // An extension needs a file name to go on: a folder and an unset spec both refuse with -1.
    EXPECT_EQ(SFileSpec("/a/", true).SetExtension("txt"), -1);
    EXPECT_EQ(SFileSpec().SetExtension("txt"), -1);

    spec.SetName("other.wav");
    EXPECT_EQ(spec.GetFullPath(), "/a/other.wav");
    SFileSpec unset;
    // Without a path there is nothing to rename, so the spec must stay unset and not turn into a
    // bare file name.
    unset.SetName("x.wav");
    EXPECT_FALSE(unset.IsSet());

    SFileSpec folder("/data/", true);
    folder.AppendSubFolder("Libraries");
    EXPECT_EQ(folder.GetFullPath(), "/data/Libraries/");
    SFileSpec file("/data/x.wav");
    // With false as the second argument the file name is kept and the new folder goes in front of
    // it; the call on the folder above takes the default.
    file.AppendSubFolder("Sub", false);
    EXPECT_EQ(file.GetFullPath(), "/data/Sub/x.wav");

    SFileSpec joined;
    // The missing slash between folder and name is added.
    joined.SetFolderAndName("/data", "a:b.wav");  // no volume-path reading here
    EXPECT_EQ(joined.GetFullPath(), "/data/a:b.wav");

    joined.Clear();
    EXPECT_FALSE(joined.IsSet());
    EXPECT_EQ(joined.GetName(), "");
    EXPECT_EQ(joined.GetFileSize(), 0u);
}

class SFileSpecDiskTest : public ::testing::Test
{
protected:
    TempFolder temp;
};

TEST_F(SFileSpecDiskTest, VolumePathsMapToTheLabelledVolume)
{
    // Two volumes are listed, with the wanted one second, so that taking the first entry instead
    // of comparing labels would fail.
    FakeVolumeTable volumes;
    const std::string disc = temp.MakeFolder("media/MYDISC");
    volumes.Add(temp.MakeFolder("media/OTHER"), "OTHER");
    volumes.Add(disc, "MYDISC", SVolumeKind::kCD);

    // The label is replaced by the volume's folder and each further colon by a slash. A file name
    // without an extension gets "ovs"; the next line keeps its own "wav", and a folder gets none.
    EXPECT_EQ(SFileSpec("MYDISC:Cues:Track 1").GetFullPath(), disc + "/Cues/Track 1.ovs");
    EXPECT_EQ(SFileSpec("mydisc:Cues:Track 1.wav").GetFullPath(), disc + "/Cues/Track 1.wav");
    EXPECT_EQ(SFileSpec("MYDISC:Cues", true).GetFullPath(), disc + "/Cues/");
    EXPECT_EQ(SFileSpec("MYDISC", true).GetFullPath(), disc + "/");
    EXPECT_EQ(SFileSpec(disc + "/Cues/x.ovs").GetVolumeName(), "MYDISC");
    EXPECT_TRUE(SFileSpec(disc + "/x.ovs").IsVolumeMounted());
    // No volume of that label: the file spec stays empty.
    EXPECT_FALSE(SFileSpec("NODISC:Cues:Track 1").IsSet());
    EXPECT_FALSE(SFileSpec("NODISC", true).IsSet());
    // A bare name without the folder flag is a relative file name.
    EXPECT_EQ(SFileSpec("MYDISC").GetFullPath(), "MYDISC");
}

// A volume name as written in a path, the label of a mounted volume, and whether the first may
// stand for the second.
struct LabelCase
{
    const char* name;
    const char* volumeName;
    const char* label;
    bool matches;
};

// A label of up to 11 characters is compared over the first 11 of the name: "ORCHESTRAL12XY" is
// cut to "ORCHESTRAL1" and matches. A name shorter than such a label matches when the label starts
// with it. A longer label must itself be the start of the name, so "TONVALE LIB" fails against
// "TONVALE LIBRARY". An empty name is refused first, or it would be the start of any label.
const LabelCase kLabelCases[] = {
    {"equal, other case", "MyDisc", "MYDISC", true},
    {"name begins a short label", "ABC", "ABCDEF", true},
    {"14 characters against an 11-character label", "ORCHESTRAL12XY", "ORCHESTRAL1", true},
    {"first 11 differ", "ORCHESTRAL2XYZ", "ORCHESTRAL1", false},
    {"long label begins the name", "TONVALE LIBRARY 7 EXTRA", "TONVALE LIBRARY", true},
    {"long label longer than the name", "TONVALE LIB", "TONVALE LIBRARY", false},
    {"trailing blanks cut", "DISC  ", "DISC", true},
    {"empty name matches nothing", "", "", false},
};

TEST(SFileSpecLabelTest, MatchingRules)
{
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VolumeNameMatchesLabel(c.volumeName, c.label), c.matches);
    }
}

TEST_F(SFileSpecDiskTest, FileQuestions)
{
    const std::string file = temp.Write("Sounds/Take.wav", "12345");
    EXPECT_TRUE(SFileSpec(file).Exists());
    EXPECT_TRUE(SFileSpec(file).ExistsLocally());
    EXPECT_EQ(SFileSpec(file).GetFileSize(), 5u);
    // The size of a folder is 0, the same as for an unset spec, so 0 does not tell an empty file
    // from something that is no file.
    EXPECT_EQ(SFileSpec(temp / "Sounds", true).GetFileSize(), 0u);
    EXPECT_TRUE(SFileSpec(temp / "Sounds", true).Exists());
    EXPECT_FALSE(SFileSpec(temp / "Sounds/none.wav").Exists());
    // Opening falls back to a case-insensitive match in the folder.
    const SFileSpec otherCase(temp / "sounds/TAKE.WAV");
    EXPECT_TRUE(otherCase.Exists());
    // The disk path has the spelling found on disk, which is the one to hand to functions that
    // open files.
    EXPECT_EQ(otherCase.GetDiskPath(), file);
    EXPECT_EQ(otherCase.GetFileSize(), 5u);

    EXPECT_FALSE(SFileSpec(file).IsReadOnly());
    chmod(file.c_str(), 0444);
    EXPECT_TRUE(SFileSpec(file).IsReadOnly());
}

TEST_F(SFileSpecDiskTest, Rename)
{
    const std::string file = temp.Write("a.wav", "A");
    SFileSpec spec(file);
    // Renaming to the present name succeeds without touching the file; treated as a replacement,
    // it could delete the file it is about to move.
    EXPECT_EQ(spec.Rename("a.wav"), 0);
    EXPECT_EQ(spec.Rename("b.wav"), 0);
    EXPECT_EQ(spec.GetFullPath(), temp / "b.wav");
    EXPECT_FALSE(SFileSpec(file).Exists());
    EXPECT_EQ(TempFolder::Read(temp / "b.wav"), "A");

    // Only the case changes: the file really gets the new spelling.
    EXPECT_EQ(spec.Rename("B.WAV"), 0);
    EXPECT_EQ(spec.GetFullPath(), temp / "B.WAV");
    EXPECT_EQ(TempFolder::Read(temp / "B.WAV"), "A");

    // Onto an existing file: replaced.
    temp.Write("c.wav", "C");
    EXPECT_EQ(spec.Rename("c.wav"), 0);
    EXPECT_EQ(TempFolder::Read(temp / "c.wav"), "A");

    // Failures change nothing.
    SFileSpec missing(temp / "none.wav");
    // Two refusals differ by code: -43 when there is no file to rename, as for a missing file or a
    // folder, and -1 when the new name is not accepted or the move fails.
    EXPECT_EQ(missing.Rename("x.wav"), -43);
    EXPECT_EQ(SFileSpec(temp.Path(), true).Rename("x"), -43);
    temp.Write("d.wav", "D");
    // A new name has to be one plain name. A slash or ".." would carry the file into another
    // folder, and an empty name would leave the path of the folder.
    for (const char* bad : {"../escape.wav", "sub/x.wav", "", ".."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(spec.Rename(bad), -1);
        // The spec must go on naming the file where it still is; changing it before the move had
        // succeeded would leave it pointing at nothing.
        EXPECT_EQ(spec.GetFullPath(), temp / "c.wav");
    }
    // A move that fails (a folder of that name is in the way) keeps both.
    temp.MakeFolder("busy.wav/inside");
    EXPECT_EQ(spec.Rename("busy.wav"), -1);
    EXPECT_EQ(TempFolder::Read(temp / "c.wav"), "A");
    EXPECT_TRUE(SFileSpec(temp / "busy.wav/inside", true).Exists());
}

// With only "mix.seq" on disk, "Mix.seq" is read from it, but never renamed, moved or deleted in its
// place: whatever changes the disk uses the exact name.
TEST_F(SFileSpecDiskTest, ChangesGoOnlyToTheExactName)
{
    const std::string lower = temp.Write("mix.seq", "the user's mix");
    // Differs from the file on disk in its first letter alone, so a reader finds that file while
    // an exact lookup finds nothing.
    const SFileSpec named(temp / "Mix.seq");
    EXPECT_EQ(named.GetExactPath(), temp / "Mix.seq");
    EXPECT_EQ(named.GetDiskPath(), lower);  // reads forgive the case
    EXPECT_EQ(SFileSpec("http://example.com/a.mp3").GetExactPath(), "");

    // Works on a copy, because a rename that went through would change the spec that the steps
    // below rely on.
    SFileSpec renamed = named;
    EXPECT_EQ(renamed.Rename("Other.seq"), -43);
    EXPECT_EQ(renamed.GetFullPath(), temp / "Mix.seq");
    EXPECT_EQ(SFileOps(named).Delete(), 0);  // nothing at the exact name: nothing deleted
    // Deleting what is not there counts as done, but moving it is an error, since the caller
    // expects a file at the destination. Both forms are tried: into a folder, and onto a file
    // name.
    EXPECT_EQ(SFileOps(named).MoveTo(SFileSpec(temp.MakeFolder("moved"), true), nullptr), -1);
    EXPECT_EQ(SFileOps(named).MoveTo(SFileSpec(temp / "moved/Mix.seq"), nullptr), -1);
    EXPECT_EQ(TempFolder::Read(lower), "the user's mix");
    EXPECT_FALSE(SFileSpec(temp / "moved/mix.seq").ExistsLocally());

    // The exact file beside it is the one changed.
    temp.Write("Mix.seq", "another mix");
    // Now that an exact match exists, it is the one removed, and its neighbour in the other case
    // keeps its text. This needs a file system that tells the two names apart.
    EXPECT_EQ(SFileOps(named).Delete(), 0);
    EXPECT_FALSE(std::filesystem::exists(temp / "Mix.seq"));
    EXPECT_EQ(TempFolder::Read(lower), "the user's mix");
}

TEST_F(SFileSpecDiskTest, UniqueNames)
{
    temp.Write("take.wav");
    temp.Write("take(1).wav");
    SFileSpec spec(temp / "take.wav");
    // The number goes before the extension and counts up from 1 until a name is free: "take.wav"
    // and "take(1).wav" are taken, so the result is "take(2).wav". A free name is left alone.
    spec.MakeUniqueName();
    EXPECT_EQ(spec.GetName(), "take(2).wav");

    SFileSpec free(temp / "fresh.wav");
    free.MakeUniqueName();
    EXPECT_EQ(free.GetName(), "fresh.wav");

    temp.Write("notes");
    SFileSpec bare(temp / "notes");
    bare.MakeUniqueName();
    EXPECT_EQ(bare.GetName(), "notes(1)");
}

TEST_F(SFileSpecDiskTest, TempFilesArePrivateAndUnpredictable)
{
    SFileSpec first;
    SFileSpec second;
    ASSERT_EQ(first.SetToTempFile("export.wav"), 0);
    ASSERT_EQ(second.SetToTempFile("export.wav"), 0);
    // The same suggestion twice must give two files, so the name handed in supplies the extension
    // while the title is made anew.
    EXPECT_FALSE(first == second);
    EXPECT_EQ(first.GetExtension(), "wav");
    EXPECT_NE(first.GetTitle(), "export");
    // The file already exists when the call returns, which holds the name against other programs.
    EXPECT_TRUE(first.ExistsLocally());
    struct stat fileInfo {};
    struct stat folderInfo {};
    ASSERT_EQ(stat(first.GetFullPath().c_str(), &fileInfo), 0);
    ASSERT_EQ(stat(first.GetFolderPath().c_str(), &folderInfo), 0);
    // The mask 0077 picks out the permission bits of the group and of others. None may be set, on
    // the file or on the folder around it, so that other users cannot read the contents or list
    // the name.
    EXPECT_EQ(fileInfo.st_mode & 0077, 0u);
    EXPECT_EQ(folderInfo.st_mode & 0077, 0u);
    // The suggestion has to be a plain name; one with a folder part is refused, as it could place
    // the file elsewhere.
    EXPECT_EQ(SFileSpec().SetToTempFile("../x.wav"), -1);
}

TEST(SFileSpecAppTest, ProgramFolder)
{
    SFileSpec folder;
    folder.SetToAppFolder();
    SFileSpec file;
    file.SetToAppFile();
    EXPECT_TRUE(folder.IsFolder());
    EXPECT_TRUE(file.ExistsLocally());
    // The two setters are independent calls, so this holds them to one answer: the folder of the
    // program file is the program folder, trailing slash included.
    EXPECT_EQ(file.GetFolder(), folder);
}

} // namespace
