// The catalogue rebuild from a fixture libraries folder, compared with the catalogue expected.
#include "LibraryManagerFixture.h"

#include "foundation/SStringDatabase.h"

using namespace library_test;

namespace {

// The master has no sound in place: every location is None and every library is Undefined, so
// whatever is installed or located after a rebuild came from the other files a test writes. Dawn's
// file names differ per format, dawn22 for 22k and dawn for 44k, so one sound file can settle only
// one of them. The Tonvale format name ends in a capital 22K, against which a file ending in 22k
// is tried.
const char* const kMaster = R"(<Libraries>
  <Library name="Alpha" LibID="A1" status="Undefined" version="1">
    <CDVolumeName>ALPHA_CD</CDVolumeName>
    <Formats name="alpha22">22k</Formats><Formats name="alpha44">44k</Formats>
    <Cue UID="U1" name="Dawn" type="Music">
      <Format name="22k" location="None"><Filename>dawn22</Filename></Format>
      <Format name="44k" location="None"><Filename>dawn</Filename></Format>
    </Cue>
  </Library>
  <Library name="Beta" LibID="B1" status="Undefined" version="1">
    <Formats name="beta22">22k</Formats>
    <Cue UID="U2" name="Noon" version="1"><Format name="22k" location="None"><Filename>noon</Filename></Format></Cue>
    <Cue UID="U3" name="Dusk" version="3"><Format name="22k" location="None"><Filename>dusk</Filename></Format></Cue>
  </Library>
  <Library name="Tonvale One" LibID="T1" status="Undefined">
    <Formats name="Tonvale #1 - 22K">22k</Formats>
    <Cue UID="U4" name="Old"><Format name="22k" location="None"><Filename>old</Filename></Format></Cue>
  </Library>
  <Library name="User Files" LibID="0" status="Undefined"/>
</Libraries>)";

// Beta again in the same version: a new cue, a newer Noon, an older Dusk. Gamma: new, owned in 22k.
const char* const kBetaAndGamma = R"(<Libraries>
  <Library name="Beta" LibID="B1" version="1">
    <Cue UID="U2" name="Noon" version="2"><Format name="22k" location="None"><Filename>noon2</Filename></Format></Cue>
    <Cue UID="U3" name="Dusk" version="2"><Format name="22k" location="None"><Filename>dusk-old</Filename></Format></Cue>
    <Cue UID="U5" name="Eve"><Format name="22k" location="None"><Filename>eve</Filename></Format></Cue>
  </Library>
  <Library name="Gamma" LibID="G1" autoown="22k">
    <Formats name="gamma22">22k</Formats>
    <Cue UID="U6" name="Rise"><Format name="22k" location="None"><Filename>rise</Filename></Format></Cue>
  </Library>
</Libraries>)";

// The song entry has the UID 0, so its notes can only reach the imported song.mp3 through the
// cue's name. Library X9 is in no catalogue here; its cue must not turn up in the result, and its
// entry must still be in the user data file afterwards.
const char* const kUserData = R"(<Libraries>
  <Library name="Alpha" LibID="A1"><Cue name="Dawn" UID="U1" favorite="Yes"><UserNotes>intro</UserNotes></Cue></Library>
  <Library name="User Files" LibID="0"><Cue name="song" UID="0"><UserNotes>my tune</UserNotes></Cue></Library>
  <Library name="Gone" LibID="X9"><Cue name="Lost" UID="U9" favorite="Yes"/></Library>
</Libraries>)";

/** One line per library and per cue: what a catalogue holds, in document order. */
std::vector<std::string> Summary(SLibraryDatabase& catalogue, const std::string& root)
{
    // The strings keep the order in which the catalogue hands out libraries and cues, so comparing
    // the whole vector also checks where merged and imported entries were placed.
    std::vector<std::string> lines;
    std::vector<SLibraryInfo> libraries;
    catalogue.GetLibraries(kLibraryScopeAll, std::string(), libraries);
    for (const SLibraryInfo& library : libraries) {
        lines.push_back(library.GetName() + " " + FormatCodeToString(library.GetInstalledFormat()) +
                        (library.IsRemovable() ? "" : " permanent"));
        std::vector<SCueInfo> cues;
        library.GetCues(cues);
        for (const SCueInfo& cue : cues) {
            std::string line = "  " + cue.GetName();
            // A format without a location is skipped even when it has a file name, so a cue of a
            // library that is not installed gives its name alone, as in "  Dusk". One located on
            // CD has no path and ends after the location, as in "22k:CD".
            for (int32_t format = kFormat22k; format <= kFormatUserFile; ++format) {
                const std::string name = cue.GetFileName(format);
                const int32_t location = cue.GetLocationType(format);
                if (location == kLocationNone)
                    continue;
                line += " " + FormatCodeToString(format) + ":" + LocationCodeToString(location);
                const std::string path = cue.GetFilePath(format).GetFullPath();
                // The root is cut off only when the path starts with it, which keeps the temporary
                // folder's changing name out of the lines. A path elsewhere would be shown in
                // full.
                if (!path.empty())
                    line += ":" + path.substr(path.find(root) == 0 ? root.size() : 0);
            }
            if (cue.GetAttribute("favorite") == "Yes")
                line += " favourite";
            if (!cue.GetUserNotes().empty())
                line += " notes=" + cue.GetUserNotes();
            lines.push_back(line);
        }
    }
    return lines;
}

// Each test starts with a running catalogue that holds the single library R1. No master or
// description file in these tests contains R1, so finding it later shows that the old catalogue is
// still open, and finding another library shows that a rebuilt one took its place.
class LibraryRebuildTest : public LibraryManagerTest
{
protected:
    void SetUp() override
    {
        // The string table is needed because some tests compare results with GetMessageText, such
        // as the user files library's description and the progress window's title.
        core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
        OpenCatalogue("<Libraries><Library name=\"Running\" LibID=\"R1\"/></Libraries>");
        libraries = Location(kLocLibraries);
        sounds = Location(kLocUserSoundFiles);
    }

    std::string libraries;
    std::string sounds;
};

} // namespace

// One rebuild with every kind of input at once. The files are written first and the user data is
// loaded before the rebuild, since the favourites and notes are taken from the loaded document.
TEST_F(LibraryRebuildTest, TheCompiledCatalogueFoldsInDescriptionsUserDataAndSoundFolders)
{
    WriteFile(libraries + "Master Libraries.TXL", kMaster);
    // The description files ending in .ovi are empty because their names alone matter here:
    // alpha44 equals the name of Alpha's 44k format, which makes Alpha installed in 44k. The name
    // nomatch belongs to no format and changes nothing.
    WriteFile(libraries + "alpha44.ovi", "");
    WriteFile(libraries + "nomatch.ovi", "");
    // The name on disk ends in 22k and the catalogue's in 22K. The match ignores case, and after
    // the rebuild the file must exist under the catalogue's spelling.
    WriteFile(libraries + "Tonvale #1 - 22k.ovi", "");
    WriteFile(libraries + "more.ovx", kBetaAndGamma);
    // A description file that cannot be parsed must not stop the rebuild, which still has to
    // return true with the other files merged.
    WriteFile(libraries + "broken.ovx", "<Libraries><Library");
    // The stem dawn is the 44k file name of the cue Dawn, so only that format becomes local; 22k,
    // which expects dawn22, stays without a location.
    WriteFile(sounds + "dawn.ovs", "sound");
    WriteFile(sounds + "song.mp3", "sound");
    // A text file in the sound folder is neither a library sound nor importable, so no cue named
    // notes may appear among the user files.
    WriteFile(sounds + "notes.txt", "text");
    WriteFile(sounds + "Drums/kick.wav", "sound");
    WriteFile(libraries + "UserData.txl", kUserData);
    ASSERT_TRUE(userData->Load(SFileSpec(libraries + "UserData.txl")));

    ASSERT_TRUE(manager->RebuildDatabase(nullptr));
    EXPECT_TRUE(Exists(libraries + "Tonvale #1 - 22K.ovi"));
    // The order shows how entries are merged. Noon was version 1 and arrives as version 2, so it
    // is replaced and lands after Dusk; Dusk stays because the version 2 offered is older than its
    // 3; Eve is new and comes last. Gamma is appended after the master's libraries, behind User
    // Files. Dawn is local although its library is installed, because a sound file found on disk
    // goes before the CD; Old and Rise have no such file and are put on CD.
    const std::vector<std::string> expected = {
        "Alpha 44k",
        "  Dawn 44k:Local:" + sounds.substr(temp.Path().size()) + "dawn.ovs favourite notes=intro",
        "Beta Undefined",
        "  Dusk",
        "  Noon",
        "  Eve",
        "Tonvale One 22k",
        "  Old 22k:CD",
        "User Files User File permanent",
        "  kick User File:Local:" + sounds.substr(temp.Path().size()) + "Drums/kick.wav",
        "  song User File:Local:" + sounds.substr(temp.Path().size()) + "song.mp3 notes=my tune",
        "Gamma 22k",
        "  Rise 22k:CD",
    };
    EXPECT_EQ(Summary(*manager, temp.Path()), expected);
    // The manager now works on the compiled file, no longer on the catalogue opened in SetUp.
    EXPECT_EQ(manager->GetFile().GetFullPath(), libraries + "Compiled Libraries.TXL");
    EXPECT_EQ(Cue("Beta", "Noon")->GetFileName(kFormat22k), "noon2");  // the newer cue
    EXPECT_EQ(Cue("Beta", "Dusk")->GetFileName(kFormat22k), "dusk");   // the older one is not taken
    // The subfolder that held the imported sound becomes a keyword of its cue: Drums/kick.wav
    // gives the keyword Drums.
    EXPECT_EQ(Cue("User Files", "kick")->GetString("Keywords/Keyword"), "Drums");
    EXPECT_EQ(Library("0")->GetDescription(), GetMessageText("LIBMGR_USERFILES_LIBRARY_DESCRIPTION"));
    EXPECT_EQ(Library("A1")->GetDescriptionPath(), libraries + "alpha44.ovi");

    // The user data was only read.
    EXPECT_NE(TempFolder::Read(libraries + "UserData.txl").find("Gone"), std::string::npos);
    // Alpha is installed in 44k in the new catalogue, yet its user data entry has no status. The
    // rebuild must therefore not mirror its findings to the user data as an ordinary change of
    // format would.
    EXPECT_EQ(userData->FindLibraryByLibID("A1")->GetInstalledFormat(), kFormatUndefined);
}

// Beta has no .ovi file and no autoown here, so the status in the user data is the only thing that
// can make it installed.
TEST_F(LibraryRebuildTest, ALibraryTheUserInstalledStaysInstalled)
{
    WriteFile(libraries + "Master Libraries.TXL", kMaster);
    WriteFile(libraries + "UserData.txl", R"(<Libraries><Library name="Beta" LibID="B1" status="22k"/></Libraries>)");
    // A file whose name differs only in case from the catalogue's is not written over.
    std::filesystem::remove(libraries + "Compiled Libraries.TXL");
    // This needs a file system that tells case apart; elsewhere both spellings would name one file
    // and the checks below could not both hold.
    WriteFile(libraries + "compiled libraries.txl", "the user's");
    ASSERT_TRUE(userData->Load());
    ASSERT_TRUE(manager->RebuildDatabase(nullptr));
    EXPECT_EQ(TempFolder::Read(libraries + "compiled libraries.txl"), "the user's");
    EXPECT_TRUE(Exists(libraries + "Compiled Libraries.TXL"));
    EXPECT_EQ(Library("B1")->GetInstalledFormat(), kFormat22k);
    // The master gives Noon's 22k format no location. It becomes CD because the library is
    // installed in that format and no sound file was found for it.
    EXPECT_EQ(LocationOf("Beta", "Noon", kFormat22k), kLocationCD);
    // No user file anywhere: the user files library is not installed.
    EXPECT_EQ(Library("0")->GetInstalledFormat(), kFormatUndefined);
}

// With 60 files the batches are 1 to 25, 26 to 50 and a short last one of 10. The generated names
// s101 to s160 match no cue, so the numbers count the files looked at and not the sounds located.
TEST_F(LibraryRebuildTest, LibrarySoundFilesAreLocatedInBatchesOf25)
{
    WriteFile(libraries + "Master Libraries.TXL", kMaster);
    for (int i = 1; i <= 60; ++i)
        WriteFile(sounds + "s" + std::to_string(100 + i) + ".ovs", "");
    ASSERT_TRUE(manager->RebuildDatabase(nullptr));
    // The whole rebuild shares one progress box; a second one would split the calls and leave the
    // order checks below without meaning.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const std::vector<std::string>& calls = dialogs.boxes[0]->calls;
    std::vector<std::string> batches;
    for (const std::string& call : calls) {
        // The box also records calls from other stages of the rebuild, so only the messages of the
        // sound file stage are picked out.
        if (call.find("Checking sound files") != std::string::npos)
            batches.push_back(call);
    }
    EXPECT_EQ(batches, (std::vector<std::string>{"SetSubMessage Checking sound files 1 to 25 of 60",
                                                 "SetSubMessage Checking sound files 26 to 50 of 60",
                                                 "SetSubMessage Checking sound files 51 to 60 of 60"}));
    // The position is the number of files done after each batch. The last value is the total, 60,
    // and not the 75 that three full batches would give.
    EXPECT_EQ(dialogs.boxes[0]->Values("SetPos"), (std::vector<int64_t>{25, 50, 60}));
    EXPECT_EQ(calls.front(), "SetTitle " + GetMessageText("LIBMGR_PROG_PROGRESS_WINDOW_TITLE"));
    EXPECT_EQ(calls.back(), "Close");
}

// Three failures in turn, each at a later stage: no master, a master that cannot be parsed, and a
// result that cannot be written. After each the catalogue with R1 must still be usable.
TEST_F(LibraryRebuildTest, AFailedRebuildLeavesTheRunningCatalogueOpenAndItsFileWhole)
{
    const std::string compiled = libraries + "Compiled Libraries.TXL";
    const std::string before = TempFolder::Read(compiled);
    // No master: nothing is shown, nothing changes.
    EXPECT_FALSE(manager->RebuildDatabase(nullptr));
    EXPECT_TRUE(dialogs.boxes.empty());
    // A damaged master: reported once, the running catalogue stays.
    WriteFile(libraries + "Master Libraries.TXL", "<Libraries><Library");
    EXPECT_FALSE(manager->RebuildDatabase(nullptr));
    // The list holds one key after two failed calls, so the missing master added no message and
    // the damaged one added exactly one.
    EXPECT_EQ(core.Keys(), std::vector<std::string>{"LIBMGR_ERR_XML_FILE_INVALID"});
    EXPECT_TRUE(manager->IsLoaded());
    EXPECT_TRUE(Library("R1"));
    EXPECT_EQ(TempFolder::Read(compiled), before);
    // The compiled file cannot be written (a folder is in its way): the running catalogue is
    // opened again from its file.
    WriteFile(libraries + "Master Libraries.TXL", kMaster);
    // The running catalogue's own file is moved and loaded from its new name first. That frees the
    // compiled name for the folder below while leaving a file from which the catalogue can be
    // opened again.
    std::filesystem::rename(compiled, libraries + "running.TXL");
    ASSERT_TRUE(manager->Load(SFileSpec(libraries + "running.TXL")));
    // This makes a folder with the compiled file's name. The subfolder keeps it from being empty,
    // so a plain remove cannot clear it out of the way either.
    std::filesystem::create_directories(compiled + "/blocked");
    EXPECT_FALSE(manager->RebuildDatabase(nullptr));
    EXPECT_TRUE(Library("R1"));
    // R1 present and A1 absent together show that the rebuilt content was dropped, not merged into
    // the old catalogue.
    EXPECT_FALSE(Library("A1"));
    // Opening the catalogue again must also leave the user data as its owner; without it, later
    // changes to favourites and notes would no longer be mirrored.
    EXPECT_EQ(manager->GetOwner(), reinterpret_cast<intptr_t>(userData.get()));
}

// Extensions are compared without regard to case, so a.OVX counts, while sub/d.ovx is left out
// because subfolders are not searched. The counts are those of the single call: 1 for each kind
// and 2 for both, though the same vector is passed each time.
TEST_F(LibraryRebuildTest, DescriptionFilesAreFoundInTheFolderItselfByExtension)
{
    WriteFile(libraries + "a.OVX", "");
    WriteFile(libraries + "b.ovi", "");
    WriteFile(libraries + "c.txt", "");
    WriteFile(libraries + "sub/d.ovx", "");
    std::vector<SFileSpec> files;
    EXPECT_EQ(SLibraryManager::FindDescriptionFiles(SFileSpec(libraries, true), files, kDescriptionOVX), 1);
    EXPECT_EQ(files[0].GetName(), "a.OVX");
    EXPECT_EQ(SLibraryManager::FindDescriptionFiles(SFileSpec(libraries, true), files, kDescriptionOVI), 1);
    EXPECT_EQ(SLibraryManager::FindDescriptionFiles(SFileSpec(libraries, true), files, kDescriptionBoth), 2);

    EXPECT_TRUE(manager->IsLibrarySoundFile(SFileSpec("/x/a.OvS")));
    EXPECT_FALSE(manager->IsLibrarySoundFile(SFileSpec("/x/a.wav")));
    // WAV files count as library sounds only once this switch is on: a.wav is refused above, a.WAV
    // accepted below. The .ovs extension needs no switch.
    manager->SetAllowWavFilesAsNative(true);
    EXPECT_TRUE(manager->IsLibrarySoundFile(SFileSpec("/x/a.WAV")));
    EXPECT_TRUE(SLibraryManager::CanImportAsUserFile(SFileSpec("/x/a.Mp3")));
    EXPECT_FALSE(SLibraryManager::CanImportAsUserFile(SFileSpec("/x/a.txt")));
}

// The same values are checked in the running catalogue and in a second one loaded from the
// compiled file, so a character lost in reading and one lost in writing can be told apart by the
// trace text.
TEST_F(LibraryRebuildTest, TheWrittenCatalogueKeepsEveryCharacterOfNamesAndTexts)
{
    // The spaces around "kept" belong to the text. They must survive even though the indentation
    // between elements is dropped.
    WriteFile(libraries + "Master Libraries.TXL", "<Libraries>\n  <Library name=\"M &amp; M\" LibID=\"M1\">\n"
                                                   "    <Description>  kept  </Description>\n  </Library>\n</Libraries>\n");
    // Read straight into the catalogue: markup characters, non-ASCII text, a comment, and line
    // breaks and tabs inside an attribute.
    WriteFile(libraries + "plain.ovx",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Libraries>\n  <!-- shipped -->\n"
              "  <Library name=\"Q &amp; &quot;A&quot; &lt;1&gt;\" LibID=\"Q1\">\n"
              "    <Cue UID=\"U1\" name=\"Caf\xC3\xA9 \xC2\xABNuit\xC2\xBB \xF0\x9F\x8E\xB5\" note=\"a&#9;b&#10;c\">\n"
              "      <Description>line one\nline two &amp; &lt;three&gt; ]]&gt;</Description>\n"
              "    </Cue>\n  </Library>\n</Libraries>\n");
    // A file with a document type goes through the XML layer and is merged all the same.
    WriteFile(libraries + "typed.ovx", "<?xml version=\"1.0\"?>\n<!DOCTYPE Libraries>\n"
                                       "<Libraries><Library name=\"Typed\" LibID=\"T9\"><Cue UID=\"U2\" name=\"One\"/>"
                                       "</Library></Libraries>\n");
    ASSERT_TRUE(manager->RebuildDatabase(nullptr));

    SLibraryDatabase written(SFileSpec(libraries + "Compiled Libraries.TXL"), SCatalogueSwitches{});
    ASSERT_TRUE(written.Load());
    // The cast gives both entries of the list one pointer type, without which the loop's type
    // could not be deduced.
    for (SLibraryDatabase* catalogue : {static_cast<SLibraryDatabase*>(manager.get()), &written}) {
        SCOPED_TRACE(catalogue == &written ? "read back" : "in memory");
        EXPECT_EQ(catalogue->FindLibraryByLibID("M1")->GetName(), "M & M");
        EXPECT_EQ(catalogue->FindLibraryByLibID("M1")->GetString("Description"), "  kept  ");
        EXPECT_EQ(catalogue->FindLibraryByLibID("Q1")->GetName(), "Q & \"A\" <1>");
        const std::unique_ptr<SCueInfo> cue = catalogue->FindCueByUID("U1");
        ASSERT_TRUE(cue);
        EXPECT_EQ(cue->GetName(), "Caf\xC3\xA9 \xC2\xABNuit\xC2\xBB \xF0\x9F\x8E\xB5");
        // An XML parser turns a literal tab or line break in an attribute into a space. The writer
        // must put them out as character references again, or the copy read back would give "a b
        // c".
        EXPECT_EQ(cue->GetAttribute("note"), "a\tb\nc");
        // The file has a bare line feed, but texts are handed out with a carriage return before
        // it. The sequence ]]> may not stand unescaped in XML text, so the writer has to escape it
        // too.
        EXPECT_EQ(cue->GetString("Description"), "line one\r\nline two & <three> ]]>");
        EXPECT_TRUE(catalogue->FindCue("Typed", "One"));
    }
    // The indentation between the elements of a file read straight in is left out.
    EXPECT_EQ(manager->FindCueByUID("U1")->CountNodes("text()"), 0);
    // The file with a document type is an accepted input: taking the other way in must not leave a
    // message behind.
    EXPECT_TRUE(core.Keys().empty());
}

namespace {

/** A generated library of `cues` cues: file names "g<n>-<cue>" (44k) and "g<n>-<cue>-22"; every
    third is owned in 44k; `extra` goes inside the library before its cues. */
std::string GeneratedLibrary(const std::string& name, const std::string& libId, int n, int cues, int version = 1,
                             const std::string& extra = "", int cueVersion = 1)
{
    // The number n decides the names of formats, files and cue UIDs. Two libraries made with the
    // same LibID and n therefore share their cues' UIDs, and the versions decide which cue wins
    // when they are merged.
    std::string xml = "  <Library name=\"" + name + "\" LibID=\"" + libId + "\" version=\"" + std::to_string(version) +
                      "\"" + (n % 3 == 0 ? " autoown=\"44k\"" : "") + ">\n    <Formats name=\"g" + std::to_string(n) +
                      "-22\">22k</Formats><Formats name=\"g" + std::to_string(n) + "-44\">44k</Formats>\n" + extra;
    for (int c = 0; c < cues; ++c) {
        const std::string file = "g" + std::to_string(n) + "-" + std::to_string(c);
        // Only cue 0 of library 8 is given a location, CDMount, which the rebuild must not carry
        // over. The description has an entity, quotes and a line break, so that both ways of
        // writing must agree on escaping as well.
        xml += "    <Cue UID=\"U" + std::to_string(n) + "-" + std::to_string(c) + "\" name=\"Cue " + std::to_string(c) +
               "\" version=\"" + std::to_string(cueVersion) + "\">\n      <Format name=\"22k\" location=\"None\"><Filename>" +
               file + "-22</Filename></Format>\n      <Format name=\"44k\" location=\"" +
               (n == 8 && c == 0 ? "CDMount" : "None") + "\"><Filename>" + file +
               "</Filename></Format>\n      <Style>Jazz</Style><Description>Cue &amp; \"" + std::to_string(c) +
               "\"\n  of " + name + "</Description>\n    </Cue>\n";
    }
    return xml + "  </Library>\n";
}

// The declaration and its line break are 22 characters long; the typed file below cuts off exactly
// these, because an XML declaration may stand only at the very start of a file.
std::string Libraries(const std::string& content) { return "<?xml version=\"1.0\"?>\n<Libraries>\n" + content + "</Libraries>\n"; }

} // namespace

// RebuildDatabaseAsOneTree serves as the reference: for the same input, RebuildDatabase must write
// the same bytes. The checks at the end make sure the input really exercised merging, locating and
// user data, since two equally empty results would also be equal.
TEST_F(LibraryRebuildTest, TheStreamedRebuildWritesTheSameFileAsTheWholeTree)
{
    // Libraries replaced and merged in the master and among the description files, one read
    // through the XML layer, ones the user data, the sound folders and a mounted disc reach, in
    // masters of every shape.
    for (int n = 0; n < 12; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "gen%02d.ovx", n);
        // Zero-padded numbers make the names sort as the numbers do, gen02 before gen10, and the
        // files starting with z sort after them all.
        WriteFile(libraries + name, Libraries(GeneratedLibrary("Gen " + std::to_string(n), "G" + std::to_string(n), n, 4)));
    }
    WriteFile(libraries + "g1-44.ovi", "");
    // Here the library version rises from 1 to 2, so the whole library is replaced: Gen 3 ends
    // with two cues instead of four. M0 replaces a library of the first master and is simply new
    // with the other two.
    WriteFile(libraries + "z1-replace.ovx", Libraries(GeneratedLibrary("Gen 3 new", "G3", 3, 2, 2) +
                                                      GeneratedLibrary("Master 0 new", "M0", 20, 2, 2)));
    // The library versions are equal, so the merge goes cue by cue. Gen 5 gets newer versions of
    // its four cues and two more. N1 stands twice in this one file, so a library must also merge
    // with one that was read just before it.
    WriteFile(libraries + "z2-merge.ovx",
              Libraries(GeneratedLibrary("Gen 5", "G5", 5, 6, 1, "", 2) + GeneratedLibrary("Master 1", "M1", 21, 3, 1, "", 2) +
                        GeneratedLibrary("Twice", "N1", 22, 2) + GeneratedLibrary("Twice", "N1", 22, 3, 1, "", 3)));
    WriteFile(libraries + "z3-typed.ovx", "<?xml version=\"1.0\"?>\n<!DOCTYPE Libraries>\n" +
                                              Libraries(GeneratedLibrary("Gen 7", "G7", 7, 5, 1, "", 4) +
                                                        GeneratedLibrary("Typed", "T1", 23, 2)).substr(22));
    // WAV files count as library sound files through a library that is written out untouched.
    WriteFile(libraries + "z4-wav.ovx", Libraries(GeneratedLibrary("Shared", "W1", 24, 2) +
                                                  GeneratedLibrary("Wav", "W2", 26, 1, 1, "    <AllowWavFilesAsNative/>\n")));
    WriteFile(libraries + "UserData.txl", R"(<Libraries>
  <Library name="Gen 2" LibID="G2"><Cue name="Cue 1" UID="U2-1" favorite="Yes"><UserNotes>two</UserNotes></Cue></Library>
  <Library name="Shared" LibID="M2"><Cue name="Cue 0" UID="U25-0" favorite="Yes"/></Library>
  <Library name="User Files" LibID="0"><Cue name="take 1" UID="0"><UserNotes>mine</UserNotes></Cue></Library>
  <Library name="Gen 4" LibID="G4" status="22k"/>
</Libraries>)");
    ASSERT_TRUE(userData->Load());
    WriteFile(sounds + "g6-1.ovs", "sound");
    // This is the 44k file name of Cue 1 in library W1, but with a WAV extension. It counts only
    // because another library, W2, has the AllowWavFilesAsNative element, so the sounds cannot be
    // settled before all libraries have been seen.
    WriteFile(sounds + "g24-1.wav", "sound");
    WriteFile(sounds + "take 1.mp3", "sound");
    WriteFile(sounds + "More/take 2.mp3", "sound");

    const std::string masterLibraries = "  <!-- shipped -->\n" + GeneratedLibrary("Master 0", "M0", 20, 3) +
                                        GeneratedLibrary("Master 1", "M1", 21, 3) +
                                        GeneratedLibrary("Shared", "M2", 25, 2) +
                                        "  <Library name=\"User Files\" LibID=\"0\" status=\"Undefined\"/>\n";
    // A full master, an empty self-closed root, and a root with loose text and no line breaks. The
    // last two give the writer no indentation to go by and no user files library to fill.
    const std::string masters[] = {
        Libraries(masterLibraries),
        "<Libraries/>",
        "<Libraries>loose text<Library name=\"Lone\" LibID=\"L1\"/></Libraries>",
    };
    const std::string compiled = libraries + "Compiled Libraries.TXL";
    for (const std::string& master : masters) {
        SCOPED_TRACE(master.substr(0, 60));
        WriteFile(libraries + "Master Libraries.TXL", master);
        ASSERT_TRUE(manager->RebuildDatabaseAsOneTree(nullptr));
        // Both rebuilds write to the same path, so the first result has to be read before the
        // second call replaces it.
        const std::string whole = TempFolder::Read(compiled);
        ASSERT_TRUE(manager->RebuildDatabase(nullptr));
        EXPECT_EQ(TempFolder::Read(compiled), whole);
        EXPECT_EQ(manager->GetFile().GetFullPath(), compiled);
        EXPECT_TRUE(manager->FindLibraryByLibID("G0"));
    }
    // The set reached what it was made for (the last master gives no user files library).
    EXPECT_EQ(Cue("Gen 2", "Cue 1")->GetUserNotes(), "two");
    // Gen 6 is installed in 44k through autoown, which alone would give CD; g6-1.ovs in the sound
    // folder makes this one cue local.
    EXPECT_EQ(LocationOf("Gen 6", "Cue 1", kFormat44k), kLocationLocal);
    EXPECT_EQ(LocationOf("Shared", "Cue 1", kFormat44k), kLocationLocal);
    // Gen 4 has neither autoown nor an .ovi file, so its format can only come from the status in
    // the user data.
    EXPECT_EQ(Library("G4")->GetInstalledFormat(), kFormat22k);
    EXPECT_EQ(Library("G3")->GetName(), "Gen 3 new");
    // The first file for Gen 7 had cues 0 to 3. Cue 4 comes only from the typed file, which shows
    // that this file was merged.
    EXPECT_EQ(Cue("Gen 7", "Cue 4")->GetAttribute("version"), "4");
    const std::string text = TempFolder::Read(compiled);
    EXPECT_EQ(text.find("CDMount"), std::string::npos);
    EXPECT_LT(text.find("LibID=\"G11\""), text.find("LibID=\"G3\""));  // a replaced library moves to the end
}
