/*
 * Checks the atom container, its flattened bytes and the cursor that reads and writes it. Be32,
 * Header and GoldenContainer build the expected bytes without the container's own code, so a
 * mistake made alike in Flatten and Parse would still show. A cursor's current atom is the parent
 * of whatever it adds, which is why the tests move it before writing. The corrupt cases are edits
 * of the same golden bytes, and the last test compares a container with a plain list after random
 * changes.
 */
#include "foundation/SAtomBase.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>


namespace {

using Bytes = SAtomBytes;

// Appends a 32-bit big-endian number.
void Be32(Bytes& b, uint32_t v)
{
    // The highest byte goes first: 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

// One atom header of the published layout: size, type, id, 16 reserved bits, child count, 32
// reserved bits.
void Header(Bytes& b, uint32_t size, const char (&type)[5], uint32_t id, uint16_t children)
{
    // The size counts the 20 header bytes, the data and whatever is nested inside: an atom with 4
    // data bytes and no children has size 24.
    Be32(b, size);
    // The parameter is a reference to an array of 5, so only four characters and a terminator
    // compile.
    Be32(b, FourCC(type));
    Be32(b, id);
    b.push_back(0);
    b.push_back(0);
    b.push_back(uint8_t(children >> 8));
    b.push_back(uint8_t(children));
    Be32(b, 0);
}

// Made by hand from the layout: a root holding 'VrsA' = 0x00020000, then a 'list' atom holding
// 'Msta' = 10 and 'Mnam' = "ab", then a second, empty 'list' atom.
Bytes GoldenContainer()
{
    Bytes b(12, 0);                       // 10 reserved bytes, lock count 0
    // The root's size is its own header, 'VrsA' (24), the first 'list' (66) and the second (20),
    // 130 together. The child count of 3 covers direct children only, not the two atoms inside the
    // first 'list'.
    Header(b, 20 + 24 + 66 + 20, "sean", 1, 3);
    Header(b, 24, "VrsA", 1, 0);
    Be32(b, 0x00020000);
    Header(b, 20 + 24 + 22, "list", 1, 2);
    Header(b, 24, "Msta", 1, 0);
    Be32(b, 10);
    Header(b, 22, "Mnam", 1, 0);
    b.push_back('a');
    b.push_back('b');
    // Ids are counted per type under one parent, so the second 'list' has id 2 although it is the
    // third child.
    Header(b, 20, "list", 2, 0);
    return b;
}

}  // namespace

TEST(AtomContainerTest, FlattensToTheHandMadeLayoutAndReadsItBack)
{
    SAtomParams cursor;
    ASSERT_EQ(cursor.Create(), kAtomNoErr);
    ASSERT_EQ(cursor.WriteFormatVersion(), kAtomNoErr);
    // The reference is kept because the fields go into the first list after the second one has
    // been made; an atom reference has to stay good while siblings are added.
    const SAtomRef first = cursor.InsertChild(FourCC("list"));
    (void)cursor.InsertChild(FourCC("list"));
    cursor.SetCurrentAtom(first);
    ASSERT_EQ(cursor.AddInt(FourCC("Msta"), 10), kAtomNoErr);
    ASSERT_EQ(cursor.AddString(FourCC("Mnam"), "ab"), kAtomNoErr);

    const Bytes golden = GoldenContainer();
    // Flatten answers an optional, so this comparison also fails when it has no bytes to give.
    EXPECT_EQ(cursor.GetContainer()->Flatten(), golden);

    SAtomParams reader;
    ASSERT_EQ(reader.AttachFlattened(golden), kAtomNoErr);
    EXPECT_EQ(reader.GetInt(kAtomFormatVersion), 0x00020000);
    reader.SetCurrentAtom(reader.FindChild(FourCC("list"), 1));
    EXPECT_EQ(reader.GetInt(FourCC("Msta")), 10);
    EXPECT_EQ(reader.GetString(FourCC("Mnam")), "ab");
    EXPECT_EQ(reader.GetContainer()->Flatten(), golden);

    // Reserved fields and the lock count are not read: set, they read the same and are written as 0.
    Bytes reserved = golden;
    reserved[0] = reserved[11] = 0xAA;    // container header
    // Within a header the size is at 0, the type at 4, the id at 8, the reserved bits at 12, the
    // child count at 14 and the last reserved field at 16 to 19. The root header starts at 12 and
    // the 'VrsA' header at 32.
    reserved[12 + 12] = 0x55;             // the root's 16 reserved bits
    reserved[32 + 19] = 0x77;             // 'VrsA''s 32 reserved bits
    SAtomParams lenient;
    ASSERT_EQ(lenient.AttachFlattened(reserved), kAtomNoErr);
    EXPECT_EQ(lenient.GetInt(kAtomFormatVersion), 0x00020000);
    EXPECT_EQ(lenient.GetContainer()->Flatten(), golden);
}

TEST(AtomContainerTest, EmptyContainerIsHeaderAndRoot)
{
    // A new container already has its root, so the smallest flattened form is 12 + 20 = 32 bytes.
    SAtomContainer empty;
    Bytes expected(12, 0);
    Header(expected, 20, "sean", 1, 0);
    EXPECT_EQ(empty.Flatten(), expected);
}

TEST(AtomContainerTest, ValuesAreStoredByteForByte)
{
    SAtomParams c;
    ASSERT_EQ(c.Create(), kAtomNoErr);
    ASSERT_EQ(c.AddInt(FourCC("int "), 258), kAtomNoErr);
    ASSERT_EQ(c.AddInt(FourCC("neg "), -2), kAtomNoErr);
    ASSERT_EQ(c.AddRect(FourCC("rect"), SRect{1, 2, 3, 4}), kAtomNoErr);
    ASSERT_EQ(c.AddRange(FourCC("rnge"), SRange(5, 300)), kAtomNoErr);
    ASSERT_EQ(c.AddBool(FourCC("bool"), true), kAtomNoErr);
    ASSERT_EQ(c.AddString(FourCC("text"), "Hi"), kAtomNoErr);
    ASSERT_EQ(c.AddString(FourCC("none"), ""), kAtomNoErr);
    ASSERT_EQ(c.AddDouble(FourCC("dbl "), 1.0), kAtomNoErr);
    const Bytes handle{9, 8, 7};
    ASSERT_EQ(c.AddHandle(FourCC("hndl"), &handle), kAtomNoErr);

    // Integers are big-endian, so 300 is 0, 0, 1, 0x2C, while the double is little-endian. A bool
    // takes four bytes, and text is stored without length or terminator.
    const struct { uint32_t type; Bytes data; } cases[] = {
        {FourCC("int "), {0, 0, 1, 2}},
        {FourCC("neg "), {0xFF, 0xFF, 0xFF, 0xFE}},
        {FourCC("rect"), {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3}},   // top, left, bottom, right
        {FourCC("rnge"), {0, 0, 0, 5, 0, 0, 1, 0x2C}},
        {FourCC("bool"), {0, 0, 0, 1}},
        {FourCC("text"), {'H', 'i'}},
        {FourCC("none"), {}},
        {FourCC("dbl "), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},                     // little-endian IEEE 1.0
        {FourCC("hndl"), {9, 8, 7}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(FourCCText(k.type));
        // Starts at a value no atom can have, so that the 0 expected for 'none' must come from the
        // call.
        int32_t size = -1;
        const uint8_t* data = c.GetChildData(k.type, 1, size);
        // An atom without data still answers a pointer.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Bytes(data, data + size), k.data);
    }
    EXPECT_EQ(c.GetRect(FourCC("rect")), (SRect{1, 2, 3, 4}));
    EXPECT_EQ(c.GetRange(FourCC("rnge")), SRange(5, 300));
    EXPECT_EQ(c.GetInt(FourCC("neg ")), -2);
    EXPECT_DOUBLE_EQ(c.GetDouble(FourCC("dbl ")), 1.0);
    EXPECT_EQ(c.GetString(FourCC("none")), "");
    EXPECT_EQ(c.GetHandle(FourCC("hndl")), handle);
}

TEST(AtomContainerTest, AbsentShortAndOddAtomsReadAsTheirDefaults)
{
    SAtomParams c;
    ASSERT_EQ(c.Create(), kAtomNoErr);
    const uint8_t bytes[16] = {0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The range gets 4 of its 8 bytes; the rectangle, the integer and the double are each one byte
    // short. A short atom must read as its whole default, never as the part that is there: taking
    // the first four bytes would give the range a 7.
    ASSERT_EQ(c.AddChildData(FourCC("rng4"), bytes, 4), kAtomNoErr);
    ASSERT_EQ(c.AddChildData(FourCC("rc15"), bytes, 15), kAtomNoErr);
    ASSERT_EQ(c.AddChildData(FourCC("int3"), bytes, 3), kAtomNoErr);
    ASSERT_EQ(c.AddChildData(FourCC("dbl7"), bytes, 7), kAtomNoErr);
    ASSERT_EQ(c.AddChildData(FourCC("hnd0"), nullptr, 0), kAtomNoErr);
    ASSERT_EQ(c.AddChildData(FourCC("bool"), bytes, 4), kAtomNoErr);   // the integer 7

    EXPECT_EQ(c.GetRange(FourCC("rng4")), SRange(-1, 0));
    EXPECT_EQ(c.GetRange(FourCC("miss")), SRange(-1, 0));
    EXPECT_EQ(c.GetRect(FourCC("rc15")), SRect{});
    EXPECT_EQ(c.GetInt(FourCC("int3")), 0);
    EXPECT_EQ(c.GetInt(FourCC("miss")), 0);
    EXPECT_EQ(c.GetDouble(FourCC("dbl7")), 0.0);
    // A handle of no bytes reads the same as a missing one, so the difference is lost on reading.
    EXPECT_FALSE(c.GetHandle(FourCC("hnd0")).has_value());
    EXPECT_FALSE(c.GetHandle(FourCC("miss")).has_value());
    EXPECT_EQ(c.GetString(FourCC("miss")), "");
    EXPECT_TRUE(c.GetBool(FourCC("bool")));
    EXPECT_FALSE(c.GetBool(FourCC("miss")));
    // A null handle is refused before an atom is made, so nothing is left behind.
    EXPECT_EQ(c.AddHandle(FourCC("null"), nullptr), kAtomParamErr);
    EXPECT_EQ(c.FindChild(FourCC("null"), 1), 0);
}

TEST(AtomContainerTest, AddNeverReplacesButVersionsDo)
{
    SAtomParams c;
    ASSERT_EQ(c.Create(), kAtomNoErr);
    // The second add makes a sibling of the same type, and a read without an index takes the
    // first. Code that adds a value twice therefore goes on reading the old one.
    ASSERT_EQ(c.AddInt(FourCC("twic"), 1), kAtomNoErr);
    ASSERT_EQ(c.AddInt(FourCC("twic"), 2), kAtomNoErr);
    EXPECT_EQ(c.GetContainer()->CountChildren(kAtomRoot, FourCC("twic")), 2);
    EXPECT_EQ(c.GetInt(FourCC("twic")), 1);
    EXPECT_EQ(c.GetInt(FourCC("twic"), 2), 2);

    ASSERT_EQ(c.WriteContentVersion(0x00010000), kAtomNoErr);
    ASSERT_EQ(c.WriteContentVersion(0x00030000), kAtomNoErr);
    ASSERT_EQ(c.WriteFormatVersion(), kAtomNoErr);
    ASSERT_EQ(c.WriteFormatVersion(), kAtomNoErr);
    EXPECT_EQ(c.GetContainer()->CountChildren(kAtomRoot, kAtomContentVersion), 1);
    EXPECT_EQ(c.GetContainer()->CountChildren(kAtomRoot, kAtomFormatVersion), 1);

    c.SetCurrentAtom(c.InsertChild(FourCC("deep")));
    EXPECT_EQ(c.ReadContentVersion(), 0x00030000);   // from the root, wherever the cursor stood
    // Reading the version leaves the cursor on the root and does not bring it back to 'deep', so a
    // caller in the middle of a record must set its place again.
    EXPECT_EQ(c.GetCurrentAtom(), kAtomRoot);
}

TEST(AtomContainerTest, CursorsOwnOnlyWhatTheyAreGiven)
{
    SAtomParams owner;
    ASSERT_EQ(owner.Create(), kAtomNoErr);
    ASSERT_EQ(owner.AddInt(FourCC("valu"), 5), kAtomNoErr);
    {
        SAtomParams viewer;
        viewer.AttachTo(owner);
        EXPECT_FALSE(viewer.Owns());
        EXPECT_EQ(viewer.GetInt(FourCC("valu")), 5);
    }   // the viewer's end leaves the container alone
    EXPECT_EQ(owner.GetInt(FourCC("valu")), 5);

    std::unique_ptr<SAtomContainer> copy = owner.Duplicate();
    // Added after the copy was taken, so it must show in the owner's container and not in the
    // copy.
    ASSERT_EQ(owner.AddInt(FourCC("late"), 1), kAtomNoErr);
    SAtomParams copyCursor;
    copyCursor.Attach(std::move(copy));
    EXPECT_EQ(copyCursor.GetInt(FourCC("valu")), 5);
    EXPECT_EQ(copyCursor.FindChild(FourCC("late"), 1), 0);

    copyCursor.Attach(owner.GetContainer(), false);   // disposes the copy it owned
    EXPECT_EQ(copyCursor.GetInt(FourCC("late")), 1);
    // Attach normally disposes what the cursor owned. Here that is the very container being
    // attached, so it must be recognised and kept.
    owner.Attach(owner.GetContainer(), false);        // the same container: only ownership changes
    EXPECT_FALSE(owner.Owns());
    // One cursor has to own the container at the end: with none it would leak, with two it would
    // be deleted twice. copyCursor is declared after owner and so is destroyed first; owner then
    // holds a pointer it does not delete.
    copyCursor.Attach(owner.GetContainer(), true);    // the last one to own it disposes it
}

TEST(AtomContainerTest, IdsStayUniqueAmongSiblingsOfAType)
{
    SAtomParams c;
    ASSERT_EQ(c.Create(), kAtomNoErr);
    SAtomContainer& box = *c.GetContainer();
    const SAtomRef a = c.InsertChild(FourCC("item"));
    const SAtomRef b = c.InsertChild(FourCC("item"));
    const SAtomRef other = c.InsertChild(FourCC("othr"));
    EXPECT_EQ(box.GetID(a), 1);
    EXPECT_EQ(box.GetID(b), 2);
    EXPECT_EQ(box.GetID(other), 1);
    c.SetCurrentAtom(b);
    // The first 'item' holds id 1, so the second may not take it and keeps 2.
    EXPECT_EQ(c.SetAtomID(1), kAtomParamErr);
    EXPECT_EQ(c.SetAtomID(7), kAtomNoErr);
    EXPECT_EQ(box.GetID(b), 7);
    c.SetCurrentAtom(kAtomRoot);
    c.RemoveChild(FourCC("item"), 1);
    // The remaining 'item' has id 7 and the new one gets 1: the lowest free id is given, not the
    // highest plus one.
    EXPECT_EQ(box.GetID(c.InsertChild(FourCC("item"))), 1);
}

TEST(AtomContainerTest, LeafWithDataTakesNoChildren)
{
    SAtomParams c;
    ASSERT_EQ(c.Create(), kAtomNoErr);
    ASSERT_EQ(c.AddInt(FourCC("leaf"), 3), kAtomNoErr);
    c.SetCurrentAtom(c.FindChild(FourCC("leaf"), 1));
    EXPECT_EQ(c.AddInt(FourCC("kid "), 1), kAtomParamErr);
    EXPECT_EQ(c.InsertChild(FourCC("kid ")), 0);
    int32_t size = 0;
    // The refused children must leave the leaf's own four bytes as they were.
    ASSERT_NE(c.GetCurrentData(size), nullptr);
    EXPECT_EQ(size, 4);
}

// A writer writes a whole record and checks once: the first failed write stays the cursor's
// error through later good writes, until cleared or another container is taken.
TEST(AtomContainerTest, TheFirstFailedWriteSticksUntilCleared)
{
    SAtomParams c;
    // A write without a container is an error to be remembered, like a refused one.
    EXPECT_EQ(c.AddInt(FourCC("none"), 1), kAtomParamErr);   // no container yet
    EXPECT_EQ(c.GetWriteError(), kAtomParamErr);
    ASSERT_EQ(c.Create(), kAtomNoErr);                       // another container: a new record
    EXPECT_EQ(c.GetWriteError(), kAtomNoErr);

    ASSERT_EQ(c.AddInt(FourCC("leaf"), 3), kAtomNoErr);
    EXPECT_EQ(c.AddHandle(FourCC("hndl"), nullptr), kAtomParamErr);
    const SAtomRef leaf = c.FindChild(FourCC("leaf"), 1);
    c.SetCurrentAtom(leaf);
    EXPECT_EQ(c.InsertChild(FourCC("kid ")), 0);                // a leaf takes no children
    // Answers the code it was given, but does not replace the error already standing.
    EXPECT_EQ(c.NoteWriteError(-1), -1);                        // a writer's own failure
    c.SetCurrentAtom(kAtomRoot);
    EXPECT_EQ(c.AddString(FourCC("text"), "ok"), kAtomNoErr);
    EXPECT_EQ(c.GetWriteError(), kAtomParamErr);                // the first one
    EXPECT_EQ(c.GetString(FourCC("text")), "ok");               // reads never touch it

    c.ClearWriteError();
    EXPECT_EQ(c.GetWriteError(), kAtomNoErr);
    c.SetCurrentAtom(leaf);
    // A leaf refuses children, not a new id, so this write succeeds and the cleared error stays
    // clear until the next line fails.
    EXPECT_EQ(c.SetAtomID(7), kAtomNoErr);
    EXPECT_EQ(c.AddDouble(FourCC("dbl "), 1.5), kAtomParamErr);
    EXPECT_EQ(c.GetWriteError(), kAtomParamErr);
}

TEST(AtomContainerTest, CorruptContainersFailCleanly)
{
    const Bytes golden = GoldenContainer();
    std::unique_ptr<SAtomContainer> parsed;
    // The untouched bytes must parse, or the failures below would prove nothing about the edits.
    ASSERT_EQ(SAtomContainer::Parse(golden, parsed), kAtomNoErr);

    // Every truncation of a good container fails.
    for (size_t n = 0; n < golden.size(); ++n) {
        // A new pointer for each length, so that the null check speaks for this call alone. Length
        // 0, no bytes at all, is among the lengths tried.
        std::unique_ptr<SAtomContainer> out;
        EXPECT_EQ(SAtomContainer::Parse(std::span(golden.data(), n), out), kAtomBadDataErr) << n;
        EXPECT_EQ(out, nullptr);
    }

    // Writes big-endian at an offset into the whole byte string, container header included, on a
    // copy of the golden bytes.
    auto patch32 = [&](size_t at, uint32_t v) {
        Bytes b = golden;
        for (int i = 0; i < 4; ++i)
            b.at(at + size_t(i)) = uint8_t(v >> (24 - 8 * i));
        return b;
    };
    auto patch16 = [&](size_t at, uint16_t v) {
        Bytes b = golden;
        b[at] = uint8_t(v >> 8);
        b[at + 1] = uint8_t(v);
        return b;
    };
    Bytes trailing = golden;
    trailing.push_back(0);
    // A chain of 'nest' atoms, each the only child of the one before.
    auto nested = [](int levels) {
        // Each size covers the atom and the chain below it. For three levels the root has 4 * 20 =
        // 80 and the atoms 60, 40 and 20; the last has no child.
        Bytes b(12, 0);
        Header(b, uint32_t(20 * (levels + 1)), "sean", 1, 1);
        for (int i = 0; i < levels; ++i)
            Header(b, uint32_t(20 * (levels - i)), "nest", 1, i + 1 < levels ? 1 : 0);
        return b;
    };
    // The limit counts levels below the root. Exactly kAtomMaxDepth must still parse, and one more
    // must not.
    ASSERT_EQ(SAtomContainer::Parse(nested(kAtomMaxDepth), parsed), kAtomNoErr);
    const Bytes deep = nested(kAtomMaxDepth + 1);
    // The offsets: root header at 12, 'VrsA' at 32, first 'list' at 56, its 'Msta' at 76.
    const struct { const char* name; Bytes bytes; } cases[] = {
        {"root size too large", patch32(12, 0xFFFFFFF0)},
        {"root size too small", patch32(12, 19)},
        {"root not 'sean'", patch32(16, FourCC("xxxx"))},
        {"child size zero (would loop)", patch32(32, 0)},
        {"child size below a header", patch32(32, 19)},
        {"child size past its parent", patch32(76, 67)},
        {"child size past the end", patch32(56, 0x7FFFFFFF)},
        {"more children counted than present", patch16(26, 4)},
        {"fewer children counted than present", patch16(26, 2)},
        {"nested count too high", patch16(70, 3)},
        {"leaf turned parent of its own data", patch16(46, 1)},
        {"trailing bytes", trailing},
        {"nesting too deep", deep},
    };
    // The 16-bit edits hit child counts, 14 bytes into a header: 26 for the root, 46 for 'VrsA'
    // and 70 for the first 'list'. With a count of 1, 'VrsA' would have its 4 data bytes read as a
    // header of 20. A root count of 2 leaves the last 20 bytes unclaimed, which must fail just as
    // too high a count does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SAtomContainer> out;
        EXPECT_EQ(SAtomContainer::Parse(c.bytes, out), kAtomBadDataErr);
        SAtomParams cursor;
        EXPECT_EQ(cursor.AttachFlattened(c.bytes), kAtomBadDataErr);
        // A failed attach must not leave the cursor with a half-read container.
        EXPECT_EQ(cursor.GetContainer(), nullptr);
    }
}

// Random inserts (in front of an index or at the end, given and free ids), removals, swaps of one
// type and of two, id changes, copies and round trips through the flattened bytes, each followed by
// every question checked against a plain list of the root's children.
TEST(AtomContainerTest, ChildrenByTypeFollowEveryChange)
{
    struct Child
    {
        SAtomRef ref;
        SAtomType type;
        int32_t id;
    };
    const SAtomType types[] = {FourCC("list"), FourCC("Msta"), FourCC("Mnam")};
    std::unique_ptr<SAtomContainer> box = std::make_unique<SAtomContainer>();
    // Holds the root's children of the three types in their order, so a position here is a
    // position among the children.
    std::vector<Child> model;
    uint32_t seed = 12345;
    auto random = [&](uint32_t below) {
        // The seed is fixed, so a failing step fails again at the same number. The low 8 bits are
        // dropped because in such a generator they repeat after few steps.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    auto countOf = [&](SAtomType type) {
        return int32_t(std::count_if(model.begin(), model.end(), [&](const Child& c) { return c.type == type; }));
    };
    auto nthOf = [&](SAtomType type, int32_t index) -> size_t {  // model position of a 1-based index
        // The index is counted down only on a match of type, so the order of the two conditions
        // matters. In 'list', 'Msta', 'list' the second 'list' is at position 2. With no such item
        // the answer is the size of the model.
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i].type == type && --index == 0)
                return i;
        return model.size();
    };
    for (int step = 0; step < 2000; ++step) {
        const SAtomType type = types[random(3)];
        const int32_t count = countOf(type);
        const uint32_t action = random(10);
        // Four actions in ten insert and three remove, so the list tends to grow. An empty model
        // must insert: the other actions draw from model.size(), and random(0) would divide by
        // zero.
        if (action < 4 || model.empty()) {
            const int32_t index = int32_t(random(uint32_t(count) + 2));   // 0 and count + 1 append
            // One time in three an id from 0 to 39 is asked for; 0 leaves the choice to the
            // container. An id already taken is turned into 0 below, because the insert is
            // expected to succeed.
            int32_t id = random(3) == 0 ? int32_t(random(40)) : 0;
            const bool taken = std::any_of(model.begin(), model.end(),
                                           [&](const Child& c) { return c.type == type && c.id == id; });
            if (id != 0 && taken)
                id = 0;
            SAtomRef ref = 0;
            ASSERT_EQ(box->InsertChild(kAtomRoot, type, id, index, nullptr, 0, &ref), kAtomNoErr);
            // Works out the id the container must have chosen, the lowest free one from 1 up: with
            // 1, 2 and 4 taken it is 3. The test for 0 is what starts the search, as no child has
            // that id.
            if (id == 0)
                while (std::any_of(model.begin(), model.end(),
                                   [&](const Child& c) { return c.type == type && c.id == id; }) || id == 0)
                    ++id;
            // The index counts children of one type, the model position counts them all. An append
            // goes behind the last child of any type, not behind the last of its own.
            const size_t at = index >= 1 && index <= count ? nthOf(type, index) : model.size();
            model.insert(model.begin() + std::ptrdiff_t(at), Child{ref, type, id});
        } else if (action < 7) {
            const size_t at = random(uint32_t(model.size()));
            ASSERT_EQ(box->RemoveAtom(model[at].ref), kAtomNoErr);
            model.erase(model.begin() + std::ptrdiff_t(at));
        } else if (action < 8) {
            const size_t a = random(uint32_t(model.size())), b = random(uint32_t(model.size()));
            if (a != b) {
                ASSERT_EQ(box->SwapAtoms(model[a].ref, model[b].ref), kAtomNoErr);
                // Whole entries change places: an atom keeps its reference, type and id and only
                // its position is new.
                std::swap(model[a], model[b]);
            }
        } else if (action < 9) {
            Child& c = model[random(uint32_t(model.size()))];
            const int32_t id = int32_t(random(40)) + 1;
            // The atom itself is left out, so giving it the id it already has is no clash. On a
            // clash the id must stay as it was, and so does the model's.
            const bool clash = std::any_of(model.begin(), model.end(), [&](const Child& o) {
                return &o != &c && o.type == c.type && o.id == id;
            });
            EXPECT_EQ(box->SetID(c.ref, id), clash ? kAtomParamErr : kAtomNoErr);
            if (!clash)
                c.id = id;
        } else if (random(2) == 0) {
            // The model is not touched here, so a copy has to keep the references of the original,
            // unlike the parsed container below.
            box = box->Copy();
        } else {
            std::unique_ptr<SAtomContainer> parsed;
            ASSERT_EQ(SAtomContainer::Parse(*box->Flatten(), parsed), kAtomNoErr);
            box = std::move(parsed);
            // Parsing numbers the atoms afresh, in order.
            std::vector<SAtomRef> refs = box->Children(kAtomRoot);
            ASSERT_EQ(refs.size(), model.size());
            for (size_t i = 0; i < refs.size(); ++i)
                model[i].ref = refs[i];
        }

        std::vector<SAtomRef> order;
        for (const Child& c : model)
            order.push_back(c.ref);
        // The overall order is checked first, then the questions asked by type, which must agree
        // with it.
        ASSERT_EQ(box->Children(kAtomRoot), order) << "step " << step;
        for (const SAtomType t : types) {
            int32_t i = 0;
            for (const Child& c : model) {
                if (c.type != t)
                    continue;
                ++i;
                ASSERT_EQ(box->FindChild(kAtomRoot, t, i), c.ref) << "step " << step;
                // IndexOf undoes FindChild: both count from 1 among siblings of the same type.
                ASSERT_EQ(box->IndexOf(c.ref), i);
                ASSERT_EQ(box->GetID(c.ref), c.id);
            }
            ASSERT_EQ(box->CountChildren(kAtomRoot, t), i);
            // One past the last must find nothing; for a type without children that is index 1.
            EXPECT_EQ(box->FindChild(kAtomRoot, t, countOf(t) + 1), 0);
        }
    }
}
