// The rules of the music finder's more-info sheet for one cue: the caption, the user-notes page
// (the notes read as the page is shown, written once when it is left with other text, mirrored into
// the user data by the cue), the composer page (company, composers and publishers with their
// affiliations, the library's when the cue has none of its own) and the music-use agreement (the
// cue's, else its library's). The sheet's copy of the cue addresses the finder's catalogue element,
// so written notes reach the catalogue. GUI-free; the window is library/ui/WMusicFinderMoreInfoSheet.
#pragma once

#include "library/SCueInfo.h"

#include <string>
#include <utility>
#include <vector>

class SMoreInfo
{
public:
    using Credits = std::vector<std::pair<std::string, std::string>>;  // (name, affiliation)

    explicit SMoreInfo(const SCueInfo& cue) : m_cue(cue) {}

    /** `Additional "<cue name>" Properties`. */
    std::string Caption() const;

    /** The notes page is shown: its text is the cue's notes as they are now. */
    const std::string& ActivateNotes();
    /** The notes page is left (or OK pressed on it) with the field's text: written when it differs
        from the text loaded, which then takes it. True when written. */
    bool LeaveNotes(const std::string& edited);

    std::string Company() const { return m_cue.GetCompany(); }
    Credits Composers() const { return ReadCredits("Composer"); }
    Credits Publishers() const { return ReadCredits("Publisher"); }
    std::string Agreement() const { return m_cue.GetLicenseAgreement(); }

    const SCueInfo& Cue() const { return m_cue; }

private:
    Credits ReadCredits(const std::string& kind) const;

    SCueInfo m_cue;
    std::string m_loaded;
};
