// The music finder's test bed: the library manager's bed with a finder catalogue whose cues lie in
// every kind of place (a real sound file on disk, a deleted local file, a mounted and an absent
// disc), a preview player over a recording window, and the string texts of the program.
#pragma once

#include "LibraryManagerFixture.h"

#include "library/SCuePreview.h"
#include "library/SMusicFinderModel.h"
#include "fakes/MovieTestSupport.h"

namespace finder_test {

// Alpha (44k, disc ALPHA_CD): Dawn on disk (a real file), Chase on the mounted disc, Gone on disk but
// deleted, Boom a sound effect. Beta (48k): Drift on disk, Echo on its absent disc. Composers and
// publishers only on the library Alpha and the cue Drift.
inline const char* const kFinderCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Libraries>
  <LicenseAgreement name="Shared">Shared terms</LicenseAgreement>
  <Library name="Alpha" LibID="A1" status="44k">
    <CDVolumeName>ALPHA_CD</CDVolumeName>
    <Formats name="alpha44">44k</Formats>
    <Company>Alpha Music</Company>
    <LicenseAgreement>Alpha terms</LicenseAgreement>
    <Composer name="Ann &quot;Keys&quot; O'Hara" affiliation="Guild"/>
    <Composer name="Bo" affiliation="Union"/>
    <Publisher name="Alpha Publishing" affiliation="Society"/>
    <Cue UID="U1" name="Dawn" type="Music" favorite="Yes">
      <Format name="44k" location="Local"><FilePath>@ROOT@/dawn.wav</FilePath><Filename>dawn</Filename></Format>
      <Style>Ambient</Style><Intensity>120</Intensity><Tempo>60</Tempo><GroupType>Full</GroupType>
      <Keywords><Keyword>Calm</Keyword><Keyword>Morning</Keyword></Keywords>
      <Instruments><Instrument>Piano</Instrument><Instrument>Strings</Instrument></Instruments>
      <Description>Soft piano at first light</Description>
      <UserNotes>use for the intro</UserNotes>
    </Cue>
    <Cue UID="U2" name="Chase" type="Music">
      <Format name="44k" location="CDMount"><CDPath>@ROOT@/mnt/alpha/Cues/chase.ovs</CDPath><Filename>chase</Filename></Format>
      <Style>Action</Style><Intensity>950</Intensity><Tempo>Varies</Tempo><GroupType>Loop</GroupType>
      <Keywords><Keyword>Fast</Keyword><Keyword>Dark</Keyword></Keywords>
    </Cue>
    <Cue UID="U3" name="Gone" type="Music">
      <Format name="44k" location="Local"><FilePath>@ROOT@/gone.wav</FilePath><CDPath>ALPHA_CD:Cues:gone</CDPath><Filename>gone</Filename></Format>
      <Style>Rock</Style><Intensity>800</Intensity><GroupType>Full</GroupType>
    </Cue>
    <Cue UID="U4" name="Boom" type="SFX">
      <Format name="44k" location="Local"><FilePath>@ROOT@/dawn.wav</FilePath><Filename>boom</Filename></Format>
      <Style>Explosion</Style><Keywords><Keyword>Loud</Keyword></Keywords>
    </Cue>
  </Library>
  <Library name="Beta" LibID="B1" status="48k">
    <CDVolumeName>BETA_CD</CDVolumeName>
    <Formats name="beta48">48k</Formats>
    <Cue UID="U5" name="Drift" type="Music">
      <Format name="48k" location="Local"><FilePath>@ROOT@/drift.wav</FilePath><Filename>drift</Filename></Format>
      <Style>Ambient</Style><Intensity>450</Intensity><GroupType>Full</GroupType>
      <Keywords><Keyword>Calm</Keyword><Keyword>Rain</Keyword></Keywords>
      <Description>Rain's "slow" drift</Description>
      <Composer name="Cy" affiliation="Own"/>
      <LicenseAgreement>Drift terms</LicenseAgreement>
    </Cue>
    <Cue UID="U6" name="Echo" type="Music">
      <Format name="48k" location="CD"><CDPath>BETA_CD:echo</CDPath><Filename>echo</Filename></Format>
      <Style>Rock</Style><Intensity>650</Intensity><GroupType>Full</GroupType>
      <Keywords><Keyword>Dark</Keyword></Keywords>
    </Cue>
  </Library>
</Libraries>
)";

/** Records what the preview asks of its window. */
class RecordingWindow final : public SCuePreviewWindow
{
public:
    void SetMovie(SMovieEdit* movie) override
    {
        calls.push_back(movie ? "SetMovie" : "SetMovie none");
        shown = movie;
    }
    void Raise() override { calls.push_back("Raise"); }
    void HideWindow() override { calls.push_back("Hide"); }

    std::vector<std::string> calls;
    SMovieEdit* shown = nullptr;
};

/** Records what Open hands over. */
class RecordingFinderTarget final : public SMusicFinderTarget
{
public:
    bool HasDocument() const override { return document; }
    void GetInsertRange(int32_t time, int32_t& start, int32_t& length) override
    {
        start = time < 0 ? 44100 : time;
        length = 1323000;
    }
    bool OpenCue(const SCueInfo& cue, bool insert, int32_t& start, int32_t& length) override
    {
        opened.push_back(cue.GetName() + (insert ? " at " + std::to_string(start) + "+" + std::to_string(length) : ""));
        if (!succeed)
            return false;
        if (insert)
            GetInsertRange(start + length, start, length);
        return true;
    }
    void DeliverMessages() override { ++delivered; }

    bool document = true;
    bool succeed = true;
    std::vector<std::string> opened;
    int delivered = 0;
};

class FinderTest : public library_test::LibraryManagerTest
{
protected:
    void SetUp() override
    {
        core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
        const movietest::Bytes wave =
            movietest::Wave(44100, 2, movietest::Pcm16(176400, [](int64_t, int) { return int16_t(100); }));
        const std::string sound(wave.begin(), wave.end());
        WriteFile(temp.Path() + "/dawn.wav", sound);
        WriteFile(temp.Path() + "/drift.wav", sound);
        WriteFile(temp.Path() + "/mnt/alpha/Cues/chase.ovs", sound);
        OpenCatalogue(kFinderCatalogue);
    }

    RecordingWindow window;
    SCuePreview preview{locations, prefs, &window, nullptr, &internet};
};

} // namespace finder_test
