#include "timeline/SSourceDrag.h"

#include <unordered_map>

namespace {

std::unordered_map<uint32_t, SSequence*>& LiveSourceDrags()
{
    static std::unordered_map<uint32_t, SSequence*> drags;
    return drags;
}

uint32_t g_nextToken = 1;

} // namespace

StSourceDragToken::StSourceDragToken(SSequence* source) : m_token(g_nextToken++)
{
    if (g_nextToken == 0)
        g_nextToken = 1;
    LiveSourceDrags()[m_token] = source;
}

StSourceDragToken::~StSourceDragToken()
{
    LiveSourceDrags().erase(m_token);
}

SSequence* SourceFromDragValue(uint32_t value)
{
    const auto found = LiveSourceDrags().find(value);
    return found == LiveSourceDrags().end() ? nullptr : found->second;
}
