/*
 * Derives the built-in key, encrypts and decrypts whole strings in memory, and gives the two file
 * processors their shared base. Each in-memory call derives the key afresh from the current pass
 * text, while a processor keeps the one it derived first. A processor is keyed in its constructor,
 * opens its reader before its writer, and then sends each chunk from the input buffer through the
 * cipher into the output buffer.
 */
#include "transfer/SCryptoBase.h"

#include "transfer/SCipherPassText.h"

// Crypto++ offers MD5 under the namespace name Weak, which BuiltInKey uses, only when this is
// defined before md5.h is included.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>

#include <cryptopp/rijndael.h>

#include <mutex>

namespace {

std::mutex g_passTextLock;
std::string g_passText;  // empty: the build's default

/** MD5 over the pass text. */
std::array<uint8_t, 16> BuiltInKey()
{
    const std::string passText = SCryptoBase::GetPassText();
    std::array<uint8_t, 16> key {};
    CryptoPP::Weak::MD5().CalculateDigest(key.data(), reinterpret_cast<const CryptoPP::byte*>(passText.data()),
                                          passText.size());
    return key;
}

} // namespace

std::string EncryptWithBuiltInKey(const std::string& plain)
{
    std::string bytes = plain;
    // Rounds up to whole blocks: 20 bytes give (20 + 15) / 16 * 16 = 32, so 12 bytes of 0xFE are
    // added, while 16 bytes stay 16 and an empty text stays empty.
    bytes.resize((plain.size() + SCryptoBase::kBlockBytes - 1) / SCryptoBase::kBlockBytes * SCryptoBase::kBlockBytes,
                 static_cast<char>(0xFE));
    const std::array<uint8_t, 16> key = BuiltInKey();
    CryptoPP::ECB_Mode<CryptoPP::Rijndael>::Encryption cipher(key.data(), key.size());
    std::string out(bytes.size(), '\0');
    if (!bytes.empty())
        cipher.ProcessData(reinterpret_cast<CryptoPP::byte*>(out.data()), reinterpret_cast<const CryptoPP::byte*>(bytes.data()),
                           bytes.size());
    return out;
}

bool DecryptWithBuiltInKey(const std::string& encrypted, std::string& plain)
{
    // Cleared before the length test, so a refused input leaves an empty result.
    plain.clear();
    if (encrypted.size() % SCryptoBase::kBlockBytes != 0)
        return false;
    const std::array<uint8_t, 16> key = BuiltInKey();
    CryptoPP::ECB_Mode<CryptoPP::Rijndael>::Decryption cipher(key.data(), key.size());
    plain.assign(encrypted.size(), '\0');
    if (!encrypted.empty())
        cipher.ProcessData(reinterpret_cast<CryptoPP::byte*>(plain.data()),
                           reinterpret_cast<const CryptoPP::byte*>(encrypted.data()), encrypted.size());
    while (!plain.empty() && static_cast<uint8_t>(plain.back()) == 0xFE)
        plain.pop_back();
    return true;
}

std::string SCryptoBase::GetPassText()
{
    std::lock_guard<std::mutex> lock(g_passTextLock);
    return g_passText.empty() ? std::string(kDefaultCipherPassText) : g_passText;
}

void SCryptoBase::SetPassText(const std::string& passText)
{
    std::lock_guard<std::mutex> lock(g_passTextLock);
    g_passText = passText;
}

SCryptoBase::SCryptoBase(const SFileSpec& source, const SFileSpec& destination,
                         std::unique_ptr<CryptoPP::SymmetricCipher> cipher, const uint8_t* key, size_t keyLength)
    : SFileProcessor(source, destination), m_cipher(std::move(cipher)), m_reader(source), m_writer(destination)
{
    // All members are initialised by now, so GetBuiltInKey can already store its digest in
    // m_builtInKey.
    if (key && keyLength != 0) {
        m_cipher->SetKey(key, keyLength);
    } else {
        m_cipher->SetKey(GetBuiltInKey(), GetBuiltInKeyLength());
    }
}

SCryptoBase::~SCryptoBase() = default;

void SCryptoBase::Transform(size_t size)
{
    m_cipher->ProcessData(m_output.data(), m_input.data(), size);
}

const uint8_t* SCryptoBase::GetBuiltInKey()
{
    // A later SetPassText does not change a key already kept here.
    if (!m_builtInKey)
        m_builtInKey = BuiltInKey();
    return m_builtInKey->data();
}

bool SCryptoBase::Open()
{
    WatchWaits(m_reader);
    if (!m_reader.Open())
        return false;
    return m_writer.Open();
}

void SCryptoBase::Close()
{
    m_reader.Close();
    m_writer.Close();
    m_input = {};
    m_output = {};
}

int SCryptoBase::GetLastError() const
{
    return m_reader.GetLastError() != 0 ? m_reader.GetLastError() : m_writer.GetLastError();
}
