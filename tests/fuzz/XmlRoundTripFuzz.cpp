// libFuzzer target for the XML layer: any bytes either fail to load, or give a document that answers
// queries, takes edits, saves, and loads again with the edit in place.
#include "FuzzInput.h"

#include "foundation/xml/DUZODatabase.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DUZODatabase db;
    if (!db.Load(SFileSpec(fuzz::AsNamedFile(data, size, "input.xml"))))
        return 0;
    std::vector<std::string> texts;
    (void)db.GetStringList("//*", texts);
    (void)db.GetAttributeList("name", "//*[@name]", texts);
    (void)db.CountNodes("//*[contains(., 'a')]");
    (void)db.GetLong("/*/*[1]");
    DUZOBase root(&db, db.SelectSingleNode("/*"));
    const std::string first = root.GetString("*[1]");
    if (!root.AddTextElement("Added", "tab\there & <there>") || !root.SetAttribute("fuzzed", "1"))
        std::abort();
    const std::string saved = fuzz::EmptyFolder() + "/saved.xml";
    if (!db.Save(SFileSpec(saved)))
        std::abort();  // a loaded document with an edit always saves
    DUZODatabase again;
    if (!again.Load(SFileSpec(saved)) || again.GetString("/*/Added") != "tab\there & <there>" ||
        again.GetAttribute("fuzzed", "/*") != "1")
        std::abort();  // ...and loads again as it was
    return 0;
}
