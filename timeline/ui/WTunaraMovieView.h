// The Movie window's view: the current document's reference video in a video window of the kind it
// needs, the current time below it (a click opens the go-to dialog), two level meters and the
// upside-down "Movie Volume" slider beside it. It follows the current document through the
// program's broadcasts, takes movie files dropped on it (project files are refused), and refreshes
// its meters and time every 100 ms while it is shown (OnIdleUpdate). Its controller follows and
// services the play of the movie it shows, so the picture and the time follow the play position.
// The rules live in SMovieView.
//
// Embedding (the Movie window): make it with a timeline host that knows the current project and make
// it the window's client; the transport slots (Play, Stop...) act on its controller.
// SetVideoWindowHandler tells of each new video window (the windows that drive its controller).
#pragma once

#include "foundation/SMessageListener.h"
#include "media/SMovieController.h"
#include "media/ui/WPlaybackTimer.h"
#include "timeline/SMovieView.h"
#include "timeline/STimelineHost.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class WVideoWnd;

namespace Ui {
class WTunaraMovieView;
} // namespace Ui

/** The child view base: one video window and the transport the child frames forward to it. */
class WTunaraMDIChildView : public QWidget
{
public:
    explicit WTunaraMDIChildView(QWidget* parent = nullptr) : QWidget(parent) {}

    WVideoWnd* GetVideoWindow() const { return m_video; }
    /** The video window's controller; none without one. */
    SMovieController* GetController() const;
    void Play();
    void PlayFromStart();
    void TogglePlay();
    void Stop();
    bool IsPlaying() const;
    void MoveTime(int32_t delta);

protected:
    WVideoWnd* m_video = nullptr;  // a child widget
};

class WTunaraMovieView : public WTunaraMDIChildView, public SMessageListener
{
public:
    /** The host is not owned (none: no project, nothing is marked modified). */
    explicit WTunaraMovieView(QWidget* parent = nullptr, STimelineHost* host = nullptr);
    ~WTunaraMovieView() override;

    /** Told the new title ("Movie Window[: name]"). */
    void SetTitleHandler(std::function<void(const std::string&)> handler) { m_title = std::move(handler); }
    /** Told every new video window. */
    void SetVideoWindowHandler(std::function<void(WVideoWnd*)> handler) { m_videoChanged = std::move(handler); }
    /** Shows a message to the user (default: a message box). */
    void SetMessageHandler(std::function<void(const std::string&)> handler) { m_say = std::move(handler); }

    /** Replaces the video window by one of the kind (0 media layer, 1 file player, 2 hybrid); a
        window of that kind already there stays. */
    bool CreateVideoWindow(int kind);
    /** The video window takes the movie and opens the path; the title follows. */
    bool SetMovieFile(SMovieWrapper* movie, const std::string& path, const std::string& name);
    /** The meters, then the time field when its text changed. */
    void OnIdleUpdate();
    /** Files dropped on the view: project files are refused, others become the reference movie. */
    void DropFiles(const std::vector<std::string>& paths);

    SSequenceDocument* GetDocument() const { return m_document; }
    const std::string& GetTitle() const { return m_titleText; }
    SMovieController& Controller() { return m_controller; }

    bool HandleDocumentChanged(intptr_t document) override;
    bool HandleSequenceChanged(intptr_t sequence) override;
    bool HandleCurrentSequenceChanged(intptr_t document) override;
    bool HandlePlayheadMoved(intptr_t controller) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowDocument(SSequenceDocument* document);
    void SetTitle(const std::string& title);
    void LayOut();
    void VolumeReleased();
    void TimeClicked();

    std::unique_ptr<Ui::WTunaraMovieView> m_ui;
    STimelineHost* m_host;
    SMovieView m_model;
    SMovieController m_controller;
    SSequenceDocument* m_document = nullptr;  // the current document (not owned)
    static constexpr int kPlaybackMilliseconds = 20;
    WPlaybackTimer m_playback;                // services the controller's playback while it plays
    bool m_volumeEnabled = false;
    QTimer m_idle;
    std::string m_titleText = "Movie Window";
    std::function<void(const std::string&)> m_title;
    std::function<void(WVideoWnd*)> m_videoChanged;
    std::function<void(const std::string&)> m_say;
};
