// The program's identity strings. The product and platform names fill "#PRODUCT#" and
// "#PLATFORM#" in messages; the codes are compared with the tags of update lists, which name the
// platform the program has always announced.
#pragma once

#include <string>

std::string GetProductName();   // "Tunara Pro"
std::string GetProductCode();   // "TNP"
std::string GetPlatformName();  // "Windows"
std::string GetPlatformCode();  // "WIN"
