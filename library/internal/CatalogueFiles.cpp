/*
 * Parses catalogue XML from memory into a caller's document and writes DOM trees back as UTF-8
 * text, answering null or false when that fails. Both writers share one buffered serializer,
 * STextOut: Node walks the tree, Text encodes into the buffer, and Flush passes the gathered bytes
 * to Emit, which the spool and the replacing file implement differently. A failed Emit sets a flag
 * that stays set until the caller asks. A spool must be opened before Append. An output needs
 * Begin, then Whole, or OpenRoot, the children and CloseRoot, then Finish before Commit, since
 * Commit does not empty the buffer.
 */
#include "library/internal/CatalogueFiles.h"

#include "platform/fs/SReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSParser.hpp>
#include <xercesc/dom/DOMLSParserFilter.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

using namespace xercesc;

namespace library_internal {

namespace {

constexpr int kMaxDepth = 256;               // the XML layer's bound on nesting
constexpr size_t kMaxBytes = size_t(64) << 20;  // larger files go through the XML layer
constexpr size_t kWriteChunk = 1 << 18;  // bytes gathered before each write

// True for blank text that holds at least one line feed: a line feed with four spaces qualifies,
// while a lone space, an empty text or null does not. Blanks without a line feed may be content,
// so they are kept.
bool IsIndentation(const XMLCh* text)
{
    bool lineBreak = false;
    for (; text && *text; ++text) {
        if (*text == u'\n')
            lineBreak = true;
        else if (*text != u' ' && *text != u'\t' && *text != u'\r')
            return false;
    }
    return lineBreak;
}

/** Any problem ends the parse; the XML layer then reads the file and reports it. */
class SStopOnProblem final : public DOMErrorHandler
{
public:
    bool handleError(const DOMError&) override { return false; }
};

/** Leaves out indentation between elements. (A filter never interrupts a parse: the XML library
    then takes the document it parsed into for its own and deletes it.) */
class SIndentFilter final : public DOMLSParserFilter
{
public:
    FilterAction startElement(DOMElement*) override { return FILTER_ACCEPT; }
    FilterAction acceptNode(DOMNode* node) override
    {
        return IsIndentation(node->getNodeValue()) ? FILTER_REJECT : FILTER_ACCEPT;
    }
    // Only text nodes are shown to acceptNode, so blanks inside CDATA sections and comments are
    // not tested and stay.
    DOMNodeFilter::ShowType getWhatToShow() const override { return DOMNodeFilter::SHOW_TEXT; }
};

/** True when no element under the node lies deeper than the bound (the node's children are level
    1); walked without recursion. */
bool IsWithinDepth(const DOMNode* top)
{
    int depth = 0;
    const DOMNode* at = top->getFirstChild();
    while (at) {
        if (const DOMNode* child = at->getFirstChild()) {
            // A node at level n is reached after n - 1 descents, so the 255th descent reaches
            // level 256 and is allowed, while the 256th makes depth equal the bound and ends the
            // walk. Text nodes count as levels too.
            if (++depth >= kMaxDepth)
                return false;
            at = child;
            continue;
        }
        // Climbs until a node with a sibling is found, taking back one level per step. Meeting top
        // ends the walk before top's own siblings could be visited.
        while (at && !at->getNextSibling()) {
            at = at->getParentNode();
            --depth;
            if (at == top)
                return true;
        }
        if (at)
            at = at->getNextSibling();
    }
    return true;
}

} // namespace

// The parser is given the addresses of security, problems and filter, so it has to be released
// before these members go. It is owned through a raw pointer and freed by release() rather than
// delete; null means that the set-up failed and the reader answers none.
struct SDescriptionReader::SParts
{
    SecurityManager security;
    SStopOnProblem problems;
    SIndentFilter filter;
    DOMLSParser* parser = nullptr;
};

SDescriptionReader::SDescriptionReader() : m_parts(std::make_unique<SParts>())
{
    try {
        auto* implementation = static_cast<DOMImplementationLS*>(DOMImplementationRegistry::getDOMImplementation(u"LS"));
        if (!implementation)
            return;
        m_parts->parser = implementation->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr);
        DOMConfiguration* config = m_parts->parser->getDomConfig();
        config->setParameter(XMLUni::fgDOMNamespaces, false);
        config->setParameter(XMLUni::fgDOMValidate, false);
        config->setParameter(XMLUni::fgXercesSchema, false);
        config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
        config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        m_parts->security.setEntityExpansionLimit(10000);
        config->setParameter(XMLUni::fgXercesSecurityManager, &m_parts->security);
        config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(&m_parts->problems));
        m_parts->parser->setFilter(&m_parts->filter);
    } catch (...) {
        if (m_parts->parser)
            m_parts->parser->release();
        m_parts->parser = nullptr;
    }
}

SDescriptionReader::~SDescriptionReader()
{
    if (m_parts->parser)
        m_parts->parser->release();
}

DOMElement* SDescriptionReader::Read(DOMDocument& document, const std::string& path)
{
    if (!m_parts->parser)
        return nullptr;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // An empty file and one above 64 MiB are refused before memory is taken; exactly 67,108,864
    // bytes still passes. The size fixes how much is read, so a file that shrinks meanwhile fails
    // the read below.
    if (error || size == 0 || size > kMaxBytes)
        return nullptr;
    std::string bytes(size_t(size), '\0');
    std::ifstream in(path, std::ios::binary);
    // The search runs over raw bytes, not parsed markup, so the same characters inside a comment
    // or a CDATA section also make the reader answer none.
    if (!in.read(bytes.data(), std::streamsize(size)) || bytes.find("<!DOCTYPE") != std::string::npos)
        return nullptr;
    return Parse(document, bytes, path, true);
}

DOMElement* SDescriptionReader::ReadWritten(DOMDocument& document, const std::string& text)
{
    if (!m_parts->parser || text.empty() || text.find("<!DOCTYPE") != std::string::npos)
        return nullptr;
    return Parse(document, text, "catalogue", false);
}

DOMElement* SDescriptionReader::Parse(DOMDocument& document, const std::string& bytes, const std::string& id,
                                      bool dropIndentation)
{
    DOMElement* holder = nullptr;
    try {
        // Set on each call because one parser serves both readers: a filter left from Read would
        // strip blanks from text that ReadWritten must keep.
        m_parts->parser->setFilter(dropIndentation ? &m_parts->filter : nullptr);
        // The holder is created in the caller's document but not attached to it, so the parsed
        // nodes belong to that document from the start while its own tree stays unchanged.
        holder = document.createElement(u"Holder");
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), id.c_str());
        Wrapper4InputSource input(&source, false);
        m_parts->parser->parseWithContext(&input, holder, DOMLSParser::ACTION_APPEND_AS_CHILDREN);
        // Too deep a tree is left as it is (releasing it would recurse as deep).
        if (!IsWithinDepth(holder))
            return nullptr;
        for (DOMNode* child = holder->getFirstChild(); child; child = child->getNextSibling()) {
            if (child->getNodeType() == DOMNode::ELEMENT_NODE)
                return static_cast<DOMElement*>(child);
        }
    } catch (...) {
    }
    // Reached after an exception or when no element was found. The holder may contain part of a
    // tree by then, so its depth is measured again before it is released.
    if (holder && IsWithinDepth(holder)) {
        try {
            holder->release();
        } catch (...) {
        }
    }
    return nullptr;
}

namespace {

/** Catalogue text gathered in a buffer and handed on in pieces. */
class STextOut
{
public:
    STextOut() { m_buffer.reserve(kWriteChunk + 4096); }
    virtual ~STextOut() = default;
    STextOut(const STextOut&) = delete;
    STextOut& operator=(const STextOut&) = delete;

    bool Failed() const { return m_failed; }

    /** The node and its content; the lines of its content are indented from the level after
        `depth` (the document element is at 0, the libraries at 1). No line break before the node. */
    void Node(const DOMNode* top, size_t depth)
    {
        // Walked without recursion: the stack holds the elements whose content is being written.
        std::vector<SLevel> open;
        const DOMNode* node = top;
        while (node) {
            // The parent decides the layout: in an indented one, blank text is dropped and fresh
            // line breaks are written, so rewriting a tree does not pile up blank lines. In mixed
            // content nothing is added or dropped. With depth 1 and one open element, a child
            // starts after 1 + 1 = 2 levels, four spaces.
            const bool indented = !open.empty() && open.back().indented;
            if (indented) {
                if (node->getNodeType() == DOMNode::TEXT_NODE && IsBlank(node->getNodeValue())) {
                    node = Next(node, open, depth);
                    continue;
                }
                Put("\n");
                Indent(depth + open.size());
            }
            switch (node->getNodeType()) {
            case DOMNode::ELEMENT_NODE:
                StartTag(node);
                if (!node->getFirstChild()) {
                    Put("/>");
                    break;
                }
                Put(">");
                // Descends by hand, because Next would look for a sibling of the element and skip
                // its content. ElementsOnly is worked out once and kept, so the end tag is laid
                // out as the children were.
                open.push_back({node, ElementsOnly(node)});
                node = node->getFirstChild();
                continue;
            case DOMNode::TEXT_NODE:
                Text(node->getNodeValue(), false);
                break;
            case DOMNode::CDATA_SECTION_NODE:
                Put("<![CDATA[");
                Text(node->getNodeValue(), false, true);
                Put("]]>");
                break;
            case DOMNode::COMMENT_NODE:
                Put("<!--");
                Text(node->getNodeValue(), false, true);
                Put("-->");
                break;
            case DOMNode::PROCESSING_INSTRUCTION_NODE:
                Put("<?");
                Text(node->getNodeName(), false, true);
                Put(" ");
                Text(node->getNodeValue(), false, true);
                Put("?>");
                break;
            default:
                break;
            }
            node = Next(node, open, depth);
        }
    }

    /** "<name attributes" of the element. */
    void StartTag(const DOMNode* node)
    {
        Put("<");
        Text(node->getNodeName(), false);
        if (const DOMNamedNodeMap* attributes = node->getAttributes()) {
            for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
                const DOMNode* attribute = attributes->item(i);
                Put(" ");
                Text(attribute->getNodeName(), false);
                Put("=\"");
                Text(attribute->getNodeValue(), true);
                Put("\"");
            }
        }
    }

    /** A name as it is written in a tag. */
    void Name(const XMLCh* name) { Text(name, false); }

    void Put(const char* text)
    {
        m_buffer.append(text);
        if (m_buffer.size() >= kWriteChunk)
            Flush();
    }

    void Indent(size_t levels)
    {
        for (size_t i = 0; i < levels; ++i)
            Put("  ");
    }

    /** True when the element holds elements (or comments) and no text but blanks. */
    static bool ElementsOnly(const DOMNode* element)
    {
        bool any = false;
        for (const DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
            const auto type = child->getNodeType();
            if (type == DOMNode::TEXT_NODE) {
                if (!IsBlank(child->getNodeValue()))
                    return false;
            } else if (type == DOMNode::CDATA_SECTION_NODE) {
                return false;
            } else {
                any = true;
            }
        }
        // Blanks alone leave this false, so an element whose whole content is two spaces is
        // written with those spaces instead of losing them to indentation.
        return any;
    }

    static bool IsBlank(const XMLCh* text)
    {
        for (; text && *text; ++text) {
            if (*text != u' ' && *text != u'\t' && *text != u'\r' && *text != u'\n')
                return false;
        }
        return true;
    }

    void Flush()
    {
        // After the first failure nothing more is emitted, yet the buffer is still cleared, so a
        // long walk goes on without gathering memory. The destructor does not flush; the user of
        // the class must do so at the end.
        if (!m_failed && !m_buffer.empty() && !Emit(m_buffer.data(), m_buffer.size()))
            m_failed = true;
        m_buffer.clear();
    }

protected:
    /** Hands the bytes on; false when they could not be written. */
    virtual bool Emit(const char* bytes, size_t size) = 0;
    void Fail() { m_failed = true; }

private:
    struct SLevel
    {
        const DOMNode* element;
        bool indented;  // its content is elements only, each on a line of its own
    };

    /** The node after this one in document order, closing the elements it leaves. */
    const DOMNode* Next(const DOMNode* node, std::vector<SLevel>& open, size_t depth)
    {
        // An empty stack ends the climb, so siblings of the node given to Node are not visited.
        // The level is popped before indenting, which lines the end tag up with its start tag:
        // with depth 1 and one open element, 1 + 0 = 1 level, two spaces.
        while (!open.empty()) {
            if (const DOMNode* sibling = node->getNextSibling())
                return sibling;
            node = open.back().element;
            const bool indented = open.back().indented;
            open.pop_back();
            if (indented) {
                Put("\n");
                Indent(depth + open.size());
            }
            Put("</");
            Text(node->getNodeName(), false);
            Put(">");
        }
        return nullptr;
    }

    /** UTF-8 of the text; escaped as markup requires unless raw (a lone surrogate becomes U+FFFD). */
    void Text(const XMLCh* text, bool attribute, bool raw = false)
    {
        while (text && *text) {
            // A run of characters written as they are, then the one that is not.
            const XMLCh* run = text;
            // Takes the longest plain ASCII stretch at once: a&b gives the run a, then the escaped
            // ampersand, then the run b. The terminating zero lies below 0x20, so it ends the run
            // as well.
            while (*text >= 0x20 && *text < 0x80 && (raw || (*text != u'&' && *text != u'<' && *text != u'>' &&
                                                             (!attribute || *text != u'"'))))
                ++text;
            if (text != run) {
                const size_t at = m_buffer.size();
                m_buffer.resize(at + size_t(text - run));
                for (char* out = m_buffer.data() + at; run != text; ++run, ++out)
                    *out = char(*run);
                continue;
            }
            char32_t c = *text++;
            // A carriage return becomes a reference because a parser turns a plain one into a line
            // feed; in attributes, line feeds and tabs need the same, or they would be read back
            // as spaces. A double quote arrives here only from attribute values, as the run above
            // accepts it elsewhere. Raw text gets no references, since CDATA sections, comments
            // and instructions do not expand them.
            if (c < 0x80) {
                if (raw)
                    m_buffer += char(c);
                else if (c == u'&')
                    m_buffer += "&amp;";
                else if (c == u'<')
                    m_buffer += "&lt;";
                else if (c == u'>')
                    m_buffer += "&gt;";
                else if (c == u'"')
                    m_buffer += "&quot;";
                else if (c == u'\r' || (attribute && (c == u'\n' || c == u'\t')))
                    m_buffer += c == u'\r' ? "&#xD;" : c == u'\n' ? "&#xA;" : "&#x9;";
                else
                    m_buffer += char(c);
                continue;
            }
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
            // written as F0 9F 98 80. After a high surrogate at the end, the next unit is the
            // terminating zero, which does not match, so nothing past it is read.
            if (c >= 0xD800 && c <= 0xDBFF && *text >= 0xDC00 && *text <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*text) - 0xDC00);
                ++text;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;
            }
            if (c < 0x800) {
                m_buffer += char(0xC0 | (c >> 6));
            } else if (c < 0x10000) {
                m_buffer += char(0xE0 | (c >> 12));
                m_buffer += char(0x80 | ((c >> 6) & 0x3F));
            } else {
                m_buffer += char(0xF0 | (c >> 18));
                m_buffer += char(0x80 | ((c >> 12) & 0x3F));
                m_buffer += char(0x80 | ((c >> 6) & 0x3F));
            }
            m_buffer += char(0x80 | (c & 0x3F));
        }
        if (m_buffer.size() >= kWriteChunk)
            Flush();
    }

    std::string m_buffer;
    bool m_failed = false;
};

/** Appends all the bytes to the descriptor. */
bool WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        // A short write is no error; the loop goes on with the rest. Zero counts as failure,
        // because retrying it could loop for ever.
        if (done <= 0)
            return false;
        bytes += done;
        size -= size_t(done);
    }
    return true;
}

/** Text into the spool's file, counting what was written. */
class SSpoolOut final : public STextOut
{
public:
    explicit SSpoolOut(int fd) : m_fd(fd) {}
    int64_t written = 0;

private:
    bool Emit(const char* bytes, size_t size) override
    {
        written += int64_t(size);
        return WriteAll(m_fd, bytes, size);
    }
    int m_fd;
};

/** Text into a replacing file. */
class SFileOut final : public STextOut
{
public:
    explicit SFileOut(const std::string& path) : file(path) {}
    fsys::SReplacingFile file;

    /** Flushes, then the bytes of the spool's piece follow. */
    void Copy(int from, int64_t offset, int64_t length)
    {
        // Buffered text has to reach the file first, or the copied bytes would land before the
        // markup that precedes them.
        Flush();
        if (Failed())
            return;
        off_t at = off_t(offset);
        while (length > 0) {
            // The kernel advances `at` but leaves the source's own position alone, so later
            // appends to the spool are not disturbed. The null output offset means writing at the
            // target's current position and moving it on.
            const ssize_t done = copy_file_range(from, &at, file.Descriptor(), nullptr, size_t(length), 0);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                // Both `at` and `length` already account for what was copied, so reading resumes
                // at the first missing byte. A source that ends too early also comes here, and the
                // zero read then marks the output failed.
                CopyByReading(from, at, length);
                return;
            }
            length -= done;
        }
    }

private:
    bool Emit(const char* bytes, size_t size) override { return file.Write(bytes, size) == 0; }

    /** Where the kernel cannot copy between the files. */
    void CopyByReading(int from, off_t at, int64_t length)
    {
        std::vector<char> piece(kWriteChunk);
        while (length > 0) {
            const ssize_t got = pread(from, piece.data(), size_t(std::min<int64_t>(length, int64_t(piece.size()))), at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || file.Write(piece.data(), size_t(got)) != 0) {
                Fail();
                return;
            }
            at += got;
            length -= got;
        }
    }
};

} // namespace

SCatalogueSpool::~SCatalogueSpool()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool SCatalogueSpool::Open(const std::string& folder)
{
    // A second call keeps the file that is already open, whatever folder it names, so places
    // handed out earlier stay valid.
    if (m_fd >= 0)
        return true;
    const std::string path = folder.empty() ? std::string(".") : folder;
    m_fd = open(path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // A file system without nameless files: a named one, gone from the folder at once.
        std::string name = (path.back() == '/' ? path : path + "/") + ".rebuild.XXXXXX";
        // mkostemp fills in the X characters in place, so unlink gets the real name. The open
        // descriptor keeps the data alive until it is closed.
        m_fd = mkostemp(name.data(), O_CLOEXEC);
        if (m_fd >= 0)
            unlink(name.c_str());
    }
    m_end = 0;
    return m_fd >= 0;
}

bool SCatalogueSpool::Append(const DOMElement* element, int64_t& offset, int64_t& length)
{
    if (m_fd < 0 || !element)
        return false;
    SSpoolOut out(m_fd);
    try {
        // Depth 1 is also what SCatalogueOutput::Child passes, so the spooled bytes fit under an
        // indented root unchanged.
        out.Node(element, 1);
    } catch (...) {
        return false;
    }
    out.Flush();
    offset = m_end;
    length = out.written;
    m_end += out.written;
    return !out.Failed();
}

bool SCatalogueSpool::Read(int64_t offset, int64_t length, std::string& text) const
{
    if (m_fd < 0 || offset < 0 || length < 0)
        return false;
    text.resize(size_t(length));
    int64_t done = 0;
    while (done < length) {
        // pread does not move the descriptor's position, so reading between appends leaves the
        // place of the next write alone. A zero result means the file ends before the piece does;
        // the text then keeps its full length but is only partly filled.
        const ssize_t got = pread(m_fd, text.data() + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

struct SCatalogueOutput::SParts
{
    explicit SParts(const std::string& path) : out(path) {}
    SFileOut out;
    // Both flags are set by OpenRoot; Child and Copy follow the first, CloseRoot follows both, and
    // Whole uses neither.
    bool indented = false;
    bool empty = false;
};

SCatalogueOutput::SCatalogueOutput(const std::string& path) : m_parts(std::make_unique<SParts>(path)) {}

SCatalogueOutput::~SCatalogueOutput() = default;

bool SCatalogueOutput::Begin()
{
    if (m_parts->out.file.Create() != 0)
        return false;
    m_parts->out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    return true;
}

void SCatalogueOutput::Whole(const DOMElement* root)
{
    m_parts->out.Node(root, 0);
    m_parts->out.Put("\n");
}

void SCatalogueOutput::OpenRoot(const DOMElement* root, bool indented, bool empty)
{
    m_parts->indented = indented;
    m_parts->empty = empty;
    m_parts->out.StartTag(root);
    m_parts->out.Put(empty ? "/>" : ">");
}

void SCatalogueOutput::Child(const DOMNode* node)
{
    if (m_parts->indented) {
        if (node->getNodeType() == DOMNode::TEXT_NODE && STextOut::IsBlank(node->getNodeValue()))
            return;
        m_parts->out.Put("\n  ");
    }
    m_parts->out.Node(node, 1);
}

void SCatalogueOutput::Copy(const SCatalogueSpool& spool, int64_t offset, int64_t length)
{
    if (m_parts->indented)
        m_parts->out.Put("\n  ");
    m_parts->out.Copy(spool.Descriptor(), offset, length);
}

void SCatalogueOutput::CloseRoot(const DOMElement* root)
{
    if (!m_parts->empty) {
        if (m_parts->indented)
            m_parts->out.Put("\n");
        m_parts->out.Put("</");
        m_parts->out.Name(root->getNodeName());
        m_parts->out.Put(">");
    }
    m_parts->out.Put("\n");
}

bool SCatalogueOutput::Finish()
{
    m_parts->out.Flush();
    return !m_parts->out.Failed();
}

std::string SCatalogueOutput::TemporaryPath() const { return m_parts->out.file.GetTemporary(); }

// A write failure recorded earlier blocks the rename, so a file known to be incomplete does not
// replace the target.
bool SCatalogueOutput::Commit() { return !m_parts->out.Failed() && m_parts->out.file.Commit(0644) == 0; }

bool WriteCatalogue(const DOMElement* root, const std::string& path)
{
    if (!root)
        return false;
    SCatalogueOutput output(path);
    if (!output.Begin())
        return false;
    try {
        output.Whole(root);
    } catch (...) {
        return false;
    }
    return output.Finish() && output.Commit();
}

} // namespace library_internal
