#include "foundation/xml/DUZODatabase.h"

#include "foundation/SCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/STextFormat.h"
#include "foundation/xml/internal/XmlChars.h"
#include "foundation/xpath/SXPath.h"
#include "platform/fs/SReplacingFile.h"

#include <filesystem>

#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

using namespace xercesc;
using xml_internal::FromXml;
using xml_internal::ToXml;

namespace {

int g_platformUsers = 0;  // InitializeXMLPlatform calls not yet matched

/** Makes sure the XML library is ready; the databases' own use is never released. */
bool EnsureXMLPlatform()
{
    static const bool ready = InitializeXMLPlatform();
    return ready;
}

/** Shows a parse problem once through the core's message dialog, then ends the parse. */
class ParseErrorHandler final : public ErrorHandler
{
public:
    void warning(const SAXParseException& problem) override { Report("Warning: %s on line %d at character %d\n\n", problem); }
    void error(const SAXParseException& problem) override { Report("Error: %s on line %d at character %d\n\n", problem); }
    void fatalError(const SAXParseException& problem) override
    {
        Report("Severe Error: %s on line %d at character %d\n\n", problem);
    }
    void resetErrors() override {}

private:
    [[noreturn]] static void Report(const char* format, const SAXParseException& problem)
    {
        const std::string detail = FormatText(format, {FromXml(problem.getMessage()),
                                                       static_cast<long long>(problem.getLineNumber()),
                                                       static_cast<long long>(problem.getColumnNumber())});
        HandOff<SMessageDialogBase>().ShowMessage("LIBMGR_ERR_XML_FILE_INVALID", kMessageInformation, FromXml(problem.getSystemId()), detail);
        throw problem;
    }
};

} // namespace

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
        security.setEntityExpansionLimit(10000);
        parser.setSecurityManager(&security);
        parser.setErrorHandler(&handler);
    }

    SecurityManager security;
    ParseErrorHandler handler;
    XercesDOMParser parser;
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
        m_parser = std::make_unique<SParser>();
        const LocalFileInputSource source(ToXml(path).c_str());
        m_parser->parser.parse(source);
        m_document = m_parser->parser.getDocument();
        m_ownsDocument = false;
        if (!m_document || !m_document->getDocumentElement()) {
            Close();
            return false;
        }
        SetNode(m_document);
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
    if (file.IsSet())
        m_file = file;
    if (!m_document || !m_document->getDocumentElement() || !m_file.IsSet() || m_file.IsURL())
        return false;

    std::string bytes;
    try {
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
        if (!implementation)
            return false;
        DOMLSSerializer* serializer = implementation->createLSSerializer();
        DOMLSOutput* output = implementation->createLSOutput();
        DOMConfiguration* config = serializer->getDomConfig();
        if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
            config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
        MemBufFormatTarget target;
        output->setByteStream(&target);
        output->setEncoding(u"UTF-8");
        bool written = false;
        try {
            written = serializer->write(m_document->getDocumentElement(), output);
        } catch (...) {
            written = false;
        }
        output->release();
        serializer->release();
        if (!written)
            return false;
        bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    } catch (...) {
        return false;
    }
    if (bytes.empty() || bytes.back() != '\n')
        bytes.push_back('\n');
    // Into a temporary file beside the target, renamed over it only when complete.
    fsys::SReplacingFile replacing(m_file.GetDiskPath());
    if (replacing.Create() != 0 || replacing.Write(bytes.data(), bytes.size()) != 0 || replacing.Commit(0644) != 0)
        return false;
    m_savedCount = m_modificationCount;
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
    m_parser.reset();  // the parser's document goes with it
    m_expressions.clear();
    m_loaded = false;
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
    return m_expressions.emplace(text, std::move(compiled)).first->second.get();
}
