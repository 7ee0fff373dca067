// A parsed file never reaches the network: a DTD or an entity named by an http URL is not fetched,
// by our databases nor, where the program links Xerces-C without its network, by a parser that
// asks for outside entities; curl is not even loaded for it. A local server offers the DTD, whose
// entity would show in the document had it been fetched.
#include "fakes/FakeMessageDialog.h"
#include "fakes/LoadedLibraries.h"
#include "fakes/TempFolder.h"
#include "foundation/xml/DUZODatabase.h"
#include "transfer/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLException.hpp>

#include <string>

namespace {

const char* const kServedDtd = "<!ENTITY fetched \"FETCHED\">\n";

/** A document whose DTD and one entity are on the server, and that uses that entity. */
std::string DocumentNaming(const LocalHttpServer& server)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE Root SYSTEM \"" + server.Url("/outside.dtd") + "\" [\n" +
           "<!ENTITY remote SYSTEM \"" + server.Url("/remote.xml") + "\">\n]>\n" +
           "<Root><A>&fetched;</A><B>&remote;</B></Root>\n";
}

} // namespace

TEST(XmlNetworkTest, OurDatabasesFetchNothingNamedByUrl)
{
    LocalHttpServer server;
    server.routes["/outside.dtd"] = LocalHttpServer::Route(200, kServedDtd);
    server.routes["/remote.xml"] = LocalHttpServer::Route(200, "FETCHED");
    FakeDialogCore core;
    TempFolder folder;
    DUZODatabase db;
    if (db.Load(SFileSpec(folder.Write("remote.xml", DocumentNaming(server))))) {
        EXPECT_EQ(db.GetString("Root/A").find("FETCHED"), std::string::npos);
        EXPECT_EQ(db.GetString("Root/B").find("FETCHED"), std::string::npos);
    }
}

TEST(XmlNetworkTest, XercesWithoutItsNetworkRefusesEveryUrl)
{
#ifdef TUNARA_XERCES_OFFLINE
    LocalHttpServer server;
    server.routes["/outside.dtd"] = LocalHttpServer::Route(200, kServedDtd);
    server.routes["/remote.xml"] = LocalHttpServer::Route(200, "FETCHED");
    ASSERT_TRUE(InitializeXMLPlatform());
    {
        // Everything outside allowed: the DTD loaded, entities resolved by URL.
        xercesc::XercesDOMParser parser;
        parser.setLoadExternalDTD(true);
        parser.setDisableDefaultEntityResolution(false);
        parser.setCreateEntityReferenceNodes(false);
        parser.setExitOnFirstFatalError(true);
        const std::string text = DocumentNaming(server);
        bool refused = false;
        try {
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                              "offline-test");
            parser.parse(source);
            refused = parser.getErrorCount() > 0;
        } catch (const xercesc::XMLException&) {
            refused = true;
        }
        EXPECT_TRUE(refused);
        if (xercesc::DOMDocument* document = parser.getDocument(); document && document->getDocumentElement()) {
            const XMLCh* content = document->getDocumentElement()->getTextContent();
            EXPECT_EQ(TextFromXml(content).find("FETCHED"), std::string::npos);
        }
    }
    EXPECT_TRUE(TerminateXMLPlatform());
    EXPECT_FALSE(IsLibraryLoaded("libcurl"));
#else
    GTEST_SKIP() << "Xerces-C is linked as a shared library with its own network access in this build";
#endif
}
