// The process-wide core object. The shell makes one STonvaleCore at start-up and installs it with
// SetCore; every subsystem reaches it through GetCore(), which answers none before start-up and
// again after the core's shut-down step. The message centre is the first base of every core:
// listeners and model objects reach it through GetCore() directly.
//
// How the parts of the program reach each other:
// - The core's own parts (the folders, the preferences, the library core, the movie engine core...)
//   receive the parts they work with as references when the core is built; they never look each
//   other up, and neither do the objects they make (they pass the parts down as references).
//   GetCoreAs<ItsPart>(), which answers none before start-up and after shut-down, stays only in
//   the files of the list in cmake/CheckCoreLookups.cmake (the test core_lookups refuses others).
// - A hand-off is an interface that a lower layer declares and a higher one implements (the
//   markers dialog of the timeline, the source list of the sequence manager, the shell's message
//   dialog...). The core provides each hand-off of its compile-time list at construction; callers
//   reach one with HandOff<Interface>(), which never answers null: without a core, or with a core
//   that provides no such hand-off, it answers the interface's do-nothing object
//   (Interface::DoNothing()).
#pragma once

#include "foundation/SMessageCore.h"

#include <cassert>
#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/** A hand-off interface: it names the object that answers when nobody implements it. */
template <class T>
concept SHandOffInterface = std::is_polymorphic_v<T> && requires {
    { T::DoNothing() } -> std::same_as<T&>;
};

/** A compile-time list of hand-off interfaces (the ones a core must provide). An interface that
    callers look up with HandOff needs a do-nothing object; one that the core only hands to its
    parts as a reference may go without. */
template <class... Interfaces>
struct SHandOffList
{
};

/** True when Core implements every interface of the list (as a base). */
template <class Core, class List>
inline constexpr bool kImplementsHandOffs = false;
template <class Core, class... Interfaces>
inline constexpr bool kImplementsHandOffs<Core, SHandOffList<Interfaces...>> =
    (std::is_base_of_v<Interfaces, Core> && ...);

class SCore : public SMessageCore
{
public:
    /** A core that is destroyed while installed uninstalls itself. */
    ~SCore() override;

    /** Shows status text during long work (splash window or timeline control bar), with a
        progress percentage 0..100. Does nothing where no window can show it. */
    virtual void SetStatus(const std::string& text, int percent) = 0;
    /** SetStatus with the empty text and 0. */
    void ClearStatus() { SetStatus(std::string(), 0); }

    /** Makes the object this core's hand-off T (not owned; it outlives the core). Replaces an
        earlier one. */
    template <class T>
    void Provide(T& implementation)
    {
        for (auto& entry : m_handOffs)
            if (entry.first == &kHandOffKey<T>) {
                entry.second = &implementation;
                return;
            }
        m_handOffs.emplace_back(&kHandOffKey<T>, &implementation);
    }
    /** Provides `core` as every hand-off of the list. */
    template <class Core, class... Interfaces>
    static void ProvideAll(Core& core, SHandOffList<Interfaces...>)
    {
        static_assert((std::is_base_of_v<Interfaces, Core> && ...), "the core implements every hand-off it lists");
        (core.template Provide<Interfaces>(core), ...);
    }
    /** The provided hand-off T, or none. */
    template <class T>
    T* FindHandOff() const
    {
        for (const auto& entry : m_handOffs)
            if (entry.first == &kHandOffKey<T>)
                return static_cast<T*>(entry.second);
        return nullptr;
    }

private:
    template <class T>
    static constexpr char kHandOffKey = 0;  // one address per interface names it

    std::vector<std::pair<const void*, void*>> m_handOffs;  // (key, implementation)
};

/** The one core object, or none before start-up and after shut-down. */
SCore* GetCore();
/** Installs the core (the shell at start-up, a test fixture); none clears it. */
void SetCore(SCore* core);

/** The core seen as one of its parts, or none when there is no core or it lacks that part. For
    the core's parts only; hand-offs go through HandOff. */
template <class T>
T* GetCoreAs()
{
    return dynamic_cast<T*>(GetCore());
}

/** The installed core's hand-off T, or T's do-nothing object. */
template <SHandOffInterface T>
T& HandOff()
{
    SCore* core = GetCore();
    if (T* provided = core ? core->FindHandOff<T>() : nullptr)
        return *provided;
    // A core that implements the interface but never provided it is a wiring fault.
    assert(dynamic_cast<T*>(core) == nullptr);
    return T::DoNothing();
}
