/*
 * Checks the XML database on real files and on texts in memory: reading by path, editing, saving,
 * rejecting damaged input and telling indexes about changes. The fixture writes a catalogue into a
 * temporary folder and loads it before each test. Edits go through the database or through
 * DUZOBase cursors placed on its nodes; both mark the same database as modified, and Save writes
 * only when that mark is set. The load tests build their own databases, and a dialog core records
 * the messages a failed load shows.
 */
#include "fakes/FakeMessageDialog.h"
#include "foundation/xml/DUZODatabase.h"
#include "foundation/xpath/SXPathIndex.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <functional>

#include <sys/resource.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

namespace {

// The tests count on this content: nine elements below the root, six of them Item, with "Alpha"
// occurring twice and one item literally named "%s". As the string is raw, the backslashes in
// Escaped are real characters of the file, while Bare holds a real line break.
const char* const kCatalogue = R"(<Catalogue>
  <Item name="a" rate="1.5" count="12">Alpha</Item>
  <Item name="b" rate="-2.25e1" count=" -7x">Beta</Item>
  <Item name="%s">Literal</Item>
  <Item name="c" count="abc"><!-- note -->Gamma</Item>
  <Item name="d" count="99999999999"/>
  <Item name="e">Alpha</Item>
  <Empty/>
  <Flags><On>True</On><Lower>true</Lower><Upper>TRUE</Upper><One>1</One></Flags>
  <Lines><Bare>one
two</Bare><Escaped>C:\r\new</Escaped></Lines>
</Catalogue>
)";

class XmlDatabaseTest : public ::testing::Test
{
protected:
    // A failed load is fatal here, so the test body does not run on an empty database.
    void SetUp() override { ASSERT_TRUE(db.Load(SFileSpec(folder.Write("catalogue.xml", kCatalogue)))); }

    // Members are destroyed in reverse order: the database goes first, then the dialog core, and
    // the folder with its files last.
    TempFolder folder;
    FakeDialogCore core;
    DUZODatabase db;
};

} // namespace

TEST_F(XmlDatabaseTest, GettersReadTextsAndAttributes)
{
    // Missing nodes and malformed paths give an empty text, not an error. Line ends are converted
    // on reading: the real line break in Bare comes back as "\r\n", while the four characters \r\n
    // written out in Escaped become one line feed, so the expected "C:\new" is "C:", a line feed
    // and "ew".
    const struct { const char* path; const char* argument; const char* expected; } strings[] = {
        {"Catalogue/Item", "", "Alpha"},                        // first in document order
        {"Catalogue/Item[@name=\"%s\"]", "b", "Beta"},          // the argument fills "%s"
        {"Catalogue/Item[@name=\"%s\"]", "", "Literal"},        // no argument: the path as it is
        {"Catalogue/Item[@name=\"c\"]", "", "Gamma"},           // a comment before the text
        {"Catalogue/Item[@name=\"d\"]", "", ""},                // no text child
        {"Catalogue/Missing", "", ""},
        {"Catalogue/Item[", "", ""},                            // malformed path
        {"Catalogue/Lines/Bare", "", "one\r\ntwo"},
        {"Catalogue/Lines/Escaped", "", "C:\new"},
    };
    for (const auto& c : strings)
        EXPECT_EQ(db.GetString(c.path, c.argument), c.expected) << c.path << " / " << c.argument;

    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // -7x" gives -7 and "abc" gives 0. 99999999999 does not fit into 32 bits and is held at
    // 2147483647. No item is named "x", which gives 0 as well.
    const struct { const char* name; int32_t expected; } longs[] = {{"a", 12}, {"b", -7}, {"c", 0}, {"d", 2147483647}, {"x", 0}};
    for (const auto& c : longs)
        EXPECT_EQ(db.GetAttributeLong("count", "Catalogue/Item[@name=\"%s\"]", c.name), c.expected) << c.name;

    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name has to be copied, because the next setlocale call may overwrite the storage the
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    // When this locale is not installed the call changes nothing, and the checks below run in the
    // locale already set.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where present, reads "1,5"; we must not
    EXPECT_DOUBLE_EQ(db.GetAttributeDouble("rate", "Catalogue/Item"), 1.5);
    // The exponent is read too: -2.25e1 is -22.5. Item "c" in the next check has no rate at all,
    // which reads as 0.
    EXPECT_DOUBLE_EQ(db.GetAttributeDouble("rate", "Catalogue/Item[@name=\"b\"]"), -22.5);
    EXPECT_DOUBLE_EQ(db.GetAttributeDouble("rate", "Catalogue/Item[@name=\"c\"]"), 0.0);
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // run afterwards.
    std::setlocale(LC_NUMERIC, saved.c_str());

    // Only the exact text "True" counts as true; other spellings, "1" and a missing node are all
    // false.
    const struct { const char* path; bool expected; } bools[] = {
        {"Catalogue/Flags/On", true}, {"Catalogue/Flags/Lower", false}, {"Catalogue/Flags/Upper", false},
        {"Catalogue/Flags/One", false}, {"Catalogue/Flags/Missing", false}};
    for (const auto& c : bools)
        EXPECT_EQ(db.GetBool(c.path), c.expected) << c.path;
}

TEST_F(XmlDatabaseTest, ListsSetsAndSelections)
{
    std::vector<std::string> list;
    EXPECT_EQ(db.GetStringList("Catalogue/Item", list), 5);  // "d" has no text
    EXPECT_EQ(list, (std::vector<std::string>{"Alpha", "Beta", "Literal", "Gamma", "Alpha"}));
    // The two items with the text "Alpha" fall together, so five texts give four entries.
    std::set<std::string> set;
    EXPECT_EQ(db.GetStringSet("Catalogue/Item", set), 4);
    EXPECT_EQ(*set.begin(), "Alpha");
    // Items "a" to "d" carry a count; the other two are left out rather than listed as empty. The
    // values come as written, so the number too large for GetAttributeLong is still complete here.
    EXPECT_EQ(db.GetAttributeList("count", "Catalogue/Item", list), 4);
    EXPECT_EQ(list.back(), "99999999999");

    // The selection stays in the database and is read by an index from 0, so index 1 is item "b".
    // Index 6, one past the end, and -1 give null.
    EXPECT_EQ(db.SelectNodes("Catalogue/Item"), 6);
    EXPECT_EQ(db.CountNodes("Catalogue/Item"), 6);
    DUZOBase cursor(&db, db.GetSelectedNode(1));
    EXPECT_EQ(cursor.GetString(), "Beta");
    EXPECT_EQ(cursor.GetAttribute("name"), "b");
    // Paths given to a cursor start at its own node, so ".." leads from item "b" up to Catalogue.
    EXPECT_EQ(cursor.GetString("../Item[last()]/@name"), "e");  // an attribute's text is its value
    EXPECT_EQ(cursor.GetAttribute("name", "../Item[last()]"), "e");
    EXPECT_EQ(db.GetSelectedNode(6), nullptr);
    EXPECT_EQ(db.GetSelectedNode(-1), nullptr);
    // An empty path selects nothing and also discards the earlier selection, as the null at index
    // 0 shows.
    EXPECT_EQ(db.SelectNodes(""), 0);
    EXPECT_EQ(db.GetSelectedNode(0), nullptr);
    EXPECT_TRUE(db.NodeExists("//Empty"));
    EXPECT_FALSE(db.NodeExists("//Nothing"));
    // None of the reads and selections above may count as a change, or the next Save would rewrite
    // the file for nothing.
    EXPECT_FALSE(db.IsModified());
}

TEST_F(XmlDatabaseTest, SetStringStoresIntoEmptyElementsAndAddsMissingOnes)
{
    DUZOBase root(&db, db.SelectSingleNode("Catalogue"));
    EXPECT_TRUE(root.SetString("Filled", "Empty"));              // an element without text
    EXPECT_EQ(root.GetString("Empty"), "Filled");
    EXPECT_TRUE(root.SetString("New", "Notes"));                 // nothing there: appended
    EXPECT_EQ(root.GetString("Notes"), "New");
    EXPECT_EQ(root.CountNodes("Notes"), 1);
    // The element exists by now, so its text is replaced and no second Notes is added.
    EXPECT_TRUE(root.SetString("Changed", "Notes"));
    EXPECT_EQ(root.CountNodes("Notes"), 1);
    EXPECT_TRUE(root.SetLong(-5, "Item[@name=\"%s\"]", "d"));
    EXPECT_EQ(root.GetLong("Item[@name=\"d\"]"), -5);
    // Not found and not a simple name: refused, nothing added.
    EXPECT_FALSE(root.SetString("x", "Item[@name=\"%s\"]", "zz"));
    // The nine elements of the catalogue plus Notes. Storing into Empty and into item "d" used
    // elements that were already there.
    EXPECT_EQ(root.CountNodes("*"), 10);
    EXPECT_TRUE(db.IsModified());
}

// Each byte that is not part of valid UTF-8 is replaced by its own U+FFFD, so the three bytes F8
// A0 80 become three replacement characters. In "\xC3(" only the lead byte is replaced, and the
// bracket after it survives.
TEST_F(XmlDatabaseTest, TextThatIsNotUtf8IsStoredWithReplacementCharacters)
{
    DUZOBase root(&db, db.SelectSingleNode("Catalogue"));
    const std::string replacement = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB5"},  // kept as it is
        {"a\xF8\xA0\x80z", "a" + replacement + replacement + replacement + "z"},    // no lead byte
        {"a\xC3(", "a" + replacement + "("},                                          // cut short
        {"\xED\xA0\x80", replacement + replacement + replacement},                  // a surrogate
    };
    for (const auto& [text, stored] : cases) {
        ASSERT_TRUE(root.SetString(text, "Empty"));
        EXPECT_EQ(root.GetString("Empty"), stored);
    }
}

// Names containing path or markup characters or blanks, and the empty name, are refused for
// elements and attributes alike. In AddElementWithAttribute the element name "Ok" is valid, yet a
// bad attribute name must keep the element from being added too: the count stays at nine and the
// database unmodified.
TEST_F(XmlDatabaseTest, ElementNamesMustBeSimple)
{
    DUZOBase root(&db, db.SelectSingleNode("Catalogue"));
    for (const char* name : {"a[1]", "a//b", "a\\b", "<a>", "a b", ""}) {
        EXPECT_EQ(root.AddElement(name), nullptr) << name;
        EXPECT_EQ(root.AddElementWithAttribute("Ok", name, "v"), nullptr) << name;
        EXPECT_FALSE(root.AddAttribute(name, "v")) << name;
    }
    EXPECT_EQ(root.CountNodes("*"), 9);
    EXPECT_FALSE(db.IsModified());
}

TEST_F(XmlDatabaseTest, EditsRoundTripThroughSave)
{
    DUZOBase root(&db, db.SelectSingleNode("Catalogue"));
    ASSERT_NE(root.AddTextElement("Note", "line one\r\nline two"), nullptr);
    ASSERT_NE(root.AddElementWithAttribute("Cue", "UID", "C-1"), nullptr);
    // Holds a letter outside ASCII, quotes and markup characters, which have to be escaped on
    // saving for the value to come back unchanged.
    EXPECT_TRUE(root.SetAttribute("Title", "Über \"quotes\" & <tags>", "Cue"));
    // Overwrites the "C-1" that the attribute received when the element was added.
    EXPECT_TRUE(root.SetAttributeLong("UID", 7, "Cue"));
    ASSERT_NE(root.AddTextElementAt("Part", "p", "Cue"), nullptr);
    EXPECT_EQ(root.AddTextElementAt("Part", "p", "NoSuchParent"), nullptr);
    EXPECT_TRUE(root.RemoveNode(root.SelectSingleNode("Item[@name=\"e\"]")));
    // RemoveNode takes attribute nodes as well. The path finds the first match, the rate of item
    // "a", and that is the one read back as empty at the end.
    EXPECT_TRUE(root.RemoveNode(root.SelectSingleNode("Item/@rate")));

    // The imported node belongs to another document, so it has to be copied into this one together
    // with the text below it. A target path that finds no parent refuses the import.
    DUZODatabase other;
    ASSERT_TRUE(other.CreateNew("Other"));
    DUZOBase otherRoot(&other, other.SelectSingleNode("Other"));
    otherRoot.AddTextElement("Imported", "deep");
    EXPECT_TRUE(root.ImportNode(DUZOBase(&other, other.SelectSingleNode("Other/Imported"))));
    EXPECT_FALSE(root.ImportNode(DUZOBase(&other, other.SelectSingleNode("Other")), "NoSuchParent"));

    const std::string copy = (folder / "copy.xml");
    ASSERT_TRUE(db.Save(SFileSpec(copy)));
    EXPECT_FALSE(db.IsModified());
    // Saving under another name makes that file the database's own, so a later Save without a name
    // goes there.
    EXPECT_EQ(db.GetFile().GetFullPath(), copy);

    DUZODatabase reread;
    ASSERT_TRUE(reread.Load(SFileSpec(copy)));
    // The line end within the text survives writing and reading as "\r\n".
    EXPECT_EQ(reread.GetString("Catalogue/Note"), "line one\r\nline two");
    EXPECT_EQ(reread.GetAttribute("Title", "Catalogue/Cue"), "Über \"quotes\" & <tags>");
    EXPECT_EQ(reread.GetAttributeLong("UID", "Catalogue/Cue"), 7);
    EXPECT_EQ(reread.GetString("Catalogue/Cue/Part"), "p");
    EXPECT_EQ(reread.GetString("Catalogue/Imported"), "deep");
    // Six items were loaded and "e" was removed.
    EXPECT_EQ(reread.CountNodes("Catalogue/Item"), 5);
    EXPECT_EQ(reread.GetAttribute("rate", "Catalogue/Item"), "");
}

TEST_F(XmlDatabaseTest, SaveWritesOnlyWhenChanged)
{
    const std::string path = db.GetFile().GetFullPath();
    EXPECT_TRUE(db.Save());                        // nothing changed: the file is not touched
    // Comparing with the original text also shows that the file was not written out again in the
    // writer's own formatting.
    EXPECT_EQ(TempFolder::Read(path), kCatalogue);

    DUZODatabase created;
    const std::string fresh = (folder / "fresh.xml");
    EXPECT_TRUE(created.Save(SFileSpec(fresh)));              // unchanged since construction: nothing written
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // Creating a document counts as a change, so the same Save call that wrote nothing before now
    // produces the file.
    ASSERT_TRUE(created.CreateNew("Libraries"));
    EXPECT_TRUE(created.IsModified());
    EXPECT_TRUE(created.Save(SFileSpec(fresh)));
    DUZODatabase reread;
    ASSERT_TRUE(reread.Load(SFileSpec(fresh)));
    EXPECT_TRUE(reread.NodeExists("/Libraries"));
}

TEST_F(XmlDatabaseTest, SaveWritesTheExactNameBesideAFileOfAnotherCase)
{
    // Needs a file system that tells upper and lower case apart. Save must create List.xml as a
    // file of its own and not write into list.xml, and Load must then pick the exact name.
    const std::string lower = folder.Write("list.xml", "<Other/>\n");
    DUZOBase root(&db, db.SelectSingleNode("Catalogue"));
    root.AddTextElement("Note", "saved");
    ASSERT_TRUE(db.Save(SFileSpec(folder / "List.xml")));
    EXPECT_EQ(TempFolder::Read(lower), "<Other/>\n");
    DUZODatabase reread;
    ASSERT_TRUE(reread.Load(SFileSpec(folder / "List.xml")));
    EXPECT_EQ(reread.GetString("Catalogue/Note"), "saved");
}

TEST_F(XmlDatabaseTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    DUZOBase root(&db, db.SelectSingleNode("Catalogue"));
    // Makes the document much larger than the limit of 4096 bytes set below, so the write starts
    // and then fails.
    root.AddTextElement("Padding", std::string(64 * 1024, 'x'));
    const std::string path = db.GetFile().GetFullPath();

    // The write runs out of room part-way: the file-size limit stands in for a full disk.
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the file-size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that Save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = db.Save();
    // Limit and handler are restored before the first check, since they apply to the whole process
    // and would also hit whatever the test program writes next.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The changes still count as unsaved. That is also why the save to the folder below really
    // attempts to write and does not return early.
    EXPECT_TRUE(db.IsModified());
    EXPECT_EQ(TempFolder::Read(path), kCatalogue);
    // A target that cannot be replaced (a folder) fails too.
    std::filesystem::create_directory((folder / "folder.xml"));
    EXPECT_FALSE(db.Save(SFileSpec(folder / "folder.xml")));
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    // What remains is catalogue.xml and the folder named folder.xml.
    EXPECT_EQ(entries, 2);
}

TEST(XmlLoadTest, MissingAndDamagedFiles)
{
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    // A file that does not exist only makes the load fail; no message is shown. A file that exists
    // but cannot be parsed shows one.
    EXPECT_FALSE(db.Load(SFileSpec(folder / "missing.xml")));
    EXPECT_TRUE(core.shown.empty());

    const std::string damaged = "<Root>\n  <A>text</B>\n</Root>\n";
    const std::string path = folder.Write("damaged.xml", damaged);
    EXPECT_FALSE(db.Load(SFileSpec(path)));
    ASSERT_EQ(core.shown.size(), 1u);
    EXPECT_EQ(core.shown[0].key, "LIBMGR_ERR_XML_FILE_INVALID");
    EXPECT_EQ(core.shown[0].text1, path);
    // rfind with position 0 matches only at the start of the text, so this checks a prefix.
    EXPECT_EQ(core.shown[0].text2.rfind("Severe Error: ", 0), 0u);
    // The wrong end tag </B> stands on the second line of the damaged text.
    EXPECT_NE(core.shown[0].text2.find(" on line 2 at character "), std::string::npos) << core.shown[0].text2;
    // After a failed load there is no document at all, not a partial one, and reads give an empty
    // text.
    EXPECT_FALSE(db.IsLoaded());
    EXPECT_EQ(db.GetDocument(), nullptr);
    EXPECT_EQ(db.GetString("Root/A"), "");
    EXPECT_TRUE(db.Save());                        // nothing changed: nothing written...
    EXPECT_EQ(TempFolder::Read(path), damaged);       // ...so the damaged file stays as it was
}

TEST(XmlLoadTest, OutsideEntitiesAreNeverFetchedOrExpandedWithoutBound)
{
    FakeDialogCore core;
    TempFolder folder;
    folder.Write("secret.txt", "SECRET");
    // The entity refers to a file in the same folder that really exists, so a parser that resolved
    // it would find the content.
    const std::string external = folder.Write("external.xml",
        "<!DOCTYPE Root [<!ENTITY leak SYSTEM \"secret.txt\">]>\n<Root><A>&leak;</A></Root>\n");
    DUZODatabase db;
    // Both outcomes are accepted: the load may fail, or succeed without the content of the other
    // file.
    if (db.Load(SFileSpec(external))) {
        EXPECT_EQ(db.GetString("Root/A").find("SECRET"), std::string::npos);
    }

    // Each entity repeats the one before it ten times, so l9 would expand to 10^9 copies of "ha",
    // two billion characters. The text itself is tiny, and the load has to give up instead of
    // expanding it.
    std::string laughs = "<!DOCTYPE Root [<!ENTITY l0 \"ha\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]>\n<Root>&l9;</Root>\n";
    EXPECT_FALSE(db.Load(SFileSpec(folder.Write("laughs.xml", laughs))));
}

namespace {

/** The tree under the document element: each element as <name>(children), each text quoted, each
    CDATA section as [text]. */
std::string Shape(const xercesc::DOMNode* node)
{
    // Describes only what lies below the node, not the node itself: <a>x<b/></a> gives 'x'<b>().
    // Adjacent text nodes would show as separately quoted pieces, so the result also reveals how
    // the text is divided.
    std::string shape;
    for (const xercesc::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        // Elements have no node value, and the null must not reach the conversion.
        const std::string value = child->getNodeValue() ? TextFromXml(child->getNodeValue()) : std::string();
        switch (child->getNodeType()) {
        case xercesc::DOMNode::ELEMENT_NODE: shape += "<" + TextFromXml(child->getNodeName()) + ">(" + Shape(child) + ")"; break;
        case xercesc::DOMNode::TEXT_NODE: shape += "'" + value + "'"; break;
        case xercesc::DOMNode::CDATA_SECTION_NODE: shape += "[" + value + "]"; break;
        // Stands for comments and any other kind of node, so that they show up without their
        // content.
        default: shape += "?"; break;
        }
    }
    return shape;
}

} // namespace

TEST(XmlLoadTest, IndentationIsLeftOutOnlyWhenAskedAndNoOtherTextChanges)
{
    FakeDialogCore core;
    // Blanks on both sides of a line break look like indentation for 200001 characters until the
    // "x" arrives; the whole run must then be kept.
    const std::string longBlanks(100000, ' ');
    // A text is left out only when it consists of nothing but blanks and contains a line break. A
    // single other character keeps all of it, also when it comes from an entity or a character
    // reference, and a CDATA section stays even if it is blank.
    const struct
    {
        std::string xml;
        std::string dropped;  // the shape when indentation is left out
        std::string kept;     // the shape by default
    } cases[] = {
        {"<a>\n  <b>x</b>\n  <c/>\n</a>", "<b>('x')<c>()", "'\n  '<b>('x')'\n  '<c>()'\n'"},
        {"<a> <b/>\t</a>", "' '<b>()'\t'", "' '<b>()'\t'"},  // blanks without a line break are text
        {"<a>\n</a>", "", "'\n'"},
        {"<a>x\n  </a>", "'x\n  '", "'x\n  '"},
        {"<a>\n  x</a>", "'\n  x'", "'\n  x'"},
        {"<a>\n  &amp;\n</a>", "'\n  &\n'", "'\n  &\n'"},
        {"<a>\n  &#65;</a>", "'\n  A'", "'\n  A'"},
        {"<a>\n<![CDATA[ ]]>\n<!-- c -->\n</a>", "[ ]?", "'\n'[ ]'\n'?'\n'"},
        {"<a>" + longBlanks + "\n" + longBlanks + "x</a>", "'" + longBlanks + "\n" + longBlanks + "x'",
         "'" + longBlanks + "\n" + longBlanks + "x'"},
    };
    for (const auto& c : cases) {
        for (const bool drop : {true, false}) {
            // Each run uses a new database and makes the setting before the load, so no state
            // carries over from the previous case.
            DUZODatabase db;
            db.SetDropsIndentation(drop);
            ASSERT_TRUE(db.LoadFromText(c.xml)) << c.xml;
            EXPECT_EQ(Shape(db.GetDocument()->getDocumentElement()), drop ? c.dropped : c.kept)
                << (drop ? "dropped: " : "kept: ") << c.xml.substr(0, 40);
        }
    }
}

TEST_F(XmlDatabaseTest, AChangeTellsWhatIsAttachedToTheIndexesWhereItLay)
{
    // What users keep beside the indexes outlives a change only when it says so, told the element
    // the change lay within; the indexes themselves are always dropped.
    struct SWitness final : SIndexAttachment
    {
        // Refers to the test's own list, so both attachments report into the same place.
        std::vector<const xercesc::DOMNode*>& seen;
        bool keep;
        SWitness(std::vector<const xercesc::DOMNode*>& s, bool k) : seen(s), keep(k) {}
        bool KeepsAfterChangeWithin(const xercesc::DOMNode* node) override
        {
            seen.push_back(node);
            return keep;
        }
    };
    db.SetUsesIndexes(true);
    std::vector<const xercesc::DOMNode*> seen;
    // The addresses of these two objects are the keys under which the attachments are stored;
    // their values play no part.
    const char keeper = 0, dropper = 0;
    SXPathIndex& index = *db.GetIndex();
    index.SetAttachment(&keeper, std::make_unique<SWitness>(seen, true));
    // These selections also fill the indexes, which the check for a non-empty index confirms.
    // Without that there would be nothing for the changes to drop.
    xercesc::DOMNode* item = db.SelectSingleNode("/Catalogue/Item[@name = \"a\"]");
    xercesc::DOMNode* flags = db.SelectSingleNode("/Catalogue/Flags");
    xercesc::DOMNode* one = db.SelectSingleNode("/Catalogue/Flags/One");
    ASSERT_TRUE(item && flags && one);
    ASSERT_FALSE(index.IsEmpty());

    DUZOBase cursor(&db, item);
    // Pairs each change with the element expected to be reported: the owner for an attribute set
    // or removed, the element itself for its text, and the parent for a child added or removed.
    // Removing the first child of Flags takes out On, so the node "one" stays valid.
    const struct
    {
        std::function<bool()> change;
        const xercesc::DOMNode* within;
    } cases[] = {
        {[&] { return cursor.SetAttribute("rate", "2"); }, item},
        {[&] { return cursor.SetString("Omega"); }, item},
        {[&] { return db.SetString("x", "/Catalogue/Flags/One"); }, one},
        {[&] { return db.AddTextElement("New", "n", flags) != nullptr; }, flags},
        {[&] { return db.RemoveNode(flags->getFirstChild()); }, flags},
        {[&] { return db.RemoveNode(db.SelectSingleNode("/Catalogue/Item[@name = \"a\"]/@count")); }, item},
    };
    for (const auto& c : cases) {
        // Cleared so that an entry can only come from the change that follows. A change may report
        // more than once; the last report is the one compared.
        seen.clear();
        ASSERT_TRUE(c.change());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.within);
        EXPECT_NE(index.GetAttachment(&keeper), nullptr);
    }
    EXPECT_TRUE(db.IsModified());

    // One that does not keep goes; a change without a place (here the document element removed)
    // drops everything.
    index.SetAttachment(&dropper, std::make_unique<SWitness>(seen, false));
    ASSERT_TRUE(cursor.SetAttribute("rate", "3"));
    EXPECT_EQ(index.GetAttachment(&dropper), nullptr);
    EXPECT_NE(index.GetAttachment(&keeper), nullptr);
    // The keeper would answer true if asked, yet it goes too, because no element is left for the
    // change to lie within.
    ASSERT_TRUE(db.RemoveNode(db.GetDocument()->getDocumentElement()));
    EXPECT_EQ(index.GetAttachment(&keeper), nullptr);
    EXPECT_TRUE(index.IsEmpty());
}

TEST(XmlLoadTest, EveryTextAndAttributeReadsAsWrittenAndGrowsWhenChanged)
{
    // Texts and attribute values of every length from none to long, some read in pieces (entities
    // and character references within), side by side: each reads as written, and each still takes
    // a longer value.
    FakeDialogCore core;
    // Escapes the characters that would end a text or a quoted attribute value, so the same helper
    // serves both.
    auto escaped = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '"' ? "&quot;" : std::string(1, c);
        return out;
    };
    std::string xml = "<a>";
    std::vector<std::string> texts, values;
    // Text lengths run from 0 to 40 and value lengths from 0 to 36, each with its own rhythm, so
    // long and short strings end up side by side. Every seventh text and every fifth value also
    // ends in characters that need escaping.
    for (int i = 0; i < 120; ++i) {
        texts.push_back(std::string(size_t(i % 41), char('a' + i % 26)) + (i % 7 == 0 ? "&<" : ""));
        values.push_back(std::string(size_t((i * 7) % 37), char('A' + i % 26)) + (i % 5 == 0 ? "\"&" : ""));
        const std::string& text = texts.back();
        // Every third text has a character reference in its middle: the text grows as it is read.
        const std::string written = i % 3 == 0 ? escaped(text.substr(0, text.size() / 2)) + "&#66;" + escaped(text.substr(text.size() / 2))
                                               : escaped(text);
        // Puts the referenced character, 66 being "B", into the expected text where the XML has
        // it. The XML piece was built from the unchanged text, so this has to come afterwards. For
        // i = 3, "ddd" is written as d&#66;dd and expected as "dBdd".
        if (i % 3 == 0)
            texts.back().insert(text.size() / 2, "B");
        xml += "<e v=\"" + escaped(values.back()) + "\" w=\"\">" + written + "</e>";
    }
    xml += "</a>";
    DUZODatabase db;
    ASSERT_TRUE(db.LoadFromText(xml));
    for (size_t i = 0; i < texts.size(); ++i) {
        // Positions in a path count from 1, so entry i of the vectors is e[i + 1].
        const std::string at = "a/e[" + std::to_string(i + 1) + "]";
        EXPECT_EQ(db.GetString(at), texts[i]) << at;
        EXPECT_EQ(db.GetAttribute("v", at), values[i]) << at;
        EXPECT_EQ(db.GetAttribute("w", at), "") << at;
    }
    // Lengthens the text and the empty attribute w of elements 0, 11, 22 and so on up to 110,
    // leaving the ten between each pair as they were.
    for (size_t i = 0; i < texts.size(); i += 11) {
        const std::string at = "a/e[" + std::to_string(i + 1) + "]";
        ASSERT_TRUE(db.SetString(texts[i] + std::string(50, '+'), at));
        ASSERT_TRUE(db.SetAttribute("w", values[i] + std::string(40, '-'), at));
    }
    // Reads all elements again and not just the changed ones, so a longer value that spilled into
    // a neighbouring string would be noticed.
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string at = "a/e[" + std::to_string(i + 1) + "]";
        const bool grown = i % 11 == 0;
        EXPECT_EQ(db.GetString(at), grown ? texts[i] + std::string(50, '+') : texts[i]) << at;
        EXPECT_EQ(db.GetAttribute("v", at), values[i]) << at;
        EXPECT_EQ(db.GetAttribute("w", at), grown ? values[i] + std::string(40, '-') : "") << at;
    }
}

TEST(XmlLoadTest, EachElementKeepsItsOwnAttributesAndTheDefaultsItsDocumentTypeDeclares)
{
    FakeDialogCore core;
    // Lists the attributes as "name=value;" in the order of the map; an element without any gives
    // an empty text.
    auto attributes = [](const xercesc::DOMElement* element) {
        std::string text;
        const xercesc::DOMNamedNodeMap* map = element->getAttributes();
        for (XMLSize_t i = 0; map && i < map->getLength(); ++i)
            text += TextFromXml(map->item(i)->getNodeName()) + "=" + TextFromXml(map->item(i)->getNodeValue()) + ";";
        return text;
    };
    // Finds the element with this name at a position counted from 0 in document order. The lookup
    // is repeated on each call, so it reflects the tree as it is after the latest edits.
    auto element = [](DUZODatabase& db, const char16_t* name, XMLSize_t at = 0) {
        return static_cast<xercesc::DOMElement*>(db.GetDocument()->getElementsByTagName(name)->item(at));
    };
    // Without a document type: attributes set, removed and copied stay with their element.
    DUZODatabase db;
    ASSERT_TRUE(db.LoadFromText("<a><b x=\"1\"/><c/><d y=\"2\"><e/></d></a>"));
    element(db, u"c")->setAttribute(u"z", u"3");
    element(db, u"b")->removeAttribute(u"x");
    // The deep copy brings along the attribute y and the inner e. Once appended it is the second
    // d, and its child the second e, which is how the checks below address them; the changes to
    // the copy must not reach the originals.
    xercesc::DOMNode* copy = element(db, u"d")->cloneNode(true);
    db.GetDocument()->getDocumentElement()->appendChild(copy);
    static_cast<xercesc::DOMElement*>(copy)->setAttribute(u"y", u"4");
    element(db, u"e", 1)->setAttribute(u"w", u"5");
    EXPECT_EQ(attributes(element(db, u"b")), "");
    EXPECT_EQ(attributes(element(db, u"c")), "z=3;");
    EXPECT_EQ(attributes(element(db, u"d")), "y=2;");
    EXPECT_EQ(attributes(element(db, u"d", 1)), "y=4;");
    EXPECT_EQ(attributes(element(db, u"e")), "");
    EXPECT_EQ(attributes(element(db, u"e", 1)), "w=5;");
    std::string text;
    // The written text has to agree with the tree: the attribute removed from b is gone, and
    // original and copy of d each have their own value.
    ASSERT_TRUE(db.WriteToText(text));
    for (const char* written : {"<b/>", "<c z=\"3\"/>", "<d y=\"2\">", "<e/>", "<d y=\"4\">", "<e w=\"5\"/>"})
        EXPECT_NE(text.find(written), std::string::npos) << written << " in " << text;

    // With one: each element has the defaults, and a removed one comes back.
    ASSERT_TRUE(db.LoadFromText("<!DOCTYPE a [<!ATTLIST b k CDATA \"dflt\">]><a><b/><b k=\"own\"/><c/></a>"));
    // The first b has no attribute of its own and gets the declared default, the second keeps
    // "own", and c has none because the declaration names only b.
    EXPECT_EQ(attributes(element(db, u"b")), "k=dflt;");
    EXPECT_EQ(attributes(element(db, u"b", 1)), "k=own;");
    EXPECT_EQ(attributes(element(db, u"c")), "");
    element(db, u"b", 1)->removeAttribute(u"k");
    EXPECT_EQ(attributes(element(db, u"b", 1)), "k=dflt;");
}
