// The compiled form of an XPath 1.0 expression: a tree of typed nodes. XPath 1.0 without variables
// is statically typed, so every node knows at compile time whether it yields a node set, a number,
// a string or a boolean, and the evaluator picks each conversion once, here, instead of per call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xpath_internal {

inline constexpr uint32_t kTranslateDrop = 0x10000;
inline constexpr uint32_t kTranslateKeep = 0xFFFFFFFF;

enum class Type : uint8_t { NodeSet, Number, String, Boolean };

enum class Axis : uint8_t {
    Ancestor, AncestorOrSelf, Attribute, Child, Descendant, DescendantOrSelf, Following,
    FollowingSibling, Namespace, Parent, Preceding, PrecedingSibling, Self
};

/** True for the axes whose proximity positions run against document order. */
inline bool IsReverseAxis(Axis axis)
{
    return axis == Axis::Ancestor || axis == Axis::AncestorOrSelf || axis == Axis::Preceding
        || axis == Axis::PrecedingSibling;
}

enum class TestKind : uint8_t {
    Name,        // a QName: matches the axis's principal node type with that name
    AnyName,     // *
    AnyNode,     // node()
    Text,        // text()
    Comment,     // comment()
    Instruction  // processing-instruction() or processing-instruction('target')
};

enum class Func : uint8_t {
    Last, Position, Count, Id, LocalName, NamespaceUri, Name, String, Concat, StartsWith, Contains,
    SubstringBefore, SubstringAfter, Substring, StringLength, NormalizeSpace, Translate, Boolean,
    Not, True, False, Lang, Number, Sum, Floor, Ceiling, Round
};

enum class Op : uint8_t {
    Or, And, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div, Mod, Neg, Union,
    Literal, NumberLiteral, Call, Path
};

struct Expr;

struct Step
{
    Axis axis = Axis::Child;
    TestKind test = TestKind::AnyNode;
    std::u16string name;                 // QName for Name, target for Instruction (may be empty)
    std::vector<Expr*> predicates;
    size_t inlinePredicates = 0;         // leading predicates that need neither position nor size
    bool hasPick = false;                // predicate [inlinePredicates] is a constant position
    double pick = 0;                     // that position
    bool sortAfter = false;              // the gathered result of this step needs sorting
    bool checkNested = false;            // sort the result only when some input is nested in another
    bool pruneNested = false;            // drop inputs nested in an earlier input before this step
};

enum class PathStart : uint8_t { Context, Root, Filter };

struct Expr
{
    Op op = Op::Literal;
    Type type = Type::String;
    bool usesPosition = false;           // reads the context position (position() outside predicates)
    bool usesSize = false;               // reads the context size (last() outside predicates)
    int depth = 1;                       // height of the tree below (bounds evaluation recursion)
    double cost = 1;                     // rough evaluation cost, to try cheap operands first
    Expr* a = nullptr;                   // first operand
    Expr* b = nullptr;                   // second operand
    double number = 0;                   // NumberLiteral
    std::u16string literal;              // Literal
    Func func = Func::String;            // Call
    std::vector<Expr*> args;             // Call
    // Path: a start, then a filter's predicates (when the start is a filter expression), then steps.
    PathStart start = PathStart::Context;
    std::vector<Expr*> filterPredicates;
    std::vector<Step> steps;
    bool streamable = false;             // walking the steps depth-first meets nodes in document
                                         // order, each once
    // translate() with constant BMP arguments: code unit -> replacement, kTranslateDrop or
    // kTranslateKeep; units past the end are kept.
    std::vector<uint32_t> translateTable;
};

struct SProgram
{
    std::vector<std::unique_ptr<Expr>> nodes;   // every node of the tree; the root is `root`
    Expr* root = nullptr;

    Expr* Make(Op op, Type type)
    {
        nodes.push_back(std::make_unique<Expr>());
        nodes.back()->op = op;
        nodes.back()->type = type;
        return nodes.back().get();
    }
};

/** Parses `text` into `program`. False with `error` set when the text is not a valid XPath 1.0
    expression of the functions we support. */
bool ParseXPath(std::string_view text, SProgram& program, std::string& error);

} // namespace xpath_internal
