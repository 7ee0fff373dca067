/*
 * Encrypts a file with Rijndael in ECB mode, chunk by chunk, filling the last block up with 0xFE,
 * the byte SFileDecrypt strips. Process needs both files open and commits the output only if no
 * chunk failed and nobody cancelled.
 */
#include "updates/SFileEncrypt.h"

#include <cryptopp/modes.h>
#include <cryptopp/rijndael.h>

#include <algorithm>

struct SFileEncrypt::Cipher
{
    CryptoPP::ECB_Mode<CryptoPP::Rijndael>::Encryption ecb;
};

SFileEncrypt::SFileEncrypt(const SFileSpec& source, const SFileSpec& destination, const uint8_t* key, size_t keyLength)
    : SCryptoBase(source, destination), m_cipher(std::make_unique<Cipher>())
{
    const std::vector<uint8_t> chosen = ChooseKey(key, keyLength);
    m_cipher->ecb.SetKey(chosen.data(), chosen.size());
}

SFileEncrypt::~SFileEncrypt() = default;

bool SFileEncrypt::Process()
{
    m_input.assign(kChunkBytes, 0);
    m_output.assign(kChunkBytes, 0);
    const int64_t total = m_reader.GetTotalSize();
    int64_t done = 0;
    bool ok = true;
    BeginProgress(total);
    while (ok && done < total) {
        const int64_t n = std::min<int64_t>(kChunkBytes, total - done);
        // Refilled before each read, so the bytes after a short last chunk are padding and not
        // remains of the chunk before.
        std::fill(m_input.begin(), m_input.end(), 0xFE);
        ok = m_reader.Read(m_input.data(), n) == n;
        if (ok) {
            // Rounds up to whole blocks: with 16-byte blocks, 20 bytes become (20 + 15) / 16 * 16
            // = 32, while 32 stay 32 and get no padding.
            const size_t m = (static_cast<size_t>(n) + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
            m_cipher->ecb.ProcessData(m_output.data(), m_input.data(), m);
            ok = m_writer.Write(m_output.data(), static_cast<int64_t>(m));
        }
        const int percent = ChunkPercent(done, total);
        done += n;
        if (!UpdateProgress(percent, done))
            ok = false;
    }
    UpdateProgress(100, done);
    EndProgress();
    return ok && m_writer.Commit();
}
