/*
 * Works on the sheet's own copy of the cue and remembers the notes text last loaded or written, so
 * that leaving the page with unedited text writes nothing to the cue.
 */
#include "library/SMoreInfo.h"

#include "foundation/STextFormat.h"

std::string SMoreInfo::Caption() const
{
    return FormatText("Additional \"%s\" Properties", {m_cue.GetName()});
}

const std::string& SMoreInfo::ActivateNotes()
{
    m_loaded = m_cue.GetUserNotes();
    return m_loaded;
}

bool SMoreInfo::LeaveNotes(const std::string& edited)
{
    if (edited == m_loaded)
        return false;
    m_cue.SetUserNotes(edited);
    m_loaded = edited;
    return true;
}

SMoreInfo::Credits SMoreInfo::ReadCredits(const std::string& kind) const
{
    Credits credits;
    m_cue.GetCredits(kind, credits);
    return credits;
}
