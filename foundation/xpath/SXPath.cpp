#include "foundation/xpath/SXPath.h"

#include <cmath>
#include <limits>

namespace xpath_internal {
struct SProgram
{
};
}

SXPathExpression::~SXPathExpression() = default;

std::unique_ptr<SXPathExpression> SXPathExpression::Compile(std::string_view text, std::string& error)
{
    (void)text;
    error = "XPath evaluation is not available yet";
    return nullptr;
}

bool SXPathExpression::Evaluate(xercesc::DOMNode*, SXPathValue&, std::string& error) const
{
    error = "XPath evaluation is not available yet";
    return false;
}

std::vector<xercesc::DOMNode*> SXPathExpression::SelectNodes(xercesc::DOMNode*) const { return {}; }
xercesc::DOMNode* SXPathExpression::SelectSingleNode(xercesc::DOMNode*) const { return nullptr; }
std::string SXPathExpression::EvaluateString(xercesc::DOMNode*) const { return {}; }
double SXPathExpression::EvaluateNumber(xercesc::DOMNode*) const { return std::numeric_limits<double>::quiet_NaN(); }
bool SXPathExpression::EvaluateBoolean(xercesc::DOMNode*) const { return false; }

std::string XPathQuote(std::string_view text)
{
    const bool hasDouble = text.find('"') != std::string_view::npos;
    const bool hasSingle = text.find('\'') != std::string_view::npos;
    if (!hasDouble)
        return "\"" + std::string(text) + "\"";
    if (!hasSingle)
        return "'" + std::string(text) + "'";
    // Both quote marks: concat() of double-quoted runs, with each '"' as a single-quoted piece.
    std::string out = "concat(";
    std::string run;
    bool first = true;
    auto emit = [&](const std::string& piece) {
        if (!first)
            out += ", ";
        out += piece;
        first = false;
    };
    for (char c : text)
    {
        if (c == '"')
        {
            if (!run.empty())
                emit("\"" + run + "\"");
            run.clear();
            emit("'\"'");
        }
        else
            run += c;
    }
    if (!run.empty())
        emit("\"" + run + "\"");
    out += ")";
    return out;
}
