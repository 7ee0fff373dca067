/*
 * Registers a source sequence for the life of a token object and finds it again by the token's
 * value.
 */
#include "timeline/SSourceDrag.h"

#include "foundation/SLiveTokens.h"

StSourceDragToken::StSourceDragToken(SSequence* source) : m_token(SLiveTokens<SSequence>::Add(source))
{
}

StSourceDragToken::~StSourceDragToken()
{
    SLiveTokens<SSequence>::Remove(m_token);
}

SSequence* SourceFromDragValue(uint32_t value)
{
    return SLiveTokens<SSequence>::Find(value);
}
