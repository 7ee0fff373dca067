// The encrypted file format of update lists and update files, and the two file processors that
// write and read it. The format has no header: the plain bytes, padded with 0xFE to a multiple of
// 16, encrypted with AES-128 in ECB mode (chunks of 16384 bytes, each padded on its own, which
// comes to the same). Decryption strips the 0xFE padding at the end of the file.
//
// The built-in key is the MD5 digest of the cipher pass text, a setting whose default comes from
// the build (TUNARA_CIPHER_PASS_TEXT_FILE at configure time). The pass text and the key never go
// into a log or a message. The cipher hides the lists from casual reading; it proves nothing about
// who made a file.
#pragma once

#include "transfer/SFileProcessor.h"
#include "transfer/SFileReader.h"
#include "transfer/SFileWriter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CryptoPP {
class SymmetricCipher;
}

/** The bytes in the encrypted format, with the built-in key: for lists kept only in memory. */
std::string EncryptWithBuiltInKey(const std::string& plain);
/** The plain bytes of the encrypted format, with the built-in key (the padding stripped); false for
    a length that is not a multiple of 16. */
bool DecryptWithBuiltInKey(const std::string& encrypted, std::string& plain);

class SCryptoBase : public SFileProcessor
{
public:
    static constexpr size_t kChunkBytes = 16384;
    static constexpr size_t kBlockBytes = 16;

    ~SCryptoBase() override;

    /** The length of the built-in key: 16. */
    static size_t GetBuiltInKeyLength() { return 16; }
    /** The built-in key: MD5 over the pass text, made on the first call and kept by this object. */
    const uint8_t* GetBuiltInKey();

    /** The pass text the built-in key is made from. */
    static std::string GetPassText();
    /** Replaces the pass text (the build's value is the default); empty restores the default. */
    static void SetPassText(const std::string& passText);

    /** Opens the source (false for a missing or empty one, the destination untouched), then starts
        the destination file. */
    bool Open() override;
    void Close() override;

    /** The code of the reader's or writer's last failure (platform/url/SUrlErrors.h), 0 when none. */
    int GetLastError() const;

protected:
    /** `cipher` (an ECB encryption or decryption) is keyed now: with the caller's key when one of
        non-zero length is given (16, 24 or 32 bytes), else with the built-in key. */
    SCryptoBase(const SFileSpec& source, const SFileSpec& destination, std::unique_ptr<CryptoPP::SymmetricCipher> cipher,
                const uint8_t* key, size_t keyLength);

    /** Runs the cipher over `size` bytes (a multiple of 16) of the input buffer into the output buffer. */
    void Transform(size_t size);

    std::optional<std::array<uint8_t, 16>> m_builtInKey;
    std::unique_ptr<CryptoPP::SymmetricCipher> m_cipher;
    std::vector<uint8_t> m_input;
    std::vector<uint8_t> m_output;
    SFileReader m_reader;
    SFileWriter m_writer;
};
