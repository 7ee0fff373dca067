/*
 * Encrypts a source chunk by chunk; opening and closing come from the base.
 */
#include "transfer/SFileEncrypt.h"

#include <cryptopp/modes.h>
#include <cryptopp/rijndael.h>

#include <algorithm>

SFileEncrypt::SFileEncrypt(const SFileSpec& source, const SFileSpec& destination, const uint8_t* key, size_t keyLength)
    : SCryptoBase(source, destination, std::make_unique<CryptoPP::ECB_Mode<CryptoPP::Rijndael>::Encryption>(), key,
                  keyLength)
{
}

bool SFileEncrypt::Process()
{
    m_input.assign(kChunkBytes, 0);
    m_output.assign(kChunkBytes, 0);
    const bool ok = ProcessChunks(m_reader.GetTotalSize(), kChunkBytes, [this](int64_t n) {
        // Refilled for every chunk, because a short last read would otherwise leave the previous
        // chunk's bytes where the padding belongs.
        std::fill(m_input.begin(), m_input.end(), 0xFE);
        if (m_reader.Read(m_input.data(), n) != n)
            return false;
        // A last chunk of 100 bytes becomes 112, taking in 12 filler bytes.
        const size_t padded = (static_cast<size_t>(n) + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
        Transform(padded);
        return m_writer.Write(m_output.data(), static_cast<int64_t>(padded));
    });
    return ok && m_writer.Commit();
}
