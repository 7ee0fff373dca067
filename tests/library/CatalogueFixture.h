// Catalogues for the library tests: a small hand-made catalogue that uses the whole vocabulary
// (several libraries and formats, every location, cues sharing a UID, cues without a UID, user
// files with UID "0", favourites, notes, agreements, credits, a blocking), and a test fixture that
// writes XML into a temporary folder and opens it as a library database.
#pragma once

#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "library/SLibraryDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace catalogue_test {

// Music cues in scope 4 (Local, CDMount or CD): Dawn (Alpha, U3), Chase twice with U1 (on Alpha's
// CD and Local in Beta), Plain (Gamma, U7, no categories), Drift and Echo (Beta, no UID). Out of
// scope 4: Stream (Internet, active), Gone (None). Boom is a sound effect; the user files are
// UserFile cues with UID "0".
inline const char* const kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Libraries>
  <LicenseAgreement name="Shared">Shared terms</LicenseAgreement>
  <Library name="Alpha" LibID="L1" status="44k" version="3">
    <Description>Alpha library</Description>
    <CDVolumeName>ALPHA_CD</CDVolumeName>
    <EnablerPath>/media/ALPHA_CD/Library Enablers/alpha.ovx</EnablerPath>
    <Formats name="alpha22">22k</Formats>
    <Formats name="alpha44">44k</Formats>
    <BlockFile name="alphablk">http://example.invalid/alphablk.zip</BlockFile>
    <LicenseAgreementRef>Shared</LicenseAgreementRef>
    <Company>Alpha Music</Company>
    <Composer name="Ann &quot;Keys&quot; O'Hara" affiliation="Guild"/>
    <Composer name="Bo" affiliation="Union"/>
    <Cue UID="U3" name="Dawn" type="Music" favorite="Yes">
      <Format name="44k" location="Local"><FilePath>/music/sunrise.ovs</FilePath><Filename>sunrise</Filename></Format>
      <Style>Ambient</Style><Intensity>120</Intensity><Tempo>60</Tempo><GroupType>Full</GroupType>
      <Keywords><Keyword>Calm</Keyword><Keyword>Morning</Keyword></Keywords>
      <Instruments><Instrument>Piano</Instrument><Instrument>Strings</Instrument></Instruments>
      <Description>Soft piano at first light</Description>
      <UserNotes>use for the intro</UserNotes>
      <Blocking slop="12"><B n="a" S="0" L="88200"><F>1</F><C>6</C></B><B n="b" S="88200" L="44100"><F>0</F><C>1</C><C>3</C></B></Blocking>
    </Cue>
    <Cue UID="U1" name="Chase" type="Music">
      <Format name="44k" location="CD"><CDPath>ALPHA_CD:Cues:chase</CDPath><Filename>chase</Filename></Format>
      <Style>Action</Style><Intensity>950</Intensity>
      <Keywords><Keyword>Fast</Keyword><Keyword>Dark</Keyword></Keywords>
      <Instruments><Instrument>Drums</Instrument></Instruments>
    </Cue>
    <Cue UID="U9" name="Boom" type="SFX">
      <Format name="44k" location="Local"><FilePath>/music/boom.ovs</FilePath><Filename>boom</Filename></Format>
      <Style>Explosion</Style><Keywords><Keyword>Loud</Keyword></Keywords>
    </Cue>
  </Library>
  <Library name="Beta" LibID="L2" status="48k">
    <CDVolumeName>BETA_CD</CDVolumeName>
    <Formats name="beta48">48k</Formats>
    <LicenseAgreement>Beta terms</LicenseAgreement>
    <Cue UID="U1" name="Chase" type="Music">
      <Format name="48k" location="Local"><FilePath>/music/chase.ovs</FilePath><Filename>chase</Filename></Format>
      <Style>Action</Style><Intensity>950</Intensity>
      <Keywords><Keyword>Fast</Keyword><Keyword>Dark</Keyword></Keywords>
      <Instruments><Instrument>Drums</Instrument><Instrument>Brass</Instrument></Instruments>
      <Composer name="Cy" affiliation="Own"/>
    </Cue>
    <Cue name="Drift" type="Music">
      <Format name="48k" location="Local"><FilePath>/music/drift.ovs</FilePath><Filename>drift</Filename></Format>
      <Style>Ambient</Style><Intensity>450</Intensity>
      <Keywords><Keyword>Calm</Keyword></Keywords>
      <Instruments><Instrument>Strings</Instrument></Instruments>
      <Description>Rain's "slow" drift</Description>
    </Cue>
    <Cue name="Echo" type="Music">
      <Format name="48k" location="CDMount"><CDPath>/media/BETA_CD/echo.ovs</CDPath><FilePath>/nowhere/echo.ovs</FilePath><Filename>echo</Filename></Format>
      <Style>Ambient</Style><Intensity>650</Intensity>
      <Keywords><Keyword>Dark</Keyword></Keywords>
      <Instruments><Instrument>Piano</Instrument></Instruments>
    </Cue>
    <Cue UID="u2" name="Stream" type="Music" active="Yes">
      <Format name="Streaming" location="Internet"><FilePath>http://example.invalid/stream.mp3</FilePath></Format>
      <Style>Jazz</Style><Intensity>300</Intensity>
    </Cue>
    <Cue UID="U5" name="Gone" type="Music">
      <Format name="48k" location="None"/>
      <Style>Rock</Style><Intensity>800</Intensity>
    </Cue>
  </Library>
  <Library name="Gamma" LibID="L3" status="22k">
    <Cue UID="U7" name="Plain" type="Music">
      <Format name="22k" location="Local"><FilePath>/music/plain.ovs</FilePath><Filename>plain</Filename></Format>
      <Description>Nothing but a plain description</Description>
    </Cue>
  </Library>
  <Library name="User Files" LibID="0" status="User File" permanent="1">
    <Cue UID="0" name="My Take" type="UserFile">
      <Format name="User File" location="Local"><FilePath>/home/me/takes/my take.wav</FilePath></Format>
      <Style>User Files</Style><Tempo>0</Tempo><Keywords><Keyword>takes</Keyword></Keywords>
    </Cue>
    <Cue UID="0" name="Other Take" type="UserFile">
      <Format name="User File" location="Local"><FilePath>/home/me/takes/other.wav</FilePath></Format>
      <Style>User Files</Style><Tempo>0</Tempo><Keywords><Keyword>takes</Keyword></Keywords>
    </Cue>
  </Library>
</Libraries>
)";

/** "name@library" of each cue, joined by ", ". */
inline std::string Describe(const std::vector<SCueInfo>& cues)
{
    std::string text;
    for (const SCueInfo& cue : cues)
        text += (text.empty() ? "" : ", ") + cue.GetName() + "@" + cue.GetLibraryName();
    return text;
}

/** The texts joined by ", ". */
template <class Texts>
std::string Join(const Texts& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

/** A temporary folder, a test core with the message dialog and the shipped texts, and a database
    opened on the catalogue text. */
class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core.strings.LoadStringDatabase(SFileSpec(std::string(TUNARA_SOURCE_DIR) + "/resources/Data.txl"));
        Open(kCatalogue);
    }

    /** Opens the text as the database (replacing the one before). */
    void Open(const std::string& xml, SCatalogueSwitches switches = {})
    {
        db = std::make_unique<SLibraryDatabase>(SFileSpec(), switches);
        ASSERT_TRUE(db->Load(SFileSpec(folder.Write("catalogue.xml", xml))));
    }

    /** The database's cue of that library and name. */
    SCueInfo Cue(const std::string& library, const std::string& name)
    {
        std::unique_ptr<SCueInfo> cue = db->FindCue(library, name);
        EXPECT_TRUE(cue) << library << "/" << name;
        return cue ? *cue : SCueInfo();
    }

    TempFolder folder;
    FakeDialogCore core;
    std::unique_ptr<SLibraryDatabase> db;
};

} // namespace catalogue_test
