/*
 * Holds the fields of message records and the process-wide table from handles to sessions. Field
 * numbers start at 1 and pass through FieldAt, which turns them into vector positions or refuses
 * them. The table stores bare pointers and owns no session; one mutex guards it and the handle
 * counter.
 */
#include "platform/msi/SMsiSession.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_handleLock;
std::map<MSIHANDLE, SMsiSession*> g_sessions;
MSIHANDLE g_nextHandle = 1;

} // namespace

// Field 1 is m_fields[0]; in a record of three fields, 0 and 4 give null.
const SMsiRecord::Field* SMsiRecord::FieldAt(int field) const
{
    if (field < 1 || field > FieldCount())
        return nullptr;
    return &m_fields[static_cast<size_t>(field - 1)];
}

bool SMsiRecord::SetString(int field, const std::string& text)
{
    if (!FieldAt(field))
        return false;
    m_fields[static_cast<size_t>(field - 1)] = text;
    return true;
}

bool SMsiRecord::SetInteger(int field, int value)
{
    if (!FieldAt(field))
        return false;
    m_fields[static_cast<size_t>(field - 1)] = value;
    return true;
}

bool SMsiRecord::IsNull(int field) const
{
    // A missing field counts as null, so a true answer does not prove that the field exists.
    const Field* f = FieldAt(field);
    return !f || std::holds_alternative<std::monostate>(*f);
}

bool SMsiRecord::IsInteger(int field) const
{
    const Field* f = FieldAt(field);
    return f && std::holds_alternative<int>(*f);
}

std::string SMsiRecord::GetString(int field) const
{
    const Field* f = FieldAt(field);
    if (!f)
        return {};
    if (const auto* text = std::get_if<std::string>(f))
        return *text;
    if (const auto* number = std::get_if<int>(f))
        return std::to_string(*number);
    return {};
}

int SMsiRecord::GetInteger(int field) const
{
    const Field* f = FieldAt(field);
    // Text is not parsed: a field holding the text "5" gives 0.
    const auto* number = f ? std::get_if<int>(f) : nullptr;
    return number ? *number : 0;
}

MSIHANDLE MsiOpenSessionHandle(SMsiSession& session)
{
    std::lock_guard<std::mutex> lock(g_handleLock);
    const MSIHANDLE handle = g_nextHandle++;
    g_sessions[handle] = &session;
    return handle;
}

SMsiSession* MsiSessionFromHandle(MSIHANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_handleLock);
    const auto it = g_sessions.find(handle);
    // The lock ends with the lookup, so the session must outlive the caller's use of the pointer.
    return it == g_sessions.end() ? nullptr : it->second;
}

void MsiCloseSessionHandle(MSIHANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_handleLock);
    g_sessions.erase(handle);
}
