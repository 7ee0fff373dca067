// Help: the help page of the program's "Documentation" folder, or the maker's web site, opened in
// the user's browser.
#pragma once

#include <cstdint>
#include <string>

class SInternetBase;
class SLocationCore;

/** The maker's web site (a setting of this program). */
std::string MakerWebAddress();
/** `onln`: the web site; any other code: the help page "TunaraPro.html" of the program's
    "Documentation" folder of `locations`, opened in the browser (error 208 with context 'NoHe'
    when it is missing). True when something was opened. */
bool ShowHelp(uint32_t code, const SLocationCore& locations, SInternetBase& internet);
