// XML files and values made to hurt the XML layer: deep nesting, entities that grow, user entities,
// control characters, allocation failures while saving, temporary files of killed saves, and
// searches without end. Each is refused with a clear reason, and nothing on disk is lost.
#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/xml/DUZODatabase.h"

#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The XML library leaks the parts of an object whose construction an allocation failure cut short:
// those are not counted as leaks while allocations fail on purpose.
#define LEAKS_NOT_COUNTED_BEGIN() __lsan_disable()
#define LEAKS_NOT_COUNTED_END() __lsan_enable()
#else
#define LEAKS_NOT_COUNTED_BEGIN()
#define LEAKS_NOT_COUNTED_END()
#endif

// Allocation that fails on request: after `g_allocationsLeft` more allocations, every one fails until
// the counter is disarmed (negative).
static std::atomic<long> g_allocationsLeft{-1};

void* operator new(size_t size)
{
    if (g_allocationsLeft.load() == 0)
        throw std::bad_alloc();
    if (g_allocationsLeft.load() > 0)
        --g_allocationsLeft;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "\n";
}

bool HasTemporaryOf(const std::string& folder, const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("." + name + ".", 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(XmlHostileTest, DocumentsNestedTooDeeplyAreRefusedAtLoadAndNeverSaved)
{
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("deepest.xml", Nested(kMaxXmlDepth)))));
    EXPECT_EQ(XmlDepthOf(db.GetDocument()->getDocumentElement()), kMaxXmlDepth);

    const std::string deep = Nested(30000);
    const std::string path = folder.Write("deep.xml", deep);
    EXPECT_FALSE(db.Load(SFileSpec(path)));
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].key, "LIBMGR_ERR_XML_FILE_INVALID");
    EXPECT_NE(core.shown[0].text2.find("nested more than 256 levels"), std::string::npos) << core.shown[0].text2;
    EXPECT_FALSE(db.IsLoaded());

    // Empty elements before the deep part neither lend it levels nor count as nesting.
    std::string empties = "<r>";
    for (int i = 0; i < 1000; ++i)
        empties += "<e/>";
    EXPECT_FALSE(db.Load(SFileSpec(folder.Write("empties.xml", empties + Nested(kMaxXmlDepth) + "</r>\n"))));
    EXPECT_TRUE(db.Load(SFileSpec(folder.Write("flat.xml", empties + Nested(kMaxXmlDepth - 1) + "</r>\n"))));
    EXPECT_FALSE(db.Load(SFileSpec(folder.Write("emptydeep.xml", Nested(kMaxXmlDepth).insert(kMaxXmlDepth * 3, "<e/>")))));
    core.shown.clear();

    // A document grown deeper in memory is not written: the old file stays.
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("grown.xml", "<Root/>\n"))));
    xercesc::DOMNode* at = db.SelectSingleNode("Root");
    for (int i = 0; i < kMaxXmlDepth; ++i)
        at = db.AddElement("a", at);
    EXPECT_FALSE(db.Save());
    EXPECT_NE(db.GetLastError().find("nested"), std::string::npos);
    EXPECT_EQ(TempFolder::Read(folder / "grown.xml"), "<Root/>\n");
}

TEST(XmlHostileTest, EntitiesAreExpandedIntoTextWithinABound)
{
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    // A user's entities read as the text they stand for, and the saved file needs no declarations.
    const std::string path = folder.Write("entities.xml",
        "<!DOCTYPE Root [<!ENTITY maker \"Tonvale &amp; Sons\"><!ENTITY both \"&maker;, &maker;\">]>\n"
        "<Root><A>Made by &both; here</A><B name=\"&maker;\"/></Root>\n");
    ASSERT_TRUE(db.Load(SFileSpec(path)));
    EXPECT_EQ(db.GetString("Root/A"), "Made by Tonvale & Sons, Tonvale & Sons here");
    EXPECT_EQ(db.GetAttribute("name", "Root/B"), "Tonvale & Sons");
    EXPECT_NE(DUZOBase(&db, db.SelectSingleNode("Root")).AddTextElement("C", "changed"), nullptr);
    ASSERT_TRUE(db.Save());
    DUZODatabase again;
    ASSERT_TRUE(again.Load(SFileSpec(path)));
    EXPECT_EQ(again.GetString("Root/A"), "Made by Tonvale & Sons, Tonvale & Sons here");
    EXPECT_TRUE(core.shown.empty());

    // Expansions within the count, but a file of some kilobytes that would grow to megabytes: refused.
    std::string growing = "<!DOCTYPE Root [<!ENTITY e1 \"" + std::string(1000, 'x') + "\"><!ENTITY e2 \"";
    for (int i = 0; i < 100; ++i)
        growing += "&e1;";
    growing += "\">]>\n<Root>";
    for (int i = 0; i < 50; ++i)
        growing += "&e2;";
    growing += "</Root>\n";
    EXPECT_LT(growing.size(), 8000u);
    // ...and one entity that declares a long text by itself.
    const std::string longEntity = "<!DOCTYPE Root [<!ENTITY e \"" + std::string(5000, 'y') + "\">]>\n<Root>&e;</Root>\n";
    for (const std::string& text : {growing, longEntity}) {
        core.shown.clear();
        EXPECT_FALSE(db.Load(SFileSpec(folder.Write("grows.xml", text))));
        ASSERT_EQ(core.shown.size(), 1u);
        EXPECT_EQ(core.shown[0].key, "LIBMGR_ERR_XML_FILE_INVALID");
    }
}

TEST(XmlHostileTest, EntitiesInAttributesAreBoundedInBytes)
{
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    // Entities of 1000 characters nested ten by ten: "&e3;" stands for 1111 expansions.
    const auto nested = [](int leafChars, int topRefs, bool inAttribute) {
        std::string text = "<!DOCTYPE Root [<!ENTITY a \"" + std::string(size_t(leafChars), 'x') + "\">";
        std::string previous = "a";
        for (int level = 1; level <= 3; ++level) {
            const std::string name = "e" + std::to_string(level);
            text += "<!ENTITY " + name + " \"";
            for (int i = 0; i < 10; ++i)
                text += "&" + previous + ";";
            text += "\">";
            previous = name;
        }
        text += "]>\n";
        std::string refs;
        for (int i = 0; i < topRefs; ++i)
            refs += "&" + previous + ";";
        return text + (inAttribute ? "<Root a=\"" + refs + "\"/>\n" : "<Root>" + refs + "</Root>\n");
    };
    // The reported file: 9,090 expansions (under the count) into one attribute, from 2 KB.
    const std::string reported = nested(1000, 8, true);
    EXPECT_LT(reported.size(), 2100u);
    // An attribute of 300,000 characters from 300 expansions, and the same in a text.
    std::string moderate = "<!DOCTYPE Root [<!ENTITY a \"" + std::string(1000, 'x') + "\">]>\n<Root a=\"";
    for (int i = 0; i < 300; ++i)
        moderate += "&a;";
    moderate += "\"/>\n";
    for (const std::string& text : {reported, nested(1000, 8, false), moderate}) {
        core.shown.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(db.Load(SFileSpec(folder.Write("grows.xml", text))));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "not stopped early";
        ASSERT_EQ(core.shown.size(), 1u);
        EXPECT_EQ(core.shown[0].key, "LIBMGR_ERR_XML_FILE_INVALID");
    }
    // Short entities used often, and long ones used a little, still read.
    std::string shortOnes = "<!DOCTYPE Root [<!ENTITY s \"Tonvale\">]>\n<Root a=\"";
    for (int i = 0; i < 5000; ++i)
        shortOnes += "&s;";
    shortOnes += "\">&s;</Root>\n";
    core.shown.clear();
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("short.xml", shortOnes))));
    EXPECT_EQ(db.GetAttribute("a", "Root").size(), 35000u);
    const std::string longOnes = "<!DOCTYPE Root [<!ENTITY l \"" + std::string(1000, 'y') + "\">]>\n<Root b=\"&l;&l;&l;\">&l;</Root>\n";
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("long.xml", longOnes))));
    EXPECT_EQ(db.GetAttribute("b", "Root").size(), 3000u);
    EXPECT_EQ(db.GetString("Root").size(), 1000u);
    EXPECT_TRUE(core.shown.empty());
}

TEST(XmlHostileTest, EntitiesInDeclaredDefaultsAreRefusedAtOnce)
{
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    // Nine levels of tenfold entities under one declared default: 626 bytes that would expand to
    // gigabytes while the document type is read. One plain entity there is refused the same way
    // (first, so that a parser that expands them shows here and not in a run without end).
    std::string laughs = "<!DOCTYPE Library [<!ENTITY a0 \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&a" + std::to_string(level - 1) + ";";
        laughs += "\">";
    }
    laughs += "<!ATTLIST Library name CDATA \"&a9;\">]>\n<Library/>\n";
    EXPECT_LT(laughs.size(), 700u);
    const std::string refused[] = {
        "<!DOCTYPE Library [<!ENTITY a \"x\"><!ATTLIST Library name CDATA \"&a;\">]>\n<Library/>\n",
        "<!DOCTYPE Library [<!ENTITY a \"x\"><!ATTLIST Library id ID #IMPLIED name CDATA #FIXED \"1&a;\">]>\n<Library/>\n",
        "<!DOCTYPE Library [<!ENTITY a \"x\"><!ENTITY % p \"<!ATTLIST Library name CDATA '&a;'>\">%p;]>\n<Library/>\n",
        laughs,
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text.substr(0, 120));
        core.shown.clear();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_FALSE(db.Load(SFileSpec(folder.Write("defaults.xml", text))));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_EQ(core.shown.size(), 1u);
        EXPECT_EQ(core.shown[0].key, "LIBMGR_ERR_XML_FILE_INVALID");
    }
    // Declared defaults of plain text and character references still read, and the entities
    // declared before them still expand in the document.
    core.shown.clear();
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("plain.xml",
        "<!DOCTYPE Library [<!ENTITY a \"Tonvale\"><!ATTLIST Library name CDATA \"Cues &amp; more&#33;\">]>\n"
        "<Library><A>&a;</A></Library>\n"))));
    EXPECT_EQ(db.GetAttribute("name", "Library"), "Cues & more!");
    EXPECT_EQ(db.GetString("Library/A"), "Tonvale");
    EXPECT_TRUE(core.shown.empty());
}

TEST(XmlHostileTest, TextsXmlCannotHoldAreRefusedWhereTheyAreSet)
{
    FakeDialogCore core;
    TempFolder folder;
    const std::string path = folder.Write("folders.xml", "<Root><Folder name=\"Cues\">Cues</Folder></Root>\n");
    DUZODatabase db;
    ASSERT_TRUE(db.Load(SFileSpec(path)));
    DUZOBase root(&db, db.SelectSingleNode("Root"));
    const std::string bad[] = {std::string("Cu\x01" "es"), "tab\tand\x1F", std::string("nul\0x", 5), "\xEF\xBF\xBE"};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(db.SetString(text, "Root/Folder"));
        EXPECT_FALSE(db.SetString(text, "Root/Missing"));
        EXPECT_FALSE(db.SetAttribute("name", text, "Root/Folder"));
        EXPECT_EQ(root.AddTextElement("Other", text), nullptr);
        EXPECT_EQ(root.AddElementWithAttribute("Other", "name", text), nullptr);
        EXPECT_NE(db.GetLastError().find("cannot store"), std::string::npos);
    }
    EXPECT_EQ(db.GetString("Root/Folder"), "Cues");
    EXPECT_FALSE(db.NodeExists("Root/Other"));
    // Tabs, line feeds, carriage returns and every other character are kept, and the file saves.
    EXPECT_TRUE(db.SetString("Tab\there\r\nand \xC2\x85 \x7F \xF0\x9F\x8E\xB5", "Root/Folder"));
    ASSERT_TRUE(db.Save());
    DUZODatabase again;
    ASSERT_TRUE(again.Load(SFileSpec(path)));
    EXPECT_EQ(again.GetString("Root/Folder"), "Tab\there\r\nand \xC2\x85 \x7F \xF0\x9F\x8E\xB5");
}

TEST(XmlHostileTest, NoAllocationFailureEscapesSaveAndTheFileIsOldOrNew)
{
    FakeDialogCore core;
    TempFolder folder;
    const std::string old = "<Root><A>old</A></Root>\n";
    const std::string path = folder.Write("save.xml", old);
    bool saved = false;
    int attempts = 0;
    for (long failAfter = 0; !saved && failAfter < 100000; failAfter += 1 + failAfter / 8) {
        SCOPED_TRACE(failAfter);
        DUZODatabase db;
        ASSERT_TRUE(db.Load(SFileSpec(path)));
        ASSERT_TRUE(db.SetString(std::string(2000, 'n'), "Root/A"));
        ++attempts;
        LEAKS_NOT_COUNTED_BEGIN();
        g_allocationsLeft = failAfter;
        bool thrown = false;
        try {
            saved = db.Save();
        } catch (...) {
            thrown = true;
        }
        g_allocationsLeft = -1;
        LEAKS_NOT_COUNTED_END();
        EXPECT_FALSE(thrown) << "an exception left Save";
        const std::string now = TempFolder::Read(path);
        EXPECT_TRUE(now == old || now.find(std::string(2000, 'n')) != std::string::npos);
        EXPECT_EQ(now == old, !saved);
        EXPECT_FALSE(HasTemporaryOf(folder.Path(), "save.xml"));
    }
    EXPECT_TRUE(saved);
    EXPECT_GT(attempts, 10);  // allocations failed at many places on the way
}

TEST(XmlHostileTest, TemporaryFilesOfKilledSavesAreRemovedAtTheNextSave)
{
    FakeDialogCore core;
    TempFolder folder;
    const std::string path = folder.Write("catalogue.xml", "<Root/>\n");
    folder.Write(".catalogue.xml.Ab12Cd", "<Root><Half");         // left by a save that was killed
    folder.Write(".catalogue.xml.notours", "x");                   // not a name our writer makes
    folder.Write(".other.xml.Ab12Cd", "x");                        // another file's: cleaned at its own save
    const std::string held = folder.Write(".catalogue.xml.Zz99Yy", "x");  // a writer still at work
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    DUZODatabase db;
    ASSERT_TRUE(db.Load(SFileSpec(path)));
    ASSERT_NE(DUZOBase(&db, db.SelectSingleNode("Root")).AddTextElement("A", "x"), nullptr);
    ASSERT_TRUE(db.Save());
    ::close(fd);
    EXPECT_FALSE(std::filesystem::exists(folder / ".catalogue.xml.Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".catalogue.xml.notours"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".other.xml.Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(held));
}

TEST(XmlHostileTest, CompiledExpressionsAreCachedWithinABound)
{
    FakeDialogCore core;
    DUZODatabase db;
    ASSERT_TRUE(db.CreateNew("Root"));
    ASSERT_NE(db.AddTextElement("Item", "7", db.SelectSingleNode("Root")), nullptr);
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(db.CountNodes("Root/Item[. = " + std::to_string(i % 10) + " or " + std::to_string(i) + " = 0]"), i % 10 == 7 || i == 0 ? 1 : 0);
    EXPECT_LE(db.CountCachedExpressions(), 500u);
    EXPECT_EQ(db.GetString("Root/Item"), "7");  // and the cache still serves
}
