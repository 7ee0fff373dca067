// Tokens that name live objects of one kind in drags and other 32-bit hand-overs: an object takes a
// token when it is made and gives it back when it goes, so a stale or foreign value finds nothing.
// Tokens are never 0. User-interface thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

template <class T>
class SLiveTokens
{
public:
    /** A new token naming the object. */
    static uint32_t Add(T* object)
    {
        uint32_t& next = NextToken();
        const uint32_t token = next++;
        if (next == 0)
            next = 1;
        Objects()[token] = object;
        return token;
    }
    static void Remove(uint32_t token) { Objects().erase(token); }
    /** The object the token names while it lives; none. */
    static T* Find(uint32_t token)
    {
        const auto found = Objects().find(token);
        return found == Objects().end() ? nullptr : found->second;
    }
    /** Calls f with every live object (f must not add or remove objects). */
    template <class F>
    static void ForEach(F&& f)
    {
        for (const auto& [token, object] : Objects())
            f(*object);
    }

private:
    static std::unordered_map<uint32_t, T*>& Objects()
    {
        static std::unordered_map<uint32_t, T*> objects;
        return objects;
    }
    static uint32_t& NextToken()
    {
        static uint32_t next = 1;
        return next;
    }
};
