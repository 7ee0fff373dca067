// Evaluation over the Xerces-C DOM. Node texts stay in the DOM's UTF-16 and are compared in place
// where the text is one DOM string; longer texts are gathered into buffers reused from call to
// call, so a query allocates nothing per node once warmed up.
//
// The XPath data model over the DOM: a document type, entity and notation nodes are invisible;
// adjacent text and CDATA nodes form one text node (the first of them stands for it); namespace
// declarations are not attributes; the namespace axis is empty. Attributes come in the order of
// the DOM's attribute map. Names are compared as the DOM spells them, so in a document read
// without namespace processing a name test matches the qualified name.
#include "foundation/xpath/internal/XPathEval.h"

#include "foundation/xpath/SXPath.h"
#include "foundation/xpath/internal/XPathIndex.h"
#include "foundation/xpath/internal/XPathText.h"
#include "foundation/xpath/SXPathIndex.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace xpath_internal {

using xercesc::DOMNode;

namespace {

// What XPath sees in a DOM node. None marks a node it does not see, which the walkers pass over;
// CDATA has no kind of its own and counts as Text.
enum class Kind : uint8_t { None, Root, Element, Attribute, Text, Comment, Instruction };

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline bool IsTextType(DOMNode::NodeType t)
{
    return t == DOMNode::TEXT_NODE || t == DOMNode::CDATA_SECTION_NODE;
}

// The XPath kind of a node of type t met while walking forward, given whether its previous sibling
// is a text node: None for nodes XPath does not see, including a text node that continues a run of
// adjacent texts.
inline Kind Classify(DOMNode::NodeType t, bool previousIsText)
{
    // For the children text, CDATA, element, text the answers are Text, None, Element, Text: the
    // CDATA continues the run begun before it, while the last text starts a new one because an
    // element stands between.
    switch (t)
    {
    case DOMNode::ELEMENT_NODE: return Kind::Element;
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE: return previousIsText ? Kind::None : Kind::Text;
    case DOMNode::COMMENT_NODE: return Kind::Comment;
    case DOMNode::PROCESSING_INSTRUCTION_NODE: return Kind::Instruction;
    case DOMNode::ATTRIBUTE_NODE: return Kind::Attribute;
    case DOMNode::DOCUMENT_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE: return Kind::Root;
    default: return Kind::None;
    }
}

// The same for a node met out of sequence. Asking Xerces for a previous sibling costs a
// dynamic_cast, so the forward walkers track it instead and only this one asks.
inline Kind VisibleKind(DOMNode* n, DOMNode::NodeType t)
{
    if (!IsTextType(t))
        return Classify(t, false);
    DOMNode* previous = n->getPreviousSibling();
    return Classify(t, previous && IsTextType(previous->getNodeType()));
}

// The kind of a context node (never None for a node XPath can hand out).
inline Kind KindOf(DOMNode* n)
{
    // Does not look back at the previous sibling, unlike VisibleKind: a text node given as context
    // counts as Text even when it continues a run.
    const DOMNode::NodeType t = n->getNodeType();
    return IsTextType(t) ? Kind::Text : Classify(t, false);
}

// A stack of the elements a subtree walk has descended into (asking Xerces for a parent costs a
// dynamic_cast). Nested walks share it, each above the entries of the walks around it.
class WalkStack
{
public:
    // Remembers how high the shared stack stands, so this walk pops its own entries only. m_stack
    // must stay declared before m_base, since members are initialised in declaration order and
    // m_base reads the stack's size.
    WalkStack() : m_stack(Shared()), m_base(m_stack.size()) {}
    // A walk stopped early leaves elements on the stack; cutting back to the base removes them, so
    // the walk around this one finds its own entry on top. Nested walks must therefore end in the
    // reverse order of their start.
    ~WalkStack() { m_stack.resize(m_base); }
    void Push(DOMNode* n) { m_stack.push_back(n); }
    DOMNode* Pop()  // none when the walk is back at its start
    {
        if (m_stack.size() == m_base)
            return nullptr;
        DOMNode* n = m_stack.back();
        m_stack.pop_back();
        return n;
    }

private:
    static std::vector<DOMNode*>& Shared()
    {
        thread_local std::vector<DOMNode*> stack;
        return stack;
    }
    std::vector<DOMNode*>& m_stack;
    size_t m_base;
};

// The nodes whose DOM children are children for XPath too. An attribute also has DOM children, the
// texts of its value, but XPath gives it none, so the child and descendant walks ask here first.
inline bool IsContainer(DOMNode::NodeType t)
{
    return t == DOMNode::ELEMENT_NODE || t == DOMNode::DOCUMENT_NODE
        || t == DOMNode::DOCUMENT_FRAGMENT_NODE;
}

// Lets a climb that starts at an attribute go on through its element; getParentNode alone would
// end it at once.
inline DOMNode* ParentOf(DOMNode* n)
{
    if (n->getNodeType() == DOMNode::ATTRIBUTE_NODE)
        return static_cast<xercesc::DOMAttr*>(n)->getOwnerElement();
    return n->getParentNode();
}

inline size_t Length(const XMLCh* s)
{
    return s ? std::char_traits<char16_t>::length(s) : 0;
}

inline std::u16string_view View(const XMLCh* s)
{
    return s ? std::u16string_view(s, Length(s)) : std::u16string_view();
}

// Compares a zero-terminated text with a name without measuring the text first: if the text is
// shorter, its terminator differs from the name's unit and ends the loop. The last check turns
// down longer texts: for the name cue and the text cues, z[3] is s and not 0.
inline bool EqualsZ(const XMLCh* z, const std::u16string& name)
{
    const size_t n = name.size();
    const char16_t* p = name.data();
    for (size_t i = 0; i < n; ++i)
        if (z[i] != p[i])
            return false;
    return z[n] == 0;
}

// True for xmlns and xmlns:a, false for xmlnsa. A shorter name fails at its terminator, so nothing
// beyond its end is read.
bool IsNamespaceDeclaration(DOMNode* attr)
{
    const XMLCh* name = attr->getNodeName();
    static const char16_t kXmlns[] = u"xmlns";
    for (int i = 0; i < 5; ++i)
        if (name[i] != kXmlns[i])
            return false;
    return name[5] == 0 || name[5] == u':';
}

const char16_t kXmlNamespace[] = u"http://www.w3.org/XML/1998/namespace";

// A node that has a namespace does not match a plain name, even when it is spelled the same,
// because XPath 1.0 takes an unprefixed name to mean no namespace. The exception is a name with
// the xml prefix: the size check makes sure that something follows the colon at index 3.
inline bool NameMatches(DOMNode* n, const std::u16string& name)
{
    if (!EqualsZ(n->getNodeName(), name))
        return false;
    const XMLCh* ns = n->getNamespaceURI();
    if (!ns || !*ns)
        return true;
    // "xml:..." names the XML namespace; other names have none.
    return name.size() > 4 && name[3] == u':' && std::u16string_view(ns) == kXmlNamespace;
}

// --- axes ------------------------------------------------------------------------------------
// Each walker calls f(node, kind) for the visible nodes of the axis in axis order and stops when f
// answers false; it answers false when stopped.

template <class F>
bool WalkSubtree(DOMNode* root, F& f)  // the descendants of root, in document order
{
    if (!IsContainer(root->getNodeType()))
        return true;
    // The walk keeps its own stack in place of recursion, so a deeply nested document does not use
    // up the call stack.
    WalkStack stack;
    DOMNode* c = root->getFirstChild();
    bool previousIsText = false;
    while (true)
    {
        // The end of a sibling list: return to the element entered last and go on after it. An
        // empty stack means that root's own children are done; root itself is not pushed, so its
        // siblings are not visited.
        if (!c)
        {
            c = stack.Pop();
            if (!c)
                return true;
            // The node just left is an element, so a text after it begins a new run.
            previousIsText = false;
            c = c->getNextSibling();
            continue;
        }
        const DOMNode::NodeType t = c->getNodeType();
        const Kind k = Classify(t, previousIsText);
        // Called before going down, which puts an element ahead of its descendants.
        if (k != Kind::None && !f(c, k))
            return false;
        if (t == DOMNode::ELEMENT_NODE)
        {
            if (DOMNode* first = c->getFirstChild())
            {
                stack.Push(c);
                c = first;
                previousIsText = false;
                continue;
            }
        }
        previousIsText = IsTextType(t);
        c = c->getNextSibling();
    }
}

// Nodes after n in document order that are not its descendants.
template <class F>
bool WalkFollowing(DOMNode* n, F& f)
{
    // An attribute comes before its element's children in document order, so those children and
    // their descendants follow it. After them the walk goes on from the element, as it would for
    // the element itself.
    if (n->getNodeType() == DOMNode::ATTRIBUTE_NODE)
    {
        n = ParentOf(n);
        if (!n || !WalkSubtree(n, f))
            return false;
    }
    // Takes the later siblings of n with their subtrees, then those of its parent and so on up to
    // the top. The ancestors themselves are stepped over, as they come before n.
    for (DOMNode* a = n; a; a = a->getParentNode())
    {
        // Starting from a's own type keeps a text that continues a's run from being reported as a
        // node of its own.
        bool previousIsText = IsTextType(a->getNodeType());
        for (DOMNode* s = a->getNextSibling(); s; s = s->getNextSibling())
        {
            const DOMNode::NodeType t = s->getNodeType();
            const Kind k = Classify(t, previousIsText);
            previousIsText = IsTextType(t);
            if (k != Kind::None && !f(s, k))
                return false;
            if (t == DOMNode::ELEMENT_NODE && !WalkSubtree(s, f))
                return false;
        }
    }
    return true;
}

// Nodes before n in reverse document order, without its ancestors.
template <class F>
bool WalkPreceding(DOMNode* n, F& f)
{
    // From an attribute the walk starts at its element, which is an ancestor and is not reported;
    // only what lies before the element is.
    if (n->getNodeType() == DOMNode::ATTRIBUTE_NODE)
    {
        n = ParentOf(n);
        if (!n)
            return true;
    }
    // The nearest ancestor of n that the climb has not yet passed. On reaching it the walk steps
    // over it and waits for the next one up; a parent that is not an ancestor of n is reported,
    // after its children. If a holds b and d, and b holds c, the walk from d gives c, then b, and
    // leaves out a.
    DOMNode* ancestor = n->getParentNode();
    DOMNode* c = n;
    while (true)
    {
        if (DOMNode* p = c->getPreviousSibling())
        {
            c = p;
            // In reverse document order a subtree begins with its last and deepest node, so the
            // walk goes down there before reporting anything.
            while (c->getNodeType() == DOMNode::ELEMENT_NODE && c->getLastChild())
                c = c->getLastChild();
        }
        else
        {
            c = c->getParentNode();
            if (!c)
                return true;
            if (c == ancestor)
            {
                ancestor = c->getParentNode();
                continue;
            }
        }
        // Going backwards, the walk meets the last text of a run first, so each text has to ask
        // what stands before it; only the first of the run is reported.
        const Kind k = VisibleKind(c, c->getNodeType());
        if (k != Kind::None && !f(c, k))
            return false;
    }
}

// The one entry to all axes. Forward axes come in document order and reverse axes nearest node
// first, which is the order in which predicates count positions. StepInto turns the reverse ones
// round once its predicates have been applied.
template <class F>
bool Walk(Axis axis, DOMNode* n, F&& f)
{
    switch (axis)
    {
    case Axis::Child:
    {
        if (!IsContainer(n->getNodeType()))
            return true;
        bool previousIsText = false;
        for (DOMNode* c = n->getFirstChild(); c; c = c->getNextSibling())
        {
            const DOMNode::NodeType t = c->getNodeType();
            const Kind k = Classify(t, previousIsText);
            previousIsText = IsTextType(t);
            if (k != Kind::None && !f(c, k))
                return false;
        }
        return true;
    }
    case Axis::Descendant:
        return WalkSubtree(n, f);
    case Axis::DescendantOrSelf:
        return f(n, KindOf(n)) && WalkSubtree(n, f);
    case Axis::Self:
        return f(n, KindOf(n));
    case Axis::Parent:
        if (DOMNode* p = ParentOf(n))
            return f(p, KindOf(p));
        return true;
    case Axis::AncestorOrSelf:
        if (!f(n, KindOf(n)))
            return false;
        [[fallthrough]];
    case Axis::Ancestor:
        // Only the starting node can be an attribute, so after the first step getParentNode is
        // enough.
        for (DOMNode* p = ParentOf(n); p; p = p->getParentNode())
            if (!f(p, KindOf(p)))
                return false;
        return true;
    case Axis::Attribute:
    {
        if (n->getNodeType() != DOMNode::ELEMENT_NODE)
            return true;
        xercesc::DOMNamedNodeMap* map = n->getAttributes();
        const XMLSize_t count = map ? map->getLength() : 0;
        for (XMLSize_t i = 0; i < count; ++i)
        {
            DOMNode* a = map->item(i);
            if (!IsNamespaceDeclaration(a) && !f(a, Kind::Attribute))
                return false;
        }
        return true;
    }
    case Axis::FollowingSibling:
    {
        const DOMNode::NodeType own = n->getNodeType();
        if (own == DOMNode::ATTRIBUTE_NODE)
            return true;
        bool previousIsText = IsTextType(own);
        for (DOMNode* s = n->getNextSibling(); s; s = s->getNextSibling())
        {
            const DOMNode::NodeType t = s->getNodeType();
            const Kind k = Classify(t, previousIsText);
            previousIsText = IsTextType(t);
            if (k != Kind::None && !f(s, k))
                return false;
        }
        return true;
    }
    case Axis::PrecedingSibling:
    {
        if (n->getNodeType() == DOMNode::ATTRIBUTE_NODE)
            return true;
        // Each turn fetches the node one further back, needed to tell whether s continues a text
        // run, and keeps it as the next s, so every previous sibling is asked for once.
        DOMNode* s = n->getPreviousSibling();
        while (s)
        {
            DOMNode* before = s->getPreviousSibling();
            const Kind k = Classify(s->getNodeType(), before && IsTextType(before->getNodeType()));
            if (k != Kind::None && !f(s, k))
                return false;
            s = before;
        }
        return true;
    }
    case Axis::Following:
        return WalkFollowing(n, f);
    case Axis::Preceding:
        return WalkPreceding(n, f);
    case Axis::Namespace:
        return true;
    }
    return true;
}

// The principal kind is what a name or * selects: attributes on the attribute axis, elements on
// the others. Thus ancestor::* leaves out the document node, though the walker offers it.
inline bool TestNode(const Step& s, DOMNode* n, Kind k)
{
    const Kind principal = s.axis == Axis::Attribute ? Kind::Attribute : Kind::Element;
    switch (s.test)
    {
    case TestKind::Name: return k == principal && NameMatches(n, s.name);
    case TestKind::AnyName: return k == principal;
    // node() needs no check of its own, because the walkers leave out the nodes XPath does not
    // see.
    case TestKind::AnyNode: return true;
    case TestKind::Text: return k == Kind::Text;
    case TestKind::Comment: return k == Kind::Comment;
    case TestKind::Instruction:
        // An empty name stands for processing-instruction() without a target, which takes any of
        // them.
        return k == Kind::Instruction && (s.name.empty() || EqualsZ(n->getNodeName(), s.name));
    }
    return false;
}

// Walks the nodes of step s's axis from n that pass its node test, in axis order; f answers false
// to stop. A name test on the child axis, the commonest step, looks at elements only.
template <class F>
bool WalkStep(const Step& s, DOMNode* n, F&& f)
{
    if (s.test == TestKind::Name && s.axis == Axis::Child)
    {
        if (!IsContainer(n->getNodeType()))
            return true;
        for (DOMNode* c = n->getFirstChild(); c; c = c->getNextSibling())
            if (c->getNodeType() == DOMNode::ELEMENT_NODE && NameMatches(c, s.name) && !f(c))
                return false;
        return true;
    }
    // A node that fails the test answers true, so the walk goes on; only f can stop it.
    return Walk(s.axis, n, [&](DOMNode* m, Kind k) { return !TestNode(s, m, k) || f(m); });
}

// --- string values ---------------------------------------------------------------------------

// An attribute's value. Xerces keeps it as child text; reading that child directly spares the
// cast that DOMAttr::getValue makes.
inline const XMLCh* AttributeValue(DOMNode* attr)
{
    // Callers append or view the result without a null check, so an attribute with no child text
    // answers an empty string.
    DOMNode* c = attr->getFirstChild();
    if (!c)
        return u"";
    if (!c->getNextSibling() && c->getNodeType() == DOMNode::TEXT_NODE)
        return c->getNodeValue();
    return attr->getNodeValue();
}

// The string-value of n when it is one DOM string, as that string (ended by a null); none when it
// is made of several.
inline const XMLCh* DirectText(DOMNode* n)
{
    const XMLCh* text = nullptr;
    switch (n->getNodeType())
    {
    case DOMNode::ELEMENT_NODE:
    {
        // An element qualifies when it is empty or when a single text is its only child. One
        // holding a text and then an element answers null, even if that element is empty, and the
        // caller gathers the texts instead.
        DOMNode* c = n->getFirstChild();
        if (!c)
            return u"";
        if (!IsTextType(c->getNodeType()) || c->getNextSibling())
            return nullptr;
        text = c->getNodeValue();
        break;
    }
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    {
        // The next text belongs to the same XPath node, so the value is in several pieces. n is
        // taken to be the first text of its run.
        DOMNode* next = n->getNextSibling();
        if (next && IsTextType(next->getNodeType()))
            return nullptr;
        text = n->getNodeValue();
        break;
    }
    case DOMNode::ATTRIBUTE_NODE:
        text = AttributeValue(n);
        break;
    case DOMNode::COMMENT_NODE:
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        text = n->getNodeValue();
        break;
    default:
        return nullptr;
    }
    // Null is kept to mean a value made of several strings, so a missing DOM value is turned into
    // an empty one.
    return text ? text : u"";
}

// The string-value of n when it is one DOM string (no copying needed).
inline bool DirectValue(DOMNode* n, std::u16string_view& out)
{
    const XMLCh* text = DirectText(n);
    if (!text)
        return false;
    out = View(text);
    return true;
}

// Adds to what out already holds. Comments and processing instructions give nothing: an element
// with the text x, a comment, and a child with the text y yields xy. Unlike the axis walks it also
// goes into entity references, so text under them is part of the value.
void AppendTexts(DOMNode* root, std::u16string& out)  // texts of all descendants
{
    WalkStack stack;
    DOMNode* c = root->getFirstChild();
    while (true)
    {
        if (!c)
        {
            c = stack.Pop();
            if (!c)
                return;
            // The element popped has given its texts already; the walk goes on beside it.
            c = c->getNextSibling();
            continue;
        }
        const DOMNode::NodeType t = c->getNodeType();
        if (IsTextType(t))
        {
            if (const XMLCh* v = c->getNodeValue())
                out.append(v);
        }
        else if (t == DOMNode::ELEMENT_NODE || t == DOMNode::ENTITY_REFERENCE_NODE)
        {
            if (DOMNode* first = c->getFirstChild())
            {
                stack.Push(c);
                c = first;
                continue;
            }
        }
        c = c->getNextSibling();
    }
}

// Appends without clearing, and callers build on that: concat() joins its arguments this way, id()
// its values and CompareSets its spans. Whoever wants the value alone passes an empty buffer.
void AppendStringValue(DOMNode* n, std::u16string& out)
{
    switch (n->getNodeType())
    {
    case DOMNode::ELEMENT_NODE:
    case DOMNode::DOCUMENT_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
        AppendTexts(n, out);
        return;
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
        // A text node stands for its whole run, so the texts that follow it directly are taken in
        // as well.
        for (DOMNode* t = n; t && IsTextType(t->getNodeType()); t = t->getNextSibling())
            if (const XMLCh* v = t->getNodeValue())
                out.append(v);
        return;
    case DOMNode::ATTRIBUTE_NODE:
        out.append(AttributeValue(n));
        return;
    default:
        if (const XMLCh* v = n->getNodeValue())
            out.append(v);
        return;
    }
}

// --- document order --------------------------------------------------------------------------

// Orders two sibling-level nodes with the same parent: attributes before children.
bool SiblingBefore(DOMNode* x, DOMNode* y)
{
    const bool xa = x->getNodeType() == DOMNode::ATTRIBUTE_NODE;
    const bool ya = y->getNodeType() == DOMNode::ATTRIBUTE_NODE;
    if (xa != ya)
        return xa;
    if (xa)
    {
        // The map's order is the one the attribute axis walks in, so sorted sets and walked ones
        // agree.
        xercesc::DOMNamedNodeMap* map = ParentOf(x)->getAttributes();
        for (XMLSize_t i = 0, count = map->getLength(); i < count; ++i)
        {
            DOMNode* a = map->item(i);
            if (a == x)
                return true;
            if (a == y)
                return false;
        }
        return x < y;
    }
    // Looks forward from x until y turns up, which costs as much as they lie apart or, if y comes
    // first, the whole rest of the list. Larger sets are therefore sorted by keys instead.
    for (DOMNode* s = x->getNextSibling(); s; s = s->getNextSibling())
        if (s == y)
            return true;
    return false;
}

// True when a comes before b in document order (a != b).
bool Before(DOMNode* a, DOMNode* b, std::vector<DOMNode*>& chainA, std::vector<DOMNode*>& chainB)
{
    // Each chain runs from the node up to its top, so the tops are at the back. The buffers come
    // from the caller to be used again from one comparison to the next.
    chainA.clear();
    chainB.clear();
    for (DOMNode* p = a; p; p = ParentOf(p))
        chainA.push_back(p);
    for (DOMNode* p = b; p; p = ParentOf(p))
        chainB.push_back(p);
    // Nodes of different trees have no document order; comparing the tops' addresses at least
    // keeps each tree's nodes together.
    if (chainA.back() != chainB.back())
        return chainA.back() < chainB.back();
    size_t i = chainA.size() - 1;
    size_t j = chainB.size() - 1;
    // Comes down from the shared top while both chains agree. For y and z under x under the root,
    // the chains y, x, root and z, x, root agree down to x, and y and z are left to be compared as
    // siblings.
    while (i > 0 && j > 0 && chainA[i - 1] == chainB[j - 1])
    {
        --i;
        --j;
    }
    if (i == 0)
        return true;   // a is an ancestor of b (or b itself)
    if (j == 0)
        return false;  // b is an ancestor of a
    return SiblingBefore(chainA[i - 1], chainB[j - 1]);
}

// Sorts into document order and removes duplicates. Large sets get keys (the path of sibling
// indexes from the top) so each comparison is cheap.
class OrderSorter
{
public:
    void Sort(NodeVec& nodes)
    {
        if (nodes.size() < 2)
            return;
        if (nodes.size() <= 24)
        {
            // Insertion sort: a set that is nearly in order needs about one comparison per node.
            // The search stops at an equal node, which puts duplicates side by side for unique and
            // keeps Before from being asked about a node and itself.
            for (size_t i = 1; i < nodes.size(); ++i)
            {
                DOMNode* n = nodes[i];
                size_t j = i;
                while (j > 0 && nodes[j - 1] != n && Before(n, nodes[j - 1], m_chainA, m_chainB))
                {
                    nodes[j] = nodes[j - 1];
                    --j;
                }
                nodes[j] = n;
            }
            nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
            return;
        }
        SortLarge(nodes);
    }

private:
    struct Entry
    {
        DOMNode* node;
        DOMNode* top;
        uint32_t offset;
        uint32_t length;
    };

    // The node's place among its siblings. The first question about a parent numbers all of its
    // children, or all attributes of the element, so each list is walked once however many of its
    // nodes are sorted. n must have a parent.
    uint32_t IndexOf(DOMNode* n)
    {
        auto it = m_index.find(n);
        if (it != m_index.end())
            return it->second;
        DOMNode* parent = ParentOf(n);
        if (n->getNodeType() == DOMNode::ATTRIBUTE_NODE)
        {
            xercesc::DOMNamedNodeMap* map = parent->getAttributes();
            for (XMLSize_t i = 0, count = map->getLength(); i < count; ++i)
                m_index[map->item(i)] = static_cast<uint32_t>(i);
        }
        else
        {
            // Children count from here and attributes from 0, so attributes come first: the second
            // attribute has key 1, the first child 0x80000000 and the third child 0x80000002.
            uint32_t i = 0x80000000u;
            for (DOMNode* c = parent->getFirstChild(); c; c = c->getNextSibling())
                m_index[c] = i++;
        }
        return m_index[n];
    }

    void SortLarge(NodeVec& nodes)
    {
        // Numbers from an earlier sort may no longer fit the document, so nothing is carried over
        // but the memory.
        m_index.clear();
        m_keys.clear();
        m_entries.clear();
        std::vector<uint32_t> path;
        for (DOMNode* n : nodes)
        {
            path.clear();
            DOMNode* top = n;
            for (DOMNode* p = n; p; p = ParentOf(p))
            {
                top = p;
                if (ParentOf(p))
                    path.push_back(IndexOf(p));
            }
            // Keys are held by offset, as m_keys may move while it grows; a pointer is taken only
            // once all are in.
            Entry e{n, top, static_cast<uint32_t>(m_keys.size()), static_cast<uint32_t>(path.size())};
            // The path was gathered from the node upwards and is stored from the top downwards, so
            // comparison begins with the highest branch. The second child of the top's first child
            // gets 0x80000000, 0x80000001.
            m_keys.insert(m_keys.end(), path.rbegin(), path.rend());
            m_entries.push_back(e);
        }
        const uint32_t* keys = m_keys.data();
        std::sort(m_entries.begin(), m_entries.end(), [keys](const Entry& x, const Entry& y) {
            if (x.top != y.top)
                return x.top < y.top;
            // A key that is the beginning of another sorts before it, which puts an ancestor ahead
            // of its descendants.
            return std::lexicographical_compare(keys + x.offset, keys + x.offset + x.length,
                                                keys + y.offset, keys + y.offset + y.length);
        });
        nodes.clear();
        // The same node twice has the same key and top, so duplicates are neighbours and the check
        // against the last one drops them.
        for (const Entry& e : m_entries)
            if (nodes.empty() || nodes.back() != e.node)
                nodes.push_back(e.node);
    }

    std::vector<DOMNode*> m_chainA, m_chainB;
    std::unordered_map<DOMNode*, uint32_t> m_index;
    std::vector<uint32_t> m_keys;
    std::vector<Entry> m_entries;
};

bool IsAncestor(DOMNode* ancestor, DOMNode* n)
{
    for (DOMNode* p = ParentOf(n); p; p = ParentOf(p))
        if (p == ancestor)
            return true;
    return false;
}

// For a set in document order: whether some node lies inside another's subtree.
bool HasNested(const NodeVec& nodes)
{
    if (nodes.size() < 2)
        return false;
    // Comparing each node with the one before it is enough: a subtree is one unbroken stretch of
    // document order, so if a node of the set lies inside another, the one right after that outer
    // node does too.
    DOMNode* outer = nodes[0];
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        if (IsAncestor(outer, nodes[i]))
            return true;
        outer = nodes[i];
    }
    return false;
}

// For a set in document order: drops nodes inside an earlier node's subtree.
void PruneNested(NodeVec& nodes)
{
    if (nodes.size() < 2)
        return;
    // The first node is kept in any case. outer stays on the last node kept, so for a, a/b, a/c, d
    // both inner nodes are held against a and dropped, leaving a, d.
    size_t w = 1;
    DOMNode* outer = nodes[0];
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        if (IsAncestor(outer, nodes[i]))
            continue;
        outer = nodes[i];
        nodes[w++] = nodes[i];
    }
    nodes.resize(w);
}

// --- evaluator -------------------------------------------------------------------------------

struct Ctx
{
    DOMNode* node;
    // Counted from 1, as position() answers it. Whole expressions and predicates that need no
    // position run as 1 of 1.
    size_t position;
    size_t size;
};

// A callback over nodes without the cost of std::function; answers false to stop.
class Visitor
{
public:
    // Keeps the address of the callable, not a copy, so the callable must outlive every call.
    // Taking it by non-const reference makes callers give their lambda a name first.
    template <class F>
    Visitor(F& f) : m_object(&f), m_call([](void* o, DOMNode* n) { return (*static_cast<F*>(o))(n); })
    {
    }
    bool operator()(DOMNode* n) const { return m_call(m_object, n); }

private:
    void* m_object;
    bool (*m_call)(void*, DOMNode*);
};

// Compares without regard to ASCII case and accepts a longer tag only at a hyphen: for the wanted
// en, EN and en-GB match, but eng does not, since its third letter is not a hyphen.
bool LangMatches(std::u16string_view lang, std::u16string_view wanted)
{
    if (lang.size() < wanted.size())
        return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (size_t i = 0; i < wanted.size(); ++i)
        if (lower(lang[i]) != lower(wanted[i]))
            return false;
    return lang.size() == wanted.size() || lang[wanted.size()] == u'-';
}

// Evaluates a parsed expression by recursion over its tree. Boolean, Number and AppendString each
// accept an expression of any type and convert it. Node sets come in two ways: Each hands nodes to
// a callback, streaming them where the path allows so that it can stop early, and PathNodes builds
// the whole set step by step. As IndexHost it also answers the indexes' questions about nodes and
// predicates. The buffers are shared between nested calls, so one evaluator serves one evaluation
// at a time.
class Evaluator final : public IndexHost
{
public:
    // Set by WithEvaluator while the evaluator is lent out.
    bool busy = false;

    void Run(const SProgram& program, DOMNode* context, Type as, SResult& out, SIndexData* index)
    {
        m_index = index;
        // Both buffer stacks start empty; the buffers themselves stay, with the memory earlier
        // runs gave them.
        m_nodesTop = 0;
        m_stringsTop = 0;
        const Expr* root = program.root;
        const Ctx c{context, 1, 1};
        out.type = as;
        out.nodes.clear();
        out.string.clear();
        out.number = 0;
        out.boolean = false;
        // A number, string or boolean does not convert to nodes. The empty set is the answer, not
        // an error, and SelectNodes passes it on as such.
        if (as == Type::NodeSet && root->type != Type::NodeSet)
            return;
        switch (as)
        {
        case Type::NodeSet: Nodes(root, c, out.nodes); break;
        case Type::Number: out.number = Number(root, c); break;
        case Type::String: AppendString(root, c, out.string); break;
        case Type::Boolean: out.boolean = Boolean(root, c); break;
        }
    }

    DOMNode* RunFirst(const SProgram& program, DOMNode* context, SIndexData* index)
    {
        m_index = index;
        m_nodesTop = 0;
        m_stringsTop = 0;
        if (program.root->type != Type::NodeSet)
            return nullptr;
        return First(program.root, Ctx{context, 1, 1});
    }

    bool RunLevel(const SProgram& program, DOMNode* context, SIndexData* index, SLevel*& level, SBits& bits)
    {
        m_index = index;
        m_nodesTop = 0;
        m_stringsTop = 0;
        // Answers false at once for anything but an indexable path from the root. There is no walk
        // to fall back on here: the caller has to select the nodes another way.
        return UsesIndex(program.root) && SelectIndexedLevel(*m_index, program.root, RootOf(context), *this, level, bits);
    }

private:
    // Reusable buffers, taken and given back in stack order.
    struct NodesLease
    {
        Evaluator& e;
        NodeVec& v;
        explicit NodesLease(Evaluator& ev) : e(ev), v(ev.TakeNodes()) {}
        // Gives back the buffer on top, whichever it is, so leases must end in the reverse order
        // of their start, as local variables do.
        ~NodesLease() { --e.m_nodesTop; }
    };
    struct StringLease
    {
        Evaluator& e;
        std::u16string& s;
        explicit StringLease(Evaluator& ev) : e(ev), s(ev.TakeString()) {}
        ~StringLease() { --e.m_stringsTop; }
    };
    NodeVec& TakeNodes()
    {
        // The stack grows only when nesting goes deeper than before; otherwise a buffer of an
        // earlier call is cleared and used again.
        if (m_nodesTop == m_nodes.size())
            m_nodes.push_back(std::make_unique<NodeVec>());
        NodeVec& v = *m_nodes[m_nodesTop++];
        v.clear();
        return v;
    }
    std::u16string& TakeString()
    {
        if (m_stringsTop == m_strings.size())
            m_strings.push_back(std::make_unique<std::u16string>());
        std::u16string& s = *m_strings[m_stringsTop++];
        s.clear();
        return s;
    }

    // A string argument as a view: literals directly, anything else through a buffer.
    std::u16string_view StringArg(const Expr* e, const Ctx& c, std::u16string& buffer)
    {
        // The view points into the expression or into buffer, so it holds only while buffer is
        // neither changed nor given back. The buffer has to be empty, since AppendString adds to
        // it.
        if (e->op == Op::Literal)
            return e->literal;
        AppendString(e, c, buffer);
        return buffer;
    }

    static DOMNode* RootOf(DOMNode* n)
    {
        // Climbs to the top of the tree the node is in; for a node not attached to the document
        // that is the top of its own subtree.
        for (DOMNode* p = ParentOf(n); p; p = ParentOf(p))
            n = p;
        return n;
    }

    // --- node sets -------------------------------------------------------------------------

    void Nodes(const Expr* e, const Ctx& c, NodeVec& out)
    {
        // out must be empty on entry: a path without steps swaps its nodes into it, and a union
        // sorts all it holds. Any set delivered is in document order without duplicates.
        switch (e->op)
        {
        case Op::Path:
            PathNodes(e, c, out);
            return;
        case Op::Union:
        {
            Nodes(e->a, c, out);
            NodesLease right(*this);
            Nodes(e->b, c, right.v);
            // The left side is in order already, so there is nothing to merge.
            if (right.v.empty())
                return;
            // Joining first and sorting after also removes the nodes found on both sides.
            out.insert(out.end(), right.v.begin(), right.v.end());
            m_sorter.Sort(out);
            return;
        }
        case Op::Call:  // id(), the one function that yields a node set
            IdNodes(e, c, out);
            return;
        default:
            return;
        }
    }

    // id(): the elements whose ID attribute (an attribute the document's DTD declares of type ID)
    // has one of the blank-separated values of the argument; for a node set, the values of each
    // node's string value.
    void IdNodes(const Expr* e, const Ctx& c, NodeVec& out)
    {
        // The DOM gives a document no owner document, so a document as context has to stand for
        // itself.
        xercesc::DOMDocument* document = c.node->getNodeType() == DOMNode::DOCUMENT_NODE
                                             ? static_cast<xercesc::DOMDocument*>(c.node)
                                             : c.node->getOwnerDocument();
        StringLease values(*this);
        const Expr* arg = e->args[0];
        if (arg->type == Type::NodeSet)
        {
            auto gather = [&](DOMNode* n) {
                AppendStringValue(n, values.s);
                // Keeps the values of neighbouring nodes apart; without it a and b would be looked
                // up as ab.
                values.s += u' ';
                return true;
            };
            Each(arg, c, gather);
        }
        else
        {
            AppendString(arg, c, values.s);
        }
        if (document == nullptr)
            return;
        StringLease token(*this);
        const std::u16string& text = values.s;
        for (size_t i = 0; i < text.size();)
        {
            while (i < text.size() && IsXmlSpace(text[i]))
                ++i;
            const size_t begin = i;
            while (i < text.size() && !IsXmlSpace(text[i]))
                ++i;
            if (i == begin)
                break;
            // The lookup needs a zero-terminated text, which a piece in the middle of the values
            // is not.
            token.s.assign(text, begin, i - begin);
            if (xercesc::DOMElement* element = document->getElementById(token.s.c_str()))
                out.push_back(element);
        }
        // The elements come in the order of their IDs in the text, and an ID may be repeated.
        m_sorter.Sort(out);
    }

    // --- what the indexes ask --------------------------------------------------------------

    bool Test(const Expr* predicate, DOMNode* node) override
    {
        // Runs as node 1 of 1, so it fits only predicates that do not ask for position() or
        // last().
        return Boolean(predicate, Ctx{node, 1, 1});
    }

    bool PassesNameTest(const Step& step, DOMNode* node) override
    {
        return node->getNodeType() == DOMNode::ELEMENT_NODE && NameMatches(node, step.name);
    }

    void StepNodes(const Step& step, DOMNode* node, NodeVec& out) override
    {
        // Here and in the walk below the step's predicates are not applied; StepInto is the one
        // that applies them.
        if (step.axis == Axis::Attribute && step.test == TestKind::Name)
        {
            if (DOMNode* a = NamedAttribute(step, node))
                out.push_back(a);
            return;
        }
        WalkStep(step, node, [&](DOMNode* m) {
            out.push_back(m);
            return true;
        });
    }

    void Descendants(const Step& step, DOMNode* root, NodeVec& out) override
    {
        // The axis is fixed here whatever the step says; TestNode still reads step.axis to choose
        // between elements and attributes.
        Walk(Axis::Descendant, root, [&](DOMNode* m, Kind k) {
            if (TestNode(step, m, k))
                out.push_back(m);
            return true;
        });
    }

    bool AnyNested(const NodeVec& nodes) override
    {
        return HasNested(nodes);
    }

    const char16_t* OneText(DOMNode* node) override
    {
        return DirectText(node);
    }

    std::u16string_view StringValue(DOMNode* node, std::u16string& buffer) override
    {
        // The view is into the DOM when the value is one string, else into buffer, which must come
        // empty because the value is appended.
        std::u16string_view v;
        if (DirectValue(node, v))
            return v;
        AppendStringValue(node, buffer);
        return buffer;
    }

    // Whether the path is answered by the indexes.
    bool UsesIndex(const Expr* e) const
    {
        return m_index && e->op == Op::Path && e->start == PathStart::Root && IsIndexablePath(e);
    }

    // Visits the nodes of a node-set expression in document order, each once.
    bool Each(const Expr* e, const Ctx& c, Visitor f)
    {
        // Answers false when f stopped it and true when the nodes ran out, so callers that look
        // for a match write !Each. A streamable path needs no list at all, but one the indexes can
        // answer is left to them.
        if (e->op == Op::Path && e->streamable && !UsesIndex(e))
        {
            DOMNode* start = e->start == PathStart::Root ? RootOf(c.node) : c.node;
            return Stream(e, 0, start, f);
        }
        // The lease keeps the set out of reach of further expressions that f may evaluate while
        // the set is gone through.
        NodesLease set(*this);
        Nodes(e, c, set.v);
        for (DOMNode* n : set.v)
            if (!f(n))
                return false;
        return true;
    }

    DOMNode* First(const Expr* e, const Ctx& c)
    {
        DOMNode* first = nullptr;
        // Refusing to go on after the first node is what ends the walk, so a streamed path is
        // searched no further than needed.
        auto take = [&](DOMNode* n) {
            first = n;
            return false;
        };
        Each(e, c, take);
        return first;
    }

    bool Stream(const Expr* e, size_t i, DOMNode* n, Visitor f)
    {
        // Goes depth first: each node found by step i is followed through the remaining steps
        // before the next one is looked for. A node past the last step is a result. False from f
        // passes up through all levels and ends the whole walk.
        if (i == e->steps.size())
            return f(n);
        const Step& s = e->steps[i];
        if (s.axis == Axis::Attribute && s.test == TestKind::Name && s.inlinePredicates == s.predicates.size())
        {
            DOMNode* a = NamedAttribute(s, n);
            // A missing attribute or a failed predicate answers true: this branch has nothing to
            // give, but the others go on.
            return !a || !Inline(s, a) || Stream(e, i + 1, a, f);
        }
        // Predicates that need no position can be tested as each node turns up, provided the axis
        // already runs in document order.
        if (s.inlinePredicates == s.predicates.size() && !IsReverseAxis(s.axis))
        {
            return WalkStep(s, n, [&](DOMNode* m) { return !Inline(s, m) || Stream(e, i + 1, m, f); });
        }
        // A position among the step's nodes, or a reverse axis, needs them together first.
        // StepInto gathers them for this one node, which is the set its predicates count over.
        NodesLease found(*this);
        StepInto(s, n, found.v);
        for (DOMNode* m : found.v)
            if (!Stream(e, i + 1, m, f))
                return false;
        return true;
    }

    void PathNodes(const Expr* e, const Ctx& c, NodeVec& out)
    {
        // When the indexes decline the path, it is evaluated below by walking.
        if (UsesIndex(e) && SelectIndexed(*m_index, e, RootOf(c.node), *this, out))
            return;
        // The steps write to these two in turn, one holding the nodes of the last step while the
        // other takes those of the next; the final step writes straight to out.
        NodesLease first(*this);
        NodesLease second(*this);
        NodeVec* current = &first.v;
        switch (e->start)
        {
        case PathStart::Context: current->push_back(c.node); break;
        case PathStart::Root: current->push_back(RootOf(c.node)); break;
        case PathStart::Filter:
            Nodes(e->a, c, *current);
            // Here positions count over the whole set in document order: (//a)[1] is the first a
            // of all, whereas //a[1] takes the first a under each parent.
            ApplyPredicates(e->filterPredicates, 0, *current, 0);
            break;
        }
        const size_t count = e->steps.size();
        if (count == 0)
        {
            // The path is its starting set alone, as in / or a filter without steps, and the swap
            // hands it over without copying.
            out.swap(*current);
            return;
        }
        for (size_t i = 0; i < count; ++i)
        {
            const Step& s = e->steps[i];
            NodeVec& target = i + 1 == count ? out : (current == &first.v ? second.v : first.v);
            if (&target != &out)
                target.clear();
            if (s.pruneNested)
                PruneNested(*current);
            // Nested context nodes can give results out of order: if x holds y and then a b, and y
            // holds a b of its own, the contexts x, y yield x's b ahead of the earlier one inside
            // y. HasNested relies on the current set being in document order.
            const bool sort = s.sortAfter || (s.checkNested && HasNested(*current));
            for (DOMNode* n : *current)
                StepInto(s, n, target);
            if (sort)
                m_sorter.Sort(target);
            current = &target;
        }
    }

    // The attribute a name test on the attribute axis selects, looked up directly. "xmlns"
    // declares a namespace and is no attribute.
    static DOMNode* NamedAttribute(const Step& s, DOMNode* n)
    {
        if (n->getNodeType() != DOMNode::ELEMENT_NODE || s.name == u"xmlns")
            return nullptr;
        return static_cast<xercesc::DOMElement*>(n)->getAttributeNode(s.name.c_str());
    }

    bool Inline(const Step& s, DOMNode* n)
    {
        if (s.inlinePredicates == 0)
            return true;
        // Covers the leading predicates, which the walk can test one node at a time. They run as 1
        // of 1, since the node's place in the step is not known yet.
        const Ctx c{n, 1, 1};
        for (size_t k = 0; k < s.inlinePredicates; ++k)
            if (!Boolean(s.predicates[k], c))
                return false;
        return true;
    }

    // Appends the nodes that step s selects from n, in document order.
    void StepInto(const Step& s, DOMNode* n, NodeVec& out)
    {
        // out may hold nodes selected from earlier context nodes; predicates and the final
        // reversal must touch only those added from here on.
        const size_t base = out.size();
        if (s.inlinePredicates == s.predicates.size())
        {
            if (s.axis == Axis::Attribute && s.test == TestKind::Name)
            {
                if (DOMNode* a = NamedAttribute(s, n); a && Inline(s, a))
                    out.push_back(a);
                return;
            }
            WalkStep(s, n, [&](DOMNode* m) {
                if (Inline(s, m))
                    out.push_back(m);
                return true;
            });
        }
        else
        {
            size_t from = s.inlinePredicates;
            if (s.hasPick)
            {
                // The predicate after the inline ones is a constant position, so the walk itself
                // can count to it and stop. It is used up here, and ApplyPredicates starts with
                // the one after it.
                ++from;
                const double pick = s.pick;
                // Written so that NaN fails as well. A fraction or a number below 1 is no node's
                // position, so nothing is selected.
                if (!(pick >= 1) || pick != std::floor(pick))
                    return;
                double count = 0;
                WalkStep(s, n, [&](DOMNode* m) {
                    if (!Inline(s, m))
                        return true;
                    // Only nodes that passed the inline predicates count. With a pick of 3 the
                    // first two are passed over, the third is kept, and false ends the walk.
                    if (++count < pick)
                        return true;
                    out.push_back(m);
                    return false;
                });
            }
            else
            {
                WalkStep(s, n, [&](DOMNode* m) {
                    if (Inline(s, m))
                        out.push_back(m);
                    return true;
                });
            }
            ApplyPredicates(s.predicates, from, out, base);
        }
        // Must come after the predicates: on a reverse axis position 1 is the nearest node, so
        // ancestor::*[1] is the parent. Only then is the result put into document order.
        if (IsReverseAxis(s.axis))
            std::reverse(out.begin() + static_cast<long>(base), out.end());
    }

    // Filters nodes[base..] by predicates[from..], each with positions in the current order.
    void ApplyPredicates(const std::vector<Expr*>& predicates, size_t from, NodeVec& nodes, size_t base)
    {
        // Each predicate sees the nodes the one before it left, numbered anew: a[@x][2] is the
        // second among those with an x, while a[2][@x] tests the second a.
        for (size_t k = from; k < predicates.size() && nodes.size() > base; ++k)
        {
            const Expr* p = predicates[k];
            // Taken before filtering, because last() must answer how many nodes entered this
            // predicate, not how many are kept so far.
            const size_t size = nodes.size() - base;
            if (p->op == Op::NumberLiteral)
            {
                const double pick = p->number;
                // A constant needs no evaluation per node. With five nodes and [3], the node at
                // base + 2 moves to base and the rest is cut off; a position outside 1 to 5, or a
                // fraction, leaves none.
                if (pick >= 1 && pick <= static_cast<double>(size) && pick == std::floor(pick))
                {
                    nodes[base] = nodes[base + static_cast<size_t>(pick) - 1];
                    nodes.resize(base + 1);
                }
                else
                    nodes.resize(base);
                continue;
            }
            // Filters in place: w does not get ahead of the node being read, so none is
            // overwritten before its turn.
            size_t w = base;
            for (size_t i = 0; i < size; ++i)
            {
                DOMNode* n = nodes[base + i];
                const Ctx c{n, i + 1, size};
                // A predicate of type number is a test of position, so [last()] keeps the node
                // whose position equals the size. Other types are converted to boolean.
                const bool keep = p->type == Type::Number
                    ? Number(p, c) == static_cast<double>(i + 1)
                    : Boolean(p, c);
                if (keep)
                    nodes[w++] = n;
            }
            nodes.resize(w);
        }
    }

    // --- conversions of nodes ----------------------------------------------------------------

    bool StringValueEquals(DOMNode* n, std::u16string_view text)
    {
        std::u16string_view v;
        if (DirectValue(n, v))
            return v == text;
        // Only a value made of several strings is gathered first; the others are compared where
        // they lie in the DOM.
        StringLease buffer(*this);
        AppendStringValue(n, buffer.s);
        return buffer.s == text;
    }

    double NodeNumber(DOMNode* n)
    {
        std::u16string_view v;
        if (DirectValue(n, v))
            return ParseNumber(v);
        StringLease buffer(*this);
        AppendStringValue(n, buffer.s);
        return ParseNumber(buffer.s);
    }

    // --- booleans ------------------------------------------------------------------------------

    bool Boolean(const Expr* e, const Ctx& c)
    {
        switch (e->op)
        {
        // The right side is evaluated only when the left one does not settle the answer, as XPath
        // asks of or and and.
        case Op::Or: return Boolean(e->a, c) || Boolean(e->b, c);
        case Op::And: return Boolean(e->a, c) && Boolean(e->b, c);
        case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
            return Compare(e, c);
        default:
            break;
        }
        switch (e->type)
        {
        case Type::Boolean: return BooleanCall(e, c);
        case Type::Number:
        {
            const double n = Number(e, c);
            return n != 0 && !std::isnan(n);
        }
        case Type::String:
        {
            if (e->op == Op::Literal)
                return !e->literal.empty();
            StringLease buffer(*this);
            AppendString(e, c, buffer.s);
            return !buffer.s.empty();
        }
        case Type::NodeSet:
        {
            // A set is true when it has a node: the callback stops at the first one, Each then
            // answers false, and the negation makes that true.
            auto stop = [](DOMNode*) { return false; };
            return !Each(e, c, stop);
        }
        }
        return false;
    }

    bool BooleanCall(const Expr* e, const Ctx& c)
    {
        switch (e->func)
        {
        case Func::True: return true;
        case Func::False: return false;
        case Func::Not: return !Boolean(e->args[0], c);
        case Func::Boolean: return Boolean(e->args[0], c);
        case Func::StartsWith:
        case Func::Contains:
        {
            // Two buffers, since both views have to stay valid until they are compared.
            StringLease b1(*this), b2(*this);
            std::u16string_view text = StringArg(e->args[0], c, b1.s);
            std::u16string_view part = StringArg(e->args[1], c, b2.s);
            // substr stops at the end of the text, so a text shorter than the part is simply
            // unequal. An empty part is a prefix of every text, and find places it at 0.
            if (e->func == Func::StartsWith)
                return text.substr(0, part.size()) == part;
            return text.find(part) != std::u16string_view::npos;
        }
        case Func::Lang:
        {
            StringLease b(*this);
            std::u16string_view wanted = StringArg(e->args[0], c, b.s);
            for (DOMNode* n = c.node; n; n = ParentOf(n))
            {
                if (n->getNodeType() != DOMNode::ELEMENT_NODE)
                    continue;
                auto* element = static_cast<xercesc::DOMElement*>(n);
                // The nearest element with xml:lang decides, even when its language does not
                // match; those further out are not asked.
                if (DOMNode* attr = element->getAttributeNode(u"xml:lang"))
                    return LangMatches(View(attr->getNodeValue()), wanted);
            }
            return false;
        }
        default:
            return false;
        }
    }

    bool Compare(const Expr* e, const Ctx& c)
    {
        Op op = e->op;
        const Expr* a = e->a;
        const Expr* b = e->b;
        if (a->type == Type::NodeSet && b->type == Type::NodeSet)
            return CompareSets(op, a, b, c);
        if (b->type == Type::NodeSet)
        {
            // Puts the set on the left so that one set of cases serves both orders. The operator
            // is turned with it: 3 < set becomes set > 3.
            std::swap(a, b);
            op = MirroredOp(op);
        }
        const bool equality = op == Op::Eq || op == Op::Ne;
        if (a->type == Type::NodeSet)
        {
            // Against a boolean the set counts as a whole, true when it has a node, and its values
            // are not read. As 1 and 0 the two sides also suit the order operators.
            if (b->type == Type::Boolean)
            {
                const bool x = Boolean(a, c);
                const bool y = Boolean(b, c);
                return CompareNumbers(op, x ? 1 : 0, y ? 1 : 0);
            }
            if (b->type == Type::String && equality)
            {
                StringLease buffer(*this);
                const std::u16string_view y = StringArg(b, c, buffer.s);
                const bool wantEqual = op == Op::Eq;
                // True means go on, so the walk ends at the first node that fits. For != that is a
                // node with another text: a != 'x' holds when some a differs, which is not the
                // same as not(a = 'x').
                auto test = [&](DOMNode* n) { return StringValueEquals(n, y) != wantEqual; };
                return !Each(a, c, test);
            }
            // What is left is compared as numbers, including order comparisons with a string, and
            // again one fitting node is enough.
            const double y = Number(b, c);
            auto test = [&](DOMNode* n) { return !CompareNumbers(op, NodeNumber(n), y); };
            return !Each(a, c, test);
        }
        if (equality)
        {
            bool equal;
            // The stronger type decides for both sides: boolean before number, number before
            // string. So '1.0' = 1 compares numbers and holds, while '1.0' = '1' compares texts
            // and does not.
            if (a->type == Type::Boolean || b->type == Type::Boolean)
                equal = Boolean(a, c) == Boolean(b, c);
            else if (a->type == Type::Number || b->type == Type::Number)
                return CompareNumbers(op, Number(a, c), Number(b, c));
            else
            {
                StringLease b1(*this), b2(*this);
                equal = StringArg(a, c, b1.s) == StringArg(b, c, b2.s);
            }
            return op == Op::Eq ? equal : !equal;
        }
        return CompareNumbers(op, Number(a, c), Number(b, c));
    }

    bool CompareSets(Op op, const Expr* a, const Expr* b, const Ctx& c)
    {
        NodesLease right(*this);
        Nodes(b, c, right.v);
        // A comparison of sets needs a pair that satisfies it, so an empty side gives false even
        // for !=.
        if (right.v.empty())
            return false;
        if (op == Op::Eq || op == Op::Ne)
        {
            // The right side's texts, gathered once into one buffer.
            StringLease texts(*this);
            // Start and length of each text. Views taken at this point would be left dangling when
            // the buffer grows, so the view of the whole is made after the last append.
            std::vector<std::pair<size_t, size_t>> spans;
            spans.reserve(right.v.size());
            for (DOMNode* n : right.v)
            {
                const size_t begin = texts.s.size();
                AppendStringValue(n, texts.s);
                spans.emplace_back(begin, texts.s.size() - begin);
            }
            const std::u16string_view all = texts.s;
            const bool wantEqual = op == Op::Eq;
            StringLease buffer(*this);
            auto test = [&](DOMNode* n) {
                std::u16string_view x;
                if (!DirectValue(n, x))
                {
                    // The buffer serves all the nodes on the left, and appending would otherwise
                    // add to the text of the one before.
                    buffer.s.clear();
                    AppendStringValue(n, buffer.s);
                    x = buffer.s;
                }
                // Any pair will do: one equal pair for =, one differing pair for !=.
                for (const auto& [begin, length] : spans)
                    if ((all.substr(begin, length) == x) == wantEqual)
                        return false;
                return true;
            };
            return !Each(a, c, test);
        }
        // For the order operators only the extremes of the right side matter, so each left node is
        // compared once. With 3 and 7 on the right, a left 5 is less than some value if it is less
        // than 7, and greater than some value if it is greater than 3.
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        bool any = false;
        for (DOMNode* n : right.v)
        {
            const double y = NodeNumber(n);
            // NaN satisfies no order comparison and would upset the minimum and maximum. If
            // nothing else is there, no pair can match.
            if (std::isnan(y))
                continue;
            any = true;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        if (!any)
            return false;
        const double y = (op == Op::Lt || op == Op::Le) ? high : low;
        auto test = [&](DOMNode* n) { return !CompareNumbers(op, NodeNumber(n), y); };
        return !Each(a, c, test);
    }

    // --- numbers -------------------------------------------------------------------------------

    double Number(const Expr* e, const Ctx& c)
    {
        // Operators are settled here by op; everything else is converted according to its type
        // below.
        switch (e->op)
        {
        case Op::NumberLiteral: return e->number;
        case Op::Add: return Number(e->a, c) + Number(e->b, c);
        case Op::Sub: return Number(e->a, c) - Number(e->b, c);
        case Op::Mul: return Number(e->a, c) * Number(e->b, c);
        case Op::Div: return Number(e->a, c) / Number(e->b, c);
        // fmod takes the sign of the left operand, as XPath's mod does: -5 mod 2 is -1.
        case Op::Mod: return std::fmod(Number(e->a, c), Number(e->b, c));
        case Op::Neg: return -Number(e->a, c);
        case Op::Literal: return ParseNumber(e->literal);
        default:
            break;
        }
        switch (e->type)
        {
        case Type::Number: return NumberCall(e, c);
        case Type::Boolean: return Boolean(e, c) ? 1 : 0;
        case Type::String:
        {
            StringLease buffer(*this);
            AppendString(e, c, buffer.s);
            return ParseNumber(buffer.s);
        }
        case Type::NodeSet:
        {
            // A set converts through its first node in document order, and an empty one is not a
            // number.
            DOMNode* n = First(e, c);
            return n ? NodeNumber(n) : kNaN;
        }
        }
        return kNaN;
    }

    double NumberCall(const Expr* e, const Ctx& c)
    {
        switch (e->func)
        {
        case Func::Last: return static_cast<double>(c.size);
        case Func::Position: return static_cast<double>(c.position);
        case Func::Count:
        {
            // Counts through Each, so a streamed path is counted without a list of its nodes being
            // built.
            double count = 0;
            auto add = [&](DOMNode*) {
                ++count;
                return true;
            };
            Each(e->args[0], c, add);
            return count;
        }
        case Func::Sum:
        {
            double sum = 0;
            auto add = [&](DOMNode* n) {
                // One node whose text is not a number makes the whole sum NaN, while the sum of an
                // empty set is 0.
                sum += NodeNumber(n);
                return true;
            };
            Each(e->args[0], c, add);
            return sum;
        }
        case Func::Number:
            // Without an argument the function applies to the context node, here as in
            // string-length(), string() and normalize-space().
            if (e->args.empty())
                return NodeNumber(c.node);
            return Number(e->args[0], c);
        case Func::StringLength:
        {
            StringLease buffer(*this);
            if (e->args.empty())
                AppendStringValue(c.node, buffer.s);
            else
                AppendString(e->args[0], c, buffer.s);
            return static_cast<double>(CountCharacters(buffer.s));
        }
        case Func::Floor: return std::floor(Number(e->args[0], c));
        case Func::Ceiling: return std::ceil(Number(e->args[0], c));
        case Func::Round: return RoundNumber(Number(e->args[0], c));
        default:
            return kNaN;
        }
    }

    // --- strings -------------------------------------------------------------------------------

    void AppendString(const Expr* e, const Ctx& c, std::u16string& out)
    {
        // Adds the expression's text to out and leaves what is there alone, so nested calls write
        // into one buffer. Callers that want the text by itself pass an empty one.
        switch (e->type)
        {
        case Type::String:
            if (e->op == Op::Literal)
                out += e->literal;
            else
                StringCall(e, c, out);
            return;
        case Type::Number:
            AppendNumber(Number(e, c), out);
            return;
        case Type::Boolean:
            out += Boolean(e, c) ? u"true" : u"false";
            return;
        case Type::NodeSet:
            // An empty set adds nothing, which makes its string value the empty string.
            if (DOMNode* n = First(e, c))
                AppendStringValue(n, out);
            return;
        }
    }

    DOMNode* NodeArg(const Expr* e, const Ctx& c)
    {
        // The context node without an argument, else the first node of the argument; null when
        // that set is empty, which the caller has to check.
        return e->args.empty() ? c.node : First(e->args[0], c);
    }

    void StringCall(const Expr* e, const Ctx& c, std::u16string& out)
    {
        switch (e->func)
        {
        case Func::String:
            if (e->args.empty())
                AppendStringValue(c.node, out);
            else
                AppendString(e->args[0], c, out);
            return;
        case Func::Concat:
            for (const Expr* arg : e->args)
                AppendString(arg, c, out);
            return;
        case Func::LocalName:
        case Func::Name:
        case Func::NamespaceUri:
            if (DOMNode* n = NodeArg(e, c))
                AppendNameOf(e->func, n, out);
            return;
        case Func::SubstringBefore:
        case Func::SubstringAfter:
        {
            StringLease b1(*this), b2(*this);
            std::u16string_view text = StringArg(e->args[0], c, b1.s);
            std::u16string_view part = StringArg(e->args[1], c, b2.s);
            // For a=b and the part = this is 1: before gives the one unit a, after starts at 1 + 1
            // and gives b. A part that does not occur gives nothing in both cases; an empty part
            // is found at 0, so before is empty and after is the whole text.
            const size_t at = text.find(part);
            if (at == std::u16string_view::npos)
                return;
            if (e->func == Func::SubstringBefore)
                out.append(text.substr(0, at));
            else
                out.append(text.substr(at + part.size()));
            return;
        }
        case Func::Substring:
        {
            StringLease b(*this);
            std::u16string_view text = StringArg(e->args[0], c, b.s);
            const double start = Number(e->args[1], c);
            const bool hasLength = e->args.size() == 3;
            const double length = hasLength ? Number(e->args[2], c) : 0;
            AppendSubstring(text, start, length, hasLength, out);
            return;
        }
        case Func::NormalizeSpace:
        {
            // The blanks are normalised in a buffer apart, since out may already hold text of
            // other arguments that must stay as it is.
            StringLease b(*this);
            if (e->args.empty())
                AppendStringValue(c.node, b.s);
            else
                AppendString(e->args[0], c, b.s);
            NormalizeSpace(b.s);
            out += b.s;
            return;
        }
        case Func::Translate:
        {
            // Where this argument's text begins; what lies before it in out belongs to others and
            // is not translated.
            const size_t base = out.size();
            AppendString(e->args[0], c, out);
            if (!e->translateTable.empty())
            {
                // Indexed by the 16-bit unit, each entry tells what becomes of it: kept, dropped
                // or replaced. Units beyond the table are kept. If b is to be dropped, abc writes
                // a at 0, skips b and writes c at 1, and the cut after the loop leaves ac.
                const std::vector<uint32_t>& table = e->translateTable;
                size_t w = base;
                for (size_t r = base; r < out.size(); ++r)
                {
                    const char16_t ch = out[r];
                    const uint32_t to = ch < table.size() ? table[ch] : kTranslateKeep;
                    if (to == kTranslateKeep)
                        out[w++] = ch;
                    else if (to != kTranslateDrop)
                        out[w++] = static_cast<char16_t>(to);
                }
                out.resize(w);
                return;
            }
            // Without a table the text is moved to a buffer of its own, so that Translate sees
            // this argument alone.
            StringLease text(*this), from(*this), to(*this);
            text.s.assign(out, base);
            out.resize(base);
            Translate(text.s, StringArg(e->args[1], c, from.s), StringArg(e->args[2], c, to.s));
            out += text.s;
            return;
        }
        default:
            return;
        }
    }

    static void AppendNameOf(Func func, DOMNode* n, std::u16string& out)
    {
        const DOMNode::NodeType t = n->getNodeType();
        // A processing instruction has its target as both name and local name, and no namespace.
        if (t == DOMNode::PROCESSING_INSTRUCTION_NODE)
        {
            if (func != Func::NamespaceUri)
                out += View(n->getNodeName());
            return;
        }
        // Texts, comments and the document have no name, so nothing is added.
        if (t != DOMNode::ELEMENT_NODE && t != DOMNode::ATTRIBUTE_NODE)
            return;
        const std::u16string_view qname = View(n->getNodeName());
        if (func == Func::Name)
        {
            out += qname;
            return;
        }
        const size_t colon = qname.find(u':');
        if (func == Func::LocalName)
        {
            // The DOM keeps no local name for a node made without namespaces; it is then cut from
            // the spelled name. In x:cue the colon is at 1, and the rest from 2 is cue.
            if (const XMLCh* local = n->getLocalName())
                out += local;
            else
                out += colon == std::u16string_view::npos ? qname : qname.substr(colon + 1);
            return;
        }
        if (const XMLCh* uri = n->getNamespaceURI())
        {
            out += uri;
            return;
        }
        if (n->getLocalName())
            return;  // namespace processing found no namespace
        // A document read without namespace processing: resolve the prefix by its declaration.
        const std::u16string_view prefix = colon == std::u16string_view::npos
            ? std::u16string_view() : qname.substr(0, colon);
        // A default namespace declaration applies to elements only, so an attribute without a
        // prefix is in no namespace.
        if (t == DOMNode::ATTRIBUTE_NODE && prefix.empty())
            return;
        // This prefix is bound by definition and need not be declared in the document.
        if (prefix == u"xml")
        {
            out += kXmlNamespace;
            return;
        }
        // The declaration to look for: xmlns for an element without a prefix, xmlns:x for the
        // prefix x.
        std::u16string declaration = u"xmlns";
        if (!prefix.empty())
        {
            declaration += u':';
            declaration += prefix;
        }
        // Starts at the element itself, or at the attribute's element, and goes outwards, so the
        // nearest declaration wins. If none is found, nothing is added.
        for (DOMNode* p = t == DOMNode::ATTRIBUTE_NODE ? ParentOf(n) : n; p; p = p->getParentNode())
        {
            if (p->getNodeType() != DOMNode::ELEMENT_NODE)
                break;
            if (DOMNode* attr = static_cast<xercesc::DOMElement*>(p)->getAttributeNode(declaration.c_str()))
            {
                out += View(attr->getNodeValue());
                return;
            }
        }
    }

    SIndexData* m_index = nullptr;  // the document's indexes, or none
    // Held by pointer so that a buffer stays where it is when the list grows; the leases of the
    // calls further out keep references to theirs.
    std::vector<std::unique_ptr<NodeVec>> m_nodes;
    // How many of the buffers are lent out; those from here on are free.
    size_t m_nodesTop = 0;
    std::vector<std::unique_ptr<std::u16string>> m_strings;
    size_t m_stringsTop = 0;
    OrderSorter m_sorter;
};

} // namespace

namespace {

// Runs `work` with this thread's evaluator, which keeps its buffers warm between calls.
template <class Work>
auto WithEvaluator(Work&& work)
{
    thread_local Evaluator shared;
    // An evaluation has begun within another on this thread. Sharing the evaluator would reset the
    // buffer counts under the outer one, so the inner call works with an evaluator of its own.
    if (shared.busy)
    {
        Evaluator own;
        return work(own);
    }
    shared.busy = true;
    // The destructor also runs when work throws; otherwise the flag would stay set and every later
    // call on this thread would go without the warm buffers.
    struct Release
    {
        Evaluator& e;
        ~Release() { e.busy = false; }
    } release{shared};
    return work(shared);
}

} // namespace

void Evaluate(const SProgram& program, DOMNode* context, Type as, SResult& out, SXPathIndex* index)
{
    SIndexData* data = index ? &index->Data() : nullptr;
    WithEvaluator([&](Evaluator& e) { e.Run(program, context, as, out, data); });
}

DOMNode* EvaluateFirst(const SProgram& program, DOMNode* context, SXPathIndex* index)
{
    SIndexData* data = index ? &index->Data() : nullptr;
    return WithEvaluator([&](Evaluator& e) { return e.RunFirst(program, context, data); });
}

bool EvaluateLevel(const SProgram& program, DOMNode* context, SXPathIndex& index, SXPathLevelPlaces& out)
{
    // Cleared first, so that neither a refusal nor an empty selection leaves pointers from an
    // earlier call.
    out.nodes = nullptr;
    out.attachment = nullptr;
    out.level = nullptr;
    out.places.clear();
    SLevel* level = nullptr;
    SBits bits;
    if (!WithEvaluator([&](Evaluator& e) { return e.RunLevel(program, context, &index.Data(), level, bits); }))
        return false;
    // Without a level the indexes did answer, but nothing is selected: the result is true and out
    // stays empty.
    if (level)
    {
        out.nodes = &level->nodes;
        out.attachment = &level->attachment;
        out.level = level;
        // Each set bit is an index into level->nodes. out points into the level and owns nothing
        // of it, so it must not be used after the indexes are cleared.
        bits.ForEach([&](size_t k) { out.places.push_back(uint32_t(k)); });
    }
    return true;
}

} // namespace xpath_internal
