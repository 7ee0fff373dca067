// The scope guard of a process service reached through a getter that never answers null and a
// setter: it installs an object for its lifetime and restores the one installed before (the
// default when none was). Each service names its guard: `using StUndoManager = StInstalled<...>`.
#pragma once

template <class Service, Service& (*Get)(), void (*Set)(Service*)>
class StInstalled
{
public:
    explicit StInstalled(Service& service) : m_previous(&Get()) { Set(&service); }
    ~StInstalled() { Set(m_previous); }
    StInstalled(const StInstalled&) = delete;
    StInstalled& operator=(const StInstalled&) = delete;

private:
    Service* m_previous;
};
