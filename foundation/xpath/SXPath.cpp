/*
 * Puts the XPath parser and evaluator behind an interface that reports failure by value. Compile
 * turns a text into a program once; the other methods run that program against a context node.
 * Evaluate, SelectNodes and the string, number and boolean conversions go through Run, which fixes
 * the wanted result type and turns exceptions into error text, while SelectSingleNode and
 * SelectLevelPlaces call evaluator entries of their own and catch for themselves.
 */
#include "foundation/xpath/SXPath.h"

#include "foundation/xpath/internal/XPathEval.h"
#include "foundation/xpath/internal/XPathText.h"
#include "foundation/xpath/internal/XPathTree.h"

#include <limits>
#include <new>

using namespace xpath_internal;

namespace {

// Evaluates converted to `as`; false with `error` on failure. Nothing is thrown.
bool Run(const SProgram& program, xercesc::DOMNode* context, Type as, SResult& result, std::string& error,
         SXPathIndex* index = nullptr)
{
    if (!context)
    {
        error = "XPath evaluation needs a context node";
        return false;
    }
    try
    {
        Evaluate(program, context, as, result, index);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        error = "out of memory while evaluating an XPath expression";
    }
    catch (...)
    {
        error = "XPath evaluation failed";
    }
    return false;
}

} // namespace

// Defined here because the header only declares SProgram, and deleting it through the unique_ptr
// needs the complete type.
SXPathExpression::~SXPathExpression() = default;

std::unique_ptr<SXPathExpression> SXPathExpression::Compile(std::string_view text, std::string& error)
{
    error.clear();
    try
    {
        auto program = std::make_unique<SProgram>();
        if (!ParseXPath(text, *program, error))
            return nullptr;
        // The constructor is private, so make_unique could not call it.
        std::unique_ptr<SXPathExpression> expression(new SXPathExpression());
        expression->m_text.assign(text);
        expression->m_program = std::move(program);
        return expression;
    }
    catch (const std::bad_alloc&)
    {
        error = "out of memory while compiling an XPath expression";
    }
    catch (...)
    {
        error = "XPath expression could not be compiled";
    }
    return nullptr;
}

bool SXPathExpression::Evaluate(xercesc::DOMNode* context, SXPathValue& result, std::string& error,
                                SXPathIndex* index) const
{
    // Asking for the root's own type means no conversion takes place, and raw.type then tells
    // which member to hand over.
    SResult raw;
    if (!Run(*m_program, context, m_program->root->type, raw, error, index))
        return false;
    // Converting to UTF-8 allocates outside Run's own catch, so it needs one here.
    try
    {
        // A result object may be used again; members that do not match the new kind must not keep
        // old values.
        result.nodes.clear();
        result.string.clear();
        result.number = 0;
        result.boolean = false;
        switch (raw.type)
        {
        case Type::NodeSet:
            result.kind = SXPathValue::Kind::NodeSet;
            result.nodes = std::move(raw.nodes);
            break;
        case Type::Number:
            result.kind = SXPathValue::Kind::Number;
            result.number = raw.number;
            break;
        case Type::String:
            result.kind = SXPathValue::Kind::String;
            result.string = Utf16ToUtf8(raw.string);
            break;
        case Type::Boolean:
            result.kind = SXPathValue::Kind::Boolean;
            result.boolean = raw.boolean;
            break;
        }
        return true;
    }
    catch (...)
    {
        error = "out of memory while evaluating an XPath expression";
        return false;
    }
}

std::vector<xercesc::DOMNode*> SXPathExpression::SelectNodes(xercesc::DOMNode* context, SXPathIndex* index) const
{
    SResult raw;
    std::string error;
    if (!Run(*m_program, context, Type::NodeSet, raw, error, index))
        return {};
    // nodes is a member of a local object, so without the move it would be copied on return.
    return std::move(raw.nodes);
}

bool SXPathExpression::SelectLevelPlaces(xercesc::DOMNode* context, SXPathIndex& index, SXPathLevelPlaces& out) const
{
    if (!context)
        return false;
    try
    {
        return EvaluateLevel(*m_program, context, index, out);
    }
    catch (...)
    {
        // The exception may come after part of the output was filled; emptying it keeps the rule
        // that false means nothing selected.
        out.nodes = nullptr;
        out.attachment = nullptr;
        out.level = nullptr;
        out.places.clear();
        return false;
    }
}

xercesc::DOMNode* SXPathExpression::SelectSingleNode(xercesc::DOMNode* context, SXPathIndex* index) const
{
    if (!context)
        return nullptr;
    try
    {
        return EvaluateFirst(*m_program, context, index);
    }
    catch (...)
    {
        return nullptr;
    }
}

std::string SXPathExpression::EvaluateString(xercesc::DOMNode* context) const
{
    SResult raw;
    std::string error;
    if (!Run(*m_program, context, Type::String, raw, error))
        return {};
    try
    {
        return Utf16ToUtf8(raw.string);
    }
    catch (...)
    {
        return {};
    }
}

double SXPathExpression::EvaluateNumber(xercesc::DOMNode* context) const
{
    SResult raw;
    std::string error;
    // NaN stands for failure, but a successful evaluation can also yield NaN, so callers cannot
    // tell the two apart here.
    if (!Run(*m_program, context, Type::Number, raw, error))
        return std::numeric_limits<double>::quiet_NaN();
    return raw.number;
}

bool SXPathExpression::EvaluateBoolean(xercesc::DOMNode* context) const
{
    SResult raw;
    std::string error;
    return Run(*m_program, context, Type::Boolean, raw, error) && raw.boolean;
}

// XPath 1.0 literals have no escapes, so the delimiter has to be a mark the text does not hold.
// For a"b'c the loop gives concat("a", '"', "b'c"): the run before the mark, the mark alone in
// single quotes, then the rest.
std::string XPathQuote(std::string_view text)
{
    const bool hasDouble = text.find('"') != std::string_view::npos;
    const bool hasSingle = text.find('\'') != std::string_view::npos;
    auto quoted = [](std::string_view piece, char mark) {
        std::string out(1, mark);
        out.append(piece);
        out += mark;
        return out;
    };
    if (!hasDouble)
        return quoted(text, '"');
    if (!hasSingle)
        return quoted(text, '\'');
    // Both marks: concat() of double-quoted runs, each '"' a single-quoted piece of its own.
    std::string out = "concat(";
    // Counts the pieces written, so that each one but the first gets a comma before it. A text
    // with both marks yields at least two pieces, the fewest concat() accepts.
    size_t pieces = 0;
    size_t begin = 0;
    while (begin < text.size())
    {
        const size_t mark = text.find('"', begin);
        const size_t end = mark == std::string_view::npos ? text.size() : mark;
        if (end > begin)
        {
            out += pieces++ ? ", " : "";
            out += quoted(text.substr(begin, end - begin), '"');
        }
        if (mark == std::string_view::npos)
            break;
        out += pieces++ ? ", " : "";
        out += quoted("\"", '\'');
        begin = mark + 1;
    }
    out += ")";
    return out;
}
