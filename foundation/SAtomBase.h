// Cursors on atom containers: SAtomBase stands on one atom of a container and reads and writes typed
// values as child atoms of it; SAtomParams is the cursor every container of the program is read
// through. Values (all at (type, index); index 1 is the one every caller uses):
//
//   integer   4 bytes big-endian                        absent or shorter: 0
//   range     8 bytes: first, last, big-endian          absent or not 8 bytes: the empty range (-1, 0)
//   rectangle 16 bytes: top, left, bottom, right (BE)   absent or not 16 bytes: all 0
//   boolean   an integer 1 or 0                         any non-zero integer reads as true
//   text      the bytes, no length, no terminator       absent: empty
//   handle    the bytes unchanged                       absent or 0 bytes: none
//   double    8 bytes IEEE, little-endian               absent or shorter: 0.0
//
// Readers never fail and never read outside an atom's data. The Add operations never replace: a
// second add of one type makes a second atom, and readers see the first. A cursor keeps the first
// failure of a write through it (the write error) until it takes another container or the error is
// cleared, so a writer may write a whole record and check once. Not thread-safe; an address
// handed out stays valid only until the container changes.
#pragma once

#include "foundation/SAtomContainer.h"
#include "foundation/SFourCharCode.h"
#include "foundation/SRange.h"
#include "foundation/SRect.h"

#include <memory>
#include <optional>
#include <string>

/** A memory handle as atom values carry it: bytes, or none. */
using SAtomHandle = std::optional<SAtomBytes>;

constexpr SAtomType kAtomFormatVersion = FourCC("VrsA");
constexpr SAtomType kAtomContentVersion = FourCC("VrsC");
constexpr int32_t kAtomFormatVersionValue = 0x00020000;
constexpr int32_t kAtomContentVersionValue = 0x00010000;   // what every owner here writes

class SAtomBase
{
public:
    SAtomBase() = default;
    /** Releases (disposes the container when owned). */
    virtual ~SAtomBase();
    SAtomBase(const SAtomBase&) = delete;
    SAtomBase& operator=(const SAtomBase&) = delete;

    /** Takes a container: the same one only changes owns; another releases the present one first
        and stands on the root. An owned container is deleted when released. */
    virtual void Attach(SAtomContainer* container, bool owns);
    /** Attach for a container handed over: this cursor owns it. */
    void Attach(std::unique_ptr<SAtomContainer> container) { Attach(container.release(), true); }
    /** Stands on an atom (0: the root). */
    virtual void SetCurrentAtom(SAtomRef atom);
    /** Attaches the other cursor's container without owning it and stands on its current atom. */
    virtual void AttachTo(const SAtomBase& other);

    /** Makes an empty container that this cursor owns. */
    [[nodiscard]] int Create();
    /** Reads flattened bytes into a new owned container. kAtomBadDataErr leaves the cursor as it was. */
    [[nodiscard]] int AttachFlattened(std::span<const uint8_t> bytes);
    /** Disposes an owned container; afterwards no container, the root, not owning. */
    virtual void Release();
    /** Gives up ownership and hands the container to the caller (none when not owned). */
    std::unique_ptr<SAtomContainer> Detach();
    /** A copy of the whole container, owned by the caller; none without a container. */
    std::unique_ptr<SAtomContainer> Duplicate() const;

    SAtomContainer* GetContainer() const { return m_container; }
    SAtomRef GetCurrentAtom() const { return m_current; }
    bool Owns() const { return m_owns; }

    /** Changes the id of the current atom. */
    [[nodiscard]] int SetAtomID(int32_t id);
    /** The current atom's data and size; none (size untouched) when it has no data. */
    const uint8_t* GetCurrentData(int32_t& size) const;
    /** The child atom, 0 when absent. */
    SAtomRef FindChild(SAtomType type, int32_t index) const;
    /** Adds an empty child after the last child; 0 on failure. */
    SAtomRef InsertChild(SAtomType type);
    /** Removes the child with everything below it; nothing when absent. */
    void RemoveChild(SAtomType type, int32_t index);
    /** The child's data and size; none when absent. */
    const uint8_t* GetChildData(SAtomType type, int32_t index, int32_t& size) const;
    /** Adds a child holding a copy of the bytes. */
    [[nodiscard]] int AddChildData(SAtomType type, const void* bytes, int32_t size);

    int32_t GetInt(SAtomType type, int32_t index = 1) const;
    [[nodiscard]] int AddInt(SAtomType type, int32_t value);
    SRange GetRange(SAtomType type, int32_t index = 1) const;
    [[nodiscard]] int AddRange(SAtomType type, const SRange& range);
    SRect GetRect(SAtomType type, int32_t index = 1) const;
    [[nodiscard]] int AddRect(SAtomType type, const SRect& rect);
    bool GetBool(SAtomType type, int32_t index = 1) const { return GetInt(type, index) != 0; }
    [[nodiscard]] int AddBool(SAtomType type, bool value) { return AddInt(type, value ? 1 : 0); }
    std::string GetString(SAtomType type, int32_t index = 1) const;
    [[nodiscard]] int AddString(SAtomType type, const std::string& text);
    /** A copy of the data, owned by the caller; none when absent or empty. */
    SAtomHandle GetHandle(SAtomType type, int32_t index = 1) const;
    /** kAtomParamErr (-50) and nothing added for a null handle. */
    [[nodiscard]] int AddHandle(SAtomType type, const SAtomBytes* handle);
    double GetDouble(SAtomType type, int32_t index = 1) const;
    [[nodiscard]] int AddDouble(SAtomType type, double value);

    /** Replaces 'VrsA' under the current atom with 0x00020000. */
    [[nodiscard]] int WriteFormatVersion();
    /** Replaces 'VrsC' under the current atom with the value. */
    [[nodiscard]] int WriteContentVersion(int32_t value);
    /** Stands on the root and answers its 'VrsC' integer (0 when absent). */
    int32_t ReadContentVersion();

    /** The first failure of a write through this cursor (an add, an insert, an id change, or a
        failure its writer noted) since it took its container or the error was cleared; 0 when
        every write succeeded. */
    int GetWriteError() const { return m_writeError; }
    /** Keeps the code as the write error unless one is kept already; 0 changes nothing. Answers
        the code. */
    int NoteWriteError(int code);
    void ClearWriteError() { m_writeError = kAtomNoErr; }

private:
    SAtomContainer* m_container = nullptr;   // owned when m_owns
    SAtomRef m_current = kAtomRoot;
    bool m_owns = false;
    int m_writeError = kAtomNoErr;
};

/** The cursor the program reads and writes its own containers through. */
class SAtomParams : public SAtomBase
{
public:
    /** A diagnostic line: "HasData" when the current atom has data, "HasParams" when it has
        children. Shown nowhere. */
    virtual std::string Describe() const;
};
