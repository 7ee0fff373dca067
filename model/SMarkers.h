// A sorted list of markers or volume points kept in an atom container: the root holds 'VrsA' and
// 'VrsC', then one 'list' item per entry in ascending order of start ('Msta', the key), each with
// its type 'Mtyp', length 'Mlen', start and end values 'Msvl'/'Mevl' and name 'Mnam'. A document
// owns two: its markers ('OrMk' user markers, 'vidE' the end of the reference video) and its volume
// points (the soundtrack's volume envelope). A project file stores each container unchanged.
//
// User edits go through WMarkersAction, which keeps whole copies of the list so that undo and redo
// can repeat. SChanges is the first base: 10008 names the list by its own address.
#pragma once

#include "foundation/CAction.h"
#include "foundation/SAtomArray.h"
#include "foundation/SChanges.h"
#include "foundation/SMessageListener.h"
#include "model/SMarkersDialogHost.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

/** A cursor on one entry ('list' item) of a marker list. */
class SMarkerType : public SAtomParams
{
public:
    static constexpr uint32_t kUserMarker = 0x4F724D6B;  // 'OrMk'
    static constexpr uint32_t kVideoEnd = 0x76696445;    // 'vidE'

    /** "%d\t%s\t%s\t%s\t%d\t%d": start, type, length, name, start value, end value. */
    std::string Describe() const override;
    virtual uint32_t GetType() const;
    virtual void SetType(uint32_t code);
    virtual int32_t GetStart() const;
    virtual int32_t GetLength() const;
    /** Changes only the atom; SMarkers::SetSelectedTime keeps the order. */
    virtual void SetStart(int32_t t);
    virtual void SetLength(int32_t n);
    virtual int32_t GetStartValue() const;
    virtual int32_t GetEndValue() const;
    /** Writes 'Msvl' then 'Mevl'; an end of -1 stores the start value as the end value. */
    virtual void SetValues(int32_t start, int32_t end);
    /** The stored name (true), or "M-" and the start as time text (false). */
    virtual bool GetName(std::string& text) const;
    virtual void SetName(const std::string& text);

    /** True when the cursor stands on an entry (not on the root or nowhere). */
    bool IsEntry() const { return GetContainer() && GetCurrentAtom() != kAtomRoot; }

private:
    void ReplaceInt(SAtomType type, int32_t value);
};

class SMarkers;
class SMovieWrapper;

class SMarkers : public SChanges, public SAtomArray2, public SMessageListener
{
public:
    SMarkers();
    ~SMarkers() override;

    /** 10008. */
    int32_t GetChangeMessage() override;
    /** 10004: the parameter (the current document) becomes the undo owner. */
    bool HandleCurrentSequenceChanged(intptr_t document) override;

    bool IsVolumePoints() const { return m_volumePoints; }
    void SetVolumePoints(bool on) { m_volumePoints = on; }
    SUndoOwner GetUndoOwner() const { return m_undoOwner; }
    void SetUndoOwner(SUndoOwner owner) { m_undoOwner = owner; }

    /** The entry cursor on entry i (on the root for an invalid index). */
    SMarkerType& SelectEntry(int32_t i);
    SMarkerType& GetEntry() { return m_entry; }

    // --- search (each selects the entry it looks at) -------------------------------------------
    int32_t FindIndex(int32_t time);
    int32_t NextMarkerTime(int32_t time);
    int32_t LastIndexAtOrBefore(int32_t time);
    int32_t PreviousMarkerTime(int32_t time);
    int32_t NearestMarkerTime(int32_t time);
    int32_t NearestMarkerIndex(int32_t time);
    int32_t FindFirstOfType(uint32_t code);
    /** The envelope's level at a time: 255 without points; linear between points. */
    int32_t ValueAt(int32_t time) const;
    /** Moves time to the next point at or after it (2147483647 past the last) and answers that
        point's start value; -1 (time unchanged) without points. */
    int32_t NextPointValue(int32_t& time) const;
    /** The start and start value of entry i (0 when absent); no selection changes. */
    int32_t StartOf(int32_t i) const;
    int32_t StartValueOf(int32_t i) const;

    // --- changes ------------------------------------------------------------------------------
    /** Adds a marker at its sorted place; none (nothing added or marked) when an entry starts at
        the time or the time is 0 (the entry there, when there is one, is selected). */
    SMarkerType* SetMarker(uint32_t type, int32_t time, const std::string* name);
    /** Gives the current entry a new start and moves it to its sorted place. */
    void SetSelectedTime(int32_t time);
    void RemoveCurrentMarker();
    /** Removes every entry and marks the list changed. */
    void Empty();

    // --- undoable changes ----------------------------------------------------------------------
    void AddMarkerUndoable(uint32_t type, int32_t time, double value);
    void MoveMarkerUndoable(int32_t index, int32_t time, double value);
    void RemoveMarkerUndoable(int32_t index);
    /** Marker lists only: runs the markers dialog on the list (the entry selected when index is
        not 0) and registers the edit as one undoable step when the dialog ends with OK. */
    void EditMarkerUndoable(int32_t index);

    // --- movie tracks ----------------------------------------------------------------------------
    /** With entries: a chapter track "Chapters" in the movie, one text sample per span ("Begin"
        before the first entry, then each entry's name up to the next entry or the movie's end). */
    void MakeChapterTrack(SMovieWrapper& movie);
    /** One user marker per text sample of the movie's chapter track, or of its first text track. */
    void ImportChapters(SMovieWrapper& movie);

    // --- storage -------------------------------------------------------------------------------
    /** The container flattened (the 'marK' and 'volU' items of a project). */
    std::optional<SAtomBytes> WriteToBytes() const;
    /** Replaces the container with the stored one and marks the list changed. Refused (the list
        unchanged) when the bytes are not a container. */
    bool ReadFromBytes(std::span<const uint8_t> bytes);
    /** Takes a copy of another list's container (undo snapshots). */
    void CopyContainerFrom(const SAtomBase& other);

private:
    /** Registers an action of the kind (volume points: kinds 1..3 become 5..7) for the current
        entry with the global undo manager, before the change. */
    void RegisterAction(int32_t kind, uint32_t type, int32_t time, int32_t value);

    SMarkerType m_entry;              // the cursor handed to callers
    bool m_volumePoints = false;      // the volume-point list of a document
    SUndoOwner m_undoOwner = nullptr; // under whom the edits are registered
};

/** One undoable edit of a marker list: whole copies of the list before and after. */
class WMarkersAction : public CAction
{
public:
    /** Kinds: 1 add, 2 move, 3 delete, 4 change marker; 5 add, 6 move, 7 delete volume. */
    WMarkersAction(SMarkers& list, int32_t kind, uint32_t type, int32_t time, int32_t value);

    void Perform() override { Close(); }
    void Undo() override;
    void Redo() override;

private:
    SAtomArray2 m_before;   // the list before the edit
    SAtomArray2 m_after;    // the list as undo found it
    uint32_t m_type;
    int32_t m_time;
    int32_t m_value;
    SMarkers& m_list;       // the edited list (lives as long as its document)
};
