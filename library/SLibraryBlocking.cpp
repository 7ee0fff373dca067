/*
 * Looks a cue up by UID with one XPath query and wraps the node found in a record carrying this
 * database's owner value; an empty UID never reaches the query.
 */
#include "library/SLibraryBlocking.h"

#include "foundation/STextFormat.h"
#include "foundation/xpath/SXPath.h"

SLibraryBlocking::SLibraryBlocking(const SFileSpec& file) : SLibraryDatabase(file)
{
}

std::unique_ptr<SBlockingInfo> SLibraryBlocking::GetBlocking(const SCueInfo& cue)
{
    const std::string uid = cue.GetUID();
    if (uid.empty())
        return nullptr;
    xercesc::DOMNode* node = SelectSingleNode(FormatText("/Libraries/Library/Cue[@UID=%s]", {XPathQuote(uid)}));
    return node ? std::make_unique<SBlockingInfo>(this, node, GetOwner()) : nullptr;
}
