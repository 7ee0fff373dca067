// The Blocks window's two panes. The file view (upper) shows the project's sound files in a file
// table with an information panel on its right: the chosen file's name and length, a small preview
// bar (play/stop and position) over the file view's own video window and controller, and the start
// and length of the chosen blocks. The block view (lower) shows the blocks of the chosen file under
// the caption "Segment Blocks:". Both lay their controls out from the layout tables on every resize.
//
// Embedding (the Blocks window): WBlocksPanes is the window's whole content, the two views in a
// splitter working together (SBlocksPanes); call its ShowSource when a source is listed for the
// window, and take the chosen source from GetChosenSource for Close File.
#pragma once

#include "media/SMovieController.h"
#include "media/ui/WPlaybackTimer.h"
#include "timeline/SBlocksPanes.h"
#include "timeline/SBlocksViews.h"
#include "timeline/SPreviewController.h"
#include "timeline/ui/WBlocksTable.h"

#include <QSplitter>
#include <QTimer>
#include <QWidget>

#include <memory>

class QSlider;
class QToolButton;
class WVideoWnd;

namespace Ui {
class WTunaraBlockView;
class WTunaraFileView;
} // namespace Ui

/** The 16-pixel preview bar: a play/stop button and a position slider. */
class WPreviewBar : public QWidget
{
public:
    explicit WPreviewBar(QWidget* parent = nullptr);
    SPreviewController& Preview() { return m_preview; }
    /** Shows the controller's state (the 100 ms timer calls it while the preview plays). */
    void Refresh();
    QToolButton* PlayButton() const { return m_play; }
    QSlider* Slider() const { return m_slider; }

private:
    SPreviewController m_preview;
    QToolButton* m_play;
    QSlider* m_slider;
    WPlaybackTimer m_timer;
};

class WTunaraBlockView : public QWidget
{
public:
    explicit WTunaraBlockView(QWidget* parent = nullptr);
    ~WTunaraBlockView() override;

    WBlocksTable& GetTable();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::WTunaraBlockView> m_ui;
};

class WTunaraFileView : public QWidget
{
public:
    explicit WTunaraFileView(QWidget* parent = nullptr);
    ~WTunaraFileView() override;

    WBlocksTable& GetTable();
    /** The preview's video window (its controller is the view's own). */
    WVideoWnd& GetVideoWindow() { return *m_video; }
    SMovieController& GetController() { return m_controller; }
    WPreviewBar& GetPreviewBar() { return *m_bar; }
    const SFileInfoPanel& Panel() const { return m_panel; }

    void SetFileInfo(const std::string& name, const std::string& lengthText);
    void ClearFileInfo();
    void SetBlockRange(const std::string& startText, const std::string& lengthText);
    void ClearBlockRange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPanel();
    /** The layout for the view's size, its captions and times as wide as their fonts draw them. */
    SFileViewLayout Layout() const;

    std::unique_ptr<Ui::WTunaraFileView> m_ui;
    SMovieController m_controller;
    WVideoWnd* m_video;
    WPreviewBar* m_bar;
    SFileInfoPanel m_panel;
    static constexpr int kPlaybackMilliseconds = 20;
    WPlaybackTimer m_playback;  // services the controller's playback while it plays
};

/** The Blocks window's content: the file view above the block view, the tables working together. */
class WBlocksPanes : public QSplitter, public SBlocksPanes::View
{
public:
    /** The sources are the sequence manager's (not owned; none lists nothing). */
    explicit WBlocksPanes(const SArray<SSequence>* sources, QWidget* parent = nullptr);
    ~WBlocksPanes() override;

    SBlocksPanes& Panes() { return m_panes; }
    WTunaraFileView& FileView() { return *m_fileView; }
    WTunaraBlockView& BlockView() { return *m_blockView; }
    void ShowSource(SSequence* source) { m_panes.ShowSource(source); }
    SSequence* GetChosenSource() const { return m_panes.GetChosenSource(); }

    // --- SBlocksPanes::View -----------------------------------------------------------------------------
    SBlocksTable& FileTable() override { return m_fileView->GetTable().Table(); }
    SBlocksTable& BlocksTable() override { return m_blockView->GetTable().Table(); }
    void RelayoutFiles() override { m_fileView->GetTable().RecalcLayout(); }
    void RelayoutBlocks() override { m_blockView->GetTable().RecalcLayout(); }
    void ShowPanel(const SFileInfoPanel& panel) override;
    SMovieController* Preview() override { return &m_fileView->GetController(); }
    void SetPreviewMovie(SSequence* source) override;
    void PreviewMayPlay() override;

private:
    WTunaraFileView* m_fileView;
    WTunaraBlockView* m_blockView;
    SBlocksPanes m_panes;
};
