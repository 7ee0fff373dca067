/*
 * Turns a help code into one browser request: the web address for `onln`, otherwise the local
 * page, whose existence is checked first so that a missing page ends in an error dialog.
 */
#include "shell/SShowHelp.h"

#include "foundation/SCore.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SInternet.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageDialogBase.h"

namespace {
const char* const kHelpPage = "TunaraPro.html";
constexpr int kErrNoHelp = 208;
}

std::string MakerWebAddress()
{
    return "https://www.tonvale.example/tunara";
}

bool ShowHelp(uint32_t code, const SLocationCore& locations, SInternetBase& internet)
{
    if (code == FourCC("onln")) {
        internet.OpenURL(MakerWebAddress());
        return true;
    }
    SFileSpec page = locations.GetLocation(kLocDocumentation);
    // An unset location is left untouched here and falls into the same error branch as a missing
    // page.
    if (page.IsSet())
        page.AppendSubFolder(kHelpPage, false);
    if (!page.IsSet() || !page.Exists()) {
        HandOff<SMessageDialogBase>().ShowError(kErrNoHelp, FourCC("NoHe"));
        return false;
    }
    // A page the desktop cannot hand to a browser shows nothing more than a missing one would.
    return internet.OpenLocalPage(page.GetFullPath());
}
