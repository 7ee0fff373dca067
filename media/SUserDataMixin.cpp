/*
 * Reads and writes user data items through the container that the derived class hands out in
 * GetUserData. The container is asked for afresh in each call and may be none: readers then answer
 * 0, false or none, and writers answer kMovieParamErr. Reading, setting and removing address item
 * 1, while the Add methods append.
 */
#include "media/SUserDataMixin.h"

int32_t SUserDataMixin::GetUserDataLong(uint32_t type) const
{
    CUserData* data = GetUserData();
    CBytes item;
    if (!data || data->Get(type, 1, item) != kMovieNoErr || item.size() < 4)
        return 0;
    // The bytes 4C 4F 63 6B give 0x4C4F636B; bytes after the fourth are ignored. A stored 0 looks
    // the same as a missing item.
    return int32_t((uint32_t(item[0]) << 24) | (uint32_t(item[1]) << 16) | (uint32_t(item[2]) << 8) | item[3]);
}

int SUserDataMixin::SetUserDataLong(int32_t value, uint32_t type)
{
    CUserData* data = GetUserData();
    if (!data)
        return kMovieParamErr;
    const uint32_t v = uint32_t(value);
    return data->Set(type, 1, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

bool SUserDataMixin::GetUserDataText(std::string& text, uint32_t type) const
{
    CUserData* data = GetUserData();
    CBytes item;
    if (!data || data->Get(type, 1, item) != kMovieNoErr)
        return false;
    // An empty item gives an empty text and true; on failure the caller's text is left untouched.
    text.assign(item.begin(), item.end());
    return true;
}

int SUserDataMixin::AddUserDataText(const std::string& text, uint32_t type)
{
    CUserData* data = GetUserData();
    if (!data)
        return kMovieParamErr;
    data->Add(type, CBytes(text.begin(), text.end()));
    return kMovieNoErr;
}

std::unique_ptr<SHandleBytes> SUserDataMixin::GetUserDataHandle(uint32_t type) const
{
    CUserData* data = GetUserData();
    CBytes item;
    if (!data || data->Get(type, 1, item) != kMovieNoErr)
        return nullptr;
    return std::make_unique<SHandleBytes>(std::move(item));
}

int SUserDataMixin::AddUserData(const SHandleBytes& handle, uint32_t type)
{
    CUserData* data = GetUserData();
    if (!data)
        return kMovieParamErr;
    data->Add(type, handle);
    return kMovieNoErr;
}

int SUserDataMixin::RemoveUserData(uint32_t type)
{
    CUserData* data = GetUserData();
    if (!data)
        return kMovieParamErr;
    return data->Remove(type, 1);
}
