// Lexer and recursive-descent parser for XPath 1.0, with the grammar's disambiguation rules: after
// a token that can end an operand, "*" is multiplication and a name is an operator name; a name
// before "(" is a function or node type, before "::" an axis.
#include "foundation/xpath/internal/XPathText.h"
#include "foundation/xpath/internal/XPathTree.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <optional>
#include <utility>

namespace xpath_internal {

namespace {

// Turns the UTF-8 text of an XPath expression into a typed expression tree whose root goes into an
// SProgram, or into one error message. The text is widened to UTF-16, the lexer cuts it into
// tokens on demand, and the parser looks one token ahead while it descends from the loosest
// operator to steps and primaries. A node gets its type, height, cost and use of position or size
// from operands that are already finished, so the tree grows bottom up. Location paths then get a
// closing pass that merges steps and marks those whose results may need sorting or pruning. The
// lexer judges a name or "*" by the token before it, so tokens must be read once and in order.
enum class Tok : uint8_t {
    End, LParen, RParen, LBracket, RBracket, Dot, DotDot, At, Comma, ColonColon, Slash,
    DoubleSlash, Pipe, Plus, Minus, Eq, Ne, Lt, Le, Gt, Ge, Star, Multiply, And, Or, Mod, Div,
    Literal, Number, NameTest, NodeType, FunctionName, AxisName, Variable, Error
};

// One token as the lexer hands it over. The same two objects are reused throughout a parse, so the
// lexer resets every field before it fills one in.
struct Token
{
    Tok kind = Tok::End;
    size_t offset = 0;         // character offset (in UTF-16 units) of the token in the text
    std::u16string text;       // names, literals
    double number = 0;
};

// Name characters as XML 1.0 (fifth edition) defines them, by code point. Anything else, such as
// typographic quotes or other punctuation outside ASCII, is not part of a name.
bool IsNameStartCode(char32_t c)
{
    // The gaps at 0xD7, 0xF7 and 0x37E keep the multiplication sign, the division sign and the
    // Greek question mark out of names. The colon, which XML also allows here, is left out because
    // LexName joins prefix and local part itself.
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_'
        || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF)
        || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameCode(char32_t c)
{
    // Since "-" and "." continue a name, "a-b" is one name and a subtraction of names needs a
    // blank before the minus: "a -b" gives three tokens.
    return IsNameStartCode(c) || (c >= U'0' && c <= U'9') || c == U'.' || c == U'-' || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The code point at i and the number of UTF-16 units it takes; a lone surrogate is no character.
char32_t CodeAt(const std::u16string& text, size_t i, size_t& units)
{
    const char16_t c = text[i];
    units = 1;
    // A high surrogate counts only together with the low one after it. The pair D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and takes two units.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
    {
        units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    }
    // 0xFFFF lies outside every range of the name tests, so a lone surrogate ends a name and
    // cannot start one.
    return c >= 0xD800 && c <= 0xDFFF ? 0xFFFF : c;
}

// The UTF-16 units of the name character (start: name-start character) at i; 0 when there is none.
size_t NameUnitsAt(const std::u16string& text, size_t i, bool start)
{
    // Zero at the end of the text is what ends the scanning loop in ScanNCName, which makes no
    // bounds check of its own.
    if (i >= text.size())
        return 0;
    size_t units = 0;
    const char32_t c = CodeAt(text, i, units);
    return (start ? IsNameStartCode(c) : IsNameCode(c)) ? units : 0;
}

// Names a token for error messages. Kinds that carry a name show it, while literals and numbers
// are described without their value.
std::string Describe(const Token& t)
{
    switch (t.kind)
    {
    case Tok::End: return "the end of the expression";
    case Tok::Literal: return "a string literal";
    case Tok::Number: return "a number";
    case Tok::NameTest:
    case Tok::NodeType:
    case Tok::FunctionName:
    case Tok::AxisName: return "'" + Utf16ToUtf8(t.text) + "'";
    case Tok::Variable: return "'$" + Utf16ToUtf8(t.text) + "'";
    case Tok::Error: return "a malformed token";
    default: break;
    }
    // Indexed by the value of Tok, so the entries must stay in the order of the enum up to Div.
    // The kinds after Div, and End, are answered by the switch and never get here; a new kind
    // needs an entry or a case.
    static const char* const names[] = {
        "", "'('", "')'", "'['", "']'", "'.'", "'..'", "'@'", "','", "'::'", "'/'", "'//'", "'|'",
        "'+'", "'-'", "'='", "'!='", "'<'", "'<='", "'>'", "'>='", "'*'", "'*'", "'and'", "'or'",
        "'mod'", "'div'"};
    return names[static_cast<int>(t.kind)];
}

// Cuts the text into tokens, remembering only its place and the kind of the last token. It keeps a
// reference to the text, which must therefore outlive it.
class Lexer
{
public:
    explicit Lexer(const std::u16string& text) : m_text(text) {}

    // Reads the next token; false with `error` set on a malformed one. The end of the text gives
    // End tokens from then on.
    bool Next(Token& t, std::string& error)
    {
        // A reference, so the moves made below and inside LexNumber and LexName advance the lexer
        // itself.
        size_t& i = m_at;
        const size_t n = m_text.size();
        while (i < n && IsXmlSpace(m_text[i]))
            ++i;
        // The reset drops the text and number of the token this object held before. The offset is
        // taken after the blanks, so that errors point at the token and not at the space before
        // it.
        t = Token();
        t.offset = i;
        if (i == n)
            return true;
        // Decides between operator and operand for "*" and for names. In "div div div" the first
        // is a name test, the second follows an operand and is the operator, and the third follows
        // an operator and is a name again. Start of text counts as no operand.
        const bool operatorContext = m_previous != Tok::End && EndsOperand(m_previous);
        char16_t c = m_text[i];
        char16_t next = i + 1 < n ? m_text[i + 1] : 0;
        {
            switch (c)
            {
            case u'(': t.kind = Tok::LParen; ++i; break;
            case u')': t.kind = Tok::RParen; ++i; break;
            case u'[': t.kind = Tok::LBracket; ++i; break;
            case u']': t.kind = Tok::RBracket; ++i; break;
            case u'@': t.kind = Tok::At; ++i; break;
            case u',': t.kind = Tok::Comma; ++i; break;
            case u'|': t.kind = Tok::Pipe; ++i; break;
            case u'+': t.kind = Tok::Plus; ++i; break;
            case u'-': t.kind = Tok::Minus; ++i; break;
            case u'=': t.kind = Tok::Eq; ++i; break;
            case u'*':
                // "* * *" reads as Star, Multiply, Star: any element's value times any element's
                // value. After "@", "::" or "/" it is also a name test.
                t.kind = operatorContext ? Tok::Multiply : Tok::Star;
                ++i;
                break;
            case u'/':
                if (next == u'/') { t.kind = Tok::DoubleSlash; i += 2; }
                else { t.kind = Tok::Slash; ++i; }
                break;
            case u'!':
                if (next != u'=')
                    return Fail(error, i, "'!' must be followed by '='");
                t.kind = Tok::Ne;
                i += 2;
                break;
            case u'<':
                if (next == u'=') { t.kind = Tok::Le; i += 2; }
                else { t.kind = Tok::Lt; ++i; }
                break;
            case u'>':
                if (next == u'=') { t.kind = Tok::Ge; i += 2; }
                else { t.kind = Tok::Gt; ++i; }
                break;
            case u':':
                if (next != u':')
                    return Fail(error, i, "unexpected ':'");
                t.kind = Tok::ColonColon;
                i += 2;
                break;
            case u'"':
            case u'\'':
            {
                // The literal ends at the next quote of the same kind and there is no escape, so a
                // text may hold the other kind of quote only: "it's" in double quotes is fine.
                size_t end = m_text.find(c, i + 1);
                if (end == std::u16string::npos)
                    return Fail(error, i, "unterminated string literal");
                t.kind = Tok::Literal;
                t.text = m_text.substr(i + 1, end - i - 1);
                i = end + 1;
                break;
            }
            case u'$':
            {
                size_t end = i + 1;
                while (end < n)
                {
                    // Colons are taken anywhere in the name, without the checks LexName makes. The
                    // parser rejects every variable, so the text serves only its message.
                    const size_t units = m_text[end] == u':' ? 1 : NameUnitsAt(m_text, end, false);
                    if (units == 0)
                        break;
                    end += units;
                }
                t.kind = Tok::Variable;
                t.text = m_text.substr(i + 1, end - i - 1);
                i = end;
                break;
            }
            default:
                // A dot before a digit starts a number such as ".5" and is left to the branch
                // below; otherwise it is the step "." or "..".
                if (c == u'.' && !(next >= u'0' && next <= u'9'))
                {
                    if (next == u'.') { t.kind = Tok::DotDot; i += 2; }
                    else { t.kind = Tok::Dot; ++i; }
                    break;
                }
                if ((c >= u'0' && c <= u'9') || c == u'.')
                {
                    if (!LexNumber(i, t, error))
                        return false;
                    break;
                }
                if (!NameUnitsAt(m_text, i, true))
                {
                    // Takes both units of a surrogate pair, since half of one could not be turned
                    // into UTF-8 for the message.
                    size_t units = 0;
                    (void)CodeAt(m_text, i, units);
                    return Fail(error, i, "unexpected character '" + Utf16ToUtf8(m_text.substr(i, units)) + "'");
                }
                if (!LexName(i, t, operatorContext, error))
                    return false;
                break;
            }
        }
        // Set only once a token is complete, because the next call's choice between operator and
        // operand rests on it.
        m_previous = t.kind;
        return true;
    }

private:
    // The tokens listed are those after which an operand is still due. Star is not among them
    // while Multiply is: a "*" used as a name test is an operand itself, so "* div 2" reads "div"
    // as an operator.
    static bool EndsOperand(Tok k)
    {
        switch (k)
        {
        case Tok::At: case Tok::ColonColon: case Tok::LParen: case Tok::LBracket: case Tok::Comma:
        case Tok::And: case Tok::Or: case Tok::Mod: case Tok::Div: case Tok::Multiply:
        case Tok::Slash: case Tok::DoubleSlash: case Tok::Pipe: case Tok::Plus: case Tok::Minus:
        case Tok::Eq: case Tok::Ne: case Tok::Lt: case Tok::Le: case Tok::Gt: case Tok::Ge:
            return false;
        default:
            return true;
        }
    }

    // Positions in messages count from 1, in UTF-16 units. The result is false in every case, so
    // callers can return it directly.
    bool Fail(std::string& error, size_t at, const std::string& what)
    {
        error = "XPath syntax error at character " + std::to_string(at + 1) + ": " + what;
        return false;
    }

    // Accepts digits with an optional fraction, as in "12", "12." and ".5". There is no sign and
    // no exponent: a minus is a token of its own, and the "e" of "1e3" is then read as a name
    // where an operator is due, which is an error.
    bool LexNumber(size_t& i, Token& t, std::string& error)
    {
        const size_t begin = i;
        while (i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9')
            ++i;
        if (i < m_text.size() && m_text[i] == u'.')
        {
            ++i;
            while (i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9')
                ++i;
        }
        t.kind = Tok::Number;
        t.number = ParseNumber(std::u16string_view(m_text).substr(begin, i - begin));
        if (std::isnan(t.number))
            return Fail(error, begin, "malformed number");
        return true;
    }

    // Gives the end of the run of name characters from i, which is i itself when there is none.
    // The first character is not held to the stricter start rule; callers check that before.
    size_t ScanNCName(size_t i) const
    {
        while (const size_t units = NameUnitsAt(m_text, i, false))
            i += units;
        return i;
    }

    // Reads a name and settles its kind from what surrounds it: the token before decides whether
    // it is an operator, and the characters after it decide between function, node type, axis and
    // name test.
    bool LexName(size_t& i, Token& t, bool operatorContext, std::string& error)
    {
        const size_t begin = i;
        size_t end = ScanNCName(i);
        std::u16string name = m_text.substr(begin, end - begin);
        // Where an operator is due, nothing but these four names is possible, so "a b" already
        // fails here and not in the parser.
        if (operatorContext)
        {
            if (name == u"and") t.kind = Tok::And;
            else if (name == u"or") t.kind = Tok::Or;
            else if (name == u"mod") t.kind = Tok::Mod;
            else if (name == u"div") t.kind = Tok::Div;
            else
                return Fail(error, begin, "expected an operator, found '" + Utf16ToUtf8(name) + "'");
            i = end;
            return true;
        }
        // A QName or prefix:* (no blanks inside).
        if (end + 1 < m_text.size() && m_text[end] == u':' && m_text[end + 1] != u':')
        {
            // The second colon was ruled out above, so "child::a" stops at "child" and only a
            // single colon joins two parts. "xml:*" is kept whole, as the text of one name test.
            if (m_text[end + 1] == u'*')
                end += 2;
            else if (NameUnitsAt(m_text, end + 1, true))
                end = ScanNCName(end + 1);
            else
                return Fail(error, end, "malformed name");
            name = m_text.substr(begin, end - begin);
        }
        // The lexer moves past the name only; the blanks and the mark looked at below stay for the
        // next call. "count (a)" is thus still a function name, followed by its parenthesis.
        i = end;
        size_t look = i;
        while (look < m_text.size() && IsXmlSpace(m_text[look]))
            ++look;
        t.text = std::move(name);
        if (look < m_text.size() && m_text[look] == u'(')
        {
            // These four names can never be functions, and other names before "(" are passed on as
            // functions even when unknown, which ParseCall reports.
            if (t.text == u"comment" || t.text == u"text" || t.text == u"node"
                || t.text == u"processing-instruction")
                t.kind = Tok::NodeType;
            else
                t.kind = Tok::FunctionName;
        }
        else if (look + 1 < m_text.size() && m_text[look] == u':' && m_text[look + 1] == u':')
            t.kind = Tok::AxisName;
        else
            t.kind = Tok::NameTest;
        return true;
    }

    const std::u16string& m_text;
    size_t m_at = 0;
    // Keeps its last value when the end of the text is reached, since Next returns before setting
    // it.
    Tok m_previous = Tok::End;   // End: no token yet
};

// What the parser needs to check a call before it is run: the number of arguments and the type of
// the result.
struct FunctionInfo
{
    const char16_t* name;
    Func func;
    Type result;
    int minArgs;
    int maxArgs;       // -1: any number
};

// The result types matter beyond evaluation: a call that gives a number makes its predicate
// positional, and only a call that gives a node set ("id") may start a path or be joined by "|".
const FunctionInfo kFunctions[] = {
    {u"last", Func::Last, Type::Number, 0, 0},
    {u"position", Func::Position, Type::Number, 0, 0},
    {u"count", Func::Count, Type::Number, 1, 1},
    {u"id", Func::Id, Type::NodeSet, 1, 1},
    {u"local-name", Func::LocalName, Type::String, 0, 1},
    {u"namespace-uri", Func::NamespaceUri, Type::String, 0, 1},
    {u"name", Func::Name, Type::String, 0, 1},
    {u"string", Func::String, Type::String, 0, 1},
    {u"concat", Func::Concat, Type::String, 2, -1},
    {u"starts-with", Func::StartsWith, Type::Boolean, 2, 2},
    {u"contains", Func::Contains, Type::Boolean, 2, 2},
    {u"substring-before", Func::SubstringBefore, Type::String, 2, 2},
    {u"substring-after", Func::SubstringAfter, Type::String, 2, 2},
    {u"substring", Func::Substring, Type::String, 2, 3},
    {u"string-length", Func::StringLength, Type::Number, 0, 1},
    {u"normalize-space", Func::NormalizeSpace, Type::String, 0, 1},
    {u"translate", Func::Translate, Type::String, 3, 3},
    {u"boolean", Func::Boolean, Type::Boolean, 1, 1},
    {u"not", Func::Not, Type::Boolean, 1, 1},
    {u"true", Func::True, Type::Boolean, 0, 0},
    {u"false", Func::False, Type::Boolean, 0, 0},
    {u"lang", Func::Lang, Type::Boolean, 1, 1},
    {u"number", Func::Number, Type::Number, 0, 1},
    {u"sum", Func::Sum, Type::Number, 1, 1},
    {u"floor", Func::Floor, Type::Number, 1, 1},
    {u"ceiling", Func::Ceiling, Type::Number, 1, 1},
    {u"round", Func::Round, Type::Number, 1, 1},
};

std::optional<Axis> AxisByName(const std::u16string& name)
{
    static const std::pair<const char16_t*, Axis> axes[] = {
        {u"ancestor", Axis::Ancestor}, {u"ancestor-or-self", Axis::AncestorOrSelf},
        {u"attribute", Axis::Attribute}, {u"child", Axis::Child},
        {u"descendant", Axis::Descendant}, {u"descendant-or-self", Axis::DescendantOrSelf},
        {u"following", Axis::Following}, {u"following-sibling", Axis::FollowingSibling},
        {u"namespace", Axis::Namespace}, {u"parent", Axis::Parent},
        {u"preceding", Axis::Preceding}, {u"preceding-sibling", Axis::PrecedingSibling},
        {u"self", Axis::Self}};
    for (const auto& [axisName, axis] : axes)
        if (name == axisName)
            return axis;
    return std::nullopt;
}

// A predicate that yields a number is a test of position, so "[2]" and "[count(b)]" are positional
// though neither calls position(). Such a predicate needs the node's place among those that passed
// the predicates before it.
bool IsPositional(const Expr* predicate)
{
    return predicate->type == Type::Number || predicate->usesPosition || predicate->usesSize;
}

// Bounds the parser's own recursion and so its use of the stack. Minus signs count too, as each
// one is a recursive call.
constexpr int kMaxDepth = 200;        // nesting of parentheses, brackets and calls
// Needed besides kMaxDepth because a chain such as "1+1+1+..." is read in a loop: it adds no
// recursion here, yet each operator makes the tree one level higher.
constexpr int kMaxTreeDepth = 2000;   // height of the compiled tree (operator chains, steps)
// Cost estimates multiply along the steps of a path, so a long path would grow beyond any useful
// number. Costs at the cap compare as equal.
constexpr double kMaxCost = 1e12;

// Builds the tree by recursive descent. A method that fails records the error and returns null or
// false, and its callers must pass that on at once without reading further tokens.
class Parser
{
public:
    Parser(Lexer& lexer, SProgram& program) : m_lexer(lexer), m_program(program) {}

    Expr* ParseAll(std::string& error)
    {
        // Reads the first token, which every parse method expects to find as the current one.
        Advance();
        Expr* e = ParseOr();
        // A complete expression may still leave tokens behind, as in "a)" or ".[b]". A malformed
        // token also ends up here, and Fail then reports the lexer's message.
        if (e && Peek().kind != Tok::End)
            e = Fail("unexpected " + Describe(Peek()));
        if (!e)
            error = m_error;
        return e;
    }

private:
    const Token& Peek() const { return m_current; }
    Tok Kind() const { return m_current.kind; }
    // The current token; the next one becomes current.
    const Token& Take()
    {
        // The swap keeps the taken token alive while the next is read into the other object. The
        // reference returned is good only until the next Take, so callers copy the text when they
        // go on reading.
        std::swap(m_taken, m_current);
        Advance();
        return m_taken;
    }
    void Advance()
    {
        // A malformed token stays current for good, so the lexer is not asked again and no later
        // token hides the error.
        if (m_current.kind == Tok::Error)
            return;
        if (!m_lexer.Next(m_current, m_lexError))
            m_current.kind = Tok::Error;
    }

    Expr* Fail(const std::string& what)
    {
        // The first error wins, since those reported while the calls unwind are consequences of
        // it. On a malformed token the lexer's message replaces the one given, as the parser's
        // view of what was expected would mislead.
        if (m_error.empty())
            m_error = Kind() == Tok::Error
                ? m_lexError
                : "XPath syntax error at character " + std::to_string(Peek().offset + 1) + ": " + what;
        return nullptr;
    }
    Expr* FailType(const std::string& what)
    {
        // Type errors give no position: the operands have been read by then and the current token
        // lies past them.
        if (m_error.empty())
            m_error = "XPath type error: " + what;
        return nullptr;
    }

    // Takes the token if it is of the given kind; otherwise the error is recorded here and the
    // caller has only to return.
    bool Expect(Tok kind, const char* what)
    {
        if (Kind() == kind)
        {
            Take();
            return true;
        }
        Fail(std::string("expected ") + what + ", found " + Describe(Peek()));
        return false;
    }

    // Makes an operator node from two finished operands. For "and" and "or" the order of a and b
    // in the node may differ from that in the text; the other operators keep theirs.
    Expr* Binary(Op op, Type type, Expr* a, Expr* b)
    {
        if (op == Op::Or)
            if (Expr* fused = FuseExistence(a, b))
                return fused;
        // Evaluation has no side effects and no run-time errors, so 'and' and 'or' may test
        // their cheaper operand first.
        if ((op == Op::And || op == Op::Or) && b->cost < a->cost)
            std::swap(a, b);
        Expr* e = m_program.Make(op, type);
        e->cost = std::min(kMaxCost, a->cost + b->cost + 1);
        e->a = a;
        e->b = b;
        // Both operands are evaluated for the same context node as the operator, so a use of
        // position or size in either is a use by the whole.
        e->usesPosition = a->usesPosition || b->usesPosition;
        e->usesSize = a->usesSize || b->usesSize;
        e->depth = 1 + std::max(a->depth, b->depth);
        return CheckDepth(e);
    }

    // "P[x] or P[y]" with P one step and x, y free of positions asks whether some node of P
    // passes x or y: one walk of "P[x or y]" instead of two.
    Expr* FuseExistence(Expr* a, Expr* b)
    {
        auto fusible = [](const Expr* e) {
            // One predicate that is also inline means it is free of positions, so "b[1] or b[2]"
            // is left alone. The start must be the context node, which keeps "/a[x]" out as well.
            return e->op == Op::Path && e->start == PathStart::Context && e->steps.size() == 1
                && e->steps[0].predicates.size() == 1 && e->steps[0].inlinePredicates == 1;
        };
        if (!fusible(a) || !fusible(b))
            return nullptr;
        const Step& x = a->steps[0];
        const Step& y = b->steps[0];
        if (x.axis != y.axis || x.test != y.test || x.name != y.name)
            return nullptr;
        // Going through Binary lets the fusion repeat inside: "p[q[u]] or p[q[v]]" becomes "p[q[u
        // or v]]".
        Expr* either = Binary(Op::Or, Type::Boolean, x.predicates[0], y.predicates[0]);
        if (!either)
            return nullptr;
        Expr* path = m_program.Make(Op::Path, Type::NodeSet);
        path->start = PathStart::Context;
        path->steps.push_back(x);
        // The copied step still carries what was worked out for the old predicate, hence the new
        // path goes through Finish again.
        path->steps[0].predicates[0] = either;
        return Finish(path);
    }

    // Applied to each operator, call and path as it is made, so a tree that grows too high is
    // refused while it is being built.
    Expr* CheckDepth(Expr* e)
    {
        if (e->depth > kMaxTreeDepth)
            return Fail("expression too long or nested too deeply");
        return e;
    }

    // Counts one level of nesting for as long as it lives. The destructor takes it back on every
    // way out, early returns after an error included.
    struct DepthGuard
    {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser) { ++p.m_depth; }
        ~DepthGuard() { --p.m_depth; }
    };

    // The entry for every nested expression: parentheses, predicates and arguments all come
    // through here. The whole expression counts as the first level, so 199 nested parentheses
    // still pass.
    Expr* ParseOr()
    {
        DepthGuard guard(*this);
        if (m_depth > kMaxDepth)
            return Fail("expression nested too deeply");
        return ParseBinary(0);
    }

    // The binary operators by precedence, loosest first; all associate to the left.
    struct Operator
    {
        Tok token;
        Op op;
    };
    struct Level
    {
        std::vector<Operator> operators;
        Type result;
    };

    // Climbs the table by recursion: a call at one level reads its operands at the next tighter
    // level and joins them while it finds its own operators.
    Expr* ParseBinary(size_t level)
    {
        static const Level levels[] = {
            {{{Tok::Or, Op::Or}}, Type::Boolean},
            {{{Tok::And, Op::And}}, Type::Boolean},
            {{{Tok::Eq, Op::Eq}, {Tok::Ne, Op::Ne}}, Type::Boolean},
            {{{Tok::Lt, Op::Lt}, {Tok::Le, Op::Le}, {Tok::Gt, Op::Gt}, {Tok::Ge, Op::Ge}}, Type::Boolean},
            {{{Tok::Plus, Op::Add}, {Tok::Minus, Op::Sub}}, Type::Number},
            {{{Tok::Multiply, Op::Mul}, {Tok::Div, Op::Div}, {Tok::Mod, Op::Mod}}, Type::Number},
        };
        // Past the tightest binary level, what remains is a unary minus or a union.
        if (level == std::size(levels))
            return ParseUnary();
        Expr* e = ParseBinary(level + 1);
        while (e)
        {
            const Operator* found = nullptr;
            for (const Operator& o : levels[level].operators)
                if (o.token == Kind())
                    found = &o;
            if (!found)
                break;
            Take();
            // Reading the right operand one level tighter gives both precedence and left
            // association. In "1 + 2 * 3" it returns the whole product; in "5 - 2 - 1" it returns
            // just 2, and the loop then makes (5 - 2) - 1.
            Expr* r = ParseBinary(level + 1);
            e = r ? Binary(found->op, levels[level].result, e, r) : nullptr;
        }
        return e;
    }

    // The minus binds tighter than "*" and looser than "|", so "-a | b" negates the value of the
    // union. Repeated signs nest, each as a node of its own.
    Expr* ParseUnary()
    {
        if (Kind() == Tok::Minus)
        {
            DepthGuard guard(*this);
            if (m_depth > kMaxDepth)
                return Fail("expression nested too deeply");
            Take();
            Expr* operand = ParseUnary();
            if (!operand)
                return nullptr;
            Expr* e = m_program.Make(Op::Neg, Type::Number);
            e->a = operand;
            e->usesPosition = operand->usesPosition;
            e->usesSize = operand->usesSize;
            e->depth = operand->depth + 1;
            e->cost = operand->cost + 1;
            return CheckDepth(e);
        }
        return ParseUnion();
    }

    // Operands are whole paths. Both types are known once they are parsed, so "1 | a" is refused
    // here instead of at evaluation.
    Expr* ParseUnion()
    {
        Expr* e = ParsePath();
        while (e && Kind() == Tok::Pipe)
        {
            Take();
            Expr* r = ParsePath();
            if (!r)
                return nullptr;
            if (e->type != Type::NodeSet || r->type != Type::NodeSet)
                return FailType("the operands of '|' must be node sets");
            e = Binary(Op::Union, Type::NodeSet, e, r);
        }
        return e;
    }

    // Tells a lone "/" from the start of a path: a step follows the slash only when the current
    // token is one of these.
    bool StartsStep() const
    {
        switch (Kind())
        {
        case Tok::Dot: case Tok::DotDot: case Tok::At: case Tok::Star: case Tok::NameTest:
        case Tok::NodeType: case Tok::AxisName:
            return true;
        default:
            return false;
        }
    }

    // Reads either a primary expression, perhaps filtered and continued by steps, or a location
    // path. The first token alone decides which.
    Expr* ParsePath()
    {
        Tok k = Kind();
        if (k == Tok::Literal || k == Tok::Number || k == Tok::FunctionName || k == Tok::LParen
            || k == Tok::Variable)
        {
            Expr* primary = ParsePrimary();
            if (!primary)
                return nullptr;
            std::vector<Expr*> predicates;
            if (!ParsePredicates(predicates))
                return nullptr;
            // With neither predicate nor step behind it, the primary is returned as it is, so "(a
            // + b)" or "3" gets no path node around it.
            if (predicates.empty() && Kind() != Tok::Slash && Kind() != Tok::DoubleSlash)
                return primary;
            if (primary->type != Type::NodeSet)
                return FailType(predicates.empty() ? "only a node set can start a location path"
                                                   : "only a node set can be filtered by a predicate");
            Expr* path = m_program.Make(Op::Path, Type::NodeSet);
            // The predicates here apply to the whole set, unlike those of a step: "(//a)[1]" is
            // one node at most, while "//a[1]" picks the first "a" under each parent.
            path->start = PathStart::Filter;
            path->a = primary;
            // Only the primary is evaluated in the outer context. Predicates have a context of
            // their own, so their use of position or size does not show outside the path, and
            // paths of steps alone leave both flags unset.
            path->usesPosition = primary->usesPosition;
            path->usesSize = primary->usesSize;
            path->filterPredicates = std::move(predicates);
            if (Kind() == Tok::Slash || Kind() == Tok::DoubleSlash)
            {
                if (!ParseRelativeSteps(path->steps, true))
                    return nullptr;
            }
            return Finish(path);
        }
        Expr* path = m_program.Make(Op::Path, Type::NodeSet);
        if (k == Tok::Slash)
        {
            Take();
            path->start = PathStart::Root;
            // "/" by itself is complete and selects the root, so a missing step is no error here.
            // After "//" one is required.
            if (StartsStep() && !ParseRelativeSteps(path->steps, false))
                return nullptr;
        }
        else if (k == Tok::DoubleSlash)
        {
            path->start = PathStart::Root;
            // The "//" has not been taken: ParseRelativeSteps reads it as the leading separator
            // and adds the step it stands for.
            if (!ParseRelativeSteps(path->steps, true))
                return nullptr;
        }
        else
        {
            path->start = PathStart::Context;
            if (!StartsStep())
                return Fail("expected an expression, found " + Describe(Peek()));
            if (!ParseRelativeSteps(path->steps, false))
                return nullptr;
        }
        return Finish(path);
    }

    // Steps separated by '/' or '//'; with `leadingSeparator` the first step is preceded by one.
    bool ParseRelativeSteps(std::vector<Step>& steps, bool leadingSeparator)
    {
        bool first = true;
        while (true)
        {
            if (!first || leadingSeparator)
            {
                if (Kind() == Tok::DoubleSlash)
                {
                    Take();
                    // "//" is short for "/descendant-or-self::node()/". It goes in as a step of
                    // its own here, and Finish merges it with the next step where that keeps the
                    // meaning.
                    Step any;
                    any.axis = Axis::DescendantOrSelf;
                    any.test = TestKind::AnyNode;
                    steps.push_back(std::move(any));
                }
                else if (Kind() == Tok::Slash)
                    Take();
                else
                    return true;
            }
            first = false;
            // Checked while reading, so the list stays bounded; the height check in Finish comes
            // only after all the steps are read.
            if (steps.size() >= static_cast<size_t>(kMaxTreeDepth))
            {
                Fail("expression too long or nested too deeply");
                return false;
            }
            Step step;
            if (!ParseStep(step))
                return false;
            steps.push_back(std::move(step));
        }
    }

    bool ParseStep(Step& step)
    {
        if (Kind() == Tok::Dot || Kind() == Tok::DotDot)
        {
            // "." and ".." take no predicates in the grammar, hence the return before
            // ParsePredicates. In ".[b]" the bracket is left over and ends the parse with an
            // error.
            step.axis = Take().kind == Tok::Dot ? Axis::Self : Axis::Parent;
            step.test = TestKind::AnyNode;
            return true;
        }
        // The axis of a step that names none.
        step.axis = Axis::Child;
        if (Kind() == Tok::At)
        {
            Take();
            step.axis = Axis::Attribute;
        }
        else if (Kind() == Tok::AxisName)
        {
            auto axis = AxisByName(Peek().text);
            if (!axis)
            {
                Fail("unknown axis '" + Utf16ToUtf8(Peek().text) + "'");
                return false;
            }
            step.axis = *axis;
            Take();
            if (!Expect(Tok::ColonColon, "'::'"))
                return false;
        }
        if (Kind() == Tok::Star)
        {
            Take();
            step.test = TestKind::AnyName;
        }
        else if (Kind() == Tok::NameTest)
        {
            const std::u16string& name = Peek().text;
            // Only the "xml" prefix is bound without a namespace context.
            if (name.find(u':') != std::u16string::npos && name.rfind(u"xml:", 0) != 0)
            {
                Fail("the namespace prefix of '" + Utf16ToUtf8(name)
                     + "' is not declared (expressions are evaluated without namespace bindings)");
                return false;
            }
            step.test = TestKind::Name;
            step.name = name;
            Take();
        }
        else if (Kind() == Tok::NodeType)
        {
            // Copied, because the calls that follow overwrite the taken token.
            std::u16string type = Take().text;
            if (!Expect(Tok::LParen, "'('"))
                return false;
            if (type == u"processing-instruction")
            {
                step.test = TestKind::Instruction;
                // Only this node type may hold a literal. In "text('x')" the literal meets the
                // check for the closing parenthesis and is reported there.
                if (Kind() == Tok::Literal)
                    step.name = Take().text;
            }
            else
                step.test = type == u"node" ? TestKind::AnyNode
                          : type == u"text" ? TestKind::Text : TestKind::Comment;
            if (!Expect(Tok::RParen, "')'"))
                return false;
        }
        else
        {
            Fail("expected a node test, found " + Describe(Peek()));
            return false;
        }
        return ParsePredicates(step.predicates);
    }

    // Predicates are kept in the order written, which matters: "a[b][2]" is the second of those
    // with a "b", "a[2][b]" is the second "a" if it has one.
    bool ParsePredicates(std::vector<Expr*>& predicates)
    {
        while (Kind() == Tok::LBracket)
        {
            Take();
            Expr* e = ParseOr();
            if (!e)
                return false;
            if (!Expect(Tok::RBracket, "']'"))
                return false;
            predicates.push_back(e);
        }
        return true;
    }

    Expr* ParsePrimary()
    {
        const Token& t = Peek();
        switch (t.kind)
        {
        case Tok::Variable:
            // The grammar knows variables but there are no bindings to look them up in, so they
            // fail here with their name and not as a malformed token.
            return Fail("variables are not supported ('$" + Utf16ToUtf8(t.text) + "')");
        case Tok::Literal:
        {
            Expr* e = m_program.Make(Op::Literal, Type::String);
            e->cost = 0;
            e->literal = Take().text;
            return e;
        }
        case Tok::Number:
        {
            Expr* e = m_program.Make(Op::NumberLiteral, Type::Number);
            e->cost = 0;
            e->number = Take().number;
            return e;
        }
        case Tok::LParen:
        {
            // Parentheses leave no node behind, as the shape of the tree already holds the
            // grouping.
            Take();
            Expr* e = ParseOr();
            if (!e || !Expect(Tok::RParen, "')'"))
                return nullptr;
            return e;
        }
        case Tok::FunctionName:
            return ParseCall();
        default:
            return Fail("expected an expression, found " + Describe(t));
        }
    }

    // Reads a call and checks its name, the number of arguments and, for a few functions, their
    // type. Other arguments are accepted with any type.
    Expr* ParseCall()
    {
        // Copied, since the messages below need it after the token is gone.
        const std::u16string name = Peek().text;
        const FunctionInfo* info = nullptr;
        for (const FunctionInfo& f : kFunctions)
            if (name == f.name)
                info = &f;
        if (!info)
            return Fail("unknown function '" + Utf16ToUtf8(name) + "'");
        Take();
        // Needs no check: the lexer makes a FunctionName only of a name it has seen a "(" behind.
        Take();  // '('
        std::vector<Expr*> args;
        if (Kind() != Tok::RParen)
        {
            while (true)
            {
                Expr* arg = ParseOr();
                if (!arg)
                    return nullptr;
                args.push_back(arg);
                if (Kind() != Tok::Comma)
                    break;
                Take();
            }
        }
        if (!Expect(Tok::RParen, "')' or ','"))
            return nullptr;
        const int count = static_cast<int>(args.size());
        if (count < info->minArgs || (info->maxArgs >= 0 && count > info->maxArgs))
        {
            std::string expected = info->minArgs == info->maxArgs
                ? std::to_string(info->minArgs)
                : info->maxArgs < 0 ? "at least " + std::to_string(info->minArgs)
                                    : std::to_string(info->minArgs) + " or " + std::to_string(info->maxArgs);
            return FailType("function '" + Utf16ToUtf8(name) + "' takes " + expected
                            + " argument(s), not " + std::to_string(count));
        }
        switch (info->func)
        {
        case Func::Count: case Func::Sum: case Func::LocalName: case Func::NamespaceUri:
        case Func::Name:
            // Without an argument "name()" and its like use the context node, so there is a type
            // to check only when one was given.
            if (count == 1 && args[0]->type != Type::NodeSet)
                return FailType("the argument of '" + Utf16ToUtf8(name) + "' must be a node set");
            break;
        default:
            break;
        }
        Expr* e = m_program.Make(Op::Call, info->result);
        e->func = info->func;
        e->args = std::move(args);
        for (Expr* arg : e->args)
        {
            // Arguments are evaluated in the caller's context, so "string(position())" depends on
            // the position just as position() does.
            e->usesPosition |= arg->usesPosition;
            e->usesSize |= arg->usesSize;
        }
        for (Expr* arg : e->args)
        {
            e->depth = std::max(e->depth, arg->depth + 1);
            e->cost = std::min(kMaxCost, e->cost + arg->cost);
        }
        if (e->args.empty() && (info->func == Func::String || info->func == Func::StringLength
                                || info->func == Func::NormalizeSpace || info->func == Func::Number))
            e->cost += 4;  // the context node's string-value
        if (!CheckDepth(e))
            return nullptr;
        if (info->func == Func::Position)
            e->usesPosition = true;
        if (info->func == Func::Last)
            e->usesSize = true;
        // Functions that read the context node without an argument are not positional.
        if (info->func == Func::Translate && e->args[1]->op == Op::Literal && e->args[2]->op == Op::Literal)
            BuildTranslateTable(e);
        return e;
    }

    // Fills a table from code unit to replacement, as long as the highest unit in `from` requires.
    // For translate(x, 'abc', 'AB') it has 100 entries: "a" gives "A", "b" gives "B", "c" is
    // dropped and the rest are kept. When it returns early the table stays unset.
    static void BuildTranslateTable(Expr* e)
    {
        const std::u16string& from = e->args[1]->literal;
        const std::u16string& to = e->args[2]->literal;
        char16_t highest = 0;
        for (char16_t c : from)
        {
            // XPath pairs whole characters of the two strings by place, while the table works by
            // UTF-16 unit. A character of two units would shift the places after it, so neither
            // string may hold one.
            if ((c >= 0xD800 && c <= 0xDFFF))
                return;
            highest = std::max(highest, c);
        }
        for (char16_t c : to)
            if (c >= 0xD800 && c <= 0xDFFF)
                return;
        if (from.empty())
            return;
        e->translateTable.assign(static_cast<size_t>(highest) + 1, kTranslateKeep);
        for (size_t i = 0; i < from.size(); ++i)
        {
            uint32_t& slot = e->translateTable[from[i]];
            // The first occurrence of a character decides, as XPath requires: with 'aa' and 'xy',
            // "a" becomes "x" and the second entry is passed over.
            if (slot == kTranslateKeep)
                slot = i < to.size() ? to[i] : kTranslateDrop;
        }
    }

    // Rewrites '//' + child step into one descendant step, and decides for each step whether its
    // gathered result must be sorted (see XPathTree.h).
    Expr* Finish(Expr* path)
    {
        for (Step& step : path->steps)
        {
            size_t k = 0;
            // Counts the leading predicates that can be tested on each node by itself, before the
            // first that needs a position. For "a[b][2][c]" the count is 1, and "[c]" is not
            // included although it is not positional, as it must come after "[2]".
            while (k < step.predicates.size() && !IsPositional(step.predicates[k]))
                ++k;
            step.inlinePredicates = k;
            // A constant as the first positional predicate selects at most one node per context
            // node, so its number is kept with the step. Only a plain literal counts: "[1+1]" and
            // "[last()]" do not.
            if (k < step.predicates.size() && step.predicates[k]->op == Op::NumberLiteral)
            {
                step.hasPick = true;
                step.pick = step.predicates[k]->number;
            }
        }
        std::vector<Step>& steps = path->steps;
        // Written as i + 1 < size because a path may have no steps ("/"), where size - 1 would
        // wrap around.
        for (size_t i = 0; i + 1 < steps.size(); ++i)
        {
            Step& s = steps[i];
            Step& next = steps[i + 1];
            if (s.axis == Axis::DescendantOrSelf && s.test == TestKind::AnyNode && s.predicates.empty()
                && next.axis == Axis::Child && next.inlinePredicates == next.predicates.size())
            {
                next.axis = Axis::Descendant;
                // The merged step moves to index i and is then skipped, which is harmless as its
                // axis is now Descendant and it could not start another merge.
                steps.erase(steps.begin() + static_cast<long>(i));
            }
        }
        // Order analysis over the level-by-level result.
        bool single = path->start != PathStart::Filter;
        // True while no node of the set can lie in another's subtree. A filter's set starts as
        // false, since nothing is known of its nodes.
        bool disjoint = single;
        bool ordered = true;   // no step needs sorting or pruning
        for (Step& step : steps)
        {
            const Axis axis = step.axis;
            const bool flatAxis = axis == Axis::Child || axis == Axis::Attribute || axis == Axis::Self
                || axis == Axis::Parent || axis == Axis::FollowingSibling
                || axis == Axis::PrecedingSibling || axis == Axis::Namespace;
            if (single)
            {
                // From a single node, self and parent again give one node at most. Any other axis
                // may give several; those of a flat axis never contain each other, while
                // descendants or ancestors may.
                single = axis == Axis::Self || axis == Axis::Parent;
                disjoint = flatAxis;
                continue;
            }
            switch (axis)
            {
            case Axis::Child:
                // Walking nested nodes one after the other breaks document order: all children of
                // the outer node come first, though its last child stands after the children of
                // the inner one. In "a//b/c" the "b" elements may nest, so the step to "c" is
                // marked.
                if (!disjoint)
                {
                    step.checkNested = true;
                    ordered = false;
                }
                break;
            case Axis::Attribute:
            case Axis::Namespace:
                // Attributes contain no other nodes, so the set is free of nesting whatever its
                // owners were.
                disjoint = true;
                break;
            case Axis::Self:
                break;
            case Axis::Descendant:
            case Axis::DescendantOrSelf:
                // The descendants of a nested node are already among those of the outer one and
                // would come twice. Afterwards the set may nest in any case, even when it did not
                // before.
                if (!disjoint)
                {
                    step.pruneNested = true;
                    ordered = false;
                }
                disjoint = false;
                break;
            default:
                // From several nodes these axes may meet the same node repeatedly or out of order:
                // two siblings share their parent, for instance.
                step.sortAfter = true;
                ordered = false;
                disjoint = false;
                break;
            }
        }
        // A single marked step is enough to rule this out, as is a filter start.
        path->streamable = ordered && path->start != PathStart::Filter;
        int depth = path->a ? path->a->depth : 0;
        for (const Expr* p : path->filterPredicates)
            depth = std::max(depth, p->depth);
        for (const Step& step : steps)
            for (const Expr* p : step.predicates)
                depth = std::max(depth, p->depth);
        // Each step counts as one level on top of the deepest part within the path. A path of
        // three steps without predicates has a height of 1 + 0 + 3 = 4.
        path->depth = 1 + depth + static_cast<int>(steps.size());
        // Cost: each step's walk and predicates, times the nodes the steps before it yield.
        double cost = path->a ? path->a->cost : 0;
        // The estimated number of nodes that reach the current step. It grows by the fan-out of
        // each step, and predicates are not taken to reduce it.
        double nodes = 1;
        for (const Expr* p : path->filterPredicates)
            cost += 4 * p->cost;
        for (const Step& step : steps)
        {
            double walk = 40, fanOut = 10;
            switch (step.axis)
            {
            case Axis::Attribute: case Axis::Self: case Axis::Parent: case Axis::Namespace:
                walk = 1; fanOut = 1; break;
            case Axis::Child: case Axis::FollowingSibling: case Axis::PrecedingSibling:
                walk = 6; fanOut = 4; break;
            case Axis::Descendant: case Axis::DescendantOrSelf:
                walk = 40; fanOut = 30; break;
            default:
                break;
            }
            double predicates = 0;
            for (const Expr* p : step.predicates)
                predicates += p->cost;
            // For "a/b[@x]" the first step costs 6 and yields 4 nodes; the predicate costs 1, so
            // the second costs 4 * 6 * (1 + 1) = 48, and the path 54. The figures are rough
            // weights that serve comparison, such as testing "@b" (1) before "descendant::a" (40)
            // in an "or".
            cost += nodes * walk * (1 + predicates);
            nodes *= fanOut;
        }
        // The product may become infinite on a very long path; the minimum brings it back to a
        // finite cost.
        path->cost = std::min(kMaxCost, cost);
        return CheckDepth(path);
    }

    Lexer& m_lexer;
    SProgram& m_program;
    Token m_current;
    // Holds the token last taken, for the reference that Take returns.
    Token m_taken;
    std::string m_lexError;
    int m_depth = 0;
    std::string m_error;
};

} // namespace

// Returns false with `error` set on any failure, and leaves `error` untouched on success. The
// lexer refers to `wide`, which is why both live in this scope for the whole parse.
bool ParseXPath(std::string_view text, SProgram& program, std::string& error)
{
    std::u16string wide;
    if (!Utf8ToUtf16(text, wide))
    {
        error = "XPath expression is not valid UTF-8";
        return false;
    }
    Lexer lexer(wide);
    Parser parser(lexer, program);
    program.root = parser.ParseAll(error);
    return program.root != nullptr;
}

} // namespace xpath_internal
