#include "foundation/xml/DUZODatabase.h"

#include "foundation/SCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/STextFormat.h"
#include "foundation/xml/internal/XmlChars.h"
#include "foundation/xpath/SXPath.h"
#include "platform/fs/SReplacingFile.h"
#include "foundation/xpath/SXPathIndex.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementImpl.hpp>
#include <xercesc/dom/impl/DOMStringPool.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/framework/XMLEntityDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

using namespace xercesc;
using xml_internal::FromXml;
using xml_internal::ToXml;

namespace {

int g_platformUsers = 0;  // InitializeXMLPlatform calls not yet matched

// Bounds for documents that come from outside. Real catalogues, projects and update lists stay far
// below them; a file beyond one is refused at load with a parse message, so nothing later (saving,
// merging, queries) meets a document that would exhaust the stack or the memory.
constexpr int kMaxExpansions = 10000;                  // entity references expanded, nested ones too
constexpr XMLSize_t kMaxEntityValueChars = 1024;       // the text one entity declares
constexpr XMLSize_t kMaxExpandedChars = XMLSize_t(1) << 20;  // text that entities add to the document
// Text that entities may add anywhere, attribute values included, where the parser expands them
// without telling: each expansion reads at most the longest declared entity, so the count of
// expansions is cut to this budget divided by that length once the declarations are known.
constexpr XMLSize_t kMaxExpansionBudgetChars = XMLSize_t(256) << 10;
constexpr size_t kMaxCachedExpressions = 500;

/** Makes sure the XML library is ready; the databases' own use is never released. */
bool EnsureXMLPlatform()
{
    static const bool ready = InitializeXMLPlatform();
    return ready;
}

/** Shows a parse problem once through the core's message dialog (unless told not to), then ends
    the parse. */
class ParseErrorHandler final : public ErrorHandler
{
public:
    bool shows = true;

    void warning(const SAXParseException& problem) override { Report("Warning: %s on line %d at character %d\n\n", problem); }
    void error(const SAXParseException& problem) override { Report("Error: %s on line %d at character %d\n\n", problem); }
    void fatalError(const SAXParseException& problem) override
    {
        Report("Severe Error: %s on line %d at character %d\n\n", problem);
    }
    void resetErrors() override {}

private:
    [[noreturn]] void Report(const char* format, const SAXParseException& problem)
    {
        if (!shows)
            throw problem;
        const std::string detail = FormatText(format, {FromXml(problem.getMessage()),
                                                       static_cast<long long>(problem.getLineNumber()),
                                                       static_cast<long long>(problem.getColumnNumber())});
        HandOff<SMessageDialogBase>().ShowMessage("LIBMGR_ERR_XML_FILE_INVALID", kMessageInformation, FromXml(problem.getSystemId()), detail);
        throw problem;
    }
};

/** A parsed document whose elements share one map of default attributes. The library gives every
    element two maps, its attributes and the defaults its document type declares; without such a
    declaration the second stays empty for as long as the element lives (nothing but a declaration
    adds to it), so one empty map serves them all (32 bytes an element: 60 MB of a large catalogue).
    While ShareNextDefaults is armed the document hands its own map to the next allocation of a
    map's size, which an element's construction makes for its defaults first. */
class SSharedDefaultsDocument final : public DOMDocumentImpl
{
public:
    using DOMDocumentImpl::DOMDocumentImpl;

    /** The map's storage, shared by the elements that were given it. */
    const void* SharedDefaults() const { return m_defaults; }
    /** The next allocation of a map's size gets the shared map (until Disarm). */
    void ShareNextDefaults() { m_armed = true; }
    void Disarm() { m_armed = false; }

    void* allocate(XMLSize_t amount) override
    {
        if (m_armed && amount == sizeof(DOMAttrMapImpl)) {
            m_armed = false;
            return m_defaults;
        }
        return DOMDocumentImpl::allocate(amount);
    }
    using DOMDocumentImpl::allocate;

private:
    bool m_armed = false;
    alignas(DOMAttrMapImpl) unsigned char m_defaults[sizeof(DOMAttrMapImpl)] = {};
};

/** The library's DOM parser with the bounds above: too deep a document, too long an entity, or
    too much text from entities ends the parse through the error handler, as a malformed file does.
    Entity references are expanded into the text around them, so every text reads whole and a saved
    document needs no declarations. */
class BoundedDOMParser final : public XercesDOMParser
{
public:
    /** `fileBytes` bounds the attribute text a document may hold besides what entities add. */
    void SetFileSize(uintmax_t fileBytes) { m_maxAttributeChars = XMLSize_t(fileBytes) + kMaxExpandedChars; }
    /** Indentation (a text of blanks alone, with a line break, between two tags) makes no node. */
    void SetDropsIndentation(bool drop) { m_dropsIndentation = drop; }
    /** The top levels of the document's indexes are gathered as it is parsed. */
    void SetGathersLevels(bool gather) { m_gathersLevels = gather; }
    /** What was gathered (none unless asked for and an element was read). */
    std::unique_ptr<SXPathLevelSeed> TakeLevels() { return std::move(m_levels); }

    void startElement(const XMLElementDecl& decl, const unsigned int urlId, const XMLCh* const prefix,
                      const RefVectorOf<XMLAttr>& attributes, const XMLSize_t count, const bool isEmpty,
                      const bool isRoot) override
    {
        // Every element counts, empty ones too: the base class ends an empty element from inside
        // its start, through our endElement, which takes the level off again.
        if (++m_depth > kMaxXmlDepth)
            Refuse("The document is nested more than " + std::to_string(kMaxXmlDepth) + " levels deep");
        for (XMLSize_t i = 0; i < count; ++i)
            if (const XMLCh* value = attributes.elementAt(i)->getValue())
                m_attributeChars += XMLString::stringLen(value);
        if (m_attributeChars > m_maxAttributeChars)
            Refuse("The document's attributes hold more text than its file");
        EndText(true);
        // The attributes' values take buffers of their own sizes, in their order (see createText).
        for (XMLSize_t i = count; i-- > 0;)
            if (const XMLCh* value = attributes.elementAt(i)->getValue())
                OfferBuffer(XMLString::stringLen(value));
        // An empty element ends within (endElement is called from inside the start); either way
        // the element is the current node once the start is over.
        m_starting = true;
        XercesDOMParser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
        m_starting = false;
        DropOfferedBuffers();
        if (m_gathersLevels) {
            if (!m_levels)
                m_levels = std::make_unique<SXPathLevelSeed>(getDocument());
            m_levels->StartElement(getCurrentNode());
            if (isEmpty)
                m_levels->EndElement();
        }
    }
    void endElement(const XMLElementDecl& decl, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const prefix) override
    {
        --m_depth;
        EndText(true);
        XercesDOMParser::endElement(decl, urlId, isRoot, prefix);
        if (m_levels && !m_starting)
            m_levels->EndElement();
    }
    void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdata) override
    {
        CountExpanded(length);
        if (cdata) {
            EndText(true);
            Text(chars, length, cdata);
            return;
        }
        // A text arrives in pieces: blanks are held back until it is known whether the whole text
        // is indentation.
        if (m_dropsIndentation && !m_inText && IsBlank(chars, length)) {
            m_blanks.append(chars, length);
            return;
        }
        EndText(false);
        m_inText = true;
        Text(chars, length, cdata);
    }
    // The document shares the empty maps of default attributes (see SSharedDefaultsDocument);
    // the parser's own settings stay as the library makes them for its document.
    void startDocument() override
    {
        XercesDOMParser::startDocument();
        DOMDocumentImpl* made = fDocument;
        m_shared = new (getMemoryManager()) SSharedDefaultsDocument(DOMImplementation::getImplementation(), getMemoryManager());
        m_shared->setErrorChecking(made->getErrorChecking());
        m_shared->setDocumentURI(made->getDocumentURI());
        m_shared->setInputEncoding(made->getInputEncoding());
        fDocument = m_shared;
        fCurrentParent = m_shared;
        fCurrentNode = m_shared;
        made->release();
    }
    DOMElement* createElement(const XMLCh* name) override
    {
        // Only without a document type: a declaration of attributes gives an element defaults of
        // its own. The name is pooled first, so that the next map made is the element's defaults.
        const bool share = m_shared && g_sharesDefaults && !m_shared->getDoctype();
        if (!share)
            return XercesDOMParser::createElement(name);
        m_shared->getPooledString(name);
        m_shared->ShareNextDefaults();
        struct SDisarm
        {
            SSharedDefaultsDocument* document;
            ~SDisarm() { document->Disarm(); }
        } disarm{m_shared};
        DOMElement* element = XercesDOMParser::createElement(name);
        // Should the library ever make its maps otherwise, what took the map keeps it alone and no
        // other element is given it.
        if (static_cast<DOMElementImpl*>(element)->getDefaultAttributes() != m_shared->SharedDefaults())
            g_sharesDefaults = false;
        return element;
    }
    // A text is kept at its size. The library makes each text's buffer 15 units longer than the
    // text, room for appending that a parsed document seldom uses (a large catalogue holds two
    // million texts, attribute values included, so 60 MB of it). The document takes a recycled
    // buffer first, when one is large enough: one of the text's size is offered just before the
    // text is made, and whatever was not taken is dropped right after, so that nothing offered
    // lingers for another text. A text that grows later gets a larger buffer as before.
    DOMText* createText(const XMLCh* chars, const XMLSize_t length) override
    {
        OfferBuffer(length);
        DOMText* text = XercesDOMParser::createText(chars, length);
        DropOfferedBuffers();
        return text;
    }
    void docComment(const XMLCh* const comment) override
    {
        EndText(true);
        XercesDOMParser::docComment(comment);
    }
    void docPI(const XMLCh* const target, const XMLCh* const data) override
    {
        EndText(true);
        XercesDOMParser::docPI(target, data);
    }
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool cdata) override
    {
        CountExpanded(length);
        if (m_levels && getIncludeIgnorableWhitespace())
            m_levels->Characters(chars, length);
        XercesDOMParser::ignorableWhitespace(chars, length, cdata);
    }
    void startEntityReference(const XMLEntityDecl& decl) override
    {
        ++m_entityDepth;
        // An entity's text joins the text around it.
        EndText(false);
        m_inText = true;
        XercesDOMParser::startEntityReference(decl);
    }
    void endEntityReference(const XMLEntityDecl& decl) override
    {
        --m_entityDepth;
        EndText(false);
        m_inText = true;
        XercesDOMParser::endEntityReference(decl);
    }
    void entityDecl(const DTDEntityDecl& decl, const bool isPEDecl, const bool isIgnored) override
    {
        if (decl.getValueLen() > kMaxEntityValueChars)
            Refuse("An entity declares more than " + std::to_string(kMaxEntityValueChars) + " characters");
        if (!isPEDecl)
            m_longestEntity = std::max(m_longestEntity, decl.getValueLen());
        // The declaration that counts lies in the document type's table (a repeated one is made
        // aside and dropped).
        if (!isPEDecl && !isIgnored)
            m_generalEntities.push_back(const_cast<DTDEntityDecl*>(&decl));
        XercesDOMParser::entityDecl(decl, isPEDecl, isIgnored);
    }
    // The library expands entities in a declared default value while it scans the document type,
    // where neither the count of expansions nor the text they add is bounded. None of our files
    // needs them there: for the length of a list of attributes every general entity reads as an
    // outside one, which a value may not name, and that refusal ends the parse (see error).
    void startAttList(const DTDElementDecl& decl) override
    {
        m_inAttList = true;
        for (DTDEntityDecl* entity : m_generalEntities)
            entity->setIsExternal(true);
        XercesDOMParser::startAttList(decl);
    }
    void endAttList(const DTDElementDecl& decl) override
    {
        RestoreEntities();
        XercesDOMParser::endAttList(decl);
    }
    void resetDocType() override
    {
        // A new parse: the table of the last one is gone (and with it what the last one hid).
        m_generalEntities.clear();
        m_inAttList = false;
        XercesDOMParser::resetDocType();
    }
    void error(const unsigned int code, const XMLCh* const domain, const XMLErrorReporter::ErrTypes type,
               const XMLCh* const text, const XMLCh* const systemId, const XMLCh* const publicId,
               const XMLFileLoc line, const XMLFileLoc column) override
    {
        if (m_inAttList && code == XMLErrs::NoExtRefsInAttValue) {
            RestoreEntities();
            Refuse("A declared default value names an entity");
        }
        XercesDOMParser::error(code, domain, type, text, systemId, publicId, line, column);
    }
    void endIntSubset() override
    {
        XercesDOMParser::endIntSubset();
        // Bytes, not only a count: with long entities fewer expansions are allowed, so no document
        // grows by more than the budget, in its texts or in its attributes.
        if (m_longestEntity == 0 || !getScanner())
            return;
        const XMLSize_t limit = std::min<XMLSize_t>(kMaxExpansions, std::max<XMLSize_t>(1, kMaxExpansionBudgetChars / m_longestEntity));
        m_security.setEntityExpansionLimit(limit);
        getScanner()->setSecurityManager(&m_security);
    }

private:
    /** The entities as they were declared, after a list of attributes. */
    void RestoreEntities()
    {
        if (!m_inAttList)
            return;
        m_inAttList = false;
        for (DTDEntityDecl* entity : m_generalEntities)
            entity->setIsExternal(false);
    }

    static bool IsBlank(const XMLCh* chars, XMLSize_t length)
    {
        for (XMLSize_t i = 0; i < length; ++i) {
            if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\r' && chars[i] != u'\n')
                return false;
        }
        return true;
    }

    /** Text for the document, told to the levels gathered too. */
    void Text(const XMLCh* chars, XMLSize_t length, bool cdata)
    {
        if (m_levels)
            m_levels->Characters(chars, length);
        XercesDOMParser::docCharacters(chars, length, cdata);
    }

    /** The text so far is over (a tag or the like follows, or `atMarkup` is false and more text
        does): blanks held back become text, unless a tag follows them and they hold a line break. */
    void EndText(bool atMarkup)
    {
        if (!m_blanks.empty()) {
            if (!atMarkup || m_blanks.find(u'\n') == std::u16string::npos)
                Text(m_blanks.c_str(), m_blanks.size(), false);
            m_blanks.clear();
        }
        m_inText = false;
    }

    /** Offers the document a buffer for a text of that length (see createText). */
    void OfferBuffer(XMLSize_t length)
    {
        if (fDocument)
            fDocument->releaseBuffer(new (fDocument) DOMBuffer(fDocument, length + 1));
    }
    /** Drops the buffers offered and not taken (with any the document had recycled). */
    void DropOfferedBuffers()
    {
        while (fDocument && fDocument->popBuffer(0)) {
        }
    }

    void CountExpanded(XMLSize_t length)
    {
        if (m_entityDepth > 0 && (m_expandedChars += length) > kMaxExpandedChars)
            Refuse("Entities expand to more than " + std::to_string(kMaxExpandedChars) + " characters");
    }
    /** Ends the parse through the error handler, which shows the problem once. */
    void Refuse(const std::string& problem)
    {
        const Locator* where = getScanner() ? getScanner()->getLocator() : nullptr;
        ErrorHandler* handler = getErrorHandler();
        if (!where || !handler)
            throw std::runtime_error(problem);
        handler->fatalError(SAXParseException(ToXml(problem).c_str(), *where));
        throw std::runtime_error(problem);  // a handler that did not end the parse
    }

    static inline std::atomic<bool> g_sharesDefaults{true};  // false once the library made an element otherwise
    SSharedDefaultsDocument* m_shared = nullptr;   // the document being parsed, once started
    SecurityManager m_security;          // the bound once the entities are known
    XMLSize_t m_longestEntity = 0;       // characters of the longest general entity declared
    std::vector<DTDEntityDecl*> m_generalEntities;  // the document type's internal general entities
    bool m_inAttList = false;            // within a list of attributes (its entities hidden)
    int m_depth = 0;
    int m_entityDepth = 0;
    XMLSize_t m_expandedChars = 0;
    XMLSize_t m_attributeChars = 0;
    XMLSize_t m_maxAttributeChars = kMaxExpandedChars;
    bool m_dropsIndentation = false;
    bool m_gathersLevels = false;
    bool m_starting = false;  // within the start of an element
    std::unique_ptr<SXPathLevelSeed> m_levels;
    bool m_inText = false;    // a text with more than blanks is being read
    std::u16string m_blanks;  // blanks held back at the start of a text
};

/** The depth of the deepest element under the node (the node itself counted), walked without
    recursion. */
int DepthOf(const DOMNode* node)
{
    int deepest = 0;
    int depth = 1;
    const DOMNode* at = node;
    while (at) {
        if (at->getNodeType() == DOMNode::ELEMENT_NODE)
            deepest = std::max(deepest, depth);
        if (const DOMNode* child = at->getFirstChild()) {
            at = child;
            ++depth;
            continue;
        }
        while (at && at != node && !at->getNextSibling()) {
            at = at->getParentNode();
            --depth;
        }
        if (!at || at == node)
            break;
        at = at->getNextSibling();
    }
    return deepest;
}

} // namespace

int XmlDepthOf(const DOMNode* node)
{
    return node ? DepthOf(node) : 0;
}

/** The parser of one database with the settings and the handler it parses with. */
struct DUZODatabase::SParser
{
    SParser()
    {
        parser.setValidationScheme(XercesDOMParser::Val_Never);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setValidationSchemaFullChecking(false);
        // Files come from outside (catalogues, update lists): no external DTD or entity is fetched,
        // and entity expansion is bounded.
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        parser.setCreateEntityReferenceNodes(false);
        security.setEntityExpansionLimit(kMaxExpansions);
        parser.setSecurityManager(&security);
        parser.setErrorHandler(&handler);
    }

    SecurityManager security;
    ParseErrorHandler handler;
    BoundedDOMParser parser;
};

bool InitializeXMLPlatform()
{
    try {
        XMLPlatformUtils::Initialize();
        ++g_platformUsers;
        return true;
    } catch (...) {
        return false;
    }
}

bool TerminateXMLPlatform()
{
    if (g_platformUsers <= 0)
        return false;
    try {
        XMLPlatformUtils::Terminate();
        --g_platformUsers;
        return true;
    } catch (...) {
        return false;
    }
}

DUZODatabase::DUZODatabase(const SFileSpec& file) : m_file(file)
{
    EnsureXMLPlatform();
    SetCursor(this, nullptr, 0);
}

DUZODatabase::~DUZODatabase()
{
    Close();
}

bool DUZODatabase::IsValid() const
{
    return m_document != nullptr && GetNode() != nullptr;
}

bool DUZODatabase::CreateNew(const std::string& rootName)
{
    Close();
    try {
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
        if (!implementation)
            return false;
        m_document = implementation->createDocument(nullptr, ToXml(rootName).c_str(), nullptr);
        m_ownsDocument = true;
    } catch (...) {
        m_document = nullptr;
        return false;
    }
    SetNode(m_document);
    CountModification();
    m_loaded = m_document != nullptr;
    return m_loaded;
}

bool DUZODatabase::Load(const SFileSpec& file)
{
    // Whatever was open goes first, so nothing (not even a lookup made while a parse problem is
    // being shown) can reach a document that the parse replaces.
    Close();
    if (file.IsSet())
        m_file = file;
    const std::string path = m_file.IsURL() ? std::string() : m_file.GetDiskPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    try {
        const uintmax_t size = std::filesystem::file_size(path, error);
        const LocalFileInputSource source(ToXml(path).c_str());
        return Parse(source, error ? 0 : size);
    } catch (...) {
        Close();
        return false;
    }
}

bool DUZODatabase::LoadFromText(const std::string& text, const SFileSpec& file)
{
    Close();
    if (file.IsSet())
        m_file = file;
    try {
        const auto systemId = ToXml(m_file.GetFullPath());
        const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), systemId.c_str());
        return Parse(source, text.size());
    } catch (...) {
        Close();
        return false;
    }
}

bool DUZODatabase::Parse(const InputSource& source, uintmax_t size)
{
    try {
        // The parser goes as soon as it is done: its scanner, pools and buffers are no part of the
        // document, which is taken over from it.
        m_parser = std::make_unique<SParser>();
        m_parser->parser.SetFileSize(size);
        m_parser->parser.SetDropsIndentation(m_dropsIndentation);
        m_parser->handler.shows = m_showsParseProblems;
        m_parser->parser.SetGathersLevels(m_index != nullptr);
        m_parser->parser.parse(source);
        m_document = m_parser->parser.adoptDocument();
        m_ownsDocument = m_document != nullptr;
        std::unique_ptr<SXPathLevelSeed> levels = m_parser->parser.TakeLevels();
        m_parser.reset();
        if (!m_document || !m_document->getDocumentElement()) {
            Close();
            return false;
        }
        SetNode(m_document);
        // The first queries find the document's top levels ready.
        if (m_index && levels)
            m_index->Adopt(std::move(*levels));
        m_loaded = true;
        return true;
    } catch (...) {
        Close();
        return false;
    }
}

bool DUZODatabase::Save(const SFileSpec& file)
{
    if (m_modificationCount == m_savedCount)
        return true;
    try {
        if (file.IsSet())
            m_file = file;
        if (!m_document || !m_document->getDocumentElement() || !m_file.IsSet() || m_file.IsURL())
            return false;
        // The serializer walks the document recursively: a document deeper than a loaded one may be
        // is not handed to it.
        if (DepthOf(m_document->getDocumentElement()) > kMaxXmlDepth)
            return Refuse("The document is nested more than " + std::to_string(kMaxXmlDepth) + " levels deep");
        std::string bytes;
        if (!Serialize(bytes))
            return false;
        if (bytes.empty() || bytes.back() != '\n')
            bytes.push_back('\n');
        // Into a temporary file beside the target, renamed over it only when complete. Temporary
        // files of this target that an earlier save left behind (a crash mid-save) go first.
        const std::string target = m_file.GetExactPath();
        fsys::RemoveStaleTemporaries(target);
        fsys::SReplacingFile replacing(target);
        if (replacing.Create() != 0 || replacing.Write(bytes.data(), bytes.size()) != 0 || replacing.Commit(0644) != 0)
            return false;
        m_savedCount = m_modificationCount;
        return true;
    } catch (...) {
        return false;
    }
}

bool DUZODatabase::WriteToText(std::string& text) const
{
    text.clear();
    try {
        if (!m_document || !m_document->getDocumentElement() || DepthOf(m_document->getDocumentElement()) > kMaxXmlDepth ||
            !Serialize(text)) {
            text.clear();
            return false;
        }
    } catch (...) {
        text.clear();
        return false;
    }
    if (text.empty() || text.back() != '\n')
        text.push_back('\n');
    return true;
}

bool DUZODatabase::Serialize(std::string& bytes) const
{
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!implementation)
        return false;
    // Released however the write ends.
    auto release = [](auto* object) { object->release(); };
    std::unique_ptr<DOMLSSerializer, decltype(release)> serializer(implementation->createLSSerializer(), release);
    std::unique_ptr<DOMLSOutput, decltype(release)> output(implementation->createLSOutput(), release);
    DOMConfiguration* config = serializer->getDomConfig();
    if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
        config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    if (!serializer->write(m_document->getDocumentElement(), output.get()))
        return false;
    bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return true;
}

void DUZODatabase::Close()
{
    ClearCaches();
    ResetCursor();
    if (m_ownsDocument && m_document) {
        try {
            m_document->release();
        } catch (...) {
        }
    }
    m_document = nullptr;
    m_ownsDocument = false;
    if (m_index)
        m_index->Clear();
    m_parser.reset();  // a parse that ended early
    m_expressions.clear();
    m_expressionOrder.clear();
    m_loaded = false;
}

void DUZODatabase::CountModification(const DOMNode* within)
{
    ++m_modificationCount;
    if (m_index && within)
        m_index->ClearAfterChangeWithin(within);
    else if (m_index)
        m_index->Clear();
}

void DUZODatabase::SetUsesIndexes(bool use)
{
    if (!use)
        m_index.reset();
    else if (!m_index)
        m_index = std::make_unique<SXPathIndex>();
}

const SXPathExpression* DUZODatabase::GetExpression(const std::string& text)
{
    auto found = m_expressions.find(text);
    if (found != m_expressions.end())
        return found->second.get();
    std::string error;
    std::unique_ptr<SXPathExpression> compiled = SXPathExpression::Compile(text, error);
    if (!compiled)
        return nullptr;
    // The cache keeps the most recently compiled expressions; the oldest goes first.
    if (m_expressions.size() >= kMaxCachedExpressions && !m_expressionOrder.empty()) {
        m_expressions.erase(m_expressionOrder.front());
        m_expressionOrder.pop_front();
    }
    m_expressionOrder.push_back(text);
    return m_expressions.emplace(text, std::move(compiled)).first->second.get();
}

bool DUZODatabase::Refuse(const std::string& problem)
{
    try {
        m_lastError = problem;
    } catch (...) {
    }
    return false;
}
