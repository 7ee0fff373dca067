// The music finder's window offscreen, used as a user would: type a word and wait for the pause
// (on a fake clock), read the count line, sort by a column, play a preview through the virtual
// sound output, choose from the button menus, open the more-info sheet, and Open or Select a cue.
#include "LibraryWindowTest.h"

#include "fakes/FakeClockService.h"
#include "fakes/Waits.h"
#include "foundation/STextFormat.h"
#include "library/FinderFixture.h"
#include "library/GeneratedCatalogue.h"
#include "library/SCatalogueQueries.h"
#include "library/ui/WCueListCtrl.h"
#include "library/ui/WMusicFinderMoreInfoPages.h"
#include "library/ui/WMusicFinderMoreInfoSheet.h"
#include "library/ui/WMusicFinderDlg.h"
#include "media/SMovieController.h"
#include "media/ui/WQTMovieWnd.h"
#include "ui_WMusicFinderMoreInfoSheet.h"
#include "ui_WMusicFinderDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace finder_test;
using library_ui_test::Grab;

namespace {

// Runs the finder against the manager and cues that FinderTest sets up. The tests work the dialog
// with real mouse and key events, then compare what its form shows with what its model holds.
class MusicFinderWindowTest : public FinderTest
{
protected:
    // Qt needs a QApplication before the first widget is made. App() makes it once, and later
    // tests reuse it.
    MusicFinderWindowTest() { library_ui_test::App(); }

    // Opens a finder on the fixture's manager and target and waits until the window is exposed, so
    // that the clicks and measurements that follow meet a window already laid out. The dialog is
    // given the target's address; the caller's unique_ptr ends with the test body, before the
    // fixture's members go.
    std::unique_ptr<WMusicFinderDlg> Open(SMusicFinderDlgBase options = {})
    {
        auto dialog = std::make_unique<WMusicFinderDlg>(*manager, &target, options);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Finds the row by cue name, so the tests do not depend on the sort order. A missing name
    // fails here, but ASSERT_GE leaves only this helper and the calling test runs on.
    static void ClickRow(WMusicFinderDlg& dialog, const std::string& name)
    {
        WCueListCtrl& list = *dialog.Form().cueList;
        const int row = dialog.Model().List().FindRowByName(name);
        ASSERT_GE(row, 0) << name;
        // The row is brought into view first: a row scrolled away has its rectangle outside the
        // viewport, and the click would miss it.
        list.scrollTo(list.model()->index(row, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(row, 0)).center());
    }
    // Clicks a column's header as a user sorting by it would. The point lies 10 pixels inside the
    // section, clear of the border that resizes columns, and sectionViewportPosition allows for
    // horizontal scrolling.
    static void ClickHeader(WCueListCtrl& list, int column)
    {
        QHeaderView& header = *list.horizontalHeader();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 10, header.height() / 2));
    }

    // Notes each cue the finder opens, with its range, in place of a real document.
    RecordingFinderTarget target;
};

} // namespace

TEST_F(MusicFinderWindowTest, TypingAWordShowsItsCuesOnceThePauseIsOverAndAHeaderSortsThem)
{
    OpenCatalogue(catalogue_test::MakeCatalogue(20, 50));
    FakeClockService clock;
    // Installed before the dialog opens, so the search pause is measured on a clock that moves
    // only when the test moves it.
    StFakeClock installed(clock);
    auto dialog = Open();
    Ui::WMusicFinderDlg& form = dialog->Form();
    const int all = dialog->Model().List().GetRowCount();
    EXPECT_GT(all, 100);
    EXPECT_EQ(form.statusLabel->text().toStdString(), FormatText("Cues: %d", {all}));

    std::vector<SCueInfo> expected;
    // The expected count comes from the manager's own text query, so the test holds no number that
    // depends on the generated catalogue.
    manager->QueryCues(kCueQueryText, {"harbour"}, expected);
    ASSERT_GT(expected.size(), 0u);
    form.searchEdit->setFocus();
    QTest::keyClicks(form.searchEdit, "harbour");
    // Events run for 50 ms of real time while the fake clock stands still. Any change in the row
    // count in that time means the search did not wait for the pause.
    EXPECT_TRUE(testwait::NothingWithin(50, [&] { return dialog->Model().List().GetRowCount() != all; },
                                        [](int ms) { QTest::qWait(ms); }))
        << "the clock stands still: the pause is not over, and the list stays whole";
    // The clock moves by exactly the pause, so a pause that has just been reached already counts
    // as over. The comparison after it retries, because the dialog notices the new time only when
    // its events run.
    clock.now += SMusicFinderModel::kSearchPause;
    QTRY_COMPARE(form.statusLabel->text().toStdString(), FormatText("Cues: %d", {int(expected.size())}));
    EXPECT_EQ(form.cueList->model()->rowCount(), int(expected.size()));

    // The library column, then the same header again: descending.
    ClickHeader(*form.cueList, kCueColumnLibrary);
    // A sort column is stored as its index plus one, and the sign gives the direction: column 0 is
    // 1 ascending and -1 descending. Without the added one, column 0 could not carry a sign.
    EXPECT_EQ(dialog->Model().List().GetSortColumn(), kCueColumnLibrary + 1);
    EXPECT_EQ(form.cueList->SortState().GetSortColumn(), kCueColumnLibrary + 1) << "the list's arrow";
    const std::string first = dialog->Model().List().GetText(0, kCueColumnLibrary);
    ClickHeader(*form.cueList, kCueColumnLibrary);
    EXPECT_EQ(form.cueList->SortState().GetSortColumn(), -(kCueColumnLibrary + 1));
    // Equal is allowed, because the found cues may all belong to one library, and then the top
    // row's text is the same in both directions.
    EXPECT_GE(dialog->Model().List().GetText(0, kCueColumnLibrary), first);
    // The list widget has a Qt model of its own; its first row must show the same text as the
    // finder's model.
    EXPECT_EQ(form.cueList->model()->data(form.cueList->model()->index(0, kCueColumnLibrary)).toString().toStdString(),
              dialog->Model().List().GetText(0, kCueColumnLibrary));
    Grab(*dialog, "music-finder-search");
    dialog->reject();
}

TEST_F(MusicFinderWindowTest, ACueShowsItsDetailsPlaysItsPreviewAndOpensIntoTheDocument)
{
    auto dialog = Open();
    Ui::WMusicFinderDlg& form = dialog->Form();
    // A resizable dialog: one size grip, never smaller than it opened, larger as the user likes.
    const QSize opened = dialog->size();
    // The size the dialog opened at is its minimum, so the later attempt to shrink it by 50 pixels
    // each way must end at that size again.
    EXPECT_EQ(dialog->minimumSize(), opened);
    EXPECT_EQ(dialog->findChildren<QSizeGrip*>().size(), 1);
    ASSERT_NE(dialog->Grip(), nullptr);
    EXPECT_TRUE(dialog->Grip()->isVisible());
    dialog->resize(opened + QSize(120, 80));
    EXPECT_EQ(dialog->size(), opened + QSize(120, 80));
    // QRect::right() is the last pixel inside, so a grip flush with the edge gives width - 1; the
    // check leaves one pixel of slack.
    EXPECT_GE(dialog->Grip()->geometry().right(), dialog->width() - 2) << "the grip stays in the corner";
    dialog->resize(opened - QSize(50, 50));
    EXPECT_EQ(dialog->size(), opened);
    EXPECT_TRUE(form.noSelectionText->isVisible());
    EXPECT_FALSE(form.openButton->isEnabled());
    EXPECT_EQ(form.firstList->item(0)->text().toStdString(), "All (3 Style(s))");
    // Pending layout work is finished first, so that the height measured here is the settled one
    // to compare with after a cue is shown.
    QCoreApplication::processEvents();
    const int listHeight = form.scopeList->height();
    EXPECT_GE(listHeight, 150);

    ClickRow(*dialog, "Dawn");
    QCoreApplication::processEvents();
    // Showing a cue must not squeeze the browse lists: they keep their room (a wrapped line aside).
    EXPECT_GE(form.scopeList->height(), 150);
    // The lists may lose at most 8 pixels when the details appear.
    EXPECT_LE(listHeight - form.scopeList->height(), 8);
    EXPECT_GE(form.secondList->height(), 150);
    EXPECT_EQ(form.detailsGroup->title().toStdString(), "Dawn");
    EXPECT_EQ(form.instrumentsValue->text().toStdString(), "Piano, Strings");
    EXPECT_FALSE(form.noSelectionText->isVisible());
    EXPECT_TRUE(form.favoriteCheck->isChecked());
    EXPECT_TRUE(form.openButton->isEnabled());
    EXPECT_TRUE(form.previewPlayer->isVisible());
    // The notes are set in bold before the description.
    QTextCursor cursor(form.descriptionText->document());
    // A cursor reports the format of the character before it, so position 2 reads the second
    // character of the notes, and the end position below reads the last character of the
    // description.
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    cursor.setPosition(form.descriptionText->toPlainText().size());
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);

    // Right plays the preview through the sound output; releasing Space stops it.
    QTest::keyClick(form.cueList, Qt::Key_Right);
    EXPECT_EQ(dialog->Preview().GetState(), SCuePreview::State::Playing);
    // It plays through the controller of the player's movie window, which holds the preview movie.
    SMovieController* controller = form.previewPlayer->GetController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(form.previewPlayer->MovieWindow().State().GetController(), controller);
    EXPECT_EQ(controller->GetMovie(), dialog->Preview().GetMovie()->GetMovie());
    EXPECT_TRUE(controller->IsPlaying());
    QTest::qWait(80);  // it plays a moment: the stop comes part-way
    QTest::keyClick(form.cueList, Qt::Key_Space);
    // A key click is a press and a release, and the release is what stops the preview. Shown means
    // the player stays on screen with its movie, ready to play again.
    EXPECT_EQ(dialog->Preview().GetState(), SCuePreview::State::Shown);
    // Down moves on to the next cues; one without a preview shows the message instead.
    QTest::keyClick(form.cueList, Qt::Key_Down);
    EXPECT_EQ(dialog->Model().SelectedCue()->GetName(), "Drift");
    QTest::keyClick(form.cueList, Qt::Key_Down);
    EXPECT_EQ(form.cueList->GetSelectedRow(), dialog->Model().SelectedRow());
    EXPECT_EQ(dialog->Model().SelectedCue()->GetName(), "Echo");
    EXPECT_TRUE(form.previewMessage->isVisible());
    EXPECT_FALSE(form.previewPlayer->isVisible());
    EXPECT_FALSE(form.playingFromValue->isVisible());
    Grab(*dialog, "music-finder-details");

    // Open inserts into the document at the fields' range and stays; the fields move on.
    ClickRow(*dialog, "Drift");
    // Ctrl+A selects the old time, so the typed one replaces it and is not added to it.
    QTest::keyClick(form.startEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.startEdit, "00:10:00");
    QTest::mouseClick(form.openButton, Qt::LeftButton);
    // The typed start of 10 becomes 441000, that is 44100 for each unit, so the length 1323000 is
    // 30 units. After the insertion the start field moves to the end of that range: 10 + 30 = 40.
    EXPECT_EQ(target.opened, std::vector<std::string>{"Drift at 441000+1323000"});
    EXPECT_EQ(form.startEdit->text().toStdString(), "00:40:00");
    EXPECT_TRUE(dialog->isVisible());

    // Enter with the cue list focused searches the field's text at once.
    form.searchEdit->setText("rain");
    form.cueList->setFocus();
    QTest::keyClick(form.cueList, Qt::Key_Return);
    // The count is checked without any wait, so the search must have run within the key press
    // itself.
    EXPECT_EQ(dialog->Model().List().GetRowCount(), 1);
    EXPECT_EQ(form.statusLabel->text().toStdString(), "Cues: 1");
    QTest::mouseClick(form.doneButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Closing the finder must also let go of the preview movie.
    EXPECT_EQ(dialog->Preview().GetMovie(), nullptr);
}

// Measures every listed control, enlarges the window by 260 by 140, and compares each edge with
// the place worked out from its mode in the table. Then it shrinks the window again to show that
// the controls return.
TEST_F(MusicFinderWindowTest, ResizingMovesAndStretchesEachControlByItsAnchors)
{
    auto dialog = Open();
    struct Edges
    {
        int left, top, right, bottom;  // right and bottom just past the control
    };
    // Adds the width to x, because QRect::right() would give one pixel less. A control that is not
    // found fails by name and yields four zero edges, so the remaining controls are still checked.
    auto edgesOf = [&](const char* name) {
        auto* control = dialog->findChild<QWidget*>(name);
        EXPECT_NE(control, nullptr) << name;
        const QRect r = control ? control->geometry() : QRect();
        return Edges{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    };
    // Each edge: 0 stays, 1 follows the window's right or bottom edge, 2 keeps its proportional place.
    struct Case
    {
        const char* control;
        int left, top, right, bottom;
    };
    // The modes of a pair of edges decide between moving and stretching. With left 1 and right 1 a
    // control moves and keeps its width; with left 0 and right 1, as for cueList, it grows by the
    // whole 260 pixels.
    const Case cases[] = {
        {"queryTypeButton", 0, 0, 2, 0},  {"searchLabel", 1, 0, 1, 0},      {"searchEdit", 1, 0, 1, 0},
        {"clearButton", 1, 0, 1, 0},      {"scopeList", 0, 0, 2, 2},        {"firstButton", 2, 0, 2, 0},
        {"firstList", 2, 0, 2, 2},        {"secondButton", 2, 0, 1, 0},     {"secondList", 2, 0, 1, 2},
        {"cueList", 0, 2, 1, 1},          {"statusLabel", 0, 1, 1, 1},      {"detailsGroup", 1, 0, 1, 1},
        {"libraryCaption", 1, 0, 1, 0},   {"instrumentsValue", 1, 0, 1, 0}, {"descriptionText", 1, 0, 1, 1},
        {"noSelectionText", 1, 2, 1, 2},  {"addAtCheck", 1, 1, 1, 1},       {"lengthEdit", 1, 1, 1, 1},
        {"favoriteCheck", 1, 1, 1, 1},    {"moreInfoButton", 1, 1, 1, 1},   {"playingFromValue", 1, 1, 1, 1},
        {"previewMessage", 1, 1, 1, 1},   {"actionButton", 1, 1, 1, 1},     {"openButton", 1, 1, 1, 1},
        {"doneButton", 1, 1, 1, 1},       {"previewPlayer", 1, 1, 1, 1},
    };
    const QSize before = dialog->size();
    std::vector<Edges> opened;
    for (const Case& c : cases)
        opened.push_back(edgesOf(c.control));

    const QSize after = before + QSize(260, 140);
    dialog->resize(after);
    // Works out where an edge should be after the resize. With 260 pixels more, an edge at 300
    // goes to 560 in mode 1; in mode 2 an edge at 200 of 400 goes to 270 of 540. The float steps
    // and the truncation matter, because the results are compared exactly.
    auto place = [](int edge, int mode, int oldSize, int newSize) {
        if (mode == 1)
            return edge + newSize - oldSize;
        if (mode == 2)
            return static_cast<int>(static_cast<float>(edge) / static_cast<float>(oldSize) * static_cast<float>(newSize));
        return edge;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.control);
        const Edges was = opened[i];
        const Edges now = edgesOf(c.control);
        // Left and right are worked out from the widths, top and bottom from the heights.
        EXPECT_EQ(now.left, place(was.left, c.left, before.width(), after.width()));
        EXPECT_EQ(now.top, place(was.top, c.top, before.height(), after.height()));
        EXPECT_EQ(now.right, place(was.right, c.right, before.width(), after.width()));
        EXPECT_EQ(now.bottom, place(was.bottom, c.bottom, before.height(), after.height()));
    }
    // What the user sees: the lists and the details never run into each other.
    Ui::WMusicFinderDlg& form = dialog->Form();
    const QWidget* areas[] = {form.scopeList, form.firstList, form.secondList, form.cueList, form.detailsGroup,
                              form.statusLabel};
    for (const QWidget* a : areas) {
        for (const QWidget* b : areas) {
            // A control always intersects itself, so that pair is left out. Controls that only
            // touch pass, because intersects() needs a shared pixel.
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " over " << b->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(dialog->rect().contains(form.doneButton->geometry()));
    Grab(*dialog, "music-finder-enlarged");

    // Back to the size it opened at: every control is where it was (a proportional edge within a pixel).
    dialog->resize(before);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].control);
        const Edges now = edgesOf(cases[i].control);
        // One pixel is allowed, because a proportional edge is cut to a whole pixel and may not
        // come back exactly.
        EXPECT_NEAR(now.left, opened[i].left, 1);
        EXPECT_NEAR(now.top, opened[i].top, 1);
        EXPECT_NEAR(now.right, opened[i].right, 1);
        EXPECT_NEAR(now.bottom, opened[i].bottom, 1);
    }
}

// Keeps three things in step: the row highlighted in the list, the cue selected in the model and
// the cue that Open inserts. A key that moved only the highlight would open the wrong cue.
TEST_F(MusicFinderWindowTest, WhateverMovesTheHighlightMovesTheCueThatOpens)
{
    auto dialog = Open();
    Ui::WMusicFinderDlg& form = dialog->Form();
    WCueListCtrl& list = *form.cueList;
    // Reads the name from the list's current row and not from the finder's model, so the two can
    // be compared. With no current row it gives "(none)", which matches no step.
    const auto highlighted = [&] {
        const SCueInfo* cue = list.GetCueAt(list.currentIndex().row());
        return cue ? cue->GetName() : std::string("(none)");
    };
    ClickRow(*dialog, "Dawn");
    ASSERT_EQ(dialog->Model().SelectedCue()->GetName(), "Dawn");
    // Each key moves the highlight; the details and the cue Open takes follow it.
    struct Step { Qt::Key key; Qt::KeyboardModifiers modifiers; const char* cue; };
    // Each step starts where the one before it ended, so their order matters. Up gives Echo only
    // because Page Down has just reached Gone. D finds Dawn, and R typed straight after goes on to
    // Drift, as the two letters are read together.
    const Step steps[] = {{Qt::Key_End, Qt::ControlModifier, "Gone"}, {Qt::Key_Home, Qt::NoModifier, "Chase"},
                          {Qt::Key_PageDown, Qt::NoModifier, "Gone"},  {Qt::Key_Up, Qt::NoModifier, "Echo"},
                          {Qt::Key_D, Qt::NoModifier, "Dawn"},         {Qt::Key_R, Qt::NoModifier, "Drift"}};
    for (const Step& step : steps) {
        QTest::keyClick(&list, step.key, step.modifiers);
        EXPECT_EQ(highlighted(), step.cue);
        // Stops the test here if nothing is selected, because the next line dereferences the
        // pointer.
        ASSERT_NE(dialog->Model().SelectedCue(), nullptr);
        EXPECT_EQ(dialog->Model().SelectedCue()->GetName(), step.cue) << "after key " << step.key;
        EXPECT_EQ(form.detailsGroup->title().toStdString(), step.cue);
    }
    QTest::mouseClick(form.openButton, Qt::LeftButton);
    ASSERT_EQ(target.opened.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test. The range after the name does not matter here.
    EXPECT_EQ(target.opened[0].rfind("Drift at ", 0), 0u) << target.opened[0];
}

// Uses the list control alone, without the finder around it, to show that it reads the caller's
// vector and keeps its own order over it.
TEST_F(MusicFinderWindowTest, TheCueListSortsByItsHeadersKeepingTheSelectedCueInView)
{
    OpenCatalogue(catalogue_test::MakeCatalogue(20, 50));
    // The list works on this vector through a pointer. Declared before the list, the vector is
    // destroyed after it.
    std::vector<SCueInfo> cues;
    WCueListCtrl list;
    list.resize(400, 200);
    list.SetCues(&cues);
    list.show();
    EXPECT_EQ(list.GetItemCount(), 0) << "an empty vector: no rows, nothing sorted";
    EXPECT_EQ(list.GetCueAt(0), nullptr);
    EXPECT_EQ(list.model()->headerData(kCueColumnLibrary, Qt::Horizontal).toString(), "Library");
    list.SetCDWording(true);
    EXPECT_EQ(list.model()->headerData(kCueColumnLibrary, Qt::Horizontal).toString(), "CD");

    // The order counts: the index over the old contents is dropped, then the vector is filled, and
    // Refresh builds the rows anew. The list does not see a change to the vector by itself.
    list.ClearIndex();
    manager->QueryCues(kCueQueryAll, {}, cues);
    list.Refresh();
    ASSERT_EQ(list.GetItemCount(), int(cues.size()));
    ASSERT_GT(cues.size(), 100u);
    EXPECT_EQ(list.model()->index(0, kCueColumnTitle).data().toString().toStdString(), list.GetCueAt(0)->GetName());
    EXPECT_TRUE(list.SortState().HasSortArrows());
    EXPECT_TRUE(list.SortState().HasShading());

    // A cue far down the list selected; the title header (sorted ascending) turns the order round,
    // and the cue stays selected and in view.
    const int row = list.GetItemCount() - 3;
    // The name is copied because the row number will stand for another cue after the sort.
    const std::string name = list.GetCueAt(row)->GetName();
    list.SelectRow(row);
    QHeaderView& header = *list.horizontalHeader();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(header.sectionViewportPosition(0) + 10, header.height() / 2));
    EXPECT_EQ(list.SortState().GetSortColumn(), -1);
    // Names are compared in their folded form, the one used for sorting; equal neighbours are
    // allowed.
    EXPECT_GE(FoldForSort(list.GetCueAt(0)->GetName()), FoldForSort(list.GetCueAt(1)->GetName()));
    ASSERT_NE(list.GetCueAt(list.GetSelectedRow()), nullptr);
    EXPECT_EQ(list.GetCueAt(list.GetSelectedRow())->GetName(), name);
    // Going from row to cue and back must end at the same row, or the index and the vector would
    // disagree.
    EXPECT_EQ(list.GetSelectedRow(), list.FindRowOfCue(*list.GetCueAt(list.GetSelectedRow())));
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.model()->index(list.GetSelectedRow(), 0)).center()));
    // No index gives no row: -1 passes through as -1.
    EXPECT_EQ(list.RowOfIndex(-1), -1);
    Grab(list, "cue-list");
}

TEST_F(MusicFinderWindowTest, TheSearchFieldHasTheFocusWhenTheFinderOpens)
{
    auto dialog = Open();
    // QApplication::focusWidget() needs an active window, so the test activates the dialog and
    // waits before asking for the focus.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Ui::WMusicFinderDlg& form = dialog->Form();
    // Keys go wherever the focus is, as a user's do: a word and Enter search at once.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, form.searchEdit);
    QTest::keyClicks(focus, "rain");
    // The focus is asked for again, so Enter goes wherever typing has left it. Enter searches at
    // once, which is why no pause has to pass before the count is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog->Model().List().GetRowCount(), 1);
    EXPECT_EQ(form.statusLabel->text().toStdString(), "Cues: 1");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MusicFinderWindowTest, ButtonMenusAndPickMode)
{
    // The options carry this cue's address, so it is declared before the dialog and outlives it.
    SCueInfo initial = *Cue("Beta", "Drift");
    auto dialog = Open({.pickMode = true, .mayAdd = false, .cue = &initial});
    Ui::WMusicFinderDlg& form = dialog->Form();
    EXPECT_EQ(form.openButton->text().toStdString(), "Select");
    EXPECT_EQ(form.doneButton->text().toStdString(), "Cancel");
    EXPECT_FALSE(form.addAtCheck->isVisible());
    EXPECT_EQ(form.cueList->GetSelectedRow(), dialog->Model().List().FindRowByName("Drift"));

    // The menu offers the choices with the current one checked; choosing it changes nothing.
    std::vector<std::string> offered;
    // The menu cannot report -2 as its current choice, so the 0 expected below also proves that
    // the callback ran.
    int checked = -2;
    int answer = -1;
    // Stands in for the popup menu: it notes the labels and the checked entry, then answers with
    // the current choice while answer is negative, or else with answer itself.
    dialog->chooseFromMenu = [&](QPushButton&, const std::vector<SNodeInfo>& choices, int current) {
        offered.clear();
        for (const SNodeInfo& choice : choices)
            offered.push_back(choice.label);
        checked = current;
        return answer < 0 ? current : answer;
    };
    QTest::mouseClick(form.queryTypeButton, Qt::LeftButton);
    EXPECT_EQ(offered, (std::vector<std::string>{"Music", "Sound Effects", "My Sound Files"}));
    EXPECT_EQ(checked, 0);
    // With answer at -1 the current type was chosen again, and the selected cue must survive that.
    EXPECT_EQ(dialog->Model().SelectedCue()->GetName(), "Drift");
    // Index 1 is the second label offered, "Sound Effects".
    answer = 1;
    QTest::mouseClick(form.queryTypeButton, Qt::LeftButton);
    EXPECT_EQ(form.queryTypeButton->text().toStdString(), "Sound Effects");
    EXPECT_EQ(form.statusLabel->text().toStdString(), "Cues: 1");

    // Select closes with the selected cue.
    ClickRow(*dialog, "Boom");
    QTest::mouseClick(form.openButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Model().ResultCue().GetName(), "Boom");
    // In pick mode the cue is handed back through ResultCue(), and nothing goes into the document.
    EXPECT_TRUE(target.opened.empty());
}

TEST_F(MusicFinderWindowTest, TheMoreInfoSheetEditsNotesAndListsCredits)
{
    WMusicFinderMoreInfoSheet sheet(*Cue("Alpha", "Dawn"));
    sheet.show();
    Ui::WMusicFinderMoreInfoSheet& form = sheet.Form();
    EXPECT_EQ(sheet.windowTitle().toStdString(), "Additional \"Dawn\" Properties");
    // Its three pages, in order.
    EXPECT_NE(qobject_cast<WMusicFinderMoreInfoUserNotesPage*>(form.pages->widget(0)), nullptr);
    EXPECT_NE(qobject_cast<WMusicFinderMoreInfoComposerPage*>(form.pages->widget(1)), nullptr);
    EXPECT_NE(qobject_cast<WMusicFinderMoreInfoLicensePage*>(form.pages->widget(2)), nullptr);
    EXPECT_EQ(form.notesEdit->toPlainText().toStdString(), "use for the intro");
    // Selects the old notes so that the typing replaces them.
    form.notesEdit->selectAll();
    QTest::keyClicks(form.notesEdit, "opening titles");
    // Leaving the notes page is what stores them: the catalogue holds the new text before the
    // sheet is closed, and rejecting the sheet below does not take it back.
    form.pages->setCurrentIndex(WMusicFinderMoreInfoSheet::kComposerPage);
    EXPECT_EQ(Cue("Alpha", "Dawn")->GetUserNotes(), "opening titles");
    ASSERT_EQ(form.composerList->topLevelItemCount(), 2);
    EXPECT_EQ(form.composerList->topLevelItem(0)->text(0).toStdString(), "Ann \"Keys\" O'Hara");
    EXPECT_EQ(form.composerList->topLevelItem(1)->text(1).toStdString(), "Union");
    EXPECT_FALSE(form.composerList->isEnabled());
    EXPECT_EQ(form.composerList->headerItem()->text(1).toStdString(), "Affiliation");
    EXPECT_EQ(form.publisherList->headerItem()->text(1).toStdString(), "Affiliation");
    EXPECT_EQ(form.companyText->text().toStdString(), "Alpha Music");
    Grab(sheet, "more-info-composer");
    form.pages->setCurrentIndex(WMusicFinderMoreInfoSheet::kLicensePage);
    EXPECT_EQ(form.licenseText->toPlainText().toStdString(), "Alpha terms");
    sheet.reject();
    EXPECT_EQ(Cue("Alpha", "Dawn")->GetUserNotes(), "opening titles");

    // The finder reads the notes again after the sheet, though it was not closed with OK.
    auto dialog = Open();
    // Replaces the modal sheet with one worked by code. Setting the text and then changing the
    // page stores the notes, and false reports that the sheet was not closed with OK.
    dialog->runMoreInfo = [&](const SCueInfo& cue) {
        WMusicFinderMoreInfoSheet again(cue, dialog.get());
        again.Form().notesEdit->setPlainText("closing credits");
        again.Form().pages->setCurrentIndex(WMusicFinderMoreInfoSheet::kLicensePage);
        return false;
    };
    ClickRow(*dialog, "Dawn");
    QTest::mouseClick(dialog->Form().moreInfoButton, Qt::LeftButton);
    // The description box begins with the notes, then a blank line, so finding the new text there
    // shows that the finder read the cue again.
    EXPECT_TRUE(dialog->Form().descriptionText->toPlainText().startsWith("closing credits\n\n"));
    dialog->reject();
}
