// The media layer's process-wide state, export components and sound descriptions, and the importer
// of the program's sound files.
#include "fakes/FakeMessageDialog.h"
#include "fakes/MovieTestSupport.h"

#include "foundation/SFourCharCode.h"
#include "media/SMediaLayer.h"
#include "media/SMovie.h"
#include "media/SQTExportComponent.h"
#include "media/SSoundFileImporter.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CMovieToolbox.h"
#include "platform/movie/CRiffSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace movietest;

namespace {

// Checks state that the whole process shares (the started layer, the progress target, the input
// hooks, the registered components), then the exporters, the sound descriptions and the sound file
// importer. Because that state outlives a test, each change is undone by a guard object or an
// explicit call, and skipping one would upset later tests. This class is the progress target that
// the tests install: it logs the calls it gets and can be told to refuse or to throw. The importer
// tests go from the component's selectors to whole files built in memory, written to a temporary
// folder and opened through SMovie.
class ScriptedTarget final : public SQTProgressBoxBase
{
public:
    std::vector<std::string> calls;
    // What ProgressPercent returns; false asks the running operation to stop.
    bool answer = true;
    // Makes ProgressPercent throw before it logs, so a failing call leaves no entry in calls.
    bool fail = false;
    void ProgressOpen(const std::string& text) override { calls.push_back("open " + text); }
    bool ProgressPercent(int percent) override
    {
        if (fail)
            throw std::runtime_error("box gone");
        calls.push_back("percent " + std::to_string(percent));
        return answer;
    }
    void ProgressClose() override { calls.push_back("close"); }
};

// Starts and stops the media layer around a test.
struct StartedMediaLayer
{
    // Declare it first in a test: locals are destroyed in reverse order, so the layer then stops
    // after the movies and files that use it are gone.
    StartedMediaLayer() { StartQuickTime(false, 0x05010000, false); }
    ~StartedMediaLayer() { StopQuickTime(); }
};

}  // namespace

TEST(MediaLayerTest, StartChecksVersionAndExportersAndReports)
{
    FakeDialogCore core;
    // An earlier test may have left the layer started, and a start on a running layer succeeds
    // without looking at the version.
    StopQuickTime();
    EXPECT_TRUE(StartQuickTime(true, GetMovieToolboxVersion(), false));  // equal to the minimum
    // The same minimum fails below when the layer is stopped, so success here shows that a running
    // layer skips the check.
    EXPECT_TRUE(StartQuickTime(true, 0x7FFFFFFF, false));                        // already started
    StopQuickTime();
    EXPECT_EQ(GetQuickTimeVersion(), 0);

    // One above the present version is the smallest minimum that must fail; together with the
    // equal case above it fixes the limit as inclusive.
    EXPECT_FALSE(StartQuickTime(true, GetMovieToolboxVersion() + 1, false));
    EXPECT_FALSE(IsQuickTimeStarted());

    CComponent snd = FindNextComponent(nullptr, {kMovieExportType, FourCC("snd "), FourCC("soun"), 0, 0});
    ASSERT_NE(snd, nullptr);
    // Taking away this one exporter is enough for the sound exporters to count as incomplete.
    // Registration is shared by the process, so it has to be put back below: a later test opens
    // this exporter.
    SetComponentRegistered(snd, false);
    EXPECT_FALSE(HasSoundExportComponents());
    // A minimum of 0 lets any version pass, so only the missing exporter can cause this failure
    // and its message.
    EXPECT_FALSE(StartQuickTime(true, 0, false));
    SetComponentRegistered(snd, true);
    EXPECT_TRUE(HasSoundExportComponents());
    // The messages come in the order of the failures: first the version, then the exporter.
    EXPECT_EQ(core.Keys(), (std::vector<std::string>{"ERR_QUICKTIME_NEEDS_UPDATING", "ERR_QUICKTIME_INSTALLED_INCORRECTLY"}));
    // Silent without reporting.
    EXPECT_FALSE(StartQuickTime(false, 0x7FFFFFFF, false));
    // Still two messages: the failed start just above passed false for reporting and added none.
    EXPECT_EQ(core.shown.size(), 2u);
}

TEST(MediaLayerTest, StopWithoutStartStillClearsTheTarget)
{
    ScriptedTarget target;
    StopQuickTime();
    // Taken while no target is set, so this is the default one; the later checks compare its
    // address to see that the target was cleared.
    SQTProgressBoxBase& none = GetProgressTarget();
    SetProgressTarget(&target);
    EXPECT_TRUE(HasProgressProc());
    StopQuickTime();
    EXPECT_EQ(&GetProgressTarget(), &none);
    EXPECT_FALSE(HasProgressProc());

    // The default target shows nothing and is never cancelled; setting it again is setting none.
    EXPECT_TRUE(none.ProgressPercent(50));
    {
        // Each guard puts back the target it found. The inner one installs the default, which
        // counts as no target, and its end must bring back the outer target and not clear
        // everything.
        const StProgressTarget outer(target);
        {
            const StProgressTarget inner(none);
            EXPECT_FALSE(HasProgressProc());
        }
        EXPECT_EQ(&GetProgressTarget(), &target);
        EXPECT_TRUE(HasProgressProc());
    }
    EXPECT_EQ(&GetProgressTarget(), &none);
    EXPECT_FALSE(HasProgressProc());
}

TEST(MediaLayerTest, TheMouseButtonIsUpWithoutAHookAndAGuardRestoresThePreviousHook)
{
    EXPECT_FALSE(IsMouseButtonDown());
    {
        // The hooks nest: the inner guard's end brings back this answer, and this guard's end
        // brings back the state without a hook, where the button counts as up.
        const StMouseButtonHook down([] { return true; });
        EXPECT_TRUE(IsMouseButtonDown());
        {
            const StMouseButtonHook up([] { return false; });
            EXPECT_FALSE(IsMouseButtonDown());
        }
        EXPECT_TRUE(IsMouseButtonDown());
    }
    EXPECT_FALSE(IsMouseButtonDown());
}

TEST(MediaLayerTest, DoubleClickTicksFollowTheInstalledIntervalInSixtiethsOfASecond)
{
    EXPECT_EQ(GetDoubleClickTicks(), 30) << "half a second without an installed interval";
    int32_t milliseconds = 400;
    {
        // The lambda captures the variable by reference, so assigning to it changes the installed
        // interval without a new guard.
        const StDoubleClickInterval desktop([&] { return milliseconds; });
        // Ticks are milliseconds times 60 / 1000, rounded to the nearest and never below 1: 258
        // gives 15.48, so 15; 259 gives 15.54, so 16; 1 gives 0.06, raised to 1, as are zero and
        // negative intervals.
        const std::pair<int32_t, int32_t> cases[] = {
            {400, 24}, {500, 30}, {1000, 60}, {250, 15}, {258, 15}, {259, 16}, {1, 1}, {0, 1}, {-5, 1},
        };
        for (const auto& [interval, ticks] : cases) {
            milliseconds = interval;  // asked on every call: a changed desktop setting counts at once
            EXPECT_EQ(GetDoubleClickTicks(), ticks) << interval << " ms";
        }
        {
            const StDoubleClickInterval inner([] { return 100; });
            EXPECT_EQ(GetDoubleClickTicks(), 6);
        }
        // The loop ended on -5. With 400 the restored hook answers 24, which differs from the
        // inner guard's 6 and from the 30 without a hook.
        milliseconds = 400;
        EXPECT_EQ(GetDoubleClickTicks(), 24);
    }
    EXPECT_EQ(GetDoubleClickTicks(), 30);
}

TEST(MediaLayerTest, ProgressProcedureTalksToTheTarget)
{
    ScriptedTarget target;
    EXPECT_EQ(MediaProgressProc(nullptr, kMovieProgressOpen, 0, 0, 0), 0);  // no target: nothing
    const StProgressTarget installed(target);
    SetProgressText("");
    CMovie movie;
    EXPECT_EQ(MediaProgressProc(&movie, kMovieProgressOpen, 7, 0, 42), 0);
    // The fraction is 16.16 fixed point, where 0x10000 is the whole. The percentage is cut, not
    // rounded: 0x8000 gives 50, and 0xFFFF gives 99.998, so 99. Thus 100 appears only when the
    // work is complete.
    for (int32_t fraction : {0x8000, 0xFFFF, 0x10000})
        EXPECT_EQ(MediaProgressProc(&movie, kMovieProgressUpdate, 7, fraction, 42), 0);
    EXPECT_EQ(MediaProgressProc(&movie, kMovieProgressClose, 7, 0, 42), 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"open Processing...", "percent 50", "percent 99", "percent 100", "close"}));
    // The procedure stores its last argument and the operation code in the target, where the box
    // can read them.
    EXPECT_EQ(target.m_referenceValue, 42);
    EXPECT_EQ(target.m_operation, 7);
    target.answer = false;
    // A refusal from the target becomes -128, the Mac OS code for cancelled by the user, which
    // differs from the -1 for a failure.
    EXPECT_EQ(MediaProgressProc(&movie, kMovieProgressUpdate, 7, 0x4000, 0), -128);
    target.fail = true;
    // The exception must not leave the callback; it is turned into an error code. The target's
    // answer is still false here, but the throw comes before it is returned.
    EXPECT_EQ(MediaProgressProc(&movie, kMovieProgressUpdate, 7, 0x4000, 0), -1);
}

TEST(ExportComponentTest, OpensExportersByFileType)
{
    SQTExportComponent exporter;
    EXPECT_FALSE(exporter.Open(0));
    ASSERT_TRUE(exporter.Open(FourCC("WAVE")));
    const CComponentInstance* wave = exporter.GetInstance();
    EXPECT_FALSE(exporter.Open(0));             // keeps the open instance
    EXPECT_EQ(exporter.GetInstance(), wave);
    ASSERT_TRUE(exporter.Open(FourCC("snd ")));  // closes the first
    EXPECT_EQ(exporter.GetComponentFlags(), kCanMovieExportToHandle);
    // An unknown type differs from type 0: the exporter that was open is closed although no new
    // one opens, so the settings call below has no component to work on.
    EXPECT_FALSE(exporter.Open(FourCC("XYZ ")));
    EXPECT_FALSE(exporter.IsOpen());
    EXPECT_EQ(exporter.SetSoundSettings(2), kErrMovieNoComponent);
}

TEST(ExportComponentTest, QualityCodesChooseTheSoundFormat)
{
    struct Case { int code; uint32_t format; uint32_t rate; };
    // Rates are 16.16 fixed point with the whole hertz in the upper half: 0x5622 is 22050, 0xAC44
    // is 44100 and 0xBB80 is 48000. Code 7 gives the same format and rate as code 2.
    const Case cases[] = {{1, FourCC("twos"), 0x56220000}, {2, FourCC("twos"), 0xAC440000},
                          {3, FourCC("twos"), 0xBB800000}, {4, FourCC("ima4"), 0x56220000},
                          {7, FourCC("twos"), 0xAC440000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new exporter for each case, so no setting carries over from the code before.
        SQTExportComponent exporter(FourCC("WAVE"));
        ASSERT_EQ(exporter.SetSoundSettings(c.code), 0);
        // The cast holds because the instance was opened as a movie exporter for WAVE; the
        // description is read from there as raw bytes and parsed below.
        const CBytes& d = static_cast<CMovieExporter*>(exporter.GetInstance())->SoundDescription();
        SSoundDesc desc(new SHandleBytes(d), true);
        EXPECT_EQ(desc.GetDataFormat(), c.format);
        EXPECT_EQ(desc.GetSampleRate(), c.rate);
        EXPECT_EQ(desc.GetChannels(), 2);
        EXPECT_EQ(desc.GetSampleSize(), 16);
    }
}

TEST(ExportComponentTest, SameFormatComparesWholeRates)
{
    SSoundDesc a, b;
    a.MakeDefault();
    b.MakeDefault();
    // The upper half is 44100 and the lower half 0x8000 is 0.5; the comparison drops the fraction.
    b.SetSampleRate(0xAC448000);  // 44100.5
    EXPECT_TRUE(a.IsSameFormat(b));
    b.SetSampleRate(0x56220000);
    EXPECT_FALSE(a.IsSameFormat(b));
    // Puts the rate back, so the channel count is the only difference in the next comparison.
    b.MakeDefault();
    b.SetChannels(1);
    EXPECT_FALSE(a.IsSameFormat(b));
    SSampleDesc plain;
    plain.MakeDefault();
    EXPECT_EQ(plain.GetHandle()->size(), 16u);
    // A sample description starts with its own size as a big-endian 32-bit number, so for 16 bytes
    // the fourth byte holds 16.
    EXPECT_EQ((*plain.GetHandle())[3], 16);
}

TEST(SoundFileImporterTest, ComponentAnswersItsSelectors)
{
    CComponent importer = RegisterSoundFileImporter();
    // Registering again must return the same component and not add a second one, since more than
    // one caller may ask for it.
    ASSERT_EQ(RegisterSoundFileImporter(), importer);
    const CComponentDescription d = GetComponentDescription(importer);
    EXPECT_EQ(d.subType, FourCC("OVS "));
    EXPECT_EQ(d.flags, 0x41802u);
    EXPECT_EQ(FindImporterForExtension("ovs"), importer);
    auto instance = OpenComponent(importer);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->Storage(), nullptr);
    struct Case { int16_t selector; int16_t asked; int32_t result; };
    // Can-do questions answer 1 or 0 for the selector asked about. A call with a selector the
    // component does not know gives 0x80008002, the Component Manager's code for a bad selector.
    const Case cases[] = {{kComponentVersionSelect, 0, 0x00010001}, {kComponentCanDoSelect, 16, 1},
                          {kComponentCanDoSelect, 18, 1}, {kComponentCanDoSelect, 3, 0},
                          {5, 0, int32_t(0x80008002)}};
    for (const Case& c : cases) {
        CComponentCall call;
        call.selector = c.selector;
        call.askedSelector = c.asked;
        EXPECT_EQ(instance->Call(call), c.result) << c.selector;
    }
    CMovie movie;
    CDataRef ref = CDataRef::ForFile("/unused.ovs");
    // Starts at a value the importer would not write, so the 0 below proves that the flags are
    // cleared even when the call fails.
    uint32_t outFlags = 99;
    CComponentCall call;
    call.selector = kMovieImportDataRefSelect;
    call.dataRef = &ref;
    call.movie = &movie;
    call.inFlags = kMovieImportUseTrack;
    call.outFlags = &outFlags;
    // Importing into an existing track is refused with the parameter error -50, not with the -43
    // that SMovie gives for a missing file below.
    EXPECT_EQ(instance->Call(call), -50);
    EXPECT_EQ(outFlags, 0u);
    EXPECT_EQ(CloseComponent(*instance), 0);
    // Closing frees the component's storage, while the instance object itself lives on in the
    // local variable.
    EXPECT_EQ(instance->Storage(), nullptr);
}

TEST(SoundFileImporterTest, OpensTheProgramsSoundFilesInPlace)
{
    StartedMediaLayer started;
    TempFolder folder;
    const Bytes fmt = FormatBody(1, 2, 44100, 16);
    // 2816 stereo frames of 16 bits are 2816 x 4 = 11264 bytes, exactly one reference's worth; the
    // extra byte added below forces a second reference.
    Bytes longer = Pcm16(2816, [](int64_t f, int) { return int16_t(f); });
    longer.push_back(1);
    struct Case { const char* name; Bytes bytes; int16_t code; int32_t scale; int64_t references; };
    // For a failing file the scale and reference count are placeholders: the loop moves on before
    // it reads them.
    const Case cases[] = {
        {"data before fmt", Riff({{"data", Pcm16(100, [](int64_t, int) { return int16_t(5); })}, {"fmt ", fmt}}), 0, 44100, 1},
        {"a chunk between", Riff({{"fmt ", fmt}, {"LIST", Bytes(10, 1)}, {"data", Bytes(400, 0)}}), 0, 44100, 1},
        {"no data", Riff({{"fmt ", fmt}}), -8969, 0, 0},
        {"22050 Hz", Riff({{"fmt ", FormatBody(1, 2, 22050, 16)}, {"data", Bytes(400, 0)}}), 0, 22050, 1},
        {"one byte past 11264", Riff({{"fmt ", fmt}, {"data", longer}}), 0, 44100, 2},
        {"no frame size", Riff({{"fmt ", FormatBody(1, 0, 44100, 16)}, {"data", Bytes(400, 0)}}), int16_t(kErrMovieFrameSizeZero), 0, 0},
    };
    // Each case writes the same file name again, and the movie is local to the loop, so it is gone
    // before the next write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SMovie movie;
        EXPECT_EQ(movie.OpenFromFile(SFileSpec(folder.Write("Cue.OVS", c.bytes))), c.code);
        if (c.code != 0) {
            EXPECT_EQ(movie.GetMovie(), nullptr);
            continue;
        }
        ASSERT_EQ(movie.CountTracks(), 1);
        // The movie keeps its own scale of 44100 whatever the file's rate; only the media below
        // takes the rate of the sound, as the 22050 Hz case shows.
        EXPECT_EQ(movie.GetTimeScale(), 44100);
        EXPECT_EQ(movie.GetName(), "Cue.OVS");
        const CMedia* media = movie.GetMovie()->GetIndTrack(1)->Media();
        EXPECT_EQ(media->TimeScale(), c.scale);
        EXPECT_EQ(media->Runs().at(0).CountReferences(), c.references);
    }
    SMovie missing;
    // -43 is the Mac OS code for a file not found.
    EXPECT_EQ(missing.OpenFromFile(SFileSpec(folder / "none.ovs")), -43);
}

TEST(SoundFileImporterTest, SoundTheImporterDoesNotReadOpensThroughFfmpegUnderAnyName)
{
    // mu-law bytes: refused by the in-place reader, decoded through FFmpeg, whatever the extension.
    StartedMediaLayer started;
    TempFolder folder;
    // One byte per sample at 8000 Hz mono, so this is one second of sound.
    Bytes mulaw(8000);
    for (size_t i = 0; i < mulaw.size(); ++i)
        mulaw[i] = uint8_t(i * 7);
    const Bytes file = Riff({{"fmt ", FormatBody(7, 1, 8000, 8)}, {"data", mulaw}});
    std::vector<int16_t> first;
    // The bytes are the same each time and only the name changes, so any difference in the sound
    // would come from the choice of reader by extension.
    for (const char* name : {"Cue.wav", "Cue.OVS", "Cue.ovs"}) {
        SCOPED_TRACE(name);
        SMovie movie;
        ASSERT_EQ(movie.OpenFromFile(SFileSpec(folder.Write(name, file))), 0);
        ASSERT_EQ(movie.CountTracks(), 1);
        CMovieRenderer renderer(*movie.GetMovie(), 8000);
        // Room for 8000 stereo frames, two values for each.
        std::vector<int16_t> sound(8000 * 2);
        renderer.Render16(0, 8000, sound.data());
        if (first.empty())
            first = sound;
        // On the first pass this compares the sound with itself; the later names are the real
        // test.
        EXPECT_EQ(sound, first);
    }
    // Without this check three equal stretches of silence would pass.
    EXPECT_NE(std::count(first.begin(), first.end(), int16_t(0)), int64_t(first.size()));
}
