// Turns a plain local file into an encrypted one (format in transfer/SCryptoBase.h).
#pragma once

#include "transfer/SCryptoBase.h"

class SFileEncrypt : public SCryptoBase
{
public:
    /** With a key of non-zero length (16, 24 or 32 bytes) the cipher uses it, else the built-in key. */
    SFileEncrypt(const SFileSpec& source, const SFileSpec& destination, const uint8_t* key = nullptr,
                 size_t keyLength = 0);

    bool Process() override;
};
