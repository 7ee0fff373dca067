// How the core answers for its parts and hand-offs: a core that owns its parts registers them, a
// core that is its parts by inheritance is answered as itself, and nothing answers without a core.
#include "foundation/SCore.h"

#include "fakes/TestCore.h"

#include <gtest/gtest.h>

namespace {

struct Strings
{
    virtual ~Strings() = default;
};
struct Folders
{
    virtual ~Folders() = default;
};
struct Quiet
{
    virtual ~Quiet() = default;
    virtual int Answer() = 0;
    static Quiet& DoNothing();
};
struct Silent : Quiet
{
    int Answer() override { return 0; }
};
Quiet& Quiet::DoNothing()
{
    static Silent nothing;
    return nothing;
}

/** Owns its parts as members, as the program's core does. */
class OwningCore : public TestCore
{
public:
    struct Loud : Quiet
    {
        int Answer() override { return 7; }
    };

    OwningCore()
    {
        ProvidePart(m_strings);
        ProvidePart(m_folders);
        ProvideAll(m_loud, SHandOffList<Quiet>{});
    }

    Strings m_strings;
    Folders m_folders;
    Loud m_loud;
};

/** Is one of its parts by inheritance: answered as itself. */
class InheritingCore : public TestCore, public Folders
{
};

}  // namespace

TEST(CoreLookupTest, RegisteredPartsThenTheCoreItself)
{
    EXPECT_EQ(GetCoreAs<Folders>(), nullptr);
    {
        OwningCore core;
        EXPECT_EQ(GetCoreAs<Strings>(), &core.m_strings);
        EXPECT_EQ(GetCoreAs<Folders>(), &core.m_folders);
        EXPECT_EQ(GetCoreAs<OwningCore>(), &core);  // the core's own class
        EXPECT_EQ(GetCoreAs<InheritingCore>(), nullptr);
        EXPECT_EQ(HandOff<Quiet>().Answer(), 7);  // a part provides the hand-off

        // A part registered again replaces the first.
        Folders other;
        core.ProvidePart(other);
        EXPECT_EQ(GetCoreAs<Folders>(), &other);
        EXPECT_EQ(core.FindPart<Strings>(), &core.m_strings);
    }
    EXPECT_EQ(GetCoreAs<Strings>(), nullptr);
    EXPECT_EQ(HandOff<Quiet>().Answer(), 0);

    InheritingCore inheriting;
    EXPECT_EQ(inheriting.FindPart<Folders>(), nullptr);
    EXPECT_EQ(GetCoreAs<Folders>(), static_cast<Folders*>(&inheriting));
    EXPECT_EQ(GetCoreAs<Strings>(), nullptr);
}
