/*
 * Decrypts a source chunk by chunk through the base's buffers and commits the plain file only when
 * every chunk went through.
 */
#include "transfer/SFileDecrypt.h"

#include <cryptopp/modes.h>
#include <cryptopp/rijndael.h>

SFileDecrypt::SFileDecrypt(const SFileSpec& source, const SFileSpec& destination, const uint8_t* key, size_t keyLength)
    : SCryptoBase(source, destination, std::make_unique<CryptoPP::ECB_Mode<CryptoPP::Rijndael>::Decryption>(), key,
                  keyLength)
{
}

bool SFileDecrypt::Open()
{
    // Whole cipher blocks only: the cipher would leave a partial last block unprocessed.
    WatchWaits(m_reader);
    // The size is known only once the reader is open, and a refused length returns before the
    // writer starts.
    if (!m_reader.Open() || m_reader.GetTotalSize() % static_cast<int64_t>(kBlockBytes) != 0)
        return false;
    return m_writer.Open();
}

bool SFileDecrypt::Process()
{
    m_input.assign(kChunkBytes, 0);
    m_output.assign(kChunkBytes, 0);
    const bool ok = ProcessChunks(m_reader.GetTotalSize(), kChunkBytes, [this](int64_t n) {
        if (m_reader.Read(m_input.data(), n) != n)
            return false;
        Transform(static_cast<size_t>(n));
        int64_t m = n;
        // Read has already advanced the position. A source of 16400 bytes comes as 16384 and 16,
        // so 0xFE bytes that close the first chunk are kept as content.
        if (m_reader.GetPosition() == m_reader.GetTotalSize()) {  // the padding ends the file
            while (m > 0 && m_output[static_cast<size_t>(m - 1)] == 0xFE)
                --m;
        }
        return m_writer.Write(m_output.data(), m);
    });
    return ok && m_writer.Commit();
}
