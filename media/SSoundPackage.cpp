// The sound package.
#include "media/SSoundPackage.h"

#include <algorithm>

SSoundPackage::SSoundPackage()
{
    MakeDefault();
    m_buffer.SetHandle(std::make_unique<SHandleBytes>(size_t(kInitialBufferBytes)));
}

const int16_t* SSoundPackage::GetFrames() const
{
    const SHandleBytes* bytes = m_buffer.GetHandle();
    if (!bytes || m_frameCount < 1 || m_byteOffset < 0)
        return nullptr;
    // The frames must fit behind the offset: the initial 510 bytes hold 127 frames (508 bytes),
    // and a count of 128 needs 512 and gives none.
    if (size_t(m_byteOffset) + size_t(m_frameCount) * kBytesPerFrame > bytes->size())
        return nullptr;
    return reinterpret_cast<const int16_t*>(bytes->data() + m_byteOffset);
}

// The buffer keeps its size and the byte offset stays as it was.
void SSoundPackage::Clear()
{
    m_frameCount = 0;
    if (SHandleBytes* bytes = m_buffer.GetHandle())
        std::fill(bytes->begin(), bytes->end(), uint8_t(0));
}
