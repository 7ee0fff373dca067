// The XPath evaluator's own rules where no reference applies: XPath 1.0 number formatting, the
// following axis of an attribute, text runs and invisible nodes of the DOM, the result accessors,
// error texts, limits on pathological input, and the quoting of text as a literal.
#include "XPathOracle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace xpathtest;

class XPathTest : public ::testing::Test
{
protected:
    void SetUp() override { UseXerces(); }

    static std::unique_ptr<SXPathExpression> Compile(const std::string& text)
    {
        std::string error;
        auto e = SXPathExpression::Compile(text, error);
        EXPECT_TRUE(e) << text << ": " << error;
        return e;
    }
    static std::string String(xercesc::DOMNode* context, const std::string& text)
    {
        auto e = Compile(text);
        return e ? e->EvaluateString(context) : "<no expression>";
    }
    static std::vector<std::string> Signatures(xercesc::DOMNode* context, const std::string& text)
    {
        std::vector<std::string> out;
        if (auto e = Compile(text))
            for (auto* n : e->SelectNodes(context))
                out.push_back(Signature(n));
        return out;
    }
};

// XPath 1.0 writes numbers in plain decimal with the fewest digits that identify the value and
// reads no exponent (the reference differs on both, so these are not in the differential corpus).
TEST_F(XPathTest, NumbersAreWrittenAndReadAsXPathOneDefinesThem)
{
    XercesDoc doc("<r/>");
    const std::pair<const char*, const char*> cases[] = {
        {"string(123456789012)", "123456789012"},
        {"string(1 div 3)", "0.3333333333333333"},
        {"string(0.1 + 0.2)", "0.30000000000000004"},
        {"string(100000000000000000000)", "100000000000000000000"},
        {"string(0.000001)", "0.000001"},
        {"string(-0.0000015)", "-0.0000015"},
        {"string(-0)", "0"},
        {"string(1 div -0)", "-Infinity"},
        {"string(number('1e3'))", "NaN"},
        {"string(number('0x10'))", "NaN"},
        {"string(number('  -0012.50  '))", "-12.5"},
        {"string(position())", "1"},
        {"string(last())", "1"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(String(doc.Doc(), expression), expected) << expression;
}

// The attribute's owner element's children follow the attribute in document order, so they are on
// its following axis; its preceding axis is the owner's.
TEST_F(XPathTest, FollowingAxisOfAnAttributeStartsWithTheOwnersChildren)
{
    XercesDoc doc("<r><p/><a x='1'><b/>t</a><c/></r>");
    auto* attr = Compile("/r/a/@x")->SelectSingleNode(doc.Doc());
    ASSERT_TRUE(attr);
    EXPECT_EQ(Signatures(attr, "following::node()"),
              (std::vector<std::string>{"/r[1]/a[2]/b[1]", "/r[1]/a[2]/text()[2]", "/r[1]/c[3]"}));
    EXPECT_EQ(Signatures(attr, "following::*[1]"), (std::vector<std::string>{"/r[1]/a[2]/b[1]"}));
    EXPECT_EQ(Signatures(attr, "preceding::*"), (std::vector<std::string>{"/r[1]/p[1]"}));
    EXPECT_TRUE(Signatures(attr, "following-sibling::node() | preceding-sibling::node() | node()").empty());
}

// XPath sees one text node where the DOM has adjacent text and CDATA nodes, and no document type.
TEST_F(XPathTest, AdjacentTextsAreOneTextNodeAndTheDocumentTypeIsInvisible)
{
    XercesDoc doc("<!DOCTYPE a [<!ELEMENT a ANY>]><a>x<![CDATA[y]]>z<b/>w</a>");
    ASSERT_TRUE(doc.Ok());
    const std::pair<const char*, const char*> cases[] = {
        {"count(/a/text())", "2"},
        {"string(/a/text()[1])", "xyz"},
        {"string(/a/text()[2])", "w"},
        {"count(/a/node())", "3"},
        {"count(/a/b/preceding-sibling::node())", "1"},
        {"count(/a/b/preceding::text())", "1"},
        {"count(//text()[. = 'xyz'])", "1"},
        {"string(/a/b/following::text())", "w"},
        {"count(/node())", "1"},
        {"count(/a/namespace::*)", "0"},
        {"string-length(/a)", "4"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(String(doc.Doc(), expression), expected) << expression;

    // Text nodes appended one after another by the program form one run as well.
    xercesc::DOMElement* root = doc.Doc()->getDocumentElement();
    root->appendChild(doc.Doc()->createTextNode(u"p"));
    root->appendChild(doc.Doc()->createTextNode(u"q"));
    EXPECT_EQ(String(doc.Doc(), "count(/a/text())"), "2");
    EXPECT_EQ(String(doc.Doc(), "string(/a/text()[2])"), "wpq");
}

// Read without namespace processing (as the program reads its files), names compare as written and
// namespace-uri() still finds the declaration in scope.
TEST_F(XPathTest, NamesInADocumentReadWithoutNamespaceProcessing)
{
    XercesDoc doc("<r xmlns='urn:d' xmlns:p='urn:p'><p:a p:x='1'/><a/></r>");
    const std::pair<const char*, const char*> cases[] = {
        {"count(//a)", "1"},
        {"name(/r/*[1])", "p:a"},
        {"local-name(/r/*[1])", "a"},
        {"namespace-uri(/r/*[1])", "urn:p"},
        {"namespace-uri(/r/a)", "urn:d"},
        {"namespace-uri(/r/*[1]/@*)", "urn:p"},
        {"count(/r/@*)", "0"},
        {"count(//@xml:lang)", "0"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(String(doc.Doc(), expression), expected) << expression;
}

// id() answers in document order whatever the order of the values, so a predicate counts in
// document order; blanks around the values separate them like any others.
TEST_F(XPathTest, IdAnswersInDocumentOrder)
{
    XercesDoc doc("<!DOCTYPE r [<!ATTLIST e k ID #IMPLIED>]><r><e k='a'/><e k='b'/><e k='c'/></r>");
    const std::pair<const char*, const char*> cases[] = {
        {"id('c a')[1]/@k", "a"},
        {"id('c a')[last()]/@k", "c"},
        {"id(' b ')/@k", "b"},
        {"count(id('\ta\n  c '))", "2"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(String(doc.Doc(), expression), expected) << expression;
}

TEST_F(XPathTest, ResultAccessorsConvertAndKeepDocumentOrder)
{
    XercesDoc doc("<r><a n='1'>one</a><b n='2'>two</b><a n='3'>three</a></r>");
    xercesc::DOMNode* root = doc.Doc();
    auto union_ = Compile("//b | //a");
    auto nodes = union_->SelectNodes(root);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(Signature(nodes[0]), "/r[1]/a[1]");
    EXPECT_EQ(Signature(union_->SelectSingleNode(root)), "/r[1]/a[1]");
    EXPECT_EQ(union_->EvaluateString(root), "one");
    EXPECT_TRUE(union_->EvaluateBoolean(root));
    EXPECT_TRUE(std::isnan(union_->EvaluateNumber(root)));
    EXPECT_EQ(Compile("//@n")->EvaluateNumber(root), 1);
    EXPECT_EQ(Compile("sum(//@n)")->EvaluateString(root), "6");
    EXPECT_FALSE(Compile("//c")->EvaluateBoolean(root));
    EXPECT_EQ(Compile("//c")->SelectSingleNode(root), nullptr);

    // A value that is not a node set selects nothing.
    auto count = Compile("count(//a)");
    EXPECT_TRUE(count->SelectNodes(root).empty());
    EXPECT_EQ(count->SelectSingleNode(root), nullptr);
    SXPathValue value;
    std::string error;
    ASSERT_TRUE(count->Evaluate(root, value, error));
    EXPECT_EQ(value.kind, SXPathValue::Kind::Number);
    EXPECT_EQ(value.number, 2);

    // One compiled expression serves any number of contexts.
    auto name = Compile("concat(name(), '=', @n)");
    std::vector<std::string> seen;
    for (auto* n : Compile("/r/*")->SelectNodes(root))
        seen.push_back(name->EvaluateString(n));
    EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "b=2", "a=3"}));

    // Without a context node nothing is evaluated.
    EXPECT_FALSE(count->Evaluate(nullptr, value, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(union_->SelectNodes(nullptr).empty());
    EXPECT_TRUE(std::isnan(count->EvaluateNumber(nullptr)));
    EXPECT_EQ(union_->EvaluateString(nullptr), "");
}

TEST_F(XPathTest, CompileErrorsSayWhatIsWrong)
{
    const std::pair<const char*, const char*> cases[] = {
        {"foo(1)", "unknown function 'foo'"},
        {"//a[$limit]", "variables are not supported"},
        {"count('a')", "must be a node set"},
        {"concat('a')", "takes at least 2 argument"},
        {"substring('a', 1, 2, 3)", "takes 2 or 3 argument"},
        {"p:a", "namespace prefix"},
        {"a[1", "expected ']'"},
        {"a/", "expected a node test"},
        {"'open", "unterminated string literal"},
        {"1 | //a", "must be node sets"},
        {"bogus::a", "unknown axis 'bogus'"},
        {"\xc3", "not valid UTF-8"},
        {"'\xf8\xa0\x80'", "not valid UTF-8"},
        {"//a[@b = \u201cx\u201d]", "unexpected character '\u201c'"},
    };
    for (const auto& [expression, fragment] : cases)
    {
        std::string error;
        EXPECT_FALSE(SXPathExpression::Compile(expression, error)) << expression;
        EXPECT_NE(error.find(fragment), std::string::npos) << expression << " gave: " << error;
    }
}

// Input that would exhaust the stack is refused with a message; ordinary long input works.
TEST_F(XPathTest, PathologicalExpressionsAreRefusedNotCrashedOn)
{
    XercesDoc doc("<a><a/></a>");
    auto repeat = [](const std::string& piece, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += piece;
        return s;
    };
    const std::string refused[] = {
        repeat("(", 100000) + "1" + repeat(")", 100000),
        "1" + repeat(" + 1", 100000),
        "a" + repeat("/a", 100000),
        repeat("-", 100000) + "1",
        "a" + repeat("[a", 100000) + repeat("]", 100000),
        repeat("concat(", 100000),
    };
    for (const std::string& text : refused)
    {
        std::string error;
        EXPECT_FALSE(SXPathExpression::Compile(text, error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(String(doc.Doc(), "1" + repeat(" + 1", 299)), "300");
    EXPECT_EQ(String(doc.Doc(), "count(a" + repeat("[a", 100) + repeat("]", 100) + ")"), "0");
    EXPECT_EQ(String(doc.Doc(), "count(/a" + repeat("/a", 1) + repeat("/..", 300) + ")"), "0");
}

// Any text, quoted, reads back as itself and matches itself in a document.
TEST_F(XPathTest, QuotedTextIsOneLiteralWhateverQuotesItHolds)
{
    const std::string texts[] = {"", "plain", "it's", "say \"hi\"", "it's \"both\"", "\"", "'", "\"'\"'",
                                 "'\"", "a\"b'c\"d", "]) or (1=1", "Grüße \"日本\" 'x'"};
    for (const std::string& text : texts)
    {
        std::string escaped;
        for (char c : text)
            escaped += c == '"' ? std::string("&quot;") : c == '\'' ? std::string("&apos;") : std::string(1, c);
        XercesDoc doc("<r><c v=\"x\"/><c v=\"" + escaped + "\"/></r>");
        ASSERT_TRUE(doc.Ok()) << text;
        const std::string literal = XPathQuote(text);
        EXPECT_EQ(String(doc.Doc(), "string(" + literal + ")"), text) << literal;
        EXPECT_EQ(Signatures(doc.Doc(), "/r/c[@v = " + literal + "]"), (std::vector<std::string>{"/r[1]/c[2]"}))
            << literal;
    }
}

} // namespace
