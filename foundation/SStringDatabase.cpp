/*
 * Finds a message by language and key with an XPath query, then fills in its markers.
 * GetMessageText is the shortcut for code that holds no database: it goes through the core to
 * GetMessage, which ends in SubstituteMarkers. CurrentLanguage is read at each lookup, so a change
 * applies from the next one without reloading.
 */
#include "foundation/SStringDatabase.h"

#include "foundation/SCore.h"
#include "foundation/STextFormat.h"
#include "foundation/SProductStrings.h"
#include "foundation/xpath/SXPath.h"

int CurrentLanguage = 1;

int LanguageCodeFromName(const std::string& name)
{
    if (name == "en")
        return 1;
    if (name == "de")
        return 2;
    return 0;
}

std::string LanguageNameFromCode(int code)
{
    switch (code) {
    case 1: return "en";
    case 2: return "de";
    default: return {};
    }
}

std::string SStringDatabase::GetMessage(const std::string& key) const
{
    // Both values are quoted as XPath literals, so no key can change the expression.
    const std::string path = "//Language[@name=" + XPathQuote(LanguageNameFromCode(CurrentLanguage)) +
                             "]/Message[@name=" + XPathQuote(key) + "]";
    return SubstituteMarkers(GetString(path));
}

std::string SStringDatabase::FormatMessage(const std::string& key, const std::string& text1, const std::string& text2) const
{
    // GetMessage replaces the markers before the texts go in, so a marker inside text1 or text2 is
    // not replaced here.
    return FormatText(GetMessage(key), {text1, text2});
}

std::string SStringDatabase::SubstituteMarkers(const std::string& text) const
{
    if (text.find('#') == std::string::npos)
        return text;
    std::string result = text;
    // Each replacement works on the result of the one before, so a marker brought in by the
    // version text would be replaced too.
    ReplaceAll(result, "#VERSION#", m_appInfo.GetVersionString());
    ReplaceAll(result, "#PRODUCT#", GetProductName());
    ReplaceAll(result, "#PLATFORM#", GetPlatformName());
    return result;
}

SStringDatabaseCore::~SStringDatabaseCore()
{
    if (m_stringDatabase)
        m_stringDatabase->Close();
}

bool SStringDatabaseCore::LoadStringDatabase(const SFileSpec& file)
{
    // A repeated call destroys the earlier database, so pointers from GetStringDatabase must not
    // be kept across it. The new object stays in place even when Load fails.
    m_stringDatabase = std::make_unique<SStringDatabase>();
    SFileSpec strings = file;
    if (!strings.IsSet()) {
        strings.SetToAppFolder();
        strings.SetName("Data.txl");
    }
    return m_stringDatabase->Load(strings);
}

std::string GetMessageText(const std::string& key)
{
    auto* core = GetCoreAs<SStringDatabaseCore>();
    // Before the core or its database exists, callers get an empty text instead of a null access.
    const SStringDatabase* database = core ? core->GetStringDatabase() : nullptr;
    return database ? database->GetMessage(key) : std::string();
}
