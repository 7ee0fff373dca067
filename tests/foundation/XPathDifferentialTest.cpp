// Differential tests of the XPath evaluator: every expression runs on the same fixture through our
// evaluator (Xerces-C DOM) and through libxml2's, from the same context node, and both must select
// the same nodes in the same order, or give the same number, string or boolean.
#include "XPathOracle.h"

#include <gtest/gtest.h>

namespace {

using namespace xpathtest;

// A document with every kind of node XPath sees. Attributes are written in the order the DOM keeps
// them (by name), so document order of attributes is the same in both trees.
const char* const kGeneralXml = R"(<?xml version="1.0"?>
<!-- leading comment -->
<?app first="1"?>
<root xml:lang="en-GB">
  <head id="h1" kind="title">Title &amp; more</head>
  <list n="3">
    <item price="10" qty="2">apple</item>
    <item price="2.5" qty="4">banana<!-- c1 --></item>
    <item price="-3" qty="0">cherry <b>bold</b> tail</item>
    <item price="abc">  spaced   out	text </item>
    <item/>
  </list>
  <nest><nest><nest deep="yes">inner</nest></nest><nest>second</nest></nest>
  <mixed>one<i>two</i>three<?pi data here?><i>four</i></mixed>
  <nums><v>1</v><v>2</v><v>3.5</v><v>-4</v><v> 7 </v><v>x</v><v></v><v>-.5</v><v>5.</v><v>+5</v></nums>
  <lang xml:lang="de"><p xml:lang="fr-CA">bonjour</p><p>hallo</p><q xml:lang="EN">hi</q></lang>
  <uni a="Grüße">Grüße 日本 😀 end</uni>
  <quote a="it's" b='say "hi"'/>
  <empty></empty>
</root>
<!-- trailing -->
)";

// Version occurs at two depths, so the //Version queries have to reach both, and converting that
// set to a string or number shows whether the first node in document order is taken. The second
// Update has no children, so a path into it gives an empty set.
const char* const kUpdatesXml = R"(<?xml version="1.0"?>
<Updates>
  <Version>3</Version>
  <Update name="Patch A"><Version>2</Version></Update>
  <Update name="Patch B"/>
</Updates>
)";

// The clip and the locator carry the same sub-type value, so a query has to respect the element
// name as well as the attribute. The second clip shares the name but not the value. The German
// block lacks one of the English messages, which gives a lookup that must come back empty.
const char* const kProjectXml = R"(<?xml version="1.0"?>
<project>
  <enhancementclip><enhancement><core_attribute_list><name value="Clip one"/><sub-type value="Tonvale Tunara"/></core_attribute_list></enhancement><starttime_25>00:00:01:00</starttime_25></enhancementclip>
  <enhancementclip><enhancement><core_attribute_list><name value="Other"/><sub-type value="Other"/></core_attribute_list></enhancement></enhancementclip>
  <enhancementlocator><enhancement><core_attribute_list><name value="Mark"/><sub-type value="Tonvale Tunara"/></core_attribute_list></enhancement><position_24>00:00:02:05</position_24></enhancementlocator>
  <Language name="en"><Message name="ERR_GENERIC">Something failed</Message><Message name="MF_STYLE_LABEL">Style</Message></Language>
  <Language name="de"><Message name="ERR_GENERIC">Fehler</Message></Language>
</project>
)";

// One fixture with the contexts and expressions to cross: RunGroup evaluates contexts times
// expressions, so a longer list on either side multiplies the work. The tests fill it by position
// in braces, so the order of the members is part of its use.
struct Group
{
    const char* name;
    std::string xml;
    // A selector has to find a node in both trees, or RunGroup stops at it. "/" is handled apart
    // and stands for the document node, not for the root element.
    std::vector<std::string> contexts;      // selectors evaluated from the root; "/" is the root
    std::vector<std::string> expressions;   // each run from every context
};

// Holds no data of its own. RunGroup is static and parses its documents afresh on each call, so
// nothing carries over from one group or test to the next.
class XPathDifferentialTest : public ::testing::Test
{
protected:
    // Runs ahead of each test body and so before the first XercesDoc is built; Xerces-C needs its
    // platform layer up before its parser or DOM is used.
    void SetUp() override { UseXerces(); }

    // Runs every expression of the group from every context in both evaluators; ours also through
    // indexes of the document (which answer the absolute paths they can), with the same outcome.
    static void RunGroup(const Group& group)
    {
        // One index serves the whole group, so whatever an earlier query leaves in it is there for
        // the later ones, from other contexts too. That is sound because nothing here changes the
        // document between queries; an entry that answered the wrong path would show as a mismatch
        // in an indexed run.
        SXPathIndex index;
        // Both documents are parsed from the same text and live until the function returns, which
        // keeps the context nodes and results taken from them valid throughout the loops.
        XercesDoc ours(group.xml);
        LibxmlDoc oracle(group.xml);
        // A failed ASSERT returns from RunGroup, not from the test that called it: the rest of
        // this group is skipped, but a later RunGroup call in the same test still runs.
        ASSERT_TRUE(ours.Ok()) << group.name;
        ASSERT_TRUE(oracle.Ok()) << group.name;
        for (const std::string& selector : group.contexts)
        {
            xercesc::DOMNode* ourContext = selector == "/" ? ours.Doc() : FindOurs(ours, selector);
            // libxml2 is C and has no inheritance, but xmlDoc begins with the same fields as
            // xmlNode, and the library accepts a document as context node through this cast. On
            // the Xerces side DOMDocument derives from DOMNode, so no cast is needed.
            xmlNodePtr oracleContext = selector == "/" ? reinterpret_cast<xmlNodePtr>(oracle.Doc())
                                                       : FindOracle(oracle, selector);
            // A selector that finds nothing is an error in the test data. It must stop here,
            // before the null pointer reaches Signature or an evaluator.
            ASSERT_TRUE(ourContext && oracleContext) << group.name << ": context " << selector;
            // Both evaluators have to start from the same node. If a selector matched several
            // nodes and the two sides picked different ones, the comparisons below would blame the
            // expression for a difference in the context.
            ASSERT_EQ(Signature(ourContext), Signature(oracleContext)) << "context " << selector;
            for (const std::string& expression : group.expressions)
            {
                // Fresh for each expression, so the text added to a failure report belongs to this
                // run and not to an earlier one.
                std::string error;
                const Outcome mine = RunOurs(ourContext, expression, &error);
                const Outcome theirs = RunOracle(oracle.Doc(), oracleContext, expression);
                // EXPECT rather than ASSERT, so one mismatch does not hide those of the remaining
                // expressions and contexts.
                EXPECT_TRUE(SameOutcome(mine, theirs))
                    << group.name << ": " << expression << "\n  context: " << selector
                    << "\n  ours:    " << Describe(mine) << (error.empty() ? "" : " (" + error + ")")
                    << "\n  libxml2: " << Describe(theirs);
                // The indexed run is held against the reference, not against our plain run, so a
                // mistake common to both of our routes still shows. If the check above passes and
                // this one fails, the difference lies in the indexes.
                const Outcome indexed = RunOurs(ourContext, expression, nullptr, &index);
                EXPECT_TRUE(SameOutcome(indexed, theirs))
                    << group.name << ": " << expression << " through the indexes\n  context: " << selector
                    << "\n  ours:    " << Describe(indexed) << "\n  libxml2: " << Describe(theirs);
                // The single-node lookup stops early where it can; it must still find the first.
                if (theirs.kind == Outcome::Kind::NodeSet)
                {
                    // Numbers, strings and booleans have no first node, hence the test of the
                    // kind. An expression that does not compile leaves a null pointer here, which
                    // is read as "none" below instead of being dereferenced.
                    auto compiled = SXPathExpression::Compile(expression, error);
                    xercesc::DOMNode* first = compiled ? compiled->SelectSingleNode(ourContext) : nullptr;
                    // First means the front of the reference's list, whichever way the axis walks.
                    // With that list in document order, preceding-sibling::* from the third item
                    // must give the first item, not the second, although a backward walk meets the
                    // second one first. An empty set and a null result both become "none".
                    EXPECT_EQ(first ? Signature(first) : "none", theirs.nodes.empty() ? "none" : theirs.nodes[0])
                        << group.name << ": first node of " << expression << " from " << selector;
                    // The fourth and last route for the same expression: single node with the
                    // index. It reuses the pointer, so the plain result has to be checked before
                    // this line.
                    first = compiled ? compiled->SelectSingleNode(ourContext, &index) : nullptr;
                    EXPECT_EQ(first ? Signature(first) : "none", theirs.nodes.empty() ? "none" : theirs.nodes[0])
                        << group.name << ": first node of " << expression << " from " << selector << " (indexes)";
                }
            }
        }
    }
};

// The contexts cover the document node, elements, text, comments, a processing instruction and
// attributes. Many axes are empty from some of them, such as child:: from a text node or parent::
// from the root, and an empty set must then match an empty set instead of becoming an error.
TEST_F(XPathDifferentialTest, LocationPathsOnEveryAxisFromEveryKindOfContext)
{
    // Kept apart from the other axes because the attribute contexts are run without it.
    const std::vector<std::string> following = {
        "following::node()", "following::*", "following::*[1]", "following::node()[position() < 4]",
        "following::text()[1]", "count(following::node())", "name(following::*[1])"};
    // Positions on a reverse axis count away from the context. From b the ancestors are item, list
    // and root: ancestor::*[1] is item, ancestor::*[last()] is root, and position() = last() - 1
    // is 2, which gives list. The results are still compared as ordered lists. The namespace axis
    // carries a false predicate: it has to be accepted but select nothing, so how either tree
    // represents namespace nodes does not matter.
    std::vector<std::string> others = {
        "child::node()", "child::*", "descendant::*", "descendant::node()", "descendant-or-self::node()",
        "parent::node()", "ancestor::*", "ancestor::node()", "ancestor-or-self::node()", "preceding::node()",
        "preceding::*", "following-sibling::node()", "preceding-sibling::node()", "self::node()", "self::*",
        "attribute::*", "@*", "..", ".", "../@*", "ancestor::*[1]", "ancestor::*[last()]", "ancestor-or-self::*[2]",
        "preceding::*[1]", "preceding::node()[2]", "preceding::*[last()]", "preceding-sibling::*[1]",
        "preceding-sibling::node()[last()]", "following-sibling::*[2]", "preceding::text()[1]",
        "descendant::text()[last()]", "ancestor::*[position() = last() - 1]",
        "preceding-sibling::node()[position() > 1]", "count(preceding::node())", "count(ancestor::*)",
        "string(preceding::*[1])", "name(ancestor::*[1])", "self::text()", "self::comment()",
        "self::processing-instruction()", "namespace::*[false()]"};
    // From an attribute the reference leaves the owner element's children out of the following
    // axis, which XPath 1.0 puts there (they follow the attribute in document order); that case is
    // checked on its own in XPathTest.cpp.
    RunGroup({"axes from an attribute", kGeneralXml, {"//item[2]/@qty", "//uni/@a"}, others});
    // The place of this line matters: moved above the attribute run, it would bring the following
    // axis into that run too.
    others.insert(others.end(), following.begin(), following.end());
    // The second text node of mixed is "three". Its nearest preceding element is the first i and
    // one element follows it, so following-sibling::*[2] is empty there: the processing
    // instruction in between is a node but no element.
    RunGroup({"axes", kGeneralXml,
              {"/", "/root", "//item[3]", "//b", "//b/text()", "//mixed/text()[2]", "//item[2]/comment()",
               "//processing-instruction('pi')", "/comment()[1]", "//nest[@deep]"},
              others});
}

// Each path runs from the root and from list. Absolute paths must not depend on that choice, while
// relative ones do: item is empty from the root and gives five nodes from list.
TEST_F(XPathDifferentialTest, AbbreviationsNodeTestsPredicatesAndUnions)
{
    // The nested nest elements separate two readings of a position. //nest[2] counts among the
    // children of each parent and gives the one holding "second"; /descendant::nest[2] counts
    // through the whole document and gives the middle of the three nested ones. A number as
    // predicate is compared with the position, so [1.5] and [0] select nothing, while a string is
    // true unless empty. A union is in document order: (//i | //b)[1] is b, though i is written
    // first.
    RunGroup({"paths", kGeneralXml, {"/", "//list"},
              {"/", "/root", "/*", "/node()", "/comment()", "/processing-instruction()",
               "/processing-instruction('app')", "/processing-instruction('none')", "//item", "//item[2]",
               "//item[last()]", "//item[position() > 2]", "(//item)[2]", "(//item)[last()]",
               "//item/@price", "//@*", "//item[@price > 2]", "//item[@price = 10]", "//item[not(@price)]",
               "//item[@price][@qty > 1]", "//item[@qty > 1][2]", "//item[2][@qty > 1]",
               "//item[position() mod 2 = 1]", "//item[last() - 1]", "//item[position() = last()]",
               "//item[1.5]", "//item[0]", "//item[-1]", "//item[true()]", "//item['']", "//item['x']",
               "//item[@qty][1]", "//*[@qty][last()]", "item", "item[2]", "./item", "item/..", "item/@*",
               "../head", "//nest", "//nest/nest", "//nest[@deep]", "//nest//nest", "//nest[nest]",
               "//nest[1]", "//nest[2]", "/descendant::nest[2]", "//nest/descendant::nest",
               "//nest/descendant-or-self::nest", "//nest/..", "//nest/ancestor::*", "//nest/following::*",
               "//nest/preceding-sibling::*", "//nest/following-sibling::*[1]", "//nest//text()",
               "/root//text()", "//text()", "//comment()", "//node()", "//processing-instruction()",
               "//processing-instruction('pi')", "//mixed/node()", "//mixed/text()", "//mixed/text()[2]",
               "//mixed/*", "//mixed/i[2]/preceding-sibling::node()", "//i | //b", "//b | //i | //head",
               "(//i | //b)[last()]", "(//i | //b)[1]", "//i | //i", "//item/@qty | //item",
               "//item[. = 'apple']", "//item[contains(., 'an')]", "//*[starts-with(name(), 'n')]",
               "//*[count(*) = 2]", "//*[count(ancestor::*) > 2]", "/root/*[3]/*[2]/@price",
               "//@price/..", "//@price/parent::*", "//@qty/preceding::*[1]",
               "//@price/ancestor::*", "//item/attribute::qty", "//@xml:lang", "//*[@xml:lang]",
               "//*[lang('en')]", "//p[lang('fr')]", "//p[lang('de')]", "//*[lang('EN-gb')]", "//*[lang('en-')]",
               "//*[lang('fr-ca')]", "//q[lang('en')]", "id('h1')", "id(//head/@id)",
               "//item[@price >= //item/@qty]", "//item[../@n = 3]", "//list[item[3]/b]", "//*[*[*]]",
               "//v[. > 1]", "//v[number(.) = number(.)]", "//v[. != 'x']", "//v[string(.)]",
               "//v[normalize-space()]", "//item/@*[. = '2']", "//*[name() = 'b']/ancestor::*",
               "//*[local-name() = 'v'][3]", "//b/ancestor::*[1]", "//b/ancestor-or-self::*", "//b/preceding::*",
               "//b/following::node()", "//item[3]/following-sibling::*", "//item[3]/preceding-sibling::*[1]",
               "//item[3]/preceding-sibling::*[last()]", "//b/..", "//b/parent::item", "//item/self::item[@qty]",
               "//item[*]", "//item[text()]", "//item[comment()]", "//*[processing-instruction()]",
               "//empty[not(node())]", "//*[not(*)][not(text())]", "//item[@price][position() = 2]",
               "//v[position() = 2 or position() = 4]", "//v[last()][. = '+5']", "//v[. = ../v[2]]"}});
}

// Most of these turn on conversion. Relational operators compare numbers even for two strings, so
// '10' < '9' is false and 'a' < 'b' is false because both become NaN. Operators of equal rank
// group from the left: 3 > 2 > 1 is true > 1, then 1 > 1, which is false.
TEST_F(XPathDifferentialTest, OperatorsAndConversions)
{
    // A comparison with a node set holds if some node satisfies it, so //v = 3.5 and //v != 3.5
    // are both true, and both forms against //nothing are false. sum(//v) is NaN because of "x",
    // the empty v and "+5"; the filter number(.) = number(.) drops them, as NaN differs from
    // itself, and leaves 14. Dividing 1 by a zero shows its sign: round(-0.4) is negative zero, so
    // the result is negative infinity, although the string of that zero is "0".
    RunGroup({"operators", kGeneralXml, {"/", "//item[2]"},
              {"1 + 2", "7 div 2", "7 mod 3", "-7 mod 3", "7 mod -3", "5.5 mod 2", "1 div 0", "-1 div 0",
               "0 div 0", "1 div (0 * -1)", "-(3)", "--3", "2 * 3 - 4 div 8", "3 > 2 > 1", "1 = 1.0",
               "'1' = 1", "'1.0' = 1", "'abc' = 'abc'", "'abc' != 'abd'", "true() = 'x'", "false() = ''",
               "'0' = false()", "0 = false()", "'' = 0", "1 < 2", "'10' < '9'", "'a' < 'b'", "true() > false()",
               "true() >= 1", "0 div 0 = 0 div 0", "0 div 0 != 0 div 0", "1 div 0 > 1000000",
               "//v = 3.5", "//v != 3.5", "//v < 0", "//v > 1000", "//v >= 7", "//v <= -4", "3.5 = //v",
               "0 > //v", "//v = '2'", "'2' = //v", "//v != 'x'", "//v = 'nothing'", "//v < '1.5'",
               "//item/@price >= //item/@qty", "//item/@price < //item/@qty", "//nums/v = //item/@qty",
               "//nums/v != //item/@qty", "//v = //nothing", "//v != //nothing", "//v != //v", "//v = //v",
               "not(//v = //nothing)", "//v > 'abc'", "//v = true()", "//nothing = false()", "//v > false()",
               "true() = //v", "//head = 'Title & more'", "//item = 'apple'", "//item[3] = 'cherry bold tail'",
               "true() and false()", "true() or 1 div 0", "false() and 1", "1 and 'x' and //v",
               "number('  12  ')", "number('-.5')", "number('.5')", "number('5.')", "number('+5')",
               "number('- 5')", "number('')", "number('1 2')", "number(true())", "number(false())",
               "number(//v[5])", "number(//v)", "number(//nothing)", "number()", "number(//item[1]/@price)",
               "boolean('false')", "boolean(0)", "boolean(-0)", "boolean(0 div 0)", "boolean(//nothing)",
               "boolean(//v)", "boolean('')", "not(0)", "not(//nothing)", "floor(-1.5)", "ceiling(-1.5)",
               "floor(2.5)", "ceiling(2.1)", "round(1.5)", "round(-1.5)", "round(2.5)", "round(-2.5)",
               "round(0 div 0)", "round(1 div 0)", "floor(0 div 0)", "round(3.49)", "round(-3.51)",
               "string(round(-0.4))", "1 div floor(0.5)", "sum(//v)", "sum(//item/@qty)",
               "sum(//v[number(.) = number(.)])", "sum(//nothing)", "count(//item)", "count(//@*)",
               "count(//node())", "count(//nothing)", "count(//item | //v)", "1 div round(-0.4)", "1 div round(-0.5)", "1 div ceiling(-0.5)", "1 div -0", "1 div (-1 * 0)",
               "//v[2] * 2", "//v[3] + //v[4]", "-//v[1]", "//v[1] - //v[2]", "//v[1] div //v[6]",
               "string(1.5)", "string(-0.25)", "string(100)", "string(-100)", "string(1 div 0)",
               "string(-1 div 0)", "string(0 div 0)", "string(1234567)", "string(-0)", "string(0.5 * 4)",
               "string(true())", "string(false())", "string(//v[3] * 2)", "concat(1, ' ', 2.5, ' ', true())",
               "1 + '2'", "'3' * '4'", "true() + 1", "//v[1] + true()", "2 = 2 = 1", "(1 = 1) = (2 = 2)",
               "1 = 2 or 2 = 2 and 3 = 4", "(1 = 2 or 2 = 2) and 3 = 4"}});
}

// Functions without an argument work on the context node, so the contexts include an attribute, a
// text node and a processing instruction. name() gives the attribute's name for the first, an
// empty string for the second and the target for the third.
TEST_F(XPathDifferentialTest, StringFunctionsAndNames)
{
    // Lengths and positions count characters, while the Xerces DOM stores UTF-16, where the emoji
    // takes two units: string-length('日本😀') is 3 and substring('😀x😀', 2, 1) is "x". substring
    // rounds its numbers first: 1.5 and 2.6 become 2 and 3, so positions 2 to 4 of '12345' give
    // "234". translate takes the first entry for a repeated letter and deletes letters without a
    // partner: translate('abc', 'aa', 'xy') is "xbc", and '--aaa--' becomes "AAA".
    RunGroup({"functions", kGeneralXml, {"/", "//item[4]", "//uni/@a", "//mixed/text()[2]", "//processing-instruction('pi')"},
              {"string()", "string(.)", "string(/)", "string(//item)", "string(//nest)", "string(//nothing)",
               "string-length()", "string-length(//uni)", "string-length('')", "string-length('日本😀')",
               "string-length(//item[4])", "normalize-space()", "normalize-space(//item[4])",
               "normalize-space('  a  b   c ')", "normalize-space('')", "substring('12345', 2, 3)",
               "substring('12345', 2)", "substring('12345', 1.5, 2.6)", "substring('12345', 0, 3)",
               "substring('12345', 0 div 0, 3)", "substring('12345', 1, 0 div 0)",
               "substring('12345', -42, 1 div 0)", "substring('12345', -1 div 0, 1 div 0)",
               "substring('12345', 5, -1)", "substring('12345', 6)", "substring(//uni, 7, 2)",
               "substring(//uni, 10)", "substring(//uni, 1, 5)", "substring('😀x😀', 2, 1)", "substring('😀x😀', 3)",
               "substring-before('1999/04/01', '/')", "substring-after('1999/04/01', '/')",
               "substring-after('abc', '')", "substring-before('abc', '')", "substring-before('abc', 'z')",
               "substring-after('abc', 'c')", "substring-before(//head, '&')", "substring-after(//head, '& ')",
               "contains('abc', '')", "contains('abc', 'bc')", "contains('', 'a')", "contains(//uni, '日本')",
               "starts-with('abc', '')", "starts-with('abc', 'ab')", "starts-with('abc', 'b')",
               "translate('bar', 'abc', 'ABC')", "translate('--aaa--', 'abc-', 'ABC')",
               "translate('abc', 'aa', 'xy')", "translate('abc', '', 'xyz')", "translate(//uni, 'üß日', 'UE')",
               "translate('a😀b', '😀', 'X')", "translate(//head, 'TIrme', 'tiR')",
               "translate(., 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')",
               "concat(//item[1], '-', //item[2])", "concat('a', 'b', 'c', 'd', 'e')", "concat(//nothing, 'x')",
               "name()", "name(/root)", "name(//item/@price)", "name(//processing-instruction())",
               "name(//comment())", "name(/)", "name(//nothing)", "local-name()", "local-name(//@xml:lang)",
               "name(//@xml:lang)", "namespace-uri(//@xml:lang)", "namespace-uri(/root)", "local-name(//text())",
               "local-name(//processing-instruction())", "namespace-uri()", "string(//@*)", "string(//quote/@a)",
               "string(//quote/@b)", "//quote/@a = \"it's\"", "//quote/@b = 'say \"hi\"'",
               "concat(\"it\", \"'s\") = //quote/@a", "lang('en')", "lang('de')", "boolean(lang('EN'))"}});
}

// The expressions are built as text first and run as one group at the end, so the catalogue is
// parsed once per evaluator and one index meets them all.
TEST_F(XPathDifferentialTest, CatalogueQueriesOfEveryScopeAndTemplate)
{
    // |QueryScope| is a marker, not XPath, and has to be replaced before a template is evaluated.
    // Entries without it pass through the same loop and so are listed once per scope pair.
    const std::vector<std::string> templates = {
        "/Libraries/Library/Cue",
        "/Libraries/Library/Cue[|QueryScope|]",
        "/Libraries/Library/Cue[@UID=\"U3\"]",
        "/Libraries/Library/Cue[ Format[ @location = \"CDMount\" ] ]",
        "/Libraries/Library/Cue[@favorite=\"Yes\"]",
        "/Libraries/Library/Cue[|QueryScope| and @favorite=\"Yes\"]",
        "/Libraries/Library/Cue[@name=\"Cue 2-3\"]",
        "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = \"Epic\" and Keyword = \"Calm\"]]",
        "/Libraries/Library/Cue[|QueryScope| and Style = \"Jazz\"]",
        "/Libraries/Library/Cue[|QueryScope| and Intensity >= 400 and Intensity <= 599]",
        "//Library[@name=\"Library 2\"]/Cue[|QueryScope|]",
        "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = \"Piano\"]]",
        "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = \"Piano\" and Instrument = \"Bass\"]]",
        "/Libraries/Library/Cue[|QueryScope| and Style = \"Rock\" and (Intensity >= 1 and Intensity <= 399)]",
        "/Libraries/Library/Cue[|QueryScope| and Style = \"Drama\" and Instruments[Instrument = \"Harp\"]]",
        "/Libraries/Library/Cue[|QueryScope| and Style = \"World\" and Keywords[Keyword = \"Sad\"]]",
        "/Libraries/Library[@name=\"Library 3\"]/Cue[|QueryScope| and Style = \"Action\"]",
        "/Libraries/Library[@name=\"Library 1\"]/Cue[|QueryScope| and (Intensity >= 900 and Intensity <= 1000)]",
        "/Libraries/Library[@name=\"Library 4\"]/Cue[|QueryScope| and Instruments[Instrument = \"Synth\"]]",
        "/Libraries/Library[@name=\"Library 2\"]/Cue[|QueryScope| and Keywords[Keyword = \"Dark\"]]",
        "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = \"Drums\"] and (Intensity >= 600 and Intensity <= 699)]",
        "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = \"Tense\"] and (Intensity >= 700 and Intensity <= 799)]",
        "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = \"Chase\"] and Instruments[Instrument = \"Brass\"]]",
        "/Libraries/Library/Cue[ Format[ Filename = \"c1-2\" or Filename = \"c3-4\" ]]",
        "/Libraries/Library/Cue[|QueryScope|]/Keywords/Keyword",
        "/Libraries/Library/Cue[|QueryScope| and Keywords[Keyword = \"Epic\"]]/Keywords/Keyword",
        "/Libraries/Library/Cue[|QueryScope| and Style = \"Jazz\"]/Keywords/Keyword",
        "/Libraries/Library/Cue[|QueryScope| and Intensity >= 800 and Intensity <= 899]/Keywords/Keyword",
        "/Libraries/Library[@name=\"Library 1\"]/Cue[|QueryScope|]/Keywords/Keyword",
        "/Libraries/Library/Cue[|QueryScope|]/Style",
        "/Libraries/Library/Cue[|QueryScope| and Instruments[Instrument = \"Organ\"]]/Style",
        "/Libraries/Library/Cue[|QueryScope|]/Instruments/Instrument",
        "/Libraries/Library/Cue[|QueryScope| and (Intensity >= 1 and Intensity <= 399)]/Instruments/Instrument",
        "/Libraries/Library/Cue[|QueryScope|]/Intensity",
        "/Libraries/Library/Cue[|QueryScope| and Style = \"Ambient\"]/Intensity",
        "/Libraries/Library[|QueryScope|]",
    };
    // These fill the marker of the Library template. Some bring a marker of their own inside
    // Cue[...], which then takes the cue predicate, so they need a second replacement.
    const std::vector<std::string> libraryScopes = {
        "@LibID",
        "@status = \"22k\" or @status = \"44k\" or @status = \"48k\" or @status = \"User File\"",
        "@status = \"Undefined\"",
        "Cue[|QueryScope| and Style]",
        "Cue[|QueryScope| and Intensity]",
        "Cue[|QueryScope| and Style = \"Jazz\"]",
        "Cue[|QueryScope| and Instruments/Instrument = \"Piano\"]",
        "Cue[|QueryScope| and (Intensity >= 400 and Intensity <= 599)]",
        "Cue[|QueryScope| and Keywords/Keyword = \"Epic\"]",
    };
    std::vector<std::string> expressions;
    // A selection of scope and type pairs, not the full product; scope 4 is the one that comes
    // with two types. The loop adds 35 templates, 9 library scopes and 4 text queries for each of
    // the ten pairs, 480 expressions in all.
    const std::pair<int, int> scopes[] = {{1, 1}, {2, 0}, {3, 2}, {4, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 3}, {8, 0}, {9, 1}};
    for (const auto& [scope, type] : scopes)
    {
        // Built once per pair, so the templates, library scopes and text queries of that pair all
        // carry the same predicate.
        const std::string predicate = ScopePredicate(scope, type);
        for (const std::string& t : templates)
        {
            // The Library template is recognised by its exact text. If its entry in the list is
            // edited without this line, it falls through to the ordinary path below and the
            // library scopes are no longer run.
            if (t == "/Libraries/Library[|QueryScope|]")
            {
                // The inner replacement must come first. It turns Library[|QueryScope|] into, say,
                // Library[Cue[|QueryScope| and Style]], and the outer one then fills the marker
                // inside Cue. The other way round, the cue predicate would land on Library and the
                // library scope would find no marker to fill.
                for (const std::string& ls : libraryScopes)
                    expressions.push_back(WithScope(WithScope(t, ls), predicate));
                // Skips the ordinary path, which would put the cue predicate directly on Library.
                continue;
            }
            expressions.push_back(WithScope(t, predicate));
        }
        // The four searches differ in shape: a plain word, a word outside ASCII, two words
        // together, and a word with a colon in it.
        expressions.push_back(TextQuery({"NIGHT"}, predicate));
        expressions.push_back(TextQuery({"CAFÉ"}, predicate));
        expressions.push_back(TextQuery({"PULSE", "CITY"}, predicate));
        expressions.push_back(TextQuery({"VOL2:MUSIC"}, predicate));
    }
    // Lookups of the library database and the records.
    for (const char* e : {"/Libraries/Library[ Formats[@name=\"lib2_44\"]]", "/Libraries/Library[ @LibID=\"L3\" ]",
                          "/Libraries/Library[ CDVolumeName=\"VOL2\" ]", "/Libraries/Library[ CDVolumeName=\"\" ]",
                          "count(/Libraries/Library[ CDVolumeName=\"VOL1\" ])", "/Libraries/Library/Cue[@UID=\"0\"]",
                          "/Libraries/Library/Cue[Format[Filename=\"c2-2\"]]", "/Libraries/Library[@name=\"Library 2\"]/Cue[@name=\"Cue 2-4\"]",
                          "/Libraries/Library/AllowWavFilesAsNative", "/Libraries/HideCorvioAllScope",
                          "/Libraries/LicenseAgreement[@name=\"std\"]", "/Libraries", "/Libraries/SoundFolders/SoundFolder"})
        expressions.push_back(e);
    // The templates and lookups are absolute paths, so the document node is the only context
    // needed.
    RunGroup({"catalogue", MakeCatalogueXml(4, 9), {"/"}, expressions});
}

// Here the context does the work: these paths start at a cue and climb to its library, go down
// into its blocks or cross to its siblings. Whatever a cue lacks must give an empty set, and
// through string() an empty string.
TEST_F(XPathDifferentialTest, RecordPathsRelativeToLibrariesCuesAndBlocks)
{
    // The contexts reach as far as the seventh cue of the third library, so a smaller catalogue
    // would fail the context check before any path is compared. The paths through .. stay within
    // the context's own library, so the same cue name is looked up from three different libraries.
    RunGroup({"records", MakeCatalogueXml(3, 7),
              {"/Libraries/Library[2]/Cue[4]", "/Libraries/Library[1]/Cue[1]", "/Libraries/Library[3]/Cue[7]"},
              {"@name", "@UID", "@type", "@favorite", "ancestor::Library", "ancestor::Library/@LibID",
               "ancestor::Library/@name", "ancestor::Library/CDVolumeName", "string(ancestor::Library/CDVolumeName)",
               "GroupType", "Intensity", "number(Intensity)", "UserNotes", "string-length(UserNotes)",
               "Format[@name=\"44k\"]", "Format[@name=\"44k\"]/@location", "Format[@name=\"22k\"]/FilePath",
               "Format[@name=\"48k\"]/CDPath", "Format[@name=\"Streaming\"]/Filename",
               "Format[Filename=\"c2-4\"]/@name", "Format[1]/@name", "Format", "Keywords", "Keywords/Keyword",
               "Instruments/Instrument[2]", "LicenseAgreement", "Blocking", "Blocking[B]", "Blocking/B",
               "Blocking/B[1]", "Blocking/B[3]", "Blocking/B[7]", "count(Blocking/B)", "Blocking/B[last()]",
               "Blocking/B[last()]/@S", "Blocking/B[last()]/@L", "Blocking/B[2]/C[1]", "Blocking/B[2]/C[2]",
               "Blocking/B[2]/F", "Blocking/@slop", "Blocking/B[@n=\"Block 2\"]", "../Cue[@name=\"Cue 2-4\"]",
               "../Formats[. = \"44k\"]/@name", "../BlockFile/@name", "../EnablerPath", "../Cue",
               "count(../Cue[Format[@location=\"Local\"]])", "../Cue[@UID=\"U3\"]"}});
    // The context is a block itself. @S + @L adds the two attributes as numbers, where a missing
    // one would make the sum NaN, and the sibling axes must leave the context block out.
    RunGroup({"blocks", MakeCatalogueXml(2, 4), {"/Libraries/Library[1]/Cue[1]/Blocking/B[2]"},
              {"C[1]", "C[2]", "C[3]", "number(C[1])", "F", "@S + @L", "../B[last()]", "following-sibling::B",
               "preceding-sibling::B"}});
    // The parentheses matter: (//UserNotes)[1] is the first in the document, while //UserNotes[1]
    // would be the first within each parent. The second context needs an empty UserNotes in the
    // fixture. There the length is 0, so the comparison is false and the same test written as a
    // predicate on self::node() gives an empty set.
    RunGroup({"notes", MakeCatalogueXml(6, 6), {"(//UserNotes)[1]", "(//UserNotes[not(node())])[1]"},
              {"string-length(.)", "string-length(.) != 0", "self::node()[ string-length(.) != 0 ]"}});
}

TEST_F(XPathDifferentialTest, StringDatabaseUpdateListAndEditorProjectPaths)
{
    // The Version directly under Updates comes first in document order, so string(//Version) is
    // "3" and number(//Version) is 3, not the 2 inside the first Update. The count is 2, and the
    // second name is "Patch B".
    RunGroup({"updates", kUpdatesXml, {"/"},
              {"/Updates/Update", "//Version", "string(//Version)", "number(//Version)", "/Updates/Update[2]/@name",
               "count(/Updates/Update)"}});
    // The first query keeps one of the two clips and the second finds the locator. The path to the
    // names gives both clips but not the locator. The German lookups give an empty set for the
    // missing label and "Fehler" for the other message.
    RunGroup({"project", kProjectXml, {"/"},
              {"//enhancementclip[ enhancement/core_attribute_list/sub-type[ @value=\"Tonvale Tunara\" ]]",
               "//enhancementlocator[ enhancement/core_attribute_list/sub-type[ @value=\"Tonvale Tunara\" ]]",
               "//enhancementclip/enhancement/core_attribute_list/name/@value",
               "//Language[@name=\"en\"]/Message[@name=\"ERR_GENERIC\"]",
               "//Language[@name=\"de\"]/Message[@name=\"MF_STYLE_LABEL\"]",
               "string(//Language[@name=\"de\"]/Message[@name=\"ERR_GENERIC\"])"}});
    // The two contexts complement each other: starttime_25 exists under the first clip and
    // position_24 under the locator, and each is empty from the other. starttime_30ND is in
    // neither, so it is empty from both.
    RunGroup({"project-relative", kProjectXml, {"//enhancementclip[1]", "//enhancementlocator"},
              {"enhancement/core_attribute_list/name/@value", "starttime_25", "position_24", "starttime_30ND"}});
}

// Written out instead of using RunGroup, which builds its XercesDoc without the second argument
// passed here. libxml2 resolves namespaces while parsing, so the two trees are comparable here
// only if ours does so too.
TEST_F(XPathDifferentialTest, NamespacedDocumentReadWithNamespaceProcessing)
{
    // There are four elements and two attributes: the xmlns declarations sit in the DOM as
    // attributes but are none for XPath, so count(//@*) is 2. The default namespace covers r and b
    // but not the unprefixed y, whose namespace-uri is empty.
    const std::string xml = R"(<r xmlns="urn:default" xmlns:p="urn:p"><p:a p:x="1" y="2"/><b><p:a/></b></r>)";
    XercesDoc ours(xml, true);
    LibxmlDoc oracle(xml);
    ASSERT_TRUE(ours.Ok() && oracle.Ok());
    SXPathIndex index;
    for (const char* e : {"/*", "//*", "count(//*)", "//@*", "name(/*)", "local-name(/*)", "namespace-uri(/*)",
                          "name(//*[2])", "local-name(//*[2])", "namespace-uri(//*[2])", "name(//@*[1])",
                          "local-name(//@*[1])", "namespace-uri(//@*[1])", "namespace-uri(//@*[2])", "//r", "//a",
                          "//*[local-name() = 'a']", "count(//@*)"})
    {
        const Outcome mine = RunOurs(ours.Doc(), e);
        const Outcome theirs = RunOracle(oracle.Doc(), reinterpret_cast<xmlNodePtr>(oracle.Doc()), e);
        EXPECT_TRUE(SameOutcome(mine, theirs)) << e << "\n  ours:    " << Describe(mine)
                                               << "\n  libxml2: " << Describe(theirs);
        // One index is shared by the whole loop, as in RunGroup, and its answers are again held
        // against the reference.
        EXPECT_TRUE(SameOutcome(RunOurs(ours.Doc(), e, nullptr, &index), theirs)) << e << " through the indexes";
    }
}

// id() finds elements by the attributes the DTD declares of type ID (an attribute merely named
// "id" is none); names outside ASCII are names when XML says their characters are. Where the
// reference departs from XPath 1.0 (a leading blank, the order predicates see) XPathTest.cpp checks.
TEST_F(XPathDifferentialTest, IdByDeclaredIdsAndNamesOutsideAscii)
{
    // The internal DTD declares attributes but no elements, so the document is well formed but not
    // valid; the attribute types have to be picked up without relying on validation. The ref
    // attribute is IDREFS: it names ids without being one. The middle dot in a·b may stand inside
    // a name but not begin one.
    const std::string xml = R"(<?xml version="1.0"?>
<!DOCTYPE r [
  <!ATTLIST item key ID #IMPLIED>
  <!ATTLIST part ref IDREFS #IMPLIED>
]>
<r>
  <item key="a1">one</item>
  <item key="b2" id="plain">two</item>
  <part ref="b2 a1">b2
  c3</part>
  <item key="c3"><part ref="zz c3"/></item>
  <größe maß="1">Grüße</größe>
  <日本 a·b="2"/>
</r>
)";
    // Each part is the first part of its own parent, so //part[1] matches both and //part[2] none;
    // the inner id() of that string expression gets an empty string and finds nothing. A node set
    // argument is split node by node: //part/@ref holds "b2 a1" and "zz c3", which gives a1, b2
    // and c3 in document order, with zz matching nothing. Repeated ids count once, so id('a1 a1
    // a1') has one node.
    RunGroup({"id() and names", xml, {"/", "//part[1]", "//item[3]/part"},
              {"id('a1')", "id('b2 a1')", "id('a1\n\tb2  c3 ')", "id('plain')", "id('zz')", "id('')",
               "count(id('a1 a1 a1'))", "id(//part/@ref)", "id(//part)", "id(@ref)", "id(.)",
               "id('c3')/part", "name(id('c3')/..)",
               "id('a1')/following-sibling::*[1]", "id(//part[1]/@ref) | //größe", "count(id(1))",
               "string(id(string(//part[2]/@ref)))", "count(//größe)", "//größe/@maß", "name(//日本)",
               "//日本/@a·b", "string(//*[name() = 'größe'])"}});
}

// Expressions that are not XPath 1.0 (or use what we refuse): both evaluators must fail, ours with
// a message and without crashing. A second list holds what only we refuse: the reference
// tolerates a few malformed forms and skips a variable in a predicate that is never evaluated.
TEST_F(XPathDifferentialTest, MalformedExpressionsFailCleanlyInBoth)
{
    // RunGroup checks that both sides agree; here both have to fail, and ours has to say why, so
    // the loops are written out.
    XercesDoc ours(kGeneralXml);
    LibxmlDoc oracle(kGeneralXml);
    ASSERT_TRUE(ours.Ok() && oracle.Ok());
    // Some entries break the grammar; others parse but use an unbound prefix or variable, an
    // unknown function, a wrong number of arguments or a wrong type, such as count('a'), which
    // needs a node set. At the start of an expression, or and mod are element names, so "or b" is
    // a name followed by a stray name. XPath 1.0 allows no predicate after the abbreviations . and
    // .. either.
    const char* const malformed[] = {
        "", " ", "/root/", "//", "a//", "a/", "[1]", "a[", "a[]", "a[1", "a]", "(1", "1)", "()",
        "f(", "count(", "count(1,", "count(//a))", "'abc", "\"abc", "1 +", "+ 1", "* 2", "1 2", "a b",
        "a = = b", "a !", "a ! = b", "1 <> 2", "a:", ":a", "a::b", "child:: ", "bogus::a", "@", "@@a",
        "a/@", "..a", "...", ".[1]", "..[1]", "text(1)", "node(a)", "comment('x')",
        "processing-instruction(1)", "foo()", "unknown-function(1)", "count()", "count(1, 2)",
        "count('a')", "sum(1)", "name(1)", "local-name('x')", "concat('a')", "substring('a')",
        "substring('a', 1, 2, 3)", "true(1)", "not()", "position(1)", "'a' | 'b'", "1 | //a",
        "//a | 3", "'x'/a", "1[1]", "string(1)[1]", "$var", "$var + 1", "p:a", "//p:a",
        "p:*", "@p:x", "ns:count(1)", "a and", "or b", "mod 2", "1 div", "- ", "a[1]]", "1.2.3",
        "\xff\xfe", "a | | b", "a[position() =]", "translate('a', 'b')", "lang()", "id()",
        "descendant-or-self::", "following-sibling::node()(", "a/(b)",
        // Typographic quotes and other punctuation outside ASCII are no name characters.
        "//item[@price = \u201c10\u201d]", "\u201citem\u201d", "//item\u2019s", "//\u00d7",
        "count(//item\u3000)",
    };
    for (const char* e : malformed)
    {
        // Declared inside the loop, so an empty message below is about this expression and cannot
        // be masked by the text of an earlier failure.
        std::string error;
        const Outcome mine = RunOurs(ours.Doc(), e, &error);
        EXPECT_EQ(mine.kind, Outcome::Kind::Failed) << "'" << e << "' gave " << Describe(mine);
        EXPECT_FALSE(error.empty()) << "'" << e << "' failed without a message";
        // The reference is checked too, which keeps the list honest: a form that libxml2 accepts
        // fails here and belongs in the second list.
        const Outcome theirs = RunOracle(oracle.Doc(), reinterpret_cast<xmlNodePtr>(oracle.Doc()), e);
        EXPECT_EQ(theirs.kind, Outcome::Kind::Failed) << "the reference accepts '" << e << "': " << Describe(theirs);
    }
    // The reference is not asked here. The fixture has no element named a, so no node ever reaches
    // the predicate with $x; ours has to refuse the variable from the expression alone.
    for (const char* e : {"///a", "//a[$x]"})
    {
        std::string error;
        EXPECT_EQ(RunOurs(ours.Doc(), e, &error).kind, Outcome::Kind::Failed) << e;
        EXPECT_FALSE(error.empty()) << e;
    }
}

} // namespace
