// File operations on a list of files and folders: copy, move and delete, with a progress box
// (title "Copying Files...", "Moving Files..." or "Deleting Files...", the item's name as its
// message, the bar in percent of the bytes, or items for deletion) and its cancel, or quietly. Nothing is ever lost on failure: a file is written through a temporary
// file and renamed into place, a move replaces its target only once the new copy is complete, and
// a failed or cancelled step leaves the target as it was. Results: 0 or -1.
#pragma once

#include "foundation/SFileSpec.h"

class SProgressBoxBase;

class SFileOpsBase
{
public:
    /** The items: the file spec itself when it names a file, else every entry of that folder (not
        recursive); none for an unset spec. */
    explicit SFileOpsBase(const SFileSpec& source);
    explicit SFileOpsBase(const SFileSpecList& items) : m_items(items) {}
    virtual ~SFileOpsBase() = default;

    /** Replaces the items by a copy of the list. */
    virtual void SetItems(const SFileSpecList& items) { m_items = items; }
    /** Replaces the items as the constructor from one spec does. */
    virtual void SetSource(const SFileSpec& source);
    virtual int CopyTo(const SFileSpec& folder, SProgressBoxBase* progress) = 0;
    virtual int CopyToQuiet(const SFileSpec& folder) = 0;
    virtual int MoveTo(const SFileSpec& destination, SProgressBoxBase* progress) = 0;
    virtual int Delete(SProgressBoxBase* progress = nullptr) = 0;

    /** On the same volume as the first item: MoveTo; else CopyTo into the destination's folder
        and, when that worked, Delete. The result of the move or the copy (or -1 when the delete
        after the copy failed). */
    int MoveToFolder(const SFileSpec& folder, SProgressBoxBase* progress = nullptr);

    const SFileSpecList& GetItems() const { return m_items; }

protected:
    SFileSpecList m_items;
};

class SFileOps : public SFileOpsBase
{
public:
    using SFileOpsBase::SFileOpsBase;

    /** Copies every item (files, and folders with their contents) into the folder, making it when
        missing and replacing files of the same names. Refused before anything is written when the
        folder's volume has less free space than the items need. Stops at the first failure or a
        cancel. 0 or -1. */
    int CopyTo(const SFileSpec& folder, SProgressBoxBase* progress) override;
    /** Copies each file into the folder under its own name, replacing; no display. -1 when any
        copy failed (the others are still made). */
    int CopyToQuiet(const SFileSpec& folder) override;
    /** Onto a file: the first item replaces it. Into a folder: each item moves in under its own
        name (the folder is made when a progress display is given); the first failure ends it.
        Across volumes the copy is complete before the source goes. 0 or -1. */
    int MoveTo(const SFileSpec& destination, SProgressBoxBase* progress) override;
    /** Deletes every existing item; a folder with its contents. Links are removed, never followed;
        "/", the home folder and volume roots are refused. A failure does not stop the rest; -1
        when anything could not be deleted or the user cancelled, else 0. */
    int Delete(SProgressBoxBase* progress = nullptr) override;
};
