// The Timeline window's three bars without their windows: the properties bar (which property tab
// shows for the selection, the start and length fields and their go-to edits), the control bar (the
// display toggles, the zoom and soundtrack volume sliders, the wave-loading progress) and the tab bar
// (Soundtrack or Blocking). The properties and control bars follow the program's broadcasts. The
// windows (timeline/ui) show their state and forward the user's input; after a call they refresh.
#pragma once

#include "foundation/SMessageListener.h"
#include "timeline/SPropertyTabs.h"

#include <cstdint>
#include <functional>
#include <string>

class SSequenceDocument;

/** The properties bar: pages 1 generic, 2 adaptive block, 3 file block, 4 blocking. */
class SPropertiesBar : public SMessageListener
{
public:
    enum : int32_t { kPageNone = 0, kPageGeneric = 1, kPageFlexblock = 2, kPageFileblock = 3, kPageBlocking = 4 };

    /** `sources`: the sequence manager's sources, for the blocking tab (not owned; may be none). */
    SPropertiesBar(STimelineHost& host, const SArray<SSequence>* sources);

    /** Told after the page or the fields changed (the window refreshes). */
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    /** The page for a sequence: 4 in blocking, 1 unless exactly one element is selected, else by
        its kind (file 3, adaptive 2, others 1). */
    static int32_t ChoosePage(bool blocking, const SSequenceBasic* sequence);
    /** Shows the page for the document's selection and fills it (nothing without a document). */
    void ShowSelection(SSequenceDocument* document);
    int32_t GetPage() const { return m_page; }

    /** The fields: start and length of the selection (0 and the duration without one). */
    int32_t GetStart() const { return m_start; }
    int32_t GetLength() const { return m_length; }
    bool IsStartClickable() const { return m_startClickable; }
    bool IsLengthClickable() const { return m_lengthClickable; }
    /** A click on the start field: the go-to dialog; OK with a new time moves the block (kDocMoveEdit).
        The page and the fields then show the selection again. */
    void ClickStart();
    /** A click on the length field: the go-to dialog; OK with a new length resizes it (kDocResizeEdit), and
        the page (an adaptive block's variations among them) and the fields show it at once. */
    void ClickLength();

    SPropTabGeneric& Generic() { return m_generic; }
    SPropTabFlexblock& Flexblock() { return m_flexblock; }
    SPropTabFileblock& Fileblock() { return m_fileblock; }
    SPropTabBlocking& Blocking() { return m_blocking; }
    SSequence* GetShownSequence() const { return m_shown; }

    bool HandleSequenceListed(intptr_t sequence) override;
    bool HandleSequenceUnlisted(intptr_t sequence) override;
    bool HandleSequenceChanged(intptr_t sequence) override;
    bool HandleSelectionChanged(intptr_t sequence) override { return HandleSequenceChanged(sequence); }
    bool HandleCurrentSequenceChanged(intptr_t document) override;

private:
    void ShowPage(int32_t page);
    void Fill(int32_t page, SSequence* sequence);
    void UpdateFields();
    void Changed();

    STimelineHost& m_host;
    SSequence* m_shown = nullptr;               // not owned
    SSequenceDocument* m_document = nullptr;    // the current document (not owned)
    int32_t m_page = kPageNone;
    int32_t m_start = 0;
    int32_t m_length = 0;
    bool m_startClickable = false;
    bool m_lengthClickable = false;
    SPropTabGeneric m_generic;
    SPropTabFlexblock m_flexblock;
    SPropTabFileblock m_fileblock;
    SPropTabBlocking m_blocking;
    std::function<void()> m_changed;
};

/** The control bar. */
class STimelineControlBar : public SMessageListener
{
public:
    explicit STimelineControlBar(STimelineHost& host) : m_host(host) {}

    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    /** In blocking mode the grid button takes the volume button's place and the volume controls are
        disabled. */
    void SetButtonMode(bool blocking);
    bool IsBlockingMode() const { return m_blocking; }
    bool ShowsVolumeButton() const { return !m_blocking; }
    bool ShowsGridButton() const { return m_blocking; }
    bool IsVolumeEnabled() const { return !m_blocking; }
    /** Which picture a display button shows: on or off. */
    bool IsDisplayOn(STimelineHost::Display which) { return m_host.IsDisplayOn(which); }
    /** A display button: switches the Timeline window's display when there is one. */
    void ClickDisplay(STimelineHost::Display which);

    void SetZoomPercent(int32_t percent);
    int32_t GetZoom() const { return m_zoom; }
    std::string GetZoomText() const { return std::to_string(m_zoom); }
    /** The zoom slider moved: the view zooms while the thumb moves, not again on release. */
    void MoveZoom(int32_t position, bool released);

    int32_t GetVolume() const { return m_volume; }
    std::string GetVolumeText() const { return std::to_string(m_volume); }
    /** The volume slider moved: the current document's soundtrack volume follows the thumb (the
        project marked modified unless blocking); the value shows it in every case. */
    void MoveVolume(int32_t position, bool released);

    /** "Loading Wave:" and the progress show only for a text. */
    void SetWaveLoadingText(const std::string& text) { m_loadingText = text; Changed(); }
    const std::string& GetWaveLoadingText() const { return m_loadingText; }
    bool ShowsWaveLoading() const { return !m_loadingText.empty(); }
    void SetWaveLoadingProgress(int32_t position) { m_progress = position; Changed(); }
    int32_t GetWaveLoadingProgress() const { return m_progress; }

    bool HandleSequenceChanged(intptr_t sequence) override;
    bool HandleCurrentSequenceChanged(intptr_t document) override;

private:
    void Changed();

    STimelineHost& m_host;
    bool m_blocking = false;
    int32_t m_zoom = 0;
    int32_t m_volume = 0;
    int32_t m_progress = 0;
    std::string m_loadingText;
    std::function<void()> m_changed;
};

/** The tab bar: 0 "Soundtrack", 1 "Blocking". */
class STimelineTabBar
{
public:
    enum : int32_t { kSoundtrack = 0, kBlocking = 1 };

    explicit STimelineTabBar(STimelineHost& host) : m_host(host) {}

    /** The user selected a tab; the tab that ends up selected. Soundtrack first asks the
        save-modified question (Cancel puts Blocking back); nothing happens without a Timeline
        window. */
    int32_t SelectTab(int32_t tab);
    int32_t GetTab() const { return m_tab; }
    /** Shows the tab of an edit mode (the window set it, not the user). */
    void ShowMode(int32_t mode) { m_tab = mode == 2 ? kBlocking : kSoundtrack; }

private:
    STimelineHost& m_host;
    int32_t m_tab = kSoundtrack;
};
