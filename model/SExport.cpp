// Export planning: settings and naming templates.
#include "model/SExport.h"

#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"

#include <cctype>
#include <cstdio>

namespace {

std::string Lower(std::string text)
{
    // The cast is required: tolower is defined only for unsigned char values and EOF, and a byte
    // above 0x7F may be negative as a plain char.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsRefusedInFileName(char c)
{
    switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
    // Compared as unsigned so that bytes from 0x80 up, such as those of UTF-8 letters, do not turn
    // negative and fall under the control-character test.
    default: return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    }
}

} // namespace

int32_t SExportSettings::SampleRateOf(int32_t quality)
{
    switch (quality) {
    case kQuality22k: return 22050;
    case kQuality48k: return 48000;
    default: return 44100;
    }
}

SExportSettings& TheExportSettings()
{
    static SExportSettings settings;
    return settings;
}

std::string GetDefaultExportTemplate()
{
    return "#SN - #BN [#SM;#SS;#SF]";
}

bool SExportNaming::IsValidTemplate(const std::string& text)
{
    // Dots and control characters pass here and are left to CleanExportFileName; an empty template
    // passes too and makes GetTemplate answer the default.
    return text.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

std::string SExportToken::ValueText() const
{
    char buffer[24];
    switch (kind) {
    case kNumber: std::snprintf(buffer, sizeof buffer, "%d", number); return buffer;
    // Two is a minimum width: 5 gives 05, while 120 stays 120.
    case kTwoDigits: std::snprintf(buffer, sizeof buffer, "%02d", number); return buffer;
    default: return text.empty() ? defaultText : text;
    }
}

std::vector<SExportToken> MakeExportTokens(const SExportNaming& naming)
{
    auto number = [](const char* token, int32_t value) {
        return SExportToken{token, SExportToken::kTwoDigits, value, std::string(), std::string()};
    };
    return {
        SExportToken{"#SN", SExportToken::kText, 0, naming.sourceName, "Source Name"},
        SExportToken{"#BN", SExportToken::kText, 0, naming.blockName, "Block Name"},
        number("#SM", naming.startMinutes),
        number("#SS", naming.startSeconds),
        number("#SF", naming.startFrames),
        number("#DM", naming.durationMinutes),
        number("#DS", naming.durationSeconds),
        number("#DF", naming.durationFrames),
    };
}

std::string BuildExportName(const SExportNaming& naming, const std::string& templateOverride)
{
    std::string name = templateOverride.empty() ? naming.GetTemplate() : templateOverride;
    if (name.empty())
        return name;
    // With source Cue, block A and start 1, 5, 12, the default template becomes Cue - A
    // [01;05;12]. Nothing is cleaned here, so the result still needs CleanExportFileName before it
    // serves as a file name.
    for (const SExportToken& token : MakeExportTokens(naming)) {
        const std::string value = token.ValueText();
        ReplaceAll(name, token.token, value);
        ReplaceAll(name, Lower(token.token), value);
    }
    return name;
}

std::string CleanExportFileName(const std::string& name)
{
    std::string clean = name;
    // One character replaces one, so the length stays: Take 1.5 becomes Take 1_5.
    for (char& c : clean)
        if (c == '.' || IsRefusedInFileName(c))
            c = '_';
    return clean;
}
