// Tests that read documents by path need the XPath evaluator; they skip while it is not built.
#pragma once

#include "foundation/xpath/SXPath.h"

#include <gtest/gtest.h>

inline bool XPathReady()
{
    std::string error;
    return SXPathExpression::Compile("/", error) != nullptr;
}

#define SKIP_WITHOUT_XPATH()       \
    if (!XPathReady())             \
    GTEST_SKIP() << "the XPath evaluator is not built yet"
