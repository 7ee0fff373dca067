// Every adaptive layer built while the program runs. Each load of a cue's sound file as a source
// builds a new layer; layers are never looked up by cue and are released when their source is
// closed (or with the manager).
#pragma once

#include "foundation/SArray.h"
#include "model/SFlexLayer.h"

#include <memory>
#include <string>

class DUZOBase;
class SCueFilesHost;
class SCueInfo;
class SSequence;

class SFlexsManager : public SArray<SFlexLayer>
{
public:
    SFlexsManager() = default;
    ~SFlexsManager() override = default;

    /** Builds the layer of a cue for a source, adds it and returns it. The blocking (asked of the
        library) fits when the cue has a usable format whose file is the source's file, the blocking
        holds a block and the source's file lasts within 3528 samples of the blocking's end; when
        it does not, the catalogue's best instance of the cue is tried. None when neither fits. */
    SFlexLayer* BuildLayer(const SCueInfo& cue, SSequence* source, SCueFilesHost& library);
    /** Builds the layer of a cue's blocking (a cursor on the cue element) for a source, adds it and
        returns it; none when the blocking holds no block. */
    SFlexLayer* BuildLayerFromBlocking(const DUZOBase& cue, const std::string& name, SSequence* source);
    /** Adds a layer; the manager owns it. */
    SFlexLayer* AddLayer(std::unique_ptr<SFlexLayer> layer);
    /** Removes the layer and deletes it; false when it is not the manager's. */
    bool ReleaseLayer(SFlexLayer* layer);
};
