// A sequence with a file, a flag word and a movie: a source (one sound file in use; composed 0, its
// movie is the file's) or a soundtrack (composed 1, its movie is built from its elements). Adds the
// adaptive layer a source is bound to, its colour and the four ways a source gets its elements: its
// saved element list ('seqL'), its adaptive layer, its track edits, and writing that list.
//
// Flag bit 1 means listed: the source is one of the project's sounds. Setting it broadcasts 10000,
// clearing it broadcasts 10001 (delivered at once) before the bit goes.
#pragma once

#include "foundation/SAtomContainer.h"
#include "foundation/SBitFlags.h"
#include "foundation/SFileSpec.h"
#include "media/SWaveDisplayPackage.h"
#include "model/SModelMovie.h"
#include "model/SSequenceBasic.h"
#include "model/SSourceDirectory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class SFlexLayer;
class SSoundPackage;

class SSequence : public SSequenceBasic, public SFileSpec, public SBitFlags
{
public:
    static constexpr uint32_t kListed = 1;

    SSequence();
    ~SSequence() override;

    // The sequence's name, not its file's.
    using SSequenceBasic::GetName;
    using SSequenceBasic::SetName;
    // The selection's Clear, not the file's.
    using SSequenceBasic::Clear;
    SFileSpec& GetFile() { return *this; }
    const SFileSpec& GetFile() const { return *this; }

    /** Broadcasts 10010 with the sequence. */
    void OnSelectionChanged() override;

    /** The sequence's own movie, or none before one is set. */
    virtual SModelMovie* GetMovie() const { return m_movie.get(); }
    /** The update hook: 0. */
    virtual int32_t Update() { return 0; }
    void SetMovie(std::unique_ptr<SModelMovie> movie) { m_movie = std::move(movie); }

    // --- flag word -------------------------------------------------------------------------------
    /** False when every bit of the mask is set already; otherwise sets them, broadcasts 10000 when
        the mask holds bit 1, and answers true. (Clearing through SetBits goes to ClearBits.) */
    bool SetBits(uint32_t mask, bool on) override;
    /** Broadcasts 10001 (at once) when the mask holds bit 1, then clears the bits. */
    void ClearBits(uint32_t mask) override;

    // --- fields ----------------------------------------------------------------------------------
    bool IsStored() const { return m_stored; }
    void SetStored(bool on) { m_stored = on; }
    bool IsComposed() const { return m_composed; }
    void SetComposed(bool on) { m_composed = on; }
    int16_t GetColourIndex() const { return m_colour; }
    void SetColourIndex(int16_t colour) { m_colour = colour; }

    bool HasFlexLayer() const { return m_layer != nullptr; }
    SFlexLayer* GetFlexLayer() const { return m_layer; }
    void SetFlexLayer(SFlexLayer* layer) { m_layer = layer; }
    /** Copies the layer's name when one is bound; true when bound and the name is not empty. */
    bool GetFlexLayerName(std::string& name) const;

    // --- sound and overview --------------------------------------------------------------------
    /** The range's sound from the movie into the package; the frames read (0 without a movie). */
    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package);
    /** Builds the overview over (0, last time) unless there is one. */
    void BuildOverview();
    /** The overview over the whole sequence, or none before BuildOverview. */
    SWaveDisplayPackage* GetOverview() const { return m_overview.Get(); }

    // --- how a source gets its elements ------------------------------------------------------------
    /** One part per track edit of the movie, numbered after the sequence. */
    void BuildFromTrackEdits();
    /** One block element per block of the bound layer, at its place in the sound. */
    void BuildFromFlexLayer();
    /** The element list as a flattened container ('list' items) in `list`; none when there are no
        elements. 0, or the first failure of writing it (kErrElementSourceUnlisted for an element
        whose source the list cannot name), and then nothing in `list`. Sets stored on success. */
    [[nodiscard]] int WriteElementList(std::optional<SAtomBytes>& list);
    /** Reads an element list. Items of unknown kinds, and items whose values are out of bounds,
        are skipped. False (nothing read) when the bytes are not a container. Sets stored. */
    bool ReadElementList(std::span<const uint8_t> bytes);

private:
    std::unique_ptr<SModelMovie> m_movie;   // the sequence's own movie
    SSharedWaveDisplay m_overview;          // made on first request
    SFlexLayer* m_layer = nullptr;          // not owned (the sequence manager releases it)
    int16_t m_colour = 1;                   // 1..5
    bool m_stored = false;                  // the list was written to or read from a file
    bool m_composed = false;                // 1: a soundtrack, 0: a source
};
