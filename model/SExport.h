// Planning an export: the user's choices (what to export, the sound quality, how to cut it), the
// list of files to write with the time range of each, and the names of those files, which for
// segments come from the user's naming template (preference item 'ExTS'). The items of one export
// are an SExportJob (model/SExportJob.h); the document's export (SDocumentExport) runs it.
//
// File names built here never leave their folder: every character a file system refuses
// (\ / : * ? " < > |, control characters) and every "." become "_", whatever the template or the
// cue, layer and block names hold.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/SRange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** What the export dialog chose; one instance for the whole run (TheExportSettings), not saved. */
class SExportSettings
{
public:
    enum Kind : int32_t { kCompleteSoundtrack = 1, kMovieAndSoundtrack = 2, kSegments = 3 };
    enum Quality : int32_t { kQuality22k = 0, kQuality44k = 1, kQuality48k = 2 };
    enum Segmenting : int32_t { kFull = 0, kSelection = 1, kAtBlocks = 2, kAtSilence = 3 };

    virtual ~SExportSettings() = default;

    int32_t kind = kCompleteSoundtrack;
    int32_t quality = kQuality44k;
    int32_t segmenting = kFull;
    int32_t reserved = 1;           // kept as the dialog stores it; nothing reads it
    std::string hostName;           // the title fragment of the host application the dialog found
    int32_t addToHost = 0;          // hand the written files to the host application
    SFileSpec folder;               // kept for the dialog; nothing here reads it

    void SetHostName(const std::string& name) { hostName = name; }
    const std::string& GetHostName() const { return hostName; }

    /** 22050, 44100 or 48000 (44100 for an unknown quality). */
    static int32_t SampleRateOf(int32_t quality);
};

/** The settings of this run. */
SExportSettings& TheExportSettings();

/** The default naming template "#SN - #BN [#SM;#SS;#SF]". */
std::string GetDefaultExportTemplate();

/** The naming record of one segment. */
class SExportNaming
{
public:
    explicit SExportNaming(const std::string& templateText = std::string()) : m_template(templateText) {}

    /** A template holding none of \ / : * ? " < > |. */
    static bool IsValidTemplate(const std::string& text);
    void SetTemplate(const std::string& text) { m_template = text; }
    /** The template, or the default template when it is empty. */
    std::string GetTemplate() const { return m_template.empty() ? GetDefaultExportTemplate() : m_template; }
    void ResetTemplate() { m_template = GetDefaultExportTemplate(); }

    void SetSourceName(const std::string& name) { sourceName = name; }
    void SetBlockName(const std::string& name) { blockName = name; }
    void SetStart(int32_t minutes, int32_t seconds, int32_t frames)
    {
        startMinutes = minutes;
        startSeconds = seconds;
        startFrames = frames;
    }
    void SetDuration(int32_t minutes, int32_t seconds, int32_t frames)
    {
        durationMinutes = minutes;
        durationSeconds = seconds;
        durationFrames = frames;
    }

    std::string sourceName;
    std::string blockName;
    int32_t startMinutes = 0, startSeconds = 0, startFrames = 0;
    int32_t durationMinutes = 0, durationSeconds = 0, durationFrames = 0;

private:
    std::string m_template;
};

/** One token of a naming template and its value. */
struct SExportToken
{
    enum Kind : int32_t { kText = 0, kNumber = 1, kTwoDigits = 2 };

    std::string token;        // "#SN" ...
    int32_t kind = kText;
    int32_t number = 0;
    std::string text;
    std::string defaultText;

    /** kText: the text, else the default; kNumber: "%d"; kTwoDigits: "%02d". */
    std::string ValueText() const;
};

/** The tokens of the naming, in the order they are replaced. */
std::vector<SExportToken> MakeExportTokens(const SExportNaming& naming);

/** The template (the override when not empty, else the naming's) with its tokens replaced: for
    each token in order, its upper-case form, then its lower-case form (#sn); mixed case stays. */
std::string BuildExportName(const SExportNaming& naming, const std::string& templateOverride = std::string());

/** The name as a plain file name: characters a file system refuses, control characters and "."
    become "_". */
std::string CleanExportFileName(const std::string& name);
