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
//   A core registers its parts (ProvidePart) as it is built; the look-up answers the registered
//   part, else the core itself seen as the type (its own class, or a base of it).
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

/** The interfaces of two lists as one list. */
template <class First, class Second>
struct SHandOffJoin;
template <class... First, class... Second>
struct SHandOffJoin<SHandOffList<First...>, SHandOffList<Second...>>
{
    using type = SHandOffList<First..., Second...>;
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
        Enter(m_handOffs, &kKey<T>, &implementation);
    }
    /** Provides `implementation` (the core, or one of its parts) as every hand-off of the list. */
    template <class Implementation, class... Interfaces>
    void ProvideAll(Implementation& implementation, SHandOffList<Interfaces...>)
    {
        static_assert((std::is_base_of_v<Interfaces, Implementation> && ...),
                      "the object implements every hand-off it is to provide");
        (Provide<Interfaces>(implementation), ...);
    }
    /** The provided hand-off T, or none. */
    template <class T>
    T* FindHandOff() const
    {
        return static_cast<T*>(Find(m_handOffs, &kKey<T>));
    }

    /** Registers one of the core's parts, answered to GetCoreAs<T>() (the core owns it and keeps it
        while it is installed). Replaces an earlier one. */
    template <class T>
    void ProvidePart(T& part)
    {
        Enter(m_parts, &kKey<T>, &part);
    }
    /** The registered part T, or none. */
    template <class T>
    T* FindPart() const
    {
        return static_cast<T*>(Find(m_parts, &kKey<T>));
    }

private:
    using SEntries = std::vector<std::pair<const void*, void*>>;  // (key, object)

    template <class T>
    static constexpr char kKey = 0;  // one address per type names it

    static void Enter(SEntries& entries, const void* key, void* object)
    {
        for (auto& entry : entries)
            if (entry.first == key) {
                entry.second = object;
                return;
            }
        entries.emplace_back(key, object);
    }
    static void* Find(const SEntries& entries, const void* key)
    {
        for (const auto& entry : entries)
            if (entry.first == key)
                return entry.second;
        return nullptr;
    }

    SEntries m_handOffs;
    SEntries m_parts;
};

/** The one core object, or none before start-up and after shut-down. */
SCore* GetCore();
/** Installs the core (the shell at start-up, a test fixture); none clears it. */
void SetCore(SCore* core);

/** One of the core's parts, or none when there is no core or it lacks that part: the registered
    part T, else the core itself when it is a T. For the core's parts only; hand-offs go through
    HandOff. */
template <class T>
T* GetCoreAs()
{
    SCore* core = GetCore();
    if (!core)
        return nullptr;
    if (T* part = core->FindPart<T>())
        return part;
    return dynamic_cast<T*>(core);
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
