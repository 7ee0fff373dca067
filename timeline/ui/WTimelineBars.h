// The Timeline window's bars and the four property tabs. The control bar (bottom) holds the display
// toggles, the zoom and soundtrack volume sliders and the wave-loading progress; the properties bar
// (right) shows one property tab for the selection above the start and length fields; the tab bar
// (top) switches between "Soundtrack" and "Blocking". Their rules live in STimelineBars and
// SPropertyTabs; the widgets show them and forward the user's input.
//
// Embedding (the Timeline window): make the three bars with the window's STimelineHost (the bars ask
// it for the project, its questions and edit mode, the display switches and the strip view's zoom)
// and, for the properties bar, the sequence manager's sources; put the tab bar above the strip view,
// the control bar below, the properties bar on the right. Call the control bar's SetButtonMode on
// every edit-mode switch and SetZoomPercent after every zoom, and the tab bar's ShowMode when the
// mode changes without the user. The bars follow the program's broadcasts themselves.
#pragma once

#include "timeline/STimelineBars.h"

#include <QTabBar>
#include <QWidget>

#include <memory>

namespace Ui {
class WTunaraPropTabBlocking;
class WTunaraPropTabFileblock;
class WTunaraPropTabFlexblock;
class WTunaraPropTabGeneric;
class WTunaraTimelineControlBar;
class WTunaraTimelinePropertiesBar;
} // namespace Ui

class WTunaraPropTabGeneric : public QWidget
{
public:
    explicit WTunaraPropTabGeneric(SPropTabGeneric& tab, QWidget* parent = nullptr);
    ~WTunaraPropTabGeneric() override;
    void Refresh();

private:
    SPropTabGeneric& m_tab;
    std::unique_ptr<Ui::WTunaraPropTabGeneric> m_ui;
};

class WTunaraPropTabFlexblock : public QWidget
{
public:
    explicit WTunaraPropTabFlexblock(SPropTabFlexblock& tab, QWidget* parent = nullptr);
    ~WTunaraPropTabFlexblock() override;
    void Refresh();

private:
    SPropTabFlexblock& m_tab;
    std::unique_ptr<Ui::WTunaraPropTabFlexblock> m_ui;
};

class WTunaraPropTabFileblock : public QWidget
{
public:
    explicit WTunaraPropTabFileblock(SPropTabFileblock& tab, QWidget* parent = nullptr);
    ~WTunaraPropTabFileblock() override;
    void Refresh();

private:
    SPropTabFileblock& m_tab;
    std::unique_ptr<Ui::WTunaraPropTabFileblock> m_ui;
};

class WTunaraPropTabBlocking : public QWidget
{
public:
    explicit WTunaraPropTabBlocking(SPropTabBlocking& tab, QWidget* parent = nullptr);
    ~WTunaraPropTabBlocking() override;
    /** Shows the texts; filling the name field is not an edit. */
    void Refresh();

private:
    SPropTabBlocking& m_tab;
    std::unique_ptr<Ui::WTunaraPropTabBlocking> m_ui;
};

class WTunaraTimelinePropertiesBar : public QWidget
{
public:
    WTunaraTimelinePropertiesBar(STimelineHost& host, const SArray<SSequence>* sources, QWidget* parent = nullptr);
    ~WTunaraTimelinePropertiesBar() override;

    SPropertiesBar& Bar() { return m_bar; }
    /** The tab widgets, pages 1 to 4. */
    QWidget* PageWidget(int32_t page) const;
    /** Shows the bar's page, the tab's texts and the fields. */
    void Refresh();

private:
    static constexpr int kMinimumWidth = 150;
    SPropertiesBar m_bar;
    std::unique_ptr<Ui::WTunaraTimelinePropertiesBar> m_ui;
    WTunaraPropTabGeneric* m_generic;
    WTunaraPropTabFlexblock* m_flexblock;
    WTunaraPropTabFileblock* m_fileblock;
    WTunaraPropTabBlocking* m_blocking;
};

class WTunaraTimelineControlBar : public QWidget
{
public:
    explicit WTunaraTimelineControlBar(STimelineHost& host, QWidget* parent = nullptr);
    ~WTunaraTimelineControlBar() override;

    STimelineControlBar& Bar() { return m_bar; }
    void SetButtonMode(bool blocking) { m_bar.SetButtonMode(blocking); }
    void SetZoomPercent(int32_t percent) { m_bar.SetZoomPercent(percent); }
    void SetWaveLoadingText(const std::string& text) { m_bar.SetWaveLoadingText(text); }
    void SetWaveLoadingProgress(int32_t position) { m_bar.SetWaveLoadingProgress(position); }
    void Refresh();

private:
    STimelineControlBar m_bar;
    std::unique_ptr<Ui::WTunaraTimelineControlBar> m_ui;
};

class WTunaraTimelineTabBar : public QTabBar
{
public:
    explicit WTunaraTimelineTabBar(STimelineHost& host, QWidget* parent = nullptr);
    STimelineTabBar& Bar() { return m_bar; }
    /** Shows the tab of an edit mode, as the window switched it. */
    void ShowMode(int32_t mode);

private:
    STimelineTabBar m_bar;
    bool m_setting = false;
};
