// User data of a movie or a track: items of bytes addressed by a four-character type and an index
// (1 = the first item of the type). Integers are stored as 4 big-endian bytes, texts as their bytes
// without a terminator.
#pragma once

#include "foundation/SHandleWrapper.h"
#include "platform/movie/CMovie.h"

#include <memory>
#include <string>

class SUserDataMixin
{
public:
    virtual ~SUserDataMixin() = default;
    /** The object's user data, or none (no movie or track). */
    virtual CUserData* GetUserData() const = 0;

    /** Item 1 of the type as a big-endian 32-bit value; 0 when absent or not 4 bytes long. */
    int32_t GetUserDataLong(uint32_t type) const;
    /** Writes the value into item 1 of the type. */
    int SetUserDataLong(int32_t value, uint32_t type);
    /** Item 1 of the type as text; false when absent. */
    bool GetUserDataText(std::string& text, uint32_t type) const;
    /** Adds a new item holding the text's bytes. */
    int AddUserDataText(const std::string& text, uint32_t type);
    /** A new handle with item 1's bytes (the caller owns it), or none. */
    std::unique_ptr<SHandleBytes> GetUserDataHandle(uint32_t type) const;
    /** Adds a new item with the handle's bytes. */
    int AddUserData(const SHandleBytes& handle, uint32_t type);
    /** Removes item 1 of the type. */
    int RemoveUserData(uint32_t type);
};
