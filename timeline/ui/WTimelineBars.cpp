/*
 * Ties the Qt forms to the objects that hold the timeline bars' rules. User input calls a method
 * of m_tab or m_bar, and Refresh then copies the resulting state back into the widgets, so a
 * change the rules refuse disappears from the screen again. Filling a widget must not count as
 * input: the code listens to signals that only the user causes, blocks signals while filling, or,
 * in the tab bar, checks a flag. The properties and control bars also register Refresh as their
 * rule object's changed handler and remove it in their destructors.
 */
#include "timeline/ui/WTimelineBars.h"

#include "foundation/SampleTime.h"
#include "foundation/ui/WSliderInput.h"
#include "ui_WTunaraPropTabBlocking.h"
#include "ui_WTunaraPropTabFileblock.h"
#include "ui_WTunaraPropTabFlexblock.h"
#include "ui_WTunaraPropTabGeneric.h"
#include "ui_WTunaraTimelineControlBar.h"
#include "ui_WTunaraTimelinePropertiesBar.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

#include <algorithm>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

/** The display toggles' pictures: a waveform, a volume line or a grid, dark when on, grey when off. */
QIcon DisplayIcon(STimelineHost::Display which, bool on)
{
    // Thirteen by eleven pixels, so row 5 is the middle and rows 0 and 10 are the edges.
    QPixmap pixmap(13, 11);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(on ? QColor(20, 40, 160) : QColor(150, 150, 150), 1));
    switch (which) {
    case STimelineHost::Display::Wave:
        for (int x = 1; x < 12; ++x) {
            // A fixed zigzag instead of real audio: x 1 to 5 gives half heights 3, 5, 2, 4, 1,
            // then the pattern repeats. The largest, 5, just fills the icon from row 0 to row 10.
            const int h = 1 + (x * 7 % 5);
            p.drawLine(x, 5 - h, x, 5 + h);
        }
        break;
    case STimelineHost::Display::Volume:
        p.drawPolyline(QPolygon({{0, 8}, {4, 3}, {8, 3}, {12, 7}}));
        // The two small squares are handles centred on the line's inner points, 4, 3 and 8, 3.
        p.drawRect(3, 2, 2, 2);
        p.drawRect(7, 2, 2, 2);
        break;
    case STimelineHost::Display::Grid:
        for (int x = 1; x < 13; x += 3)
            p.drawLine(x, 0, x, 10);
        break;
    }
    return QIcon(pixmap);
}

/** A click on the box goes to the tab's rule, then the tab's window shows the result. */
template <class Tab, class Window>
void OnClick(QAbstractButton* box, Window* window, Tab& tab, void (Tab::*click)(bool))
{
    // clicked comes from the user only, not from setChecked, so the Refresh below cannot start a
    // loop. The window is the connection's context, which ends the connection with it; the tab is
    // captured by reference and has to live as long as the window.
    QObject::connect(box, &QAbstractButton::clicked, window, [window, &tab, click](bool on) {
        (tab.*click)(on);
        // The box has already flipped by itself; this puts it back if the tab did not take the
        // change.
        window->Refresh();
    });
}

/** The same for an action without an argument (a push button, a clickable field). */
template <class Tab, class Window, class Sender, class Signal>
void OnSignal(Sender* sender, Signal signal, Window* window, Tab& tab, void (Tab::*action)())
{
    // The lambda takes no argument, so Qt drops what the signal carries, such as the checked state
    // of a button's clicked.
    QObject::connect(sender, signal, window, [window, &tab, action] {
        (tab.*action)();
        window->Refresh();
    });
}

void SetTimeField(WClickableTime* field, int32_t time, bool clickable)
{
    field->SetTime(time);
    field->SetClickable(clickable);
}

/** A text that shows names (of blocks, files, variations) takes the width it is given: the bar is
    not made wider by a long name. */
void TakesGivenWidth(QWidget* widget)
{
    // Starts from the widget's own policy so that its vertical behaviour is kept. Ignored makes
    // the layout disregard the text's width and hand the widget whatever room there is.
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    widget->setSizePolicy(policy);
}

/** A field that shows changing text keeps room for the widest it shows (a time, a caption). */
void KeepRoomFor(QWidget* widget, const char* widest)
{
    // Measured in the font the widget has now, with two pixels to spare. It is a minimum: a wider
    // text can still make the field grow. A later change of font is not followed, as only the
    // constructors call this.
    widget->setMinimumWidth(widget->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) + 2);
}

constexpr const char* kWidestTime = "00:00:00";

} // namespace

// --- the generic tab ------------------------------------------------------------------------------------

WTunaraPropTabGeneric::WTunaraPropTabGeneric(SPropTabGeneric& tab, QWidget* parent)
    : QWidget(parent), m_tab(tab), m_ui(std::make_unique<Ui::WTunaraPropTabGeneric>())
{
    // setupUi creates the child widgets, so it has to run before anything else uses m_ui; the same
    // holds for each constructor below.
    m_ui->setupUi(this);
    TakesGivenWidth(m_ui->title);
    TakesGivenWidth(m_ui->details);
    Refresh();
}

WTunaraPropTabGeneric::~WTunaraPropTabGeneric() = default;

void WTunaraPropTabGeneric::Refresh()
{
    m_ui->title->setText(Text(m_tab.GetTitle()));
    m_ui->details->setText(Text(m_tab.GetDetails()));
}

// --- the adaptive-block tab -----------------------------------------------------------------------------

WTunaraPropTabFlexblock::WTunaraPropTabFlexblock(SPropTabFlexblock& tab, QWidget* parent)
    : QWidget(parent), m_tab(tab), m_ui(std::make_unique<Ui::WTunaraPropTabFlexblock>())
{
    m_ui->setupUi(this);
    TakesGivenWidth(m_ui->title);
    TakesGivenWidth(m_ui->variationText);
    OnClick(m_ui->beginning, this, m_tab, &SPropTabFlexblock::ClickBeginning);
    OnClick(m_ui->ending, this, m_tab, &SPropTabFlexblock::ClickEnding);
    OnClick(m_ui->loopable, this, m_tab, &SPropTabFlexblock::ClickLoopable);
    // activated fires only when the user picks an entry, also when it is the one already chosen;
    // setCurrentIndex in Refresh does not cause it.
    connect(m_ui->variations, &QComboBox::activated, this, [this](int index) {
        m_tab.ChooseVariation(index);
        Refresh();
    });
    OnSignal(m_ui->selectMusic, &QPushButton::clicked, this, m_tab, &SPropTabFlexblock::SelectMusic);
    Refresh();
}

WTunaraPropTabFlexblock::~WTunaraPropTabFlexblock() = default;

void WTunaraPropTabFlexblock::Refresh()
{
    m_ui->title->setText(Text(m_tab.GetTitle()));
    m_ui->beginning->setChecked(m_tab.GetBeginning());
    m_ui->ending->setChecked(m_tab.GetEnding());
    m_ui->loopable->setChecked(m_tab.GetLoopable());
    // The variation list and the music button take turns: one of them is shown, never both.
    const bool variations = m_tab.ShowsVariations();
    m_ui->variationLabel->setVisible(variations);
    m_ui->variations->setVisible(variations);
    m_ui->selectMusic->setVisible(!variations);
    // Rebuilding the list moves the current index to -1 at clear and to 0 at the first entry;
    // nobody should hear of these steps.
    const QSignalBlocker quiet(m_ui->variations);
    m_ui->variations->clear();
    for (const std::string& label : m_tab.GetVariations())
        m_ui->variations->addItem(Text(label));
    // Has to follow the filling, which leaves the first entry chosen. An index of -1 leaves
    // nothing chosen; the text under the list is then empty and hidden.
    m_ui->variations->setCurrentIndex(m_tab.GetVariation());
    // The bar is narrow: the chosen variation is written out in full under the list, and the open
    // list is as wide as its longest entry.
    const QString chosen = m_ui->variations->currentText();
    m_ui->variationText->setText(chosen);
    m_ui->variationText->setVisible(variations && !chosen.isEmpty());
    m_ui->variations->setToolTip(chosen);
    int widest = 0;
    for (int i = 0; i < m_ui->variations->count(); ++i)
        widest = std::max(widest, m_ui->variations->fontMetrics().horizontalAdvance(m_ui->variations->itemText(i)));
    // Room for the longest entry, the frame on both sides and 24 pixels more: an entry of 200
    // pixels with a frame of 1 gives 226. The list is refilled on each Refresh, so the width is
    // worked out again each time.
    m_ui->variations->view()->setMinimumWidth(widest + 2 * m_ui->variations->view()->frameWidth() + 24);
}

// --- the file-block tab ---------------------------------------------------------------------------------

WTunaraPropTabFileblock::WTunaraPropTabFileblock(SPropTabFileblock& tab, QWidget* parent)
    : QWidget(parent), m_tab(tab), m_ui(std::make_unique<Ui::WTunaraPropTabFileblock>())
{
    m_ui->setupUi(this);
    TakesGivenWidth(m_ui->title);
    // The casts give the list one element type; the fields are of different classes.
    for (QWidget* time : {static_cast<QWidget*>(m_ui->startTrim), static_cast<QWidget*>(m_ui->endTrim),
                          static_cast<QWidget*>(m_ui->pointValue), static_cast<QWidget*>(m_ui->lengthValue)})
        KeepRoomFor(time, kWidestTime);
    // This maximum is a constant and is set once, while the point slider's depends on the element
    // and is set in each Refresh.
    m_ui->lengthSlider->setRange(0, SPropTabFileblock::kCrossfadeMaximum);
    OnClick(m_ui->beginning, this, m_tab, &SPropTabFileblock::ClickBeginning);
    OnClick(m_ui->ending, this, m_tab, &SPropTabFileblock::ClickEnding);
    OnSignal(m_ui->startTrim, &WClickableText::Clicked, this, m_tab, &SPropTabFileblock::ClickStartTrim);
    OnSignal(m_ui->endTrim, &WClickableText::Clicked, this, m_tab, &SPropTabFileblock::ClickEndTrim);
    // The values follow the thumb; the element changes once, when a drag ends or at once for the
    // keys and clicks in the groove.
    FollowSliderInput(
        m_ui->pointSlider,
        [this](int p) {
            // With false the move is not final: only the text next to the slider is renewed. A
            // full Refresh here would write the tab's value back into the slider under the user's
            // hand.
            m_tab.MovePoint(p, false);
            m_ui->pointValue->setText(Text(m_tab.GetPointText()));
        },
        [this](int p) {
            // With true the move is final. It may affect the other fields of the tab, so all of
            // them are read again.
            m_tab.MovePoint(p, true);
            Refresh();
        });
    FollowSliderInput(
        m_ui->lengthSlider,
        [this](int p) {
            // The length slider works in the same two steps as the point slider.
            m_tab.MoveLength(p, false);
            m_ui->lengthValue->setText(Text(m_tab.GetLengthText()));
        },
        [this](int p) {
            m_tab.MoveLength(p, true);
            Refresh();
        });
    Refresh();
}

WTunaraPropTabFileblock::~WTunaraPropTabFileblock() = default;

void WTunaraPropTabFileblock::Refresh()
{
    m_ui->title->setText(Text(m_tab.GetTitle()));
    m_ui->beginning->setChecked(m_tab.GetBeginning());
    m_ui->ending->setChecked(m_tab.GetEnding());
    // Both setRange and setValue can change a slider's value and would report it as valueChanged;
    // the blockers keep filling apart from input until the method ends.
    const QSignalBlocker point(m_ui->pointSlider);
    const QSignalBlocker length(m_ui->lengthSlider);
    // The range must come before the value, because setValue clamps to the range in force. If the
    // old maximum were 100 and the new one 500, a point of 300 set first would end up at 100.
    m_ui->pointSlider->setRange(0, m_tab.GetPointMaximum());
    for (QSlider* slider : {m_ui->pointSlider, m_ui->lengthSlider}) {
        slider->setSingleStep(SPropTabFileblock::GetSliderStep());  // the frame rate may have changed
        slider->setPageStep(SPropTabFileblock::GetSliderPage());
    }
    m_ui->pointSlider->setValue(m_tab.GetPoint());
    m_ui->lengthSlider->setValue(m_tab.GetLength());
    m_ui->pointValue->setText(Text(m_tab.GetPointText()));
    m_ui->lengthValue->setText(Text(m_tab.GetLengthText()));
    const bool crossfades = m_tab.AreCrossfadesEnabled();
    // Sliders and their texts are switched together, so no live value stands beside a dead slider.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->pointSlider), static_cast<QWidget*>(m_ui->lengthSlider),
                       static_cast<QWidget*>(m_ui->pointValue), static_cast<QWidget*>(m_ui->lengthValue)})
        w->setEnabled(crossfades);
    SetTimeField(m_ui->startTrim, m_tab.GetTrimStart(), m_tab.IsStartTrimClickable());
    SetTimeField(m_ui->endTrim, m_tab.GetTrimEnd(), m_tab.IsEndTrimClickable());
    // A trim time that cannot be clicked is also greyed out; both settings come from the same
    // question to the tab.
    m_ui->startTrim->setEnabled(m_tab.IsStartTrimClickable());
    m_ui->endTrim->setEnabled(m_tab.IsEndTrimClickable());
}

// --- the blocking tab -----------------------------------------------------------------------------------

WTunaraPropTabBlocking::WTunaraPropTabBlocking(SPropTabBlocking& tab, QWidget* parent)
    : QWidget(parent), m_tab(tab), m_ui(std::make_unique<Ui::WTunaraPropTabBlocking>())
{
    m_ui->setupUi(this);
    TakesGivenWidth(m_ui->files);
    KeepRoomFor(m_ui->fileLength, kWidestTime);
    // Leaves room for a block number of three digits, so the layout does not shift as the
    // selection changes.
    KeepRoomFor(m_ui->caption, "Block 000 selected:");
    // As with the variations, activated reports only the user's choice, so refilling the list in
    // Refresh does not choose a file.
    connect(m_ui->files, &QComboBox::activated, this, [this](int index) {
        m_tab.ChooseFile(index);
        Refresh();
    });
    // Only the user's typing renames; filling the field in Refresh does not.
    connect(m_ui->name, &QLineEdit::textEdited, this, [this](const QString& text) { m_tab.EditName(text.toStdString()); });
    // Enter in the name field does not end anything.
    connect(m_ui->name, &QLineEdit::returnPressed, this, [] {});
    Refresh();
}

WTunaraPropTabBlocking::~WTunaraPropTabBlocking() = default;

void WTunaraPropTabBlocking::Refresh()
{
    // Held to the end of the method, since clear, addItem and setCurrentIndex each may change the
    // current index.
    const QSignalBlocker quiet(m_ui->files);
    m_ui->files->clear();
    for (const std::string& file : m_tab.GetFiles())
        m_ui->files->addItem(Text(file));
    m_ui->files->setCurrentIndex(m_tab.GetChosen());
    m_ui->fileLength->setText(Text(m_tab.GetFileLength()));
    m_ui->blockCount->setText(Text(m_tab.GetBlockCount()));
    m_ui->caption->setText(Text(m_tab.GetCaption()));
    m_ui->name->setEnabled(m_tab.IsNameEnabled());
    // Written only when it differs: setText moves the text cursor to the end and drops the
    // selection and undo history, which would disturb a user typing in the middle of the name if a
    // Refresh came after each letter.
    if (m_ui->name->text().toStdString() != m_tab.GetName())
        m_ui->name->setText(Text(m_tab.GetName()));
}

// --- the properties bar ---------------------------------------------------------------------------------

WTunaraTimelinePropertiesBar::WTunaraTimelinePropertiesBar(STimelineHost& host, const SArray<SSequence>* sources,
                                                           QWidget* parent)
    : QWidget(parent), m_bar(host, sources), m_ui(std::make_unique<Ui::WTunaraTimelinePropertiesBar>())
{
    m_ui->setupUi(this);
    // The pages are made without a parent and get one from addWidget below; the raw pointers do
    // not own them. Each page keeps a reference to its tab, which it gets from m_bar.
    m_generic = new WTunaraPropTabGeneric(m_bar.Generic());
    m_flexblock = new WTunaraPropTabFlexblock(m_bar.Flexblock());
    m_fileblock = new WTunaraPropTabFileblock(m_bar.Fileblock());
    m_blocking = new WTunaraPropTabBlocking(m_bar.Blocking());
    // The order counts: PageWidget takes page 1 to be the first widget added and page 4 the last.
    for (QWidget* page : {static_cast<QWidget*>(m_generic), static_cast<QWidget*>(m_flexblock),
                          static_cast<QWidget*>(m_fileblock), static_cast<QWidget*>(m_blocking)})
        m_ui->pages->addWidget(page);
    // As wide as the widest page needs for its labels and times, and at least the bar's 150
    // pixels: no label is cut, whatever the font or the window's size.
    KeepRoomFor(m_ui->startField, kWidestTime);
    KeepRoomFor(m_ui->lengthField, kWidestTime);
    // Read only now, when the pages and the minimum widths of the fields are in place. A grid that
    // needs 180 pixels makes the bar 180 wide; one that needs 120 leaves it at 150. The width then
    // stays fixed.
    setFixedWidth(std::max(kMinimumWidth, m_ui->grid->minimumSize().width()));
    // There is no Refresh after these clicks, unlike in the tabs; the changed handler set below
    // brings the bar up to date.
    connect(m_ui->startField, &WClickableText::Clicked, this, [this] { m_bar.ClickStart(); });
    connect(m_ui->lengthField, &WClickableText::Clicked, this, [this] { m_bar.ClickLength(); });
    // The handler captures this, so it must not outlive the widget; the destructor takes it out
    // again.
    m_bar.SetChangedHandler([this] { Refresh(); });
    Refresh();
}

WTunaraTimelinePropertiesBar::~WTunaraTimelinePropertiesBar()
{
    // Done before any member is destroyed. m_ui goes before m_bar, so a change reported in between
    // would make Refresh use widgets that no longer exist.
    m_bar.SetChangedHandler(nullptr);
}

// Pages count from 1 and the stack from 0: page 3 is widget 2. Any other number gives null, and
// Refresh then leaves the page on show as it is.
QWidget* WTunaraTimelinePropertiesBar::PageWidget(int32_t page) const
{
    return page >= 1 && page <= 4 ? m_ui->pages->widget(page - 1) : nullptr;
}

void WTunaraTimelinePropertiesBar::Refresh()
{
    // Only the page shown was just filled; the others may hold an element that is gone.
    switch (m_bar.GetPage()) {
    case SPropertiesBar::kPageGeneric: m_generic->Refresh(); break;
    case SPropertiesBar::kPageFlexblock: m_flexblock->Refresh(); break;
    case SPropertiesBar::kPageFileblock: m_fileblock->Refresh(); break;
    case SPropertiesBar::kPageBlocking: m_blocking->Refresh(); break;
    default: break;
    }
    // The page is brought to the front only after it was filled, so it does not appear with the
    // texts of an earlier selection.
    if (QWidget* page = PageWidget(m_bar.GetPage()))
        m_ui->pages->setCurrentWidget(page);
    SetTimeField(m_ui->startField, m_bar.GetStart(), m_bar.IsStartClickable());
    SetTimeField(m_ui->lengthField, m_bar.GetLength(), m_bar.IsLengthClickable());
}

// --- the control bar ------------------------------------------------------------------------------------

WTunaraTimelineControlBar::WTunaraTimelineControlBar(STimelineHost& host, QWidget* parent)
    : QWidget(parent), m_bar(host), m_ui(std::make_unique<Ui::WTunaraTimelineControlBar>())
{
    m_ui->setupUi(this);
    // The three connections below copy this lambda, as the local one is gone when the constructor
    // returns; the copies hold only the this pointer.
    const auto toggle = [this](STimelineHost::Display which) {
        m_bar.ClickDisplay(which);
        Refresh();
    };
    connect(m_ui->waveButton, &QToolButton::clicked, this, [toggle] { toggle(STimelineHost::Display::Wave); });
    connect(m_ui->volumeButton, &QToolButton::clicked, this, [toggle] { toggle(STimelineHost::Display::Volume); });
    connect(m_ui->gridButton, &QToolButton::clicked, this, [toggle] { toggle(STimelineHost::Display::Grid); });
    // Tracking: the zoom and volume follow the thumb; the release itself changes nothing.
    connect(m_ui->zoom, &QSlider::sliderMoved, this, [this](int p) { m_bar.MoveZoom(p, false); });
    // Covers what is not a drag, such as arrow keys and clicks in the groove. At this moment
    // sliderPosition() already has the new place while value() still has the old one. SliderMove
    // is left out because sliderMoved above reports drags; otherwise each step would count twice.
    connect(m_ui->zoom, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            m_bar.MoveZoom(m_ui->zoom->sliderPosition(), false);
    });
    // The volume slider is wired the same way, for the same reasons.
    connect(m_ui->volume, &QSlider::sliderMoved, this, [this](int p) { m_bar.MoveVolume(p, false); });
    connect(m_ui->volume, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            m_bar.MoveVolume(m_ui->volume->sliderPosition(), false);
    });
    m_bar.SetChangedHandler([this] { Refresh(); });
    Refresh();
}

WTunaraTimelineControlBar::~WTunaraTimelineControlBar()
{
    // As in the properties bar: the handler calls Refresh, which must not run once m_ui is gone.
    m_bar.SetChangedHandler(nullptr);
}

void WTunaraTimelineControlBar::Refresh()
{
    using Kind = STimelineHost::Display;
    // The toggles show their state by the colour of the picture, so the icons are drawn anew on
    // each Refresh.
    m_ui->waveButton->setIcon(DisplayIcon(Kind::Wave, m_bar.IsDisplayOn(Kind::Wave)));
    m_ui->volumeButton->setIcon(DisplayIcon(Kind::Volume, m_bar.IsDisplayOn(Kind::Volume)));
    m_ui->gridButton->setIcon(DisplayIcon(Kind::Grid, m_bar.IsDisplayOn(Kind::Grid)));
    m_ui->volumeButton->setVisible(m_bar.ShowsVolumeButton());
    m_ui->gridButton->setVisible(m_bar.ShowsGridButton());
    for (QWidget* w : {static_cast<QWidget*>(m_ui->volumeLabel), static_cast<QWidget*>(m_ui->volume),
                       static_cast<QWidget*>(m_ui->volumeValue)})
        w->setEnabled(m_bar.IsVolumeEnabled());
    const QSignalBlocker zoom(m_ui->zoom);
    const QSignalBlocker volume(m_ui->volume);
    // While the user holds the thumb its position is left alone, or it would jump from under the
    // mouse. The text beside it is still renewed, and the volume slider follows the same rule.
    if (!m_ui->zoom->isSliderDown())
        m_ui->zoom->setValue(m_bar.GetZoom());
    m_ui->zoomValue->setText(Text(m_bar.GetZoomText()));
    if (!m_ui->volume->isSliderDown())
        m_ui->volume->setValue(m_bar.GetVolume());
    m_ui->volumeValue->setText(Text(m_bar.GetVolumeText()));
    m_ui->loadingCaption->setText(Text(m_bar.GetWaveLoadingText()));
    m_ui->loadingCaption->setVisible(m_bar.ShowsWaveLoading());
    m_ui->loadingProgress->setVisible(m_bar.ShowsWaveLoading());
    m_ui->loadingProgress->setValue(m_bar.GetWaveLoadingProgress());
}

// --- the tab bar ----------------------------------------------------------------------------------------

WTunaraTimelineTabBar::WTunaraTimelineTabBar(STimelineHost& host, QWidget* parent) : QTabBar(parent), m_bar(host)
{
    // The first tab added becomes current and emits currentChanged; the connection is made only
    // afterwards, so building the bar does not count as choosing a tab.
    addTab("Soundtrack");
    addTab("Blocking");
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // Set while ShowMode moves the tab itself; only a change from elsewhere may reach
        // SelectTab.
        if (m_setting)
            return;
        // SelectTab answers with the tab that is to be shown. If that is not the one clicked,
        // ShowMode moves the bar there, with mode 2 for Blocking and 1 for Soundtrack.
        const int32_t shown = m_bar.SelectTab(index);
        if (shown != index)
            ShowMode(shown == STimelineTabBar::kBlocking ? 2 : 1);
    });
}

void WTunaraTimelineTabBar::ShowMode(int32_t mode)
{
    // The rule object goes first, because GetTab is asked for the resulting tab just below.
    m_bar.ShowMode(mode);
    // setCurrentIndex emits currentChanged before it returns, so raising the flag around this one
    // call is enough. The signal itself is not blocked, and other listeners still get it.
    m_setting = true;
    setCurrentIndex(m_bar.GetTab());
    m_setting = false;
}
