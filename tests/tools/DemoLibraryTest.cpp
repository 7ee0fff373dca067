// The demo library the build makes beside the program: installed as on a first start, it must come
// out of the catalogue rebuild with every cue's words and file, and every cue's blocking must fit
// short and long lengths through the variation search. The demo movie must hold picture and sound;
// the start-up sound made with it must play when the user asked for it.

#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "library/SLibraryCore.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"
#include "media/SMovie.h"
#include "model/IgorVersions.h"
#include "model/SFlexLayer.h"
#include "shell/SStartupSound.h"
#include "shell/STonvaleCore.h"
#include "tools/demo/DemoCues.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The macro must expand to a string literal. The path carries no trailing slash, so the code that
// appends to it adds its own "/".
const std::string kProgram = TUNARA_PROGRAM_DIR;

// GoogleTest builds a new fixture object for each test, so each test starts with its own folder
// tree and nothing installed. SetUp only puts the master catalogue in place; a test calls
// InstallDemoLibrary and then OpenDatabases itself before it asks for the library manager.
class DemoLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        locations.SetAllLocations();
        // This comes after SetAllLocations so that the build's program folder is the value that
        // stands.
        locations.SetLocation(kLocProgramFolder, SFileSpec(kProgram, true));
        const std::string libraries = locations.GetLocation(kLocLibraries).GetFolderPath();
        // copy_file does not create folders, so the target folder has to exist first.
        // create_directories accepts one that is already there.
        std::filesystem::create_directories(libraries);
        // The file name is joined straight to the folder path, which therefore has to end in a
        // slash. This copy_file throws if the target exists, so SetUp relies on a libraries folder
        // without a catalogue.
        std::filesystem::copy_file(kProgram + "/Master Libraries.TXL", libraries + "Master Libraries.TXL");
    }

    // Works out the expected search result from the demo table itself: cues with a keyword equal
    // to the whole word, case included. The names are sorted because the comparison is about which
    // cues are found, not their order.
    std::vector<std::string> CueNamesWith(const std::string& keyword) const
    {
        std::vector<std::string> names;
        for (const demo::Cue& cue : demo::Cues())
            if (std::find(cue.keywords.begin(), cue.keywords.end(), keyword) != cue.keywords.end())
                names.push_back(cue.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these members matters: prefs is built from locations, and libraryCore from
    // both. The temporary root comes first, so it is also destroyed last, after everything that
    // may use its folders.
    TempRoot root;
    FakeDialogCore core;  // the message dialog and the string database
    SLocationCore locations;
    SPrefsCore prefs{locations};
    SLibraryCore libraryCore{locations, prefs};
};

TEST_F(DemoLibraryTest, TheFirstStartInstallsTheLibraryWithEveryCueOnDisk)
{
    const int files = static_cast<int>(demo::Cues().size()) + 2;  // the sounds, the blocking, the description
    // The return value counts the files put in place, so the second call returns 0 although the
    // library is there.
    ASSERT_EQ(libraryCore.InstallDemoLibrary(), files);
    EXPECT_EQ(libraryCore.InstallDemoLibrary(), 0);  // what is in place is kept
    ASSERT_TRUE(libraryCore.OpenDatabases());
    SLibraryManager& manager = *libraryCore.GetLibraryManager();

    const std::unique_ptr<SLibraryInfo> library = manager.FindLibraryByLibID(demo::kLibID);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->GetInstalledFormat(), kFormat44k);
    std::set<std::string> styles;
    std::set<int> tempos;
    const std::string sounds = locations.GetLocation(kLocSoundFiles).GetFolderPath() + demo::kFolderName + "/";
    for (const demo::Cue& expected : demo::Cues()) {
        SCOPED_TRACE(expected.name);
        const std::unique_ptr<SCueInfo> cue = manager.FindCue(demo::kLibraryName, expected.name);
        ASSERT_TRUE(cue);
        EXPECT_EQ(cue->GetString("Style"), expected.style);
        EXPECT_EQ(cue->GetString("Tempo"), std::to_string(expected.tempo));
        EXPECT_EQ(cue->GetIntensity(), expected.intensity);
        std::vector<std::string> words;
        cue->GetStringList("Keywords/Keyword", words);
        EXPECT_EQ(words, expected.keywords);
        // The same vector is used again, so the next comparison holds only if GetStringList
        // replaces the old contents. The size check after it therefore counts instruments, not
        // keywords.
        cue->GetStringList("Instruments/Instrument", words);
        EXPECT_EQ(words, demo::InstrumentNames(expected.instruments));
        EXPECT_GE(words.size(), 3u);

        EXPECT_TRUE(cue->IsPlayable());
        SFileSpec file;
        // This is an ASSERT because the path comparison and the sound file check below both need
        // the file that was found.
        ASSERT_TRUE(manager.LocateCueFile(*cue, &file, false));
        EXPECT_EQ(file.GetFullPath(), sounds + expected.file + ".OVS");
        const std::unique_ptr<SBlockingInfo> blocking = manager.GetCueBlocking(*cue);
        ASSERT_TRUE(blocking);
        EXPECT_TRUE(SLibraryManager::VerifyCueSoundFile(file, *blocking));
        styles.insert(expected.style);
        tempos.insert(expected.tempo);
    }
    // A set drops duplicates, so the sizes agree only if no two cues share a style. Tempos may
    // repeat, as long as six different ones remain.
    EXPECT_EQ(styles.size(), demo::Cues().size());
    EXPECT_GE(tempos.size(), 6u);

    // The music finder's word search finds the demo cues by keyword.
    for (const std::string keyword : {"Night", "Driving", "Happy"}) {
        std::vector<SCueInfo> found;
        manager.QueryCuesBy(kCueQueryKeywords, keyword, found);
        std::vector<std::string> names;
        for (const SCueInfo& cue : found)
            names.push_back(cue.GetName());
        // The whole lists are compared, so a missing cue and a surplus one both fail.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, CueNamesWith(keyword)) << keyword;
    }
}

TEST_F(DemoLibraryTest, EveryCueFitsFromTenSecondsToFiveMinutes)
{
    ASSERT_GT(libraryCore.InstallDemoLibrary(), 0);
    ASSERT_TRUE(libraryCore.OpenDatabases());
    SLibraryManager& manager = *libraryCore.GetLibraryManager();
    for (const demo::Cue& expected : demo::Cues()) {
        SCOPED_TRACE(expected.name);
        const std::unique_ptr<SCueInfo> cue = manager.FindCue(demo::kLibraryName, expected.name);
        ASSERT_TRUE(cue);
        const std::unique_ptr<SBlockingInfo> blocking = manager.GetCueBlocking(*cue);
        ASSERT_TRUE(blocking);
        const std::unique_ptr<SFlexLayer> layer = SFlexLayer::ReadBlocking(*blocking, expected.name);
        ASSERT_TRUE(layer);
        ASSERT_EQ(layer->GetBlockCount(), 5);
        // The slop is the full width of the tolerated window, and half of it applies on each side.
        // With a slop of 1001, half is 500, so a wanted length of 441000 admits 440500 to 441500.
        const int32_t half = layer->GetSlop() / 2;
        for (const int seconds : {10, 30, 120, 300}) {
            SCOPED_TRACE(seconds);
            const int32_t wanted = seconds * demo::kRate;
            IgorVersions versions;
            // At least one version is required, since a loop over none would pass without checking
            // a length.
            ASSERT_GE(versions.Build(layer.get(), wanted, 0, 3), 1);
            // Versions are numbered from 1, so the loop includes GetCount().
            for (int32_t v = 1; v <= versions.GetCount(); ++v) {
                const int32_t length = versions.GetVersionLength(v);
                EXPECT_GE(length, wanted - half) << "version " << v;
                EXPECT_LE(length, wanted + half) << "version " << v;
                const std::vector<int32_t> path = versions.GetVersion(v)->GetPath();
                // front() and back() are undefined on an empty vector, so this has to stop the
                // test first. The path holds block numbers that GetBlock takes: the first block
                // must be allowed to start, and the last must be the ending.
                ASSERT_FALSE(path.empty());
                EXPECT_TRUE(layer->GetBlock(path.front())->GetFlags() & SFlexblock::kMayStart);
                EXPECT_EQ(layer->GetBlock(path.back())->GetName(), "Ending");
            }
        }
    }
}

TEST(DemoFirstStartTest, TheProgramStartsWithTheDemoLibraryReady)
{
    // Declared before the core so that it outlives it.
    TempRoot root;
    STonvaleCore core;
    ASSERT_EQ(core.StartStage2(), 0);
    ASSERT_TRUE(core.StartStage3());
    // The test never calls InstallDemoLibrary, so the cue can only be here if the start stages
    // installed it. The index needs a table of at least two cues.
    const std::unique_ptr<SCueInfo> cue = core.GetLibraryCore().GetLibraryManager()->FindCue(demo::kLibraryName, demo::Cues()[1].name);
    ASSERT_TRUE(cue);
    EXPECT_TRUE(cue->IsOnDisk());
    EXPECT_TRUE(core.GetLibraryCore().GetLibraryManager()->GetCueBlocking(*cue));
    core.Shutdown();
}

TEST(DemoMovieTest, HoldsOneVideoAndOneSoundStreamOfTheSameLength)
{
    QProcess probe;
    // With csv=p=0 ffprobe leaves out the section name, so each stream gives one line such as
    // "video,3.000000".
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,duration", "-of", "csv=p=0",
                            QString::fromStdString(kProgram + "/" + demo::kFolderName + "/" + demo::kMovieName)});
    // This also returns false if ffprobe could not be started, so the test needs it on the search
    // path.
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // The output ends with a newline, and the empty part after it would otherwise count as a third
    // line.
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    std::map<std::string, double> durations;
    for (const QString& line : lines) {
        const QStringList fields = line.split(',');
        ASSERT_EQ(fields.size(), 2);
        durations[fields[0].toStdString()] = fields[1].toDouble();
    }
    // The counts are checked before operator[] is used, which would insert a 0 for a missing key.
    // Two streams of one kind share a key, so the other kind's count would be 0.
    ASSERT_EQ(durations.count("video"), 1u);
    ASSERT_EQ(durations.count("audio"), 1u);
    EXPECT_GE(durations["video"], 3.0);
    EXPECT_NEAR(durations["audio"], durations["video"], 0.1);
}

TEST(StartupSoundTest, TheProgramFoldersStartupSoundPlaysWhenTheUserAskedForIt)
{
    TempRoot root;
    STonvaleCore core;
    ASSERT_EQ(core.StartStage2(), 0);
    const SFileSpec file = core.GetLibraryCore().GetStartupMovieFile();
    // Checked before playing, so that a missing file is reported with its path and not as a
    // playback failure.
    ASSERT_TRUE(std::filesystem::is_regular_file(file.GetFullPath())) << file.GetFullPath();
    {
        // The inner block destroys the movie before the core shuts down.
        SMovie sound;
        ASSERT_TRUE(StartStartupSound(sound, true, file));
        EXPECT_TRUE(sound.IsPlaying());
        // About two seconds of sound (the movie's time scale is its sound's rate).
        EXPECT_GT(sound.GetDuration(), 44100);
        // Both bounds are exclusive: 44100 units are one second and 4 * 44100 = 176400 are four,
        // so a sound of two seconds, 88200, lies well inside.
        EXPECT_LT(sound.GetDuration(), 4 * 44100);
        sound.Stop();
    }
    core.Shutdown();
}

} // namespace
