// Turns an encrypted file (a local file or a web address) into a plain local file (format in
// transfer/SCryptoBase.h). A source whose length is not a multiple of 16 is no file of this format
// and does not open; the 0xFE padding is stripped at the end of the file, also when the last chunk
// is a whole one.
#pragma once

#include "transfer/SCryptoBase.h"

class SFileDecrypt : public SCryptoBase
{
public:
    /** With a key of non-zero length (16, 24 or 32 bytes) the cipher uses it, else the built-in key. */
    SFileDecrypt(const SFileSpec& source, const SFileSpec& destination, const uint8_t* key = nullptr,
                 size_t keyLength = 0);

    /** As the base, and false for a source whose length is not a multiple of 16. */
    bool Open() override;
    bool Process() override;
};
