// XPath 1.0 over the Xerces-C DOM. An expression is compiled once into a tree and evaluated many
// times against any context node; results are an ordered node set (document order, no duplicates),
// a number, a string or a boolean. Failures (a malformed expression, an unknown function, a
// variable reference) are reported as error text; nothing throws across this interface.
// Strings are UTF-8; string functions count characters, not bytes. Names are made of XML name
// characters only; id() finds elements by the attributes the document's DTD declares of type ID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

/** The value of an evaluated expression. Only the member matching `kind` is meaningful. */
struct SXPathValue
{
    enum class Kind { NodeSet, Number, String, Boolean };
    Kind kind = Kind::NodeSet;
    std::vector<xercesc::DOMNode*> nodes;   // document order, no duplicates
    double number = 0.0;
    std::string string;
    bool boolean = false;
};

class SIndexAttachment;
namespace xpath_internal { struct SLevel; }

/** Nodes selected through the indexes (see SXPathIndex), as places in their level: the list of
    every node that the path's steps reach from the root when their predicates are left out, in
    document order. A level stays as it is until the indexes are cleared; what a caller derives
    from its nodes may be kept in the level's attachment, which goes with it. */
struct SXPathLevelPlaces
{
    const std::vector<xercesc::DOMNode*>* nodes = nullptr;     // the level's nodes; none when none is selected
    std::unique_ptr<SIndexAttachment>* attachment = nullptr;   // the level's own attachment
    const xpath_internal::SLevel* level = nullptr;             // the level itself (GatheredAttributesOfLevel)
    std::vector<uint32_t> places;                              // the selected ones, ascending
};

class SXPathIndex;
namespace xpath_internal { struct SProgram; }

/** A compiled XPath 1.0 expression. Immutable after Compile, so one instance may be shared. */
class SXPathExpression
{
public:
    ~SXPathExpression();

    /** Compiles `text`; nullptr with `error` set when it is malformed or calls an unknown
        function. */
    static std::unique_ptr<SXPathExpression> Compile(std::string_view text, std::string& error);

    /** Evaluates against `context` (any node of a document). False with `error` set on failure.
        With `index` (the indexes of the context's document, see SXPathIndex) absolute paths are
        answered through the indexes where they can be; the result is the same. */
    bool Evaluate(xercesc::DOMNode* context, SXPathValue& result, std::string& error,
                  SXPathIndex* index = nullptr) const;
    /** The selected nodes in document order; empty on error or when the result is not a node
        set. */
    std::vector<xercesc::DOMNode*> SelectNodes(xercesc::DOMNode* context, SXPathIndex* index = nullptr) const;
    /** The selected nodes as places in their level when the indexes answer the expression (an
        absolute path of child and attribute steps whose predicates need no position); false,
        with nothing selected, otherwise (SelectNodes then) and on error. */
    bool SelectLevelPlaces(xercesc::DOMNode* context, SXPathIndex& index, SXPathLevelPlaces& out) const;
    /** The first selected node in document order, or nullptr. */
    xercesc::DOMNode* SelectSingleNode(xercesc::DOMNode* context, SXPathIndex* index = nullptr) const;
    /** The result converted as by string(); empty on error. */
    std::string EvaluateString(xercesc::DOMNode* context) const;
    /** The result converted as by number(); NaN on error. */
    double EvaluateNumber(xercesc::DOMNode* context) const;
    /** The result converted as by boolean(); false on error. */
    bool EvaluateBoolean(xercesc::DOMNode* context) const;

    /** The text this expression was compiled from. */
    const std::string& Text() const { return m_text; }

private:
    SXPathExpression() = default;
    std::string m_text;
    std::unique_ptr<xpath_internal::SProgram> m_program;
};

/** `text` as an XPath string literal: in double quotes, in single quotes when it holds a double
    quote, and as concat() of pieces when it holds both. */
std::string XPathQuote(std::string_view text);
