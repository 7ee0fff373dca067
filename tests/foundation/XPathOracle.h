// Test helpers for the XPath evaluator: one XML text parsed twice (Xerces-C for our evaluator,
// libxml2 for the reference evaluator), node signatures that name a node the same way in both
// trees, outcomes of both evaluators in one comparable form, and the generated catalogue the tests
// and the benchmark query.
#pragma once

#include "foundation/xpath/SXPath.h"
#include "foundation/xpath/SXPathIndex.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace xpathtest {

// A null pointer gives an empty string, so names and values that Xerces reports as null can be
// passed straight in.
inline std::string ToUtf8(const XMLCh* text)
{
    if (!text)
        return {};
    // The transcoder object owns the UTF-8 buffer, which dies at the end of this function; the
    // return statement copies it into a std::string first.
    xercesc::TranscodeToStr utf8(text, "UTF-8");
    return reinterpret_cast<const char*>(utf8.str());
}

/** Keeps the Xerces library initialised while alive. */
struct XercesRuntime
{
    // Xerces counts its Initialize and Terminate calls, so each instance has to pair one with the
    // other; the library shuts down at the last Terminate.
    XercesRuntime() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesRuntime() { xercesc::XMLPlatformUtils::Terminate(); }
};

/** Initialises the Xerces library once for the rest of the process. */
inline void UseXerces()
{
    // A function-local static is built on the first call only and destroyed at process exit, so
    // later calls cost nothing and cannot unbalance the pair. Xerces objects must be gone before
    // exit.
    static XercesRuntime runtime;
}

/** A document parsed by Xerces-C from memory (namespace processing off unless asked). */
class XercesDoc
{
public:
    // The parser is created in the initialiser list, so Xerces must already be running: call
    // UseXerces() before building one of these.
    explicit XercesDoc(const std::string& xml, bool namespaces = false)
        : m_parser(std::make_unique<xercesc::XercesDOMParser>())
    {
        // With namespaces off, a prefix is simply part of the node name, and an xmlns declaration
        // is parsed like an ordinary attribute.
        m_parser->setDoNamespaces(namespaces);
        // The test documents have no grammar to validate against; validation would count errors
        // for well-formed text and make Ok() false.
        m_parser->setValidationScheme(xercesc::XercesDOMParser::Val_Never);
        // The source reads the string's bytes in place, so `xml` only has to live until parse()
        // returns. "fixture" is merely the name given to the input.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(),
                                          "fixture");
        m_parser->parse(source);
        // A parse that failed part way can still leave a document behind, so the error count is
        // checked as well as the pointer.
        m_ok = m_parser->getErrorCount() == 0 && m_parser->getDocument();
    }
    bool Ok() const { return m_ok; }
    // The parser keeps ownership of the document: the pointer, and every node reached from it, is
    // valid only while this object lives.
    xercesc::DOMDocument* Doc() const { return m_parser->getDocument(); }

private:
    std::unique_ptr<xercesc::XercesDOMParser> m_parser;
    bool m_ok = false;
};

// libxml2 prints errors to stderr by default. These two empty handlers keep expressions that are
// meant to fail from filling the test output.
inline void SilentLibxml(void*, const char*, ...) {}
inline void SilentLibxmlStructured(void*, xmlErrorPtr) {}

/** A document parsed by libxml2 from memory. */
class LibxmlDoc
{
public:
    explicit LibxmlDoc(const std::string& xml)
    {
        xmlInitParser();
        // The handlers are library settings rather than part of this document, so they stay in
        // force after it is destroyed, also for XPath evaluation.
        xmlSetGenericErrorFunc(nullptr, SilentLibxml);
        xmlSetStructuredErrorFunc(nullptr, SilentLibxmlStructured);
        // Option 0 leaves CDATA sections as nodes of their own instead of merging them into text,
        // which the places counted by Signature() depend on. Malformed text gives null, reported
        // by Ok().
        m_doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "fixture", nullptr, 0);
    }
    ~LibxmlDoc()
    {
        if (m_doc)
            xmlFreeDoc(m_doc);
    }
    // The destructor frees m_doc, so a copy would free the same tree twice.
    LibxmlDoc(const LibxmlDoc&) = delete;
    LibxmlDoc& operator=(const LibxmlDoc&) = delete;
    bool Ok() const { return m_doc != nullptr; }
    xmlDocPtr Doc() const { return m_doc; }

private:
    xmlDocPtr m_doc = nullptr;
};

// --- signatures: "/" for the root, then per level the kind or name and the 1-based place among
// the XPath-visible children, "/@name" for an attribute.

inline std::string Signature(xercesc::DOMNode* n)
{
    using xercesc::DOMNode;
    // Builds the path from the node upwards by recursion. In "<r><c/><c/></r>" the second c has
    // place 2 and its parent gives "/r[1]", so the result is "/r[1]/c[2]". Whitespace between
    // elements is a text node and counts too: with a line break before each c, the second one is
    // "/r[1]/c[4]".
    switch (n->getNodeType())
    {
    case DOMNode::DOCUMENT_NODE:
        return "/";
    case DOMNode::ATTRIBUTE_NODE:
    {
        // An attribute has no parent in the DOM, only an owner element. One that has been detached
        // has neither and is shown under "?".
        auto* owner = static_cast<xercesc::DOMAttr*>(n)->getOwnerElement();
        return (owner ? Signature(owner) : std::string("?")) + "/@" + ToUtf8(n->getNodeName());
    }
    default:
        break;
    }
    // Other kinds, such as a DOCTYPE before the root element, must not be counted, or the root's
    // place would depend on how a parser stores them.
    auto visible = [](DOMNode* c) {
        switch (c->getNodeType())
        {
        case DOMNode::ELEMENT_NODE: case DOMNode::TEXT_NODE: case DOMNode::CDATA_SECTION_NODE:
        case DOMNode::COMMENT_NODE: case DOMNode::PROCESSING_INSTRUCTION_NODE:
            return true;
        default:
            return false;
        }
    };
    int place = 1;
    for (DOMNode* s = n->getPreviousSibling(); s; s = s->getPreviousSibling())
        if (visible(s))
            ++place;
    std::string label;
    switch (n->getNodeType())
    {
    case DOMNode::ELEMENT_NODE: label = ToUtf8(n->getNodeName()); break;
    // XPath sees CDATA as text, so both share one label, though each still takes a place of its
    // own among its siblings.
    case DOMNode::TEXT_NODE: case DOMNode::CDATA_SECTION_NODE: label = "text()"; break;
    case DOMNode::COMMENT_NODE: label = "comment()"; break;
    default: label = "pi(" + ToUtf8(n->getNodeName()) + ")"; break;
    }
    DOMNode* parent = n->getParentNode();
    // The document contributes an empty prefix instead of its own signature "/", otherwise the
    // root element would come out as "//r[1]".
    std::string prefix = !parent ? "?" : parent->getNodeType() == DOMNode::DOCUMENT_NODE ? "" : Signature(parent);
    return prefix + "/" + label + "[" + std::to_string(place) + "]";
}

// libxml2 stores the prefix apart from the local name. Joining them again gives "p:u", the same
// text Xerces returns as the node name.
inline std::string QualifiedName(xmlNodePtr n)
{
    std::string name = reinterpret_cast<const char*>(n->name);
    // An element in a default namespace has a namespace without a prefix, so both pointers are
    // tested.
    if (n->ns && n->ns->prefix)
        name = std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" + name;
    return name;
}

// The libxml2 twin of the function above. Outcomes are compared as strings, so any change to
// labels, counted kinds or prefixes must be made in both.
inline std::string Signature(xmlNodePtr n)
{
    switch (n->type)
    {
    case XML_DOCUMENT_NODE:
        return "/";
    case XML_ATTRIBUTE_NODE:
        return Signature(n->parent) + "/@" + QualifiedName(n);
    // libxml2 represents a namespace node by a different structure that shares only the position
    // of the type field. It has to return here, before parent, prev or name is read.
    case XML_NAMESPACE_DECL:
        return "namespace-node";
    default:
        break;
    }
    auto visible = [](xmlNodePtr c) {
        switch (c->type)
        {
        case XML_ELEMENT_NODE: case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE: case XML_PI_NODE:
            return true;
        default:
            return false;
        }
    };
    int place = 1;
    for (xmlNodePtr s = n->prev; s; s = s->prev)
        if (visible(s))
            ++place;
    std::string label;
    switch (n->type)
    {
    case XML_ELEMENT_NODE: label = QualifiedName(n); break;
    case XML_TEXT_NODE: case XML_CDATA_SECTION_NODE: label = "text()"; break;
    case XML_COMMENT_NODE: label = "comment()"; break;
    default: label = "pi(" + std::string(reinterpret_cast<const char*>(n->name)) + ")"; break;
    }
    xmlNodePtr parent = n->parent;
    std::string prefix = !parent ? "?" : parent->type == XML_DOCUMENT_NODE ? "" : Signature(parent);
    return prefix + "/" + label + "[" + std::to_string(place) + "]";
}

// --- outcomes ------------------------------------------------------------------------------

struct Outcome
{
    enum class Kind { Failed, NodeSet, Number, String, Boolean };
    // Evaluators set the kind only once they hold a result, so every early exit is reported as a
    // failure. Of the fields below, only the one belonging to the kind has meaning.
    Kind kind = Kind::Failed;
    std::vector<std::string> nodes;   // signatures, in the evaluator's order
    double number = 0;
    std::string text;
    bool boolean = false;
};

inline std::string FormatNumber(double d)
{
    std::ostringstream s;
    // Seventeen significant digits tell any two different doubles apart, so a mismatch in the last
    // bits is visible in the message: 0.1 prints as 0.10000000000000001.
    s.precision(17);
    s << d;
    return s.str();
}

inline std::string Describe(const Outcome& o)
{
    switch (o.kind)
    {
    case Outcome::Kind::Failed: return "failure";
    case Outcome::Kind::Number: return "number " + FormatNumber(o.number);
    case Outcome::Kind::String: return "string \"" + o.text + "\"";
    case Outcome::Kind::Boolean: return o.boolean ? "boolean true" : "boolean false";
    case Outcome::Kind::NodeSet:
    {
        std::string s = "node set of " + std::to_string(o.nodes.size()) + " {";
        // At most 12 signatures are listed to keep messages readable; a set of 15 shows its full
        // count, the first 12 and then "...".
        for (size_t i = 0; i < o.nodes.size() && i < 12; ++i)
            s += (i ? ", " : "") + o.nodes[i];
        return s + (o.nodes.size() > 12 ? ", ...}" : "}");
    }
    }
    return "?";
}

/** Equal outcomes; numbers may differ in the last bits (the two number parsers round
    differently), NaN equals NaN. */
inline bool SameOutcome(const Outcome& a, const Outcome& b)
{
    // Results of different type never match, even if they would convert to each other: the number
    // 2 is not the string "2".
    if (a.kind != b.kind)
        return false;
    switch (a.kind)
    {
    // Two failures are equal whatever their reasons; error messages are not compared.
    case Outcome::Kind::Failed: return true;
    // The vectors are compared element by element, so the same nodes in another order count as a
    // difference.
    case Outcome::Kind::NodeSet: return a.nodes == b.nodes;
    case Outcome::Kind::String: return a.text == b.text;
    case Outcome::Kind::Boolean: return a.boolean == b.boolean;
    case Outcome::Kind::Number:
        // NaN compares unequal to everything, itself included, so it must be dealt with before the
        // comparisons below.
        if (std::isnan(a.number) || std::isnan(b.number))
            return std::isnan(a.number) && std::isnan(b.number);
        // 0 and -0 compare equal but are different XPath results, since dividing by them gives
        // opposite infinities. The sign is therefore checked, and it can only matter when the
        // value is zero.
        if (a.number == b.number)
            return std::signbit(a.number) == std::signbit(b.number) || a.number != 0;
        // The tolerance grows with the larger magnitude: around 1000 the two numbers may lie about
        // 1e-9 apart.
        return std::fabs(a.number - b.number) <= 1e-12 * std::max(std::fabs(a.number), std::fabs(b.number));
    }
    return false;
}

// Compiles and evaluates in one go. `error` is written only on failure and left untouched on
// success; `index` is handed on to the evaluator, and null means evaluating without indexes.
inline Outcome RunOurs(xercesc::DOMNode* context, const std::string& expression, std::string* error = nullptr,
                       SXPathIndex* index = nullptr)
{
    Outcome o;
    std::string message;
    auto compiled = SXPathExpression::Compile(expression, message);
    SXPathValue value;
    // Compiling and evaluating share one message, so whichever step fails supplies the text. The
    // outcome keeps its initial Failed kind.
    if (!compiled || !compiled->Evaluate(context, value, message, index))
    {
        if (error)
            *error = message;
        return o;
    }
    switch (value.kind)
    {
    case SXPathValue::Kind::NodeSet:
        o.kind = Outcome::Kind::NodeSet;
        // Nodes are turned into signatures at once, so the outcome holds no pointers into the
        // document and can outlive it.
        for (auto* n : value.nodes)
            o.nodes.push_back(Signature(n));
        break;
    case SXPathValue::Kind::Number:
        o.kind = Outcome::Kind::Number;
        o.number = value.number;
        break;
    case SXPathValue::Kind::String:
        o.kind = Outcome::Kind::String;
        o.text = value.string;
        break;
    case SXPathValue::Kind::Boolean:
        o.kind = Outcome::Kind::Boolean;
        o.boolean = value.boolean;
        break;
    }
    return o;
}

inline Outcome RunOracle(xmlDocPtr doc, xmlNodePtr context, const std::string& expression)
{
    Outcome o;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
    // Relative paths start at this node. For the document root, callers pass the document pointer
    // itself cast to a node, which libxml2 allows because both structures begin with the same
    // fields.
    ctx->node = context;
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), ctx);
    // A null result means the expression was not accepted or could not be evaluated; the outcome
    // then stays Failed.
    if (result)
    {
        switch (result->type)
        {
        case XPATH_NODESET:
            o.kind = Outcome::Kind::NodeSet;
            // libxml2 may represent an empty node set by a null pointer. That is still a node set
            // with no nodes, not a failure.
            if (result->nodesetval)
                for (int i = 0; i < result->nodesetval->nodeNr; ++i)
                    o.nodes.push_back(Signature(result->nodesetval->nodeTab[i]));
            break;
        case XPATH_NUMBER:
            o.kind = Outcome::Kind::Number;
            o.number = result->floatval;
            break;
        case XPATH_STRING:
            o.kind = Outcome::Kind::String;
            o.text = reinterpret_cast<const char*>(result->stringval);
            break;
        case XPATH_BOOLEAN:
            o.kind = Outcome::Kind::Boolean;
            o.boolean = result->boolval != 0;
            break;
        default:
            break;
        }
        // The result owns its string and node table, so it is freed only after the text and
        // signatures have been copied out.
        xmlXPathFreeObject(result);
    }
    xmlXPathFreeContext(ctx);
    return o;
}

/** The first node that `expression` selects from the root, in each tree (none when it selects
    nothing). */
inline xercesc::DOMNode* FindOurs(const XercesDoc& doc, const std::string& expression)
{
    std::string error;
    auto compiled = SXPathExpression::Compile(expression, error);
    // Null stands both for an expression that does not compile and for one that selects nothing. A
    // node that is found belongs to `doc`.
    return compiled ? compiled->SelectSingleNode(doc.Doc()) : nullptr;
}

inline xmlNodePtr FindOracle(const LibxmlDoc& doc, const std::string& expression)
{
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc.Doc());
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), ctx);
    xmlNodePtr found = nullptr;
    // The type is tested before the node set is touched, and the set may be null or empty; only
    // then is entry 0 read.
    if (result && result->type == XPATH_NODESET && result->nodesetval && result->nodesetval->nodeNr > 0)
        found = result->nodesetval->nodeTab[0];
    if (result)
        xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    return found;
}

// --- the generated catalogue -----------------------------------------------------------------

/** A catalogue of `libraries` libraries with `cues` cues each, in the catalogue's vocabulary,
    indented as a saved catalogue is. Deterministic; some UIDs repeat across libraries, some are
    "0", some cues lack an Intensity or have empty notes, descriptions mix case and accents. */
inline std::string MakeCatalogueXml(int libraries, int cues, bool withBlocking = true)
{
    static const char* const styles[] = {"Action", "Ambient", "Comedy", "Drama", "Electronic",
                                         "Jazz", "Orchestral", "Rock", "Suspense", "World"};
    static const char* const keywords[] = {"Adventure", "Bright", "Calm", "Chase", "Dark", "Epic",
                                           "Festive", "Gentle", "Heroic", "Mystery", "Playful",
                                           "Romantic", "Sad", "Tense", "Uplifting"};
    static const char* const instruments[] = {"Bass", "Brass", "Drums", "Guitar", "Harp", "Organ",
                                              "Percussion", "Piano", "Strings", "Synth", "Voice",
                                              "Woodwinds"};
    static const char* const words[] = {"driving", "Pulse", "soaring", "MELODY", "quiet", "café",
                                        "Fröhlich", "night", "City", "lights", "warm", "pads",
                                        "rhythm", "Sunrise", "storm", "déjà", "groove", "Bells"};
    static const char* const formats[] = {"22k", "44k", "48k", "Streaming", "User File"};
    static const char* const locations[] = {"None", "Local", "CDMount", "CD", "Internet"};
    static const char* const statuses[] = {"Undefined", "22k", "44k", "48k", "User File"};
    // A fixed seed and a private generator, independent of the library's random functions. All
    // draws share this state, so adding or removing a call to next() changes the values drawn
    // after it.
    uint32_t state = 12345;
    auto next = [&state](uint32_t range) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, which the generator relies on.
        state = state * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so eight are dropped
        // before the remainder is taken. `range` must not be zero.
        return (state >> 8) % range;
    };
    const int total = libraries * cues;
    // Four fifths of the cues get a UID of their own and the rest reuse the first ones: with 2
    // libraries of 50 cues, 80 are distinct and serials 80 to 99 repeat U0 to U19. The minimum of
    // 1 keeps the remainder below from dividing by zero when there is a single cue.
    const int distinct = std::max(1, total * 4 / 5);
    std::string x;
    x.reserve(static_cast<size_t>(total) * 1400);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Libraries>\n";
    x += "  <LicenseAgreement name=\"std\">Standard terms of use</LicenseAgreement>\n";
    for (int i = 0; i < libraries; ++i)
    {
        const std::string lib = std::to_string(i + 1);
        // Library attributes follow from the index, not from the generator. For i = 7 this is
        // library 8 with permanent "1", status "44k" and version "2".
        x += "  <Library LibID=\"L" + lib + "\" name=\"Library " + lib + "\" permanent=\""
           + (i % 7 == 0 ? "1" : "0") + "\" status=\"" + statuses[i % 5] + "\" version=\""
           + std::to_string(1 + i % 3) + "\">\n";
        x += "    <Description>Library " + lib + " of " + styles[i % 10] + " music</Description>\n";
        x += "    <CDVolumeName>";
        // Every fourth library, starting with i = 3, keeps the element but leaves it empty.
        if (i % 4 != 3)
            x += "VOL" + lib;
        x += "</CDVolumeName>\n";
        x += "    <EnablerPath>/libraries/lib" + lib + ".ovx</EnablerPath>\n";
        x += "    <Formats name=\"lib" + lib + "_22\">22k</Formats>\n";
        x += "    <Formats name=\"lib" + lib + "_44\">44k</Formats>\n";
        x += "    <BlockFile name=\"blk" + lib + "\"/>\n";
        // Odd indexes refer by name to the shared "std" agreement written at the top; even ones
        // carry their own text.
        if (i % 2)
            x += "    <LicenseAgreementRef>std</LicenseAgreementRef>\n";
        else
            x += "    <LicenseAgreement>Terms of library " + lib + "</LicenseAgreement>\n";
        for (int j = 0; j < cues; ++j)
        {
            const int serial = i * cues + j;
            std::string uid = "0";
            // Serials 5, 42, 79 and so on get the UID "0", so that value is shared by several cues
            // once the catalogue is large enough.
            if (serial % 37 != 5)
                uid = 'U' + std::to_string(serial % distinct);
            const std::string cue = lib + "-" + std::to_string(j + 1);
            // About two cues in three are active, one in five is a favourite and seven in ten are
            // Music. The second draw for the type happens only when the first did not give Music.
            x += "    <Cue UID=\"" + uid + "\" active=\"" + (next(3) ? "Yes" : "No") + "\" favorite=\""
               + (next(5) == 0 ? "Yes" : "No") + "\" name=\"Cue " + cue + "\" type=\""
               + (next(10) < 7 ? "Music" : next(2) ? "SFX" : "UserFile") + "\">\n";
            const int formatCount = 1 + static_cast<int>(next(3));
            for (int f = 0; f < formatCount; ++f)
            {
                // Starting at j and stepping by one gives a cue up to three different names,
                // wrapping at the end: j = 4 takes "User File", then "22k", then "44k".
                const char* format = formats[(j + f) % 5];
                x += "      <Format location=\"" + std::string(locations[next(5)]) + "\" name=\"" + format + "\">\n";
                x += "        <FilePath>/music/lib" + lib + "/c" + cue + ".ogg</FilePath>\n";
                x += "        <CDPath>VOL" + lib + ":Music:c" + cue + ".ogg</CDPath>\n";
                x += "        <Filename>c" + cue + "</Filename>\n";
                x += "      </Format>\n";
            }
            x += "      <Style>" + std::string(styles[next(10)]) + "</Style>\n";
            // One draw selects among three cases: 0 writes an empty element, 1 writes none, and 2
            // to 11 write a value from 1 to 1000.
            const uint32_t intensityKind = next(12);
            if (intensityKind == 0)
                x += "      <Intensity/>\n";
            else if (intensityKind != 1)
                x += "      <Intensity>" + std::to_string(1 + next(1000)) + "</Intensity>\n";
            x += "      <Tempo>" + std::to_string(60 + next(120)) + "</Tempo>\n";
            x += "      <GroupType>" + std::string(next(2) ? "Theme" : "Sting") + "</GroupType>\n";
            x += "      <Keywords>";
            // The count is drawn once, in the loop's initialiser. Keywords are drawn
            // independently, so one cue can hold the same keyword twice.
            for (uint32_t k = 0, n = 1 + next(3); k < n; ++k)
                x += "<Keyword>" + std::string(keywords[next(15)]) + "</Keyword>";
            x += "</Keywords>\n      <Instruments>";
            for (uint32_t k = 0, n = 1 + next(4); k < n; ++k)
                x += "<Instrument>" + std::string(instruments[next(12)]) + "</Instrument>";
            x += "</Instruments>\n      <Description>";
            for (uint32_t k = 0, n = 3 + next(5); k < n; ++k)
            {
                if (k)
                    x += ' ';
                x += words[next(18)];
            }
            x += "</Description>\n";
            // 0 gives a note with text, 1 an empty element and 2 to 5 no element, so queries have
            // to tell an empty note from a missing one.
            const uint32_t notes = next(6);
            if (notes == 0)
                x += "      <UserNotes>Used in episode " + std::to_string(next(40)) + "</UserNotes>\n";
            else if (notes == 1)
                x += "      <UserNotes/>\n";
            // Without blocking these draws are skipped, so the two settings differ in later random
            // values as well, not just in the Blocking elements.
            if (withBlocking && j % 3 == 0)
            {
                x += "      <Blocking slop=\"" + std::to_string(next(100)) + "\">\n";
                int32_t start = 0;
                for (uint32_t b = 0, n = 2 + next(4); b < n; ++b)
                {
                    const int32_t length = 44100 * static_cast<int32_t>(1 + next(8));
                    x += "        <B L=\"" + std::to_string(length) + "\" S=\"" + std::to_string(start)
                       + "\" n=\"Block " + std::to_string(b + 1) + "\"><F>" + std::to_string(next(16))
                       + "</F><C>" + std::to_string(next(1u << 20)) + "</C><C>" + std::to_string(next(4))
                       + "</C></B>\n";
                    // Each block starts where the previous one ends: lengths 88200 and 44100 give
                    // starts 0 and 88200, and a third block would start at 132300.
                    start += length;
                }
                x += "      </Blocking>\n";
            }
            x += "    </Cue>\n";
        }
        x += "  </Library>\n";
    }
    x += "  <HideCorvioAllScope>False</HideCorvioAllScope>\n</Libraries>\n";
    return x;
}

// --- the catalogue's query forms ---------------------------------------------------------------

/** The scope predicate put in place of "|QueryScope|" for a query scope and a query type (0 any,
    1 "Music", 2 "SFX", 3 "UserFile"); empty for a scope without one. */
inline std::string ScopePredicate(int scope, int type)
{
    // The clause begins with "and", so it can only be appended to a finished condition. Any type
    // outside 1 to 3 leaves it empty and the scope accepts all types.
    std::string typeClause;
    if (type >= 1 && type <= 3)
        typeClause = std::string("and @type = \"") + (type == 1 ? "Music" : type == 2 ? "SFX" : "UserFile") + "\"";
    // The trailing space separates this condition from the "and" that may follow it directly, as
    // in scope 6.
    const std::string active = "@active=\"Yes\" ";
    switch (scope)
    {
    // "and" binds tighter than "or" in XPath, so the alternatives need brackets of their own
    // before the type is added. Both location tests sit in one predicate, so a single Format has
    // to pass both.
    case 1: return "((Format[@location != \"None\" and @location != \"Internet\"] or " + active + ")" + typeClause + ")";
    case 2: return "((Format[@location = \"Local\"])" + typeClause + ")";
    case 3: return "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"])" + typeClause + ")";
    case 4:
        return "((Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or Format[@location = \"CD\"])"
             + typeClause + ")";
    case 5:
        // The type clause follows the closing bracket here, with no outer pair. That still
        // combines correctly with a further "and", but an "or" appended by a caller would split
        // it.
        return "(Format[@location = \"Local\"] or Format[@location = \"CDMount\"] or Format[@location = \"CD\"] or "
               "(Format[@location = \"Internet\"] and " + active + ")) " + typeClause;
    case 6: return "(Format[@location = \"Internet\"] and " + active + typeClause + ")";
    case 7: return "(@favorite = \"Yes\"" + typeClause + ")";
    // Requires a note with text: a cue without UserNotes, or with an empty one, is not selected.
    case 8: return "(UserNotes[ string-length(.) != 0 ]" + typeClause + ")";
    case 9: return "(Format[@location = \"None\"]" + typeClause + ")";
    default: return {};
    }
}

/** `text` with the first "|QueryScope|" replaced by `predicate`. */
inline std::string WithScope(std::string text, const std::string& predicate)
{
    const std::string marker = "|QueryScope|";
    const size_t at = text.find(marker);
    // Text without the marker is returned unchanged. `text` is a copy, so the caller's string is
    // not modified.
    if (at != std::string::npos)
        text.replace(at, marker.size(), predicate);
    return text;
}

/** The free-text word query for upper-case words. */
inline std::string TextQuery(const std::vector<std::string>& words, const std::string& scope)
{
    // Each word becomes a separate test on the cue's child elements, so different words may be
    // found in different children. At least one word and a non-empty scope are needed, since both
    // sides of the "and" in the result must be conditions.
    std::string terms;
    for (const std::string& w : words)
    {
        if (!terms.empty())
            terms += " and ";
        // Only a to z are raised, so a word containing a lower-case letter from that range can
        // never match, while "é" in the text stays as it is. The word is placed between double
        // quotes unescaped and must not contain one.
        terms += "*[contains(translate(.,\"abcdefghijklmnopqrstuvwxyz\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"),\""
               + w + "\")]";
    }
    return "/Libraries/Library/Cue[" + scope + " and " + terms + "]";
}

} // namespace xpathtest
