/*
 * Works out the Movie window's layout, texts and slider values, and answers questions about
 * documents and dropped files. Apart from the time text, which UpdateTime compares and replaces,
 * it holds no state: the other methods compute from their arguments. ReleaseVolume is the one that
 * acts on a document, by sending it a command.
 */
#include "timeline/SMovieView.h"

#include "foundation/SampleTime.h"
#include "media/SMovieController.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SSequenceDocument.h"

#include <algorithm>
#include <cctype>

// Expects a client rectangle starting at 0,0. For 400 by 300, mid is (300 - 24 - 8) / 2 = 134: the
// meters run from y = 8 to 134, the slider from 134 to 251 and the caption from there to 276.
SMovieView::Layout SMovieView::LayoutFor(const SRect& c)
{
    const int32_t m = kMargin;
    const int32_t w = kSideWidth;
    const int32_t h = kBottomHeight;
    const int32_t k = kMeterWidth;
    const int32_t mid = (c.bottom - h - (c.top + m)) / 2;
    Layout out;
    out.video = SRect{m, m, c.right - w, c.bottom - h};
    out.time = SRect{m, c.bottom - h, c.right - w, c.bottom};
    out.firstMeter = SRect{c.right - w + m, c.top + m, c.right - w + k + m, mid};
    out.secondMeter = SRect{c.right - k - m, c.top + m, c.right - m, mid};
    out.slider = SRect{c.right - w + m, mid, c.right, c.bottom - h - kCaptionHeight};
    out.caption = SRect{c.right - w, c.bottom - h - kCaptionHeight, c.right, c.bottom - h};
    return out;
}

SRect SMovieView::GetDefaultPlacement(const SRect& a)
{
    // A short area keeps the rectangle the right way up.
    const int32_t top = std::min(std::max((a.bottom - a.top) / 2, 300), a.bottom);
    return SRect{a.left, top, int32_t((a.right - a.left) * 0.4), a.bottom};
}

bool SMovieView::UpdateTime(int32_t t)
{
    std::string text = FormatSampleTime(t, 0, true);
    if (text == m_timeText)
        return false;
    m_timeText = std::move(text);
    return true;
}

int32_t SMovieView::ReleaseVolume(SSequenceDocument* document, int32_t position)
{
    // Position 30 sends 70 percent. Without a document the percent is still returned.
    const int32_t percent = PercentOfPosition(position);
    if (document)
        document->DoCommand(kDocMovieAudioVolume, SCommandObject::Value(percent), -1);
    return percent;
}

void SMovieView::MeterLevels(const SMovieController* controller, int& first, int& second)
{
    // Both are zeroed first, so the caller gets defined levels on each path.
    first = second = 0;
    if (controller && controller->GetMovie() && controller->IsPlaying())
        controller->GetSoundVolume(first, second);
}

int32_t SMovieView::KindForDocument(const SSequenceDocument& document)
{
    const SReferenceVideoState& reference = document.GetReferenceState();
    return reference.hasVideo && !reference.mediaLayer ? 2 : 0;
}

bool SMovieView::IsVolumeEnabled(bool filePlayingWindow, const SSequenceDocument& document)
{
    return filePlayingWindow || document.GetReferenceState().hasSound;
}

bool SMovieView::IsRefusedDrop(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name, so "/a.seq/clip" counts as having no
    // extension and is accepted.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == "seq";
}

std::string SMovieView::RefusedDropText(const std::string& path)
{
    return "Can't drop \"" + path + "\" in this window.\nOpen it as a project instead.";
}

std::string SMovieView::Title(const std::string& name)
{
    return name.empty() ? "Movie Window" : "Movie Window: " + name;
}
