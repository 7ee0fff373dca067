// The rules of the "Export Soundtrack" dialog, without a window: what the kind, quality and
// segmenting lists offer, which items they show, what is enabled, the summary text, and what each
// way of closing leaves in the export settings. The dialog edits the settings in place: every
// change of a list or of the check box is copied into them at once (so a cancelled dialog keeps the
// choices made before). The window (shell/ui/WExportSoundtrackDlg.h) only shows the presenter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SExportSettings;
class WAppInfo;

class SExportDlgPresenter
{
public:
    /** Results of the dialog. */
    enum : int { kCancelled = 0, kExport = 1, kAdvancedExport = 2 };

    /** One list item and its value. */
    struct Item
    {
        std::string text;
        int32_t value = 0;
    };

    /** What the dialog knows of the document. */
    struct Document
    {
        bool movieOpened = false;          // the reference movie was opened: the movie kind is offered
        bool movieThroughOtherPlayer = false; // a reference movie is attached and plays outside the media layer
        /** The summary of the export the settings describe. */
        std::function<std::string(const SExportSettings&)> describe;
    };

    /** The check box text while no host runs (the box is disabled then). */
    static constexpr const char* kNoHostCheckText = "Add files to Adobe Premiere after exporting";

    /** Fills the lists and selects the settings' values (the first kind or quality when the
        settings hold one that is not offered), then updates the controls, which copies them into
        the settings: the add-to-host flag starts cleared. The host is not owned; none when no host
        runs. */
    SExportDlgPresenter(SExportSettings& settings, Document document, const WAppInfo* host);

    const std::vector<Item>& Kinds() const { return m_kinds; }
    const std::vector<Item>& Qualities() const { return m_qualities; }
    const std::vector<Item>& Segmentings() const { return m_segmentings; }
    /** The selected rows; -1 for none. */
    int KindIndex() const { return m_kindIndex; }
    int QualityIndex() const { return m_qualityIndex; }
    int SegmentingIndex() const { return m_segmentingIndex; }
    bool IsChecked() const { return m_checked; }

    bool IsSegmentingEnabled() const;
    bool IsAdvancedEnabled() const;
    bool IsCheckEnabled() const { return IsHostCompatible(); }
    /** "Add files to <host> after saving" while a host runs. */
    std::string CheckText() const;
    const std::string& Summary() const { return m_summary; }

    void SelectKind(int index);
    void SelectQuality(int index);
    void SelectSegmenting(int index);
    void SetChecked(bool checked);

    /** A host runs and takes the kind: Complete Soundtrack always, segments when the host takes
        them, never the movie. */
    bool IsHostCompatible() const;

    /** "Export...": kExport; the add-to-host flag is cleared when the host does not take the kind. */
    int Export() { return Close(kExport); }
    /** "Advanced Export...": the same with kAdvancedExport. */
    int AdvancedExport() { return Close(kAdvancedExport); }
    /** "Cancel": kCancelled; the settings keep what was chosen so far. */
    int Cancel() { return kCancelled; }

private:
    /** Copies the selections into the settings and asks for the summary. */
    void UpdateControls();
    int Close(int result);

    SExportSettings& m_settings;
    Document m_document;
    const WAppInfo* m_host;
    std::vector<Item> m_kinds;
    std::vector<Item> m_qualities;
    std::vector<Item> m_segmentings;
    int m_kindIndex = 0;
    int m_qualityIndex = 0;
    int m_segmentingIndex = -1;
    bool m_checked = false;
    std::string m_summary;
};
