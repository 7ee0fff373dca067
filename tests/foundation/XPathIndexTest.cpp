// The XPath indexes: absolute paths answered through them select what libxml2 selects on the cases
// the indexes take apart (values of several text nodes, numbers that are not, inequality over
// several nodes, attributes of any name, "//name", contains() with short or odd literals), a path
// they cannot take is evaluated as without them, and a document changed through the XML layer is
// queried afresh.
#include "XPathOracle.h"

#include "fakes/FakeMessageDialog.h"
#include "fakes/TempFolder.h"
#include "foundation/xml/DUZODatabase.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include <xercesc/dom/DOMElement.hpp>

namespace {

using namespace xpathtest;

const char* const kXml = R"(<?xml version="1.0"?>
<r xmlns:p="urn:p">
  <e a="1" b="x" xmlns:q="urn:q">a<![CDATA[b]]></e>
  <e a="2">ab</e>
  <e a="1"><i>a</i>b</e>
  <n> 7 </n><n>2</n><n>x</n><n></n><n>-1.5</n><n>2.0</n>
  <c><k>a</k><k>b</k></c>
  <c><k>a</k></c>
  <c/>
  <deep><g><name v="1">Night</name></g><name v="2">day</name></deep>
  <name v="3">NIGHTS</name>
  <t>caf&#xE9; 😀 x</t>
  <s><w>xab</w><w>abx</w><w>zz</w></s><s><w>zz</w><w>y<i>a</i>b</w></s><s><w>a</w></s>
  <u>aaab</u><u>xyNiGhT</u><u>nigh</u><u a="aab">a&amp;ab</u><p:u>aab</p:u>
</r>
)";

// Every case the indexes take apart, and paths they leave alone.
const char* const kExpressions[] = {
    // String values of several text nodes, of elements and CDATA.
    "/r/e[. = \"ab\"]", "/r/e[. != \"ab\"]", "/r/e[\"ab\" = .]", "/r/e[i = \"a\"]", "/r/e[@a = \"1\"]/@b",
    // Numbers: blanks, text that is no number, both sides of the comparison, string constants.
    "/r/n[. > 2]", "/r/n[. >= \"2\"]", "/r/n[-1 < .]", "/r/n[. = 2]", "/r/n[. != 2]", "/r/n[. <= -1.5]",
    "count(/r/n[. = 2])", "sum(/r/n[. > 0])",
    // Inequality over several nodes: some node differs.
    "/r/c[k != \"a\"]", "/r/c[k = \"a\"]", "/r/c[not(k)]", "/r/c[k = \"a\" and k = \"b\"]", "/r/c[k = \"b\" or not(k)]",
    "/r/c[k[. = \"b\"]]", "/r/c[boolean(k) and true()]", "/r/c[false() or k]",
    // Attributes of any name; namespace declarations are none.
    "/r/e/@*", "/r/e[@* = \"x\"]", "/r/@*", "/r/e/@xmlns:q", "/r/e[@b]",
    // "//name" at every depth, then steps below it.
    "//name", "//name[@v = \"2\"]", "//name/@v", "//g/name", "//k[. = \"a\"]",
    // contains() through translate() and without, with literals of every length.
    "//name[contains(translate(., \"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"), \"NIGHT\")]",
    "//name[contains(., \"igh\")]", "//name[contains(., \"N\")]", "//name[contains(., \"\")]",
    "/r/t[contains(., \"é 😀\")]", "/r/t[contains(string(), \"café\")]", "/r/*[contains(., \"ab\")]",
    // An owner with a match among its children, some after it, and the texts searched again.
    "/r/s[w[contains(., \"ab\")]]", "/r/s[w[contains(., \"zz\")] and w[contains(., \"ab\")]]",
    "/r/s[w[contains(., \"zz\")]]/w[contains(., \"ab\")]", "/r/s[w[. != \"zz\"][contains(., \"zz\")]]",
    "/r/s[w[contains(translate(., \"abxyz\", \"ABXYZ\"), \"AB\")]]",
    // Texts searched where they lie: a match after a partial one, at the very end, a text ending
    // inside the literal, a text of several pieces, a table that drops units, attributes, and an
    // element of the same local name in a namespace.
    "/r/u[contains(., \"aab\")]", "/r/u[contains(., \"&ab\")]", "/r/u/@a[contains(., \"ab\")]",
    "/r/u[contains(translate(., \"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"), \"NIGHT\")]",
    "/r/u[contains(translate(., \"i\", \"\"), \"NG\")]", "/r/u[contains(translate(., \"G\", \"g\"), \"Ngh\")]",
    "/r/*[contains(., \"aab\")]", "count(/r/u)", "count(/r/*)",
    // Attributes at every gathered depth, of a name no element has, and "xmlns".
    "/r/deep/g/name/@v", "/r/deep/*[@v]", "/r/e[@zz]", "/r/*/@a", "/r/e/@xmlns", "/r/u[@a = \"aab\"]",
    "/*/*/@a", "/*/*[@a = \"aab\"]", "/*/*/*/@v", "/*/*/*/*/@v", "/*/*/*[@v = 2]",
    // Paths the indexes leave alone.
    "/r/n[2]", "/r/n[last()]", "/r/c[k][1]", "/r//k", "/r/c/k[. = \"a\"]/..", "/r/n | /r/c", "/r/e[../n = 7]",
    "/r/c[count(k) = 2]", "/r/*[self::n or self::c]",
};

TEST(XPathIndexTest, IndexedPathsSelectWhatTheReferenceSelects)
{
    UseXerces();
    XercesDoc ours(kXml);
    LibxmlDoc oracle(kXml);
    ASSERT_TRUE(ours.Ok() && oracle.Ok());
    SXPathIndex index;
    for (const char* expression : kExpressions) {
        const Outcome theirs = RunOracle(oracle.Doc(), reinterpret_cast<xmlNodePtr>(oracle.Doc()), expression);
        for (int pass = 0; pass < 2; ++pass) {  // indexes built, then used again
            const Outcome mine = RunOurs(ours.Doc(), expression, nullptr, &index);
            EXPECT_TRUE(SameOutcome(mine, theirs)) << expression << "\n  ours:    " << Describe(mine)
                                                   << "\n  libxml2: " << Describe(theirs);
        }
    }
    EXPECT_FALSE(index.IsEmpty());
    EXPECT_GT(index.MemoryUse(), 0u);

    // The same indexes asked about another document answer for that one.
    XercesDoc other("<r><n>2</n></r>");
    std::string error;
    const auto twos = SXPathExpression::Compile("/r/n[. = 2]", error);
    ASSERT_TRUE(twos);
    EXPECT_EQ(twos->SelectNodes(other.Doc(), &index).size(), 1u);
    EXPECT_EQ(twos->SelectNodes(ours.Doc(), &index).size(), 2u);
}

TEST(XPathIndexTest, LevelPlacesNameTheSelectedNodesAndKeepTheirAttachmentWithTheLevel)
{
    UseXerces();
    XercesDoc doc(kXml);
    ASSERT_TRUE(doc.Ok());
    SXPathIndex index;
    std::string error;
    auto places = [&](const char* text, SXPathLevelPlaces& out) {
        const auto expression = SXPathExpression::Compile(text, error);
        EXPECT_TRUE(expression) << text;
        if (!expression || !expression->SelectLevelPlaces(doc.Doc(), index, out))
            return false;
        std::vector<xercesc::DOMNode*> named;
        for (uint32_t place : out.places)
            named.push_back(out.nodes->at(place));
        EXPECT_EQ(named, expression->SelectNodes(doc.Doc())) << text;
        return true;
    };
    SXPathLevelPlaces ks, all, none;
    for (const char* answered : {"/r/c[k = \"a\"]/k", "/r/e[@a = \"1\"]/@b", "//name[@v != \"1\"]", "/r/n[. > 0]"})
        EXPECT_TRUE(places(answered, ks)) << answered;
    for (const char* left : {"/r/n[2]", "/r//k", "/r/n | /r/c", "count(/r/n)", "r/n"})
        EXPECT_FALSE(places(left, none)) << left;
    // Nothing left before the last step: no level named.
    ASSERT_TRUE(places("/r/c[k = \"zz\"]/k", none));
    EXPECT_TRUE(none.places.empty());
    EXPECT_EQ(none.nodes, nullptr);

    // One level for every selection of the same steps, with one attachment, gone with the level.
    ASSERT_TRUE(places("/r/c[k = \"b\"]/k", ks));
    ASSERT_TRUE(places("/r/c/k", all));
    EXPECT_EQ(ks.nodes, all.nodes);
    EXPECT_EQ(ks.places, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(all.places, (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_TRUE(ks.attachment);
    *ks.attachment = std::make_unique<SIndexAttachment>();
    ASSERT_TRUE(places("/r/c/k", all));
    EXPECT_TRUE(*all.attachment);
    index.Clear();
    ASSERT_TRUE(places("/r/c/k", all));
    EXPECT_FALSE(*all.attachment);
}

TEST(XPathIndexTest, StringSetsAreTheSameThroughTheIndexes)
{
    // Each node gives its first text child: texts split by a comment, after CDATA or an element,
    // empty elements and line breaks.
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("s.xml", "<r><c><k>a<!--x-->b</k><k><![CDATA[z]]>y</k><s>1</s></c>"
                                                        "<c><k><i>q</i>r</k><k/><k>a</k><k>two&#10;lines</k></c>"
                                                        "<c><k> </k><k>a<?p?></k><s>2</s></c></r>"))));
    const char* const paths[] = {"/r/c/k", "/r/c[s]/k", "/r/c[s = 2]/k", "/r/c[not(s)]/k", "/r/c/k[. = \"a\"]",
                                 "/r/c[k = \"none\"]/k", "/r/c/s", "/r/c/k/i", "/r/c/k[2]"};
    for (int round = 0; round < 2; ++round) {
        for (const char* path : paths) {
            std::set<std::string> plain, indexed;
            db.SetUsesIndexes(false);
            const int plainCount = db.GetStringSet(path, plain);
            db.SetUsesIndexes(true);
            for (int pass = 0; pass < 2; ++pass) {  // the level's texts made, then kept
                EXPECT_EQ(db.GetStringSet(path, indexed), plainCount) << path;
                EXPECT_EQ(indexed, plain) << path;
            }
        }
        std::set<std::string> texts;
        db.GetStringSet("/r/c/k", texts);
        std::set<std::string> expected{" ", "a", "r", "two\r\nlines", "y"};
        if (round == 1)
            expected.insert("b");
        EXPECT_EQ(texts, expected);
        // A text changed through the XML layer is seen in the next set.
        db.SetString("b", "/r/c[3]/k[2]");
    }
}

TEST(XPathIndexTest, LevelsGatheredWhileParsingSelectWhatTheReferenceSelects)
{
    // The database gathers the document's top levels as it parses; deeper steps, attributes and
    // "//name" are still built from the document.
    UseXerces();
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    db.SetUsesIndexes(true);
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("d.xml", kXml))));
    LibxmlDoc oracle(kXml);
    ASSERT_TRUE(oracle.Ok());
    EXPECT_FALSE(db.GetIndex()->IsEmpty());
    for (const char* expression : kExpressions) {
        const Outcome theirs = RunOracle(oracle.Doc(), reinterpret_cast<xmlNodePtr>(oracle.Doc()), expression);
        const Outcome mine = RunOurs(db.GetDocument(), expression, nullptr, db.GetIndex());
        EXPECT_TRUE(SameOutcome(mine, theirs)) << expression << "\n  ours:    " << Describe(mine)
                                               << "\n  libxml2: " << Describe(theirs);
    }
    // Empty elements and elements after them at every gathered depth.
    ASSERT_TRUE(db.LoadFromText("<a><b/><b><c/><c><d>1</d><d/></c></b><e/><b><c><d>2</d></c></b></a>"));
    EXPECT_EQ(db.CountNodes("/a/b/c/d"), 3);
    EXPECT_EQ(db.CountNodes("/a/b[c/d = 2]"), 1);
    EXPECT_EQ(db.CountNodes("/a/*/*"), 3);
    EXPECT_EQ(db.CountNodes("/a/b[not(c)]"), 1);
    EXPECT_EQ(db.CountNodes("/a/b/c[not(*)]"), 1);
    // Attributes of gathered elements, with owners that have none between them.
    ASSERT_TRUE(db.LoadFromText("<a x='1'><b y='2'/><b/><e y='9'/><b y='3' z='0'><c y='4'/><c/></b></a>"));
    const std::pair<const char*, int> attributeCounts[] = {
        {"/a/b/@y", 2}, {"/a/*/@y", 3}, {"/a/b[@y = 3]/c/@y", 1}, {"/a/b[not(@y)]", 1},
        {"/a/b/c[not(@y)]", 1}, {"/a[@x = 1]/b[@z]", 1}, {"/a/b/@q", 0}, {"/*/*/@y", 3}, {"/*/*/*/@y", 1},
        {"/*/*[@y = 3]/*/@y", 1}};
    for (const auto& [path, count] : attributeCounts)
        EXPECT_EQ(db.CountNodes(path), count) << path;
}

TEST(XPathIndexTest, AttributesGatheredWhileParsingAreEachNodesOwnUntilTheIndexesAreBuiltAgain)
{
    // Owners without one between owners with one, levels taken by name from a level of every
    // element, several names on one element, a name no element has, and the deepest gathered depth.
    UseXerces();
    FakeDialogCore core;
    DUZODatabase db;
    db.SetUsesIndexes(true);
    ASSERT_TRUE(db.LoadFromText("<a x='1'><b y='2'/><b/><e y='9'/><b y='3' z='0'><c y='4'/><c/></b>"
                                "<b><c><d y='5' z=''/><d/><d z='6'/></c></b></a>"));
    std::string error;
    auto select = [&](const char* text, SXPathLevelPlaces& out) {
        const auto expression = SXPathExpression::Compile(text, error);
        return expression && expression->SelectLevelPlaces(db.GetDocument(), *db.GetIndex(), out) && out.nodes;
    };
    std::vector<xercesc::DOMNode*> gathered;
    std::vector<const char16_t*> values;
    for (const char* path : {"/a/b", "/a/*", "/a/b[@y]", "/a/b/c", "/*/*/*", "/a/b/c/d", "/a/b/c[d]/d", "/a"}) {
        SXPathLevelPlaces selected;
        ASSERT_TRUE(select(path, selected)) << path;
        for (const char16_t* name : {u"y", u"z", u"x", u"q"}) {
            ASSERT_TRUE(GatheredAttributesOfLevel(selected, name, gathered, values)) << path;
            ASSERT_EQ(gathered.size(), selected.nodes->size()) << path;
            ASSERT_EQ(values.size(), selected.nodes->size()) << path;
            for (size_t p = 0; p < gathered.size(); ++p) {
                const auto* element = static_cast<xercesc::DOMElement*>((*selected.nodes)[p]);
                EXPECT_EQ(gathered[p], element->getAttributeNode(name)) << path << " " << p;
                if (gathered[p] && values[p])
                    EXPECT_EQ(std::u16string_view(values[p]), std::u16string_view(element->getAttribute(name)))
                        << path << " " << p;
                else
                    EXPECT_FALSE(values[p]) << path << " " << p;
            }
        }
    }
    // Levels built again after the indexes were cleared were not gathered: read from the nodes.
    db.GetIndex()->Clear();
    SXPathLevelPlaces rebuilt;
    ASSERT_TRUE(select("/a/b", rebuilt));
    EXPECT_FALSE(GatheredAttributesOfLevel(rebuilt, u"y", gathered, values));
    EXPECT_TRUE(gathered.empty() && values.empty());
    EXPECT_FALSE(GatheredAttributesOfLevel(SXPathLevelPlaces{}, u"y", gathered, values));
}

// Elements at the deepest gathered depth (the fourth) learn their texts' character pairs while
// parsed: texts of several pieces (elements inside, CDATA, an entity, a comment between), a word
// across two pieces, indentation, case, and tables that change more than case; owners found
// through a child's text, by name or any, among elements of other names whose children lie between.
const char* const kDeepXml = R"(<?xml version="1.0"?>
<!DOCTYPE a [<!ENTITY gh "gh">]>
<a><l>
  <c n="1">
    <k><w>mid</w><w>night</w></k>
    <d>A Night<![CDATA[ & ]]>day</d>
    <f><p>/x/nig</p><q>ht.ovs</q></f>
  </c>
  <x><k>night</k><d>night</d></x>
  <c n="2"><d>ni<!-- between -->ght &amp; NIGHT</d><k><w>ni&gh;t</w></k><e/></c>
  <c n="3"><d>
      nigh
    t</d><k>Knight</k><k>nigHt</k></c>
  <c n="4"><d>day</d><k><w>n</w><w>i</w></k></c>
</l></a>
)";

const char* const kDeepExpressions[] = {
    // Owners found through a child's text before the children's own levels exist (the index is
    // kept from one expression to the next), then again after.
    "/a/l/c[d[contains(., \"night\")]]/@n", "/a/l/*[k[contains(., \"night\")]]", "/a/l/c[*[contains(., \"ght\")]]/@n",
    "/a/l/c[k[contains(translate(., \"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"), \"NIGHT\")]]/@n",
    "/a/l/c[*[contains(translate(., \" \", \"\"), \"ANight\")]]/@n",
    "/a/l/c/*[contains(translate(., \"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"), \"NIGHT\")]",
    "/a/l/c[*[contains(translate(., \"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"), \"NIGHT\")]]/@n",
    "/a/l/c[*[contains(translate(., \"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"), \"T.OVS\")]]/@n",
    "/a/l/c/*[contains(., \"night\")]", "/a/l/c/*[contains(., \"Night\")]", "/a/l/c/*[contains(., \"NIGHT\")]",
    "/a/l/c/*[contains(., \"ght &\")]", "/a/l/c/*[contains(., \"t\n\")]", "/a/l/c/*[contains(., \"\n   \")]",
    "/a/l/c/*[contains(., \"dnig\")]", "/a/l/c/*[contains(., \"ni\")]", "/a/l/c/k[contains(., \"nigHt\")]",
    "/a/l/c/*[contains(translate(., \"g\", \"x\"), \"nixht\")]", "/a/l/c/*[contains(translate(., \"ABC\", \"abc\"), \"a n\")]",
    "/a/l/c/*[contains(translate(., \"n\", \"N\"), \"Night\")]", "/a/l/c/*[contains(translate(., \" \", \"\"), \"ANight\")]",
};

TEST(XPathIndexTest, TextPairsLearntWhileParsingFindWhatTheReferenceFinds)
{
    UseXerces();
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    db.SetUsesIndexes(true);
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("deep.xml", kDeepXml))));
    LibxmlDoc oracle(kDeepXml);
    ASSERT_TRUE(oracle.Ok());
    for (const char* expression : kDeepExpressions) {
        const Outcome theirs = RunOracle(oracle.Doc(), reinterpret_cast<xmlNodePtr>(oracle.Doc()), expression);
        for (int pass = 0; pass < 2; ++pass) {  // first with the pairs as parsed, then again
            const Outcome mine = RunOurs(db.GetDocument(), expression, nullptr, db.GetIndex());
            EXPECT_TRUE(SameOutcome(mine, theirs)) << expression << "\n  ours:    " << Describe(mine)
                                                   << "\n  libxml2: " << Describe(theirs);
        }
    }
}

TEST(XPathIndexTest, ChangesThroughTheXmlLayerAreSeenByTheNextQuery)
{
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    db.SetUsesIndexes(true);
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("d.xml", "<r><c k=\"a\"><s>x</s></c><c k=\"b\"/></r>"))));
    auto keys = [&](const std::string& path) {
        std::vector<std::string> found;
        db.GetAttributeList("k", path, found);
        std::string joined;
        for (const std::string& k : found)
            joined += k;
        return joined;
    };
    ASSERT_EQ(keys("/r/c[s = \"x\"]"), "a");
    ASSERT_FALSE(db.GetIndex()->IsEmpty());

    xercesc::DOMNode* second = db.SelectSingleNode("/r/c[@k = \"b\"]");
    ASSERT_TRUE(second);
    db.AddTextElement("s", "x", second);
    EXPECT_TRUE(db.GetIndex()->IsEmpty()) << "a change drops the indexes";
    EXPECT_EQ(keys("/r/c[s = \"x\"]"), "ab");
    DUZOBase(&db, second).SetAttribute("k", "z");
    EXPECT_EQ(keys("/r/c[s = \"x\"]"), "az");
    db.SetString("y", "/r/c[@k = \"a\"]/s");
    EXPECT_EQ(keys("/r/c[s = \"x\"]"), "z");
    db.RemoveNode(db.SelectSingleNode("/r/c[@k = \"z\"]"));
    EXPECT_EQ(keys("/r/c"), "a");
    db.AddElementWithAttribute("c", "k", "n", db.SelectSingleNode("/r"));
    EXPECT_EQ(keys("/r/c[not(s)]"), "n");

    // A document loaded again is indexed afresh.
    ASSERT_TRUE(db.Load(SFileSpec(folder.Write("e.xml", "<r><c k=\"q\"><s>x</s></c></r>"))));
    EXPECT_EQ(keys("/r/c[s = \"x\"]"), "q");
    db.SetUsesIndexes(false);
    EXPECT_EQ(db.GetIndex(), nullptr);
    EXPECT_EQ(keys("/r/c[s = \"x\"]"), "q");
}

} // namespace
