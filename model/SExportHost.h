// What an export needs of the application: its export dialog, and the hand-off of the written
// files to a running host application (a video, presentation or animation program). Offered to the
// model as a hand-off of the core (foundation/SCore.h); reached with HandOff<SExportHost>().
#pragma once

#include "foundation/SFileSpec.h"

#include <vector>

class SExportSettings;
class SSequenceDocument;

class SExportHost
{
public:
    /** Answers of the export dialog. */
    enum : int { kCancel = 0, kExport = 1, kAdvancedExport = 2 };

    virtual ~SExportHost() = default;
    /** Runs the export dialog on the settings, which it changes on confirmation: kCancel, kExport
        or kAdvancedExport. */
    virtual int RunExportDialog(SSequenceDocument& document, SExportSettings& settings) = 0;
    /** Hands the files to the host application the dialog named, when the settings ask for it and
        that host still runs; otherwise nothing. */
    virtual void InsertExportedFilesIntoHost(const SExportSettings& settings, const std::vector<SFileSpec>& files) = 0;

    /** Without an application: the dialog is cancelled and no host takes files. */
    static SExportHost& DoNothing();
};

inline SExportHost& SExportHost::DoNothing()
{
    struct None final : SExportHost
    {
        int RunExportDialog(SSequenceDocument&, SExportSettings&) override { return kCancel; }
        void InsertExportedFilesIntoHost(const SExportSettings&, const std::vector<SFileSpec>&) override {}
    };
    static None none;
    return none;
}
