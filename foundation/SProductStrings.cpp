/*
 * Supplies the program's fixed identity strings, each returned as a new std::string.
 */
#include "foundation/SProductStrings.h"

std::string GetProductName()
{
    return "Tunara Pro";
}

std::string GetProductCode()
{
    return "TNP";
}

std::string GetPlatformName()
{
    return "Windows";
}

std::string GetPlatformCode()
{
    return "WIN";
}
