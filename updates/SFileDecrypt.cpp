/*
 * Decrypts a file with Rijndael in ECB mode, chunk by chunk, and removes the 0xFE padding at its
 * end. The constructor sets the key, Open checks the size and opens both files, and Process reads,
 * decrypts and writes until the source is used up. The output is committed only if each chunk
 * succeeded and nobody cancelled.
 */
#include "updates/SFileDecrypt.h"

#include <cryptopp/modes.h>
#include <cryptopp/rijndael.h>

#include <algorithm>

struct SFileDecrypt::Cipher
{
    CryptoPP::ECB_Mode<CryptoPP::Rijndael>::Decryption ecb;
};

SFileDecrypt::SFileDecrypt(const SFileSpec& source, const SFileSpec& destination, const uint8_t* key, size_t keyLength)
    : SCryptoBase(source, destination), m_cipher(std::make_unique<Cipher>())
{
    const std::vector<uint8_t> chosen = ChooseKey(key, keyLength);
    m_cipher->ecb.SetKey(chosen.data(), chosen.size());
}

// Defined here because the Cipher type has to be complete where its owning pointer is destroyed.
SFileDecrypt::~SFileDecrypt() = default;

// The size is checked before the writer opens, so a refused source never touches the destination.
bool SFileDecrypt::Open()
{
    // Whole cipher blocks only: the cipher would leave a partial last block unprocessed.
    if (!m_reader.Open() || m_reader.GetTotalSize() % static_cast<int64_t>(kBlockBytes) != 0)
        return false;
    return m_writer.Open();
}

bool SFileDecrypt::Process()
{
    m_input.assign(kChunkBytes, 0);
    m_output.assign(kChunkBytes, 0);
    const int64_t total = m_reader.GetTotalSize();
    int64_t done = 0;
    bool ok = true;
    BeginProgress(total);
    while (ok && done < total) {
        const int64_t n = std::min<int64_t>(kChunkBytes, total - done);
        ok = m_reader.Read(m_input.data(), n) == n;
        if (ok) {
            m_cipher->ecb.ProcessData(m_output.data(), m_input.data(), static_cast<size_t>(n));
            int64_t m = n;
            if (done + n == total) {  // the padding sits at the end of the file, in its last chunk
                // Counts back over the padding: if the last 12 bytes of a 32-byte file decrypt to
                // 0xFE, m goes from 32 to 20 and 20 bytes are written.
                while (m > 0 && m_output[static_cast<size_t>(m - 1)] == 0xFE)
                    --m;
            }
            ok = m_writer.Write(m_output.data(), m);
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
