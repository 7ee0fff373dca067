// The search wizard's window: a QWizard of six pages from forms (welcome, type, style, keyword,
// selection with its preview, summary) over the rules of library/SCorvioSheetModel. Each page paints
// the rounded side panel with the side picture; the lists' double click presses Next; on the
// selection page Space, Left and Right start and stop the preview; the summary's start and length
// are time edits. While it is open the wizard hears 10012 and fills its lists again.
#pragma once

#include "foundation/SMessageListener.h"
#include "library/SCorvioSheetModel.h"

#include <QWizard>

#include <memory>

class QWidget;
class SCuePreview;
class SLibraryManager;
class SPrefsApp;

class WCorvioSheet : public QWizard, public SMessageListener
{
    Q_OBJECT
public:
    /** The wizard over the catalogue; `target` opens and inserts the chosen cue (not owned; none:
        nothing is opened). */
    WCorvioSheet(SLibraryManager& catalogue, SPrefsApp& prefs, SMusicFinderTarget* target, QWidget* parent = nullptr);
    ~WCorvioSheet() override;

    SCorvioSheetModel& Model() { return *m_model; }
    SCuePreview& Preview() { return *m_preview; }

    bool HandleLibrariesChanged() override;

private:
    std::unique_ptr<SCorvioSheetModel> m_model;
    std::unique_ptr<SCuePreview> m_preview;
};

/** Runs the wizard over the catalogue, handing the chosen cue to `target` (may be none: nothing is
    opened); true with the chosen cue when the user finished, false with an empty cue when cancelled
    or without a catalogue. */
bool RunSearchWizardDialog(SLibraryManager* catalogue, SMusicFinderTarget* target, SCueInfo& cue, QWidget* parent);
