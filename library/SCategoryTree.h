// The browse model of the music search: menu entries of the four browse levels (query type, scope,
// first category, second category) and the nodes of the two-level category tree. The database
// builds both (SLibraryDatabase::GetBrowseChoices, GetChildNodes); the tree keeps no state.
#pragma once

#include "library/SCueInfo.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

/** Node kinds of SNodeData. */
enum : int32_t {
    kNodeNone = 0,
    kNodeLibrary = 1,
    kNodeStyle = 2,
    kNodeInstrument = 3,
    kNodeInstrumentUnderInstrument = 4,
    kNodeIntensity = 5,
    kNodeKeyword = 6,
    kNodeKeywordUnderCategory = 7,
    kNodeCue = 8,
};

/** Levels of SNodeInfo. */
enum : int32_t { kLevelQueryType = 1, kLevelScope = 2, kLevelFirstCategory = 3, kLevelSecondCategory = 4 };

/** One menu entry of a browse level. */
class SNodeInfo
{
public:
    SNodeInfo() = default;
    SNodeInfo(const SNodeInfo&) = default;
    SNodeInfo& operator=(const SNodeInfo&) = default;
    virtual ~SNodeInfo() = default;

    void Set(int32_t level, const std::string& label, int32_t value, bool offered);

    std::string label;     // the entry's text (a message text)
    int32_t level = 0;     // 1 query type, 2 scope, 3 first category, 4 second category
    int32_t value = 0;     // the query type, query scope or browse mode the entry selects
    bool offered = false;  // offered for choice; the others exist so every browse mode has a label
};

/** One node of the category tree. */
class SNodeData
{
public:
    SNodeData() = default;
    /** A node of that kind with the value and a record on the cue; the label is empty. */
    SNodeData(int32_t nodeKind, const std::string& parentLabel, SLibraryDatabase* catalogue, xercesc::DOMNode* node,
              intptr_t owner);
    SNodeData(const SNodeData&) = default;
    SNodeData& operator=(const SNodeData&) = default;
    virtual ~SNodeData() = default;

    void Set(int32_t kind, const std::string& label, const std::string& value, const SCueInfo& cue);
    /** Equal labels, kinds and values (byte-wise); the cue is not compared. */
    bool operator==(const SNodeData& other) const;

    std::string label;     // the node's own value: style, band, library, instrument, keyword, cue name
    int32_t kind = kNodeNone;
    std::string value;     // the parent's label; empty at the top
    SCueInfo cue;          // the cue of a cue node; invalid otherwise
};

/** One node per text, in the set's order, with the parent's label (or the empty text) as value. */
void MakeValueNodes(int32_t kind, const SNodeData* parent, const std::set<std::string>& texts,
                    std::vector<SNodeData>& out);
/** One node per band name, in the order given. */
void MakeIntensityNodes(int32_t kind, const SNodeData* parent, const std::vector<std::string>& bands,
                        std::vector<SNodeData>& out);

/** The tempo's display text: the "MF_TEMPO_" message of its band, filled with the tempo by the safe
    formatter (at most 1 no specific tempo, 20-50 very slow, 51-70 slow, 71-125 medium, 126-230 fast,
    231 and above very fast; 2 to 19 the empty text). */
std::string TempoToText(int32_t tempo);
