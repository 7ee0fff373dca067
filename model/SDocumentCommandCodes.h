// The sequence document's command codes (SSequenceDocument::DoCommand, GetCommandState...) and the
// kinds of its undo steps (SSequenceDocument::RecordUndo), named once: the document's command table,
// the timeline's strips and bars, the shell's menus and keys and the tests all use these names.
#pragma once

#include <cstdint>

/** The codes a sequence document runs and answers the state of. */
enum EDocumentCommand : int32_t {
    kDocCut = 12,
    kDocCopy = 13,
    kDocPaste = 14,
    kDocDelete = 15,
    kDocSelectAll = 16,
    kDocStop = 1000,
    kDocPlayFromStart = 1001,
    kDocPlayStop = 1002,
    kDocPlay = 1003,
    kDocSkipBack = 1004,
    kDocSkipForward = 1005,
    kDocGoToTime = 1007,
    kDocStopToStart = 1008,
    kDocExport = 1100,
    kDocCommand1103 = 1103,  // always enabled; run elsewhere
    kDocCommand1104 = 1104,  // always enabled; run elsewhere
    kDocSelectToEnd = 1220,
    kDocDuplicate = 1221,
    kDocRippleDelete = 1222,
    kDocFadeOptions = 1230,
    kDocFlexExtend = 1231,
    kDocFlexRazor = 1233,
    kDocNudgeBackHalf = 1234,
    kDocNudgeBackFrame = 1235,
    kDocNudgeForwardFrame = 1236,
    kDocRazor = 1237,
    kDocCommand1238 = 1238,  // a blocking selection; run elsewhere
    kDocNudgeForwardHalf = 1239,
    kDocAddMarker = 1240,
    kDocMarkerSettings = 1241,
    kDocGridRazorOne = 1242,
    kDocGridRazorAll = 1243,
    kDocSetGrid = 1244,
    kDocAlignGrid = 1245,
    kDocJoinBlocks = 1246,
    kDocTrimStart = 1247,
    kDocTrimEnd = 1248,
    kDocCloseGaps = 1249,
    kDocRepeatPlay = 1254,
    kDocAddPlaceholder = 1260,
    kDocSearchWizard = 1800,
    kDocMusicFinder = 1802,
    // Sent by the timeline's strips and bars, with an object or a time.
    kDocStripRazor = 9300,
    kDocAddMarkerAt = 9304,
    kDocShortenTarget = 9305,
    kDocLengthenTarget = 9306,
    kDocPlaySelection = 9307,
    kDocPlayheadBackFrame = 9308,
    kDocPlayheadForwardFrame = 9309,
    kDocPlayheadBackHalf = 9310,
    kDocPlayheadForwardHalf = 9311,
    kDocDropSource = 9312,   // a source, dropped at the time
    kDocDropClip = 9313,     // a clip, dropped at the time
    kDocMoveEdit = 9316,     // an element's start moves by the time
    kDocResizeEdit = 9317,   // an element's end moves by the time
    kDocRebuildElement = 9318,
    kDocMovieAudioVolume = 9320,  // the movie's sound volume, a percentage passed by value
};

/** The kinds of undo steps; the name of each is string 51375 + kind. */
enum EUndoKind : int32_t {
    kUndoAddBlocks = 8,
    kUndoCut = 9,
    kUndoPaste = 10,
    kUndoClear = 11,
    kUndoMoveEdit = 12,
    kUndoMoveBlock = 13,
    kUndoRazor = 14,
    kUndoExtend = 15,
    kUndoJoin = 16,
    kUndoWizard = 17,
    kUndoDuplicate = 18,
    kUndoBlocksSettings = 19,
    kUndoFlexRazor = 21,
    kUndoRenameBlock = 22,
    kUndoChangeCrossfade = 23,
    kUndoFadeOptions = 24,
};
