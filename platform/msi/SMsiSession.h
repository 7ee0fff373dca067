// The installer as a custom action sees it: a session answering properties, running actions and
// taking messages made of records. A custom action receives a session handle; the host that runs
// the installation opens the handle for its session object and closes it afterwards. Handles are
// looked up in one process-wide table, so an unknown or closed handle finds no session.
#pragma once

#include <string>
#include <variant>
#include <vector>

using MSIHANDLE = unsigned long;

/** Results a custom action returns to the installer. */
enum : unsigned {
    kMsiActionSuccess = 0,
    kMsiInstallFailure = 1603,  // setup must fail
};

/** The kinds of message a custom action sends. */
enum class SMsiMessageKind {
    Error,        // fields: 1 the error number, 2.. its arguments
    Info,         // a log line: field 1
    ActionStart,  // fields: 1 action, 2 description, 3 template
};

/** A record of fields numbered from 1; each field is null, a text or an integer. */
class SMsiRecord
{
public:
    explicit SMsiRecord(int fieldCount) : m_fields(fieldCount > 0 ? fieldCount : 0) {}

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    /** Sets field `field` (1..FieldCount()); false when there is no such field. */
    bool SetString(int field, const std::string& text);
    bool SetInteger(int field, int value);
    bool IsNull(int field) const;
    bool IsInteger(int field) const;
    /** The field's text (an integer as decimal digits); empty for a null or missing field. */
    std::string GetString(int field) const;
    /** The field's integer; 0 for a text, null or missing field. */
    int GetInteger(int field) const;

private:
    using Field = std::variant<std::monostate, std::string, int>;
    const Field* FieldAt(int field) const;
    std::vector<Field> m_fields;
};

/** One running installation. */
class SMsiSession
{
public:
    virtual ~SMsiSession() = default;
    /** The property's value; empty when it is not set. */
    virtual std::string GetProperty(const std::string& name) = 0;
    /** Runs a standard or custom action; kMsiActionSuccess when it succeeded. */
    virtual unsigned DoAction(const std::string& action) = 0;
    /** Sends a message made of a record; the installer's answer (unused by most callers). */
    virtual int ProcessMessage(SMsiMessageKind kind, const SMsiRecord& record) = 0;
};

/** Opens a handle for a session the caller keeps alive until the handle is closed. Never 0. */
MSIHANDLE MsiOpenSessionHandle(SMsiSession& session);
/** The session of an open handle, or none. */
SMsiSession* MsiSessionFromHandle(MSIHANDLE handle);
/** Closes a handle; closing an unknown handle does nothing. */
void MsiCloseSessionHandle(MSIHANDLE handle);
