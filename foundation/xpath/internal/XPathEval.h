// Evaluation of a compiled XPath tree over the Xerces-C DOM.
#pragma once

#include "foundation/xpath/internal/XPathTree.h"

#include <xercesc/dom/DOMNode.hpp>

class SXPathIndex;
struct SXPathLevelPlaces;

namespace xpath_internal {

using NodeVec = std::vector<xercesc::DOMNode*>;

struct SResult
{
    Type type = Type::NodeSet;
    NodeVec nodes;
    double number = 0;
    std::u16string string;
    bool boolean = false;
};

/** Evaluates `program` with `context` as the context node (position 1 of 1), converted to `as`
    as by string(), number() or boolean(); `as` NodeSet gives an empty set for an expression of
    another type. Absolute paths the document's indexes can answer are answered through them when
    `index` is given. Throws nothing but std::bad_alloc. */
void Evaluate(const SProgram& program, xercesc::DOMNode* context, Type as, SResult& out,
              SXPathIndex* index = nullptr);
/** The first node in document order that `program` selects from `context`, or none (also for an
    expression of another type). Stops early where the steps allow. */
xercesc::DOMNode* EvaluateFirst(const SProgram& program, xercesc::DOMNode* context, SXPathIndex* index = nullptr);

/** The nodes an absolute path selects from the root of `context`'s document, answered by the
    indexes, as places in their level; false (nothing set) when the indexes cannot answer it. */
bool EvaluateLevel(const SProgram& program, xercesc::DOMNode* context, SXPathIndex& index, SXPathLevelPlaces& out);

} // namespace xpath_internal
