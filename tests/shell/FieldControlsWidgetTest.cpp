// The time edit, the report list and the clickable text as a user works them: typing, arrow keys,
// Tab kept in the control, clicks on fields and headers, hovering and clicking a link.
#include "QtWidgetTest.h"

#include "foundation/SampleTime.h"
#include "foundation/ui/WClickableText.h"
#include "foundation/ui/WListCtrlEx.h"
#include "foundation/ui/WMultiFieldEdit.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <utility>
#include <vector>

using FieldControlsWidgetTest = QtWidgetTest;

// Exercises three custom controls through real Qt events and checks both their reported state and
// the pixels they paint. The time edit is typed into, clicked and compared with a plain line edit.
// The report list is tested through TextList, a small subclass that supplies cell texts on request
// and re-sorts itself when a header is clicked. The clickable text is hovered, clicked and resized
// by its content. Pixel checks grab the widget after its state is set, so a grab has to be
// repeated once that state changes.
TEST_F(FieldControlsWidgetTest, TimeEditTakesTypedDigitsArrowsAndClicks)
{
    // The frame rate is a global shared with other tests, so the old value is kept and put back at
    // the end. At 25 fps a frame is 44100 / 25 = 1764 samples, the factor used below.
    const int32_t previousRate = DisplayFrameRate;
    DisplayFrameRate = 25;
    QDialog dialog;
    auto* edit = new WTimeValueEditNoHours(&dialog);
    // Gives Tab another control to move to; without it the focus check below would prove nothing.
    auto* other = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    dialog.show();
    edit->setFocus();
    // Key focus needs an active window, so nothing is typed before the window system grants it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(edit->text(), "00:00:00");
    EXPECT_EQ(edit->selectedText(), "00");

    // "12" fills the minutes and moves on to the seconds. There 7 followed by 5 would make 75,
    // which is out of range, so the 5 starts the field again as 05 and the frames become current.
    QTest::keyClicks(edit, "1275");
    EXPECT_EQ(edit->text(), "12:05:00");
    EXPECT_EQ(edit->GetCurrentField(), 2);
    QTest::keyClicks(edit, "30");  // 30 frames do not exist at 25 fps: the 0 starts again
    EXPECT_EQ(edit->text(), "12:05:00");
    // Down wraps within the field, from 00 to 24, the last frame at 25 fps, and takes nothing from
    // the seconds.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "12:05:24");
    EXPECT_EQ(edit->selectedText(), "24");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus()) << "Tab cycles the fields and stays in the control";
    EXPECT_EQ(edit->GetCurrentField(), 0);
    QTest::keyClick(edit, Qt::Key_Period);
    EXPECT_EQ(edit->GetCurrentField(), 1);
    // Tab and the period moved between the fields without altering the time.
    EXPECT_EQ(edit->GetTime(), 12 * kSamplesPerMinute + 5 * kSamplesPerSecond + 24 * 1764);

    // A click on the frames selects them.
    const QRect box = edit->contentsRect();
    // The seconds are current at this point, so the click has to change the field for the checks
    // to hold.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(box.right() - 4, box.center().y()));
    EXPECT_EQ(edit->GetCurrentField(), 2);
    EXPECT_EQ(edit->selectedText(), "24");
    // Frame 25 is one past the last, and the refusal is complete: the two valid zeros are not
    // applied either.
    EXPECT_FALSE(edit->SetFields(0, 0, 25));
    EXPECT_EQ(edit->text(), "12:05:24");
    EXPECT_FALSE(Grab(dialog, "time-edit").isNull());
    DisplayFrameRate = previousRate;
}

namespace {

/** A report list over a table of texts it never copies: it counts the cells it is asked for and
    keeps its own order of the rows, sorted by the texts of the clicked column (numbers by value). */
class TextList final : public WListCtrlEx
{
public:
    TextList(std::vector<QStringList> rows, const QStringList& titles, bool sorted = true) : m_table(std::move(rows))
    {
        for (int column = 0; column < titles.size(); ++column)
            InsertColumn(column, titles[column]);
        // An unsorted list shows the table in its own order, so row n maps to table row n and no
        // comparison is run.
        if (sorted) {
            Sort();
            return;
        }
        m_order.resize(m_table.size());
        for (size_t row = 0; row < m_order.size(); ++row)
            m_order[row] = int(row);
        SetItemCount(int(m_order.size()));
    }
    // Reads the column and direction from the sort state, which the base class has already updated
    // when HeaderClicked() arrives. That is why the handler can ignore its argument.
    void Sort()
    {
        // Compares two table rows, not displayed ones. Both cells must parse as numbers to be
        // compared by value, so 9 comes before 30; a number against a word is compared as text.
        const auto less = [this](int a, int b, int column) {
            const QString& left = m_table[size_t(a)][column];
            const QString& right = m_table[size_t(b)][column];
            bool numbers = false, second = false;
            const double x = left.toDouble(&numbers), y = right.toDouble(&second);
            return numbers && second ? x < y : QString::localeAwareCompare(left, right) < 0;
        };
        m_order = SortState().Order(int(m_table.size()), less);
        SetItemCount(int(m_order.size()));
    }
    QString Text(int row, int column) const { return GetItemText(row, column); }
    QIcon image;
    // Mutable because the const GetItemText() counts in it. Text() goes through the same path, so
    // a test's own reads count too.
    mutable int asked = 0;

protected:
    // The displayed row is translated through m_order first; the table itself is never rearranged.
    QString GetItemText(int row, int column) const override
    {
        ++asked;
        return m_table[size_t(m_order[size_t(row)])][column];
    }
    QIcon GetItemImage(int) const override { return image; }
    void HeaderClicked(int) override { Sort(); }

private:
    std::vector<QStringList> m_table;
    // Table row for each displayed row. It has to be filled before the item count is set, since
    // every cell request indexes it.
    std::vector<int> m_order;
};

} // namespace

TEST_F(FieldControlsWidgetTest, TimeEditPaintsInTheWindowColoursWhateverItsDialogPasses)
{
    // The expected colours come from the application's palette, which the tint put on the dialog
    // below does not touch.
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor windowText = QApplication::palette().color(QPalette::Text);
    QDialog dialog;
    QPalette tinted = dialog.palette();
    tinted.setColor(QPalette::Base, QColor(200, 30, 30));
    tinted.setColor(QPalette::Text, QColor(240, 240, 0));
    dialog.setPalette(tinted);
    auto* edit = new WTimeValueEditNoHours(&dialog);
    auto* plain = new QLineEdit(&dialog);  // takes the dialog's colours, as the time edit must not
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(plain);
    dialog.resize(240, 90);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(edit->BackgroundColor(), window);
    EXPECT_EQ(edit->TextColor(), windowText);
    EXPECT_EQ(edit->palette().color(QPalette::Text), windowText);
    // The empty right end of each field, inside its frame.
    auto background = [](QLineEdit* field) {
        return field->grab().toImage().pixelColor(field->width() - 8, field->height() / 2);
    };
    EXPECT_EQ(background(edit), window);
    // Proves that the tint does reach the dialog's children; otherwise the time edit would pass
    // without having resisted anything.
    EXPECT_EQ(background(plain), QColor(200, 30, 30));
}

TEST_F(FieldControlsWidgetTest, ReportListSortsByClickedHeaderAndShadesThatColumn)
{
    const QString longTitle = QString("A very long title that cannot fit ").repeated(4);
    TextList list({{"Drive", "30", "Urban"}, {"Anthem", "125", "Epic"}, {"Calm", "9", longTitle}},
                  {"Title", "Length", "Library"});
    list.SetSortArrows(true);
    list.SetSortColumnShading(true);
    list.resize(420, 200);
    list.show();
    // The constructor has already sorted, so the table's second row is on top before any click.
    EXPECT_EQ(list.Text(0, 0), "Anthem");

    QHeaderView* header = list.horizontalHeader();
    // Ten pixels into the section keeps the click off the border, where it would start a resize.
    const QPoint lengthHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lengthHeader);
    // The sort column counts from 1 and its sign is the direction: 2 is the second column
    // ascending, -2 the same column descending.
    EXPECT_EQ(list.SortState().GetSortColumn(), 2);
    // Compared as text, "125" would come first.
    EXPECT_EQ(list.Text(0, 1), "9") << "numbers sort by value";
    EXPECT_EQ(list.Text(2, 1), "125");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lengthHeader);
    EXPECT_EQ(list.SortState().GetSortColumn(), -2);
    EXPECT_EQ(list.Text(0, 1), "125");
    EXPECT_FALSE(header->isSortIndicatorShown()) << "the list draws its own arrows";
    // The descending arrow (its wide row on top) at the right of the sorted column's header only.
    const QImage headerShot = header->viewport()->grab().toImage();
    const QColor grey = header->palette().color(QPalette::Disabled, QPalette::Text);
    // Probes one pixel, 11 left of the section's last and 2 above mid-height. The unsorted section
    // 2 serves as the counter-check.
    const auto arrowTop = [&](int section) {
        const int right = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
        return headerShot.pixelColor(right - 6 - 9 + 4, (header->height() - 1) / 2 - 2);
    };
    EXPECT_EQ(arrowTop(1), grey);
    EXPECT_NE(arrowTop(2), grey);

    // The sorted column's cells are on the shade, down to the bottom of the list, the others on
    // the list's background; a text too long for its column ends 6 pixels before the column's edge.
    Grab(list, "report-list");
    const QImage shot = list.viewport()->grab().toImage();
    const QRect lengthCell = list.visualRect(list.model()->index(0, 1));
    const SColor shade = list.SortState().GetShade();
    const QColor shaded(shade.red, shade.green, shade.blue);
    const QColor base = list.palette().color(QPalette::Base);
    EXPECT_EQ(shot.pixelColor(lengthCell.right() - 4, lengthCell.center().y()), shaded);
    // Three rows do not fill the list, so a point 3 pixels above the bottom lies under the last
    // one.
    EXPECT_EQ(shot.pixelColor(lengthCell.center().x(), list.viewport()->height() - 3), shaded) << "below the rows";
    // Sorting has moved the rows, so the long text is looked up by content. With lengths
    // descending as 125, 30, 9 it is in the last row.
    const int longRow = [&] {
        for (int row = 0; row < 3; ++row)
            if (list.Text(row, 2) == longTitle)
                return row;
        return -1;
    }();
    ASSERT_GE(longRow, 0);
    // A selected row's highlight would count as ink in the scan below, so the selection goes and
    // the list is grabbed again.
    list.selectionModel()->clear();
    const QImage plain = list.viewport()->grab().toImage();
    const QRect longCell = list.visualRect(list.model()->index(longRow, 2));
    bool inked = false, margin = false;
    // Each pixel that differs from the background is ink. The last 6 pixel columns, right - 5 to
    // right, count as margin and the rest as text.
    for (int x = longCell.left(); x <= longCell.right(); ++x)
        for (int y = longCell.top(); y <= longCell.bottom(); ++y)
            if (plain.pixelColor(x, y) != base)
                (x > longCell.right() - 6 ? margin : inked) = true;
    // Without ink in the cell, the empty margin would mean nothing.
    EXPECT_TRUE(inked);
    EXPECT_FALSE(margin) << "the text stops 6 pixels before the column's edge";
}

TEST_F(FieldControlsWidgetTest, ReportListAsksOnlyForTheRowsItShows)
{
    std::vector<QStringList> rows(100000, QStringList{"row", "x"});
    // Built unsorted, which spares the test ordering 100000 rows.
    TextList list(std::move(rows), {"Number", "Letter"}, false);
    list.resize(300, 200);
    list.show();
    // Showing the list may already have asked for cells, so the count starts anew and covers the
    // grab.
    list.asked = 0;
    list.viewport()->grab();
    EXPECT_GT(list.asked, 0);
    // Asking for the whole table would count at least 200000, two cells for each row.
    EXPECT_LT(list.asked, 200) << "only the rows in view are asked for";
    list.SelectRow(99999);
    EXPECT_EQ(list.GetSelectedRow(), 99999);
    EXPECT_TRUE(list.viewport()->rect().intersects(list.visualRect(list.model()->index(99999, 0)))) << "scrolled into view";
}

TEST_F(FieldControlsWidgetTest, ReportListTracksHotRowsAndKeepsImagesLeft)
{
    TextList list({{"Drive", "30", "Urban"}, {"Anthem", "30", "Urban"}}, {"Title", "Length", "Library"});
    // A plain red image is easy to find again in the grabbed pixels.
    QPixmap disc(12, 12);
    disc.fill(QColor(200, 40, 40));
    list.image = QIcon(disc);
    list.resize(360, 150);
    list.show();
    EXPECT_FALSE(list.KeepLabelLeft(true)) << "only a list that draws its own rows";
    // The order matters: the same KeepLabelLeft() call is refused before this line and accepted
    // after it.
    list.SetOwnerDrawn(true);
    EXPECT_TRUE(list.KeepLabelLeft(true));

    // Two-click activation: only a selected row becomes hot.
    list.SetExtendedStyles(0, SListRowStyle::kTwoClickActivate);
    const QRect title = list.visualRect(list.model()->index(1, 0));
    QTest::mouseMove(list.viewport(), title.center());
    // No row has been selected, so hovering over the label changes nothing.
    EXPECT_EQ(list.RowStyle().GetHotItem(), -1);
    list.SetExtendedStyles(0, SListRowStyle::kOneClickActivate | SListRowStyle::kUnderlineHot);
    // One pixel aside from the previous point, so that the pointer really moves and the new style
    // is applied.
    QTest::mouseMove(list.viewport(), title.center() + QPoint(1, 0));
    EXPECT_EQ(list.RowStyle().GetHotItem(), 1);
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Still row 1, but over its second column: being hot depends on the label, not on the row.
    QTest::mouseMove(list.viewport(), list.visualRect(list.model()->index(1, 1)).center());
    EXPECT_EQ(list.RowStyle().GetHotItem(), -1) << "off the label no row is hot";

    // Column 0 dragged behind column 1: the images stay in the first displayed column.
    list.horizontalHeader()->moveSection(0, 1);
    EXPECT_EQ(list.LabelColumn(), 1);
    const QImage shot = list.viewport()->grab().toImage();
    const QRect first = list.visualRect(list.model()->index(0, 1));
    const QRect moved = list.visualRect(list.model()->index(0, 0));
    // Scans the first 30 pixels of the cell's middle line. The thresholds accept shades near the
    // image's red.
    const auto hasRed = [&](const QRect& cell) {
        for (int x = cell.left(); x < cell.left() + 30; ++x)
            if (const QColor c = shot.pixelColor(x, cell.center().y()); c.red() > 150 && c.green() < 90 && c.blue() < 90)
                return true;
        return false;
    };
    EXPECT_TRUE(hasRed(first));
    EXPECT_FALSE(hasRed(moved));

    // Ctrl + the numeric pad's plus sizes column 0 to its longest text and 6 pixels each side, the
    // first displayed column to its text after the images.
    QTest::keyClick(&list, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(list.columnWidth(0), list.fontMetrics().horizontalAdvance("Anthem") + 12);
    // The additions make 28 pixels beyond the text, against 12 for the column without images.
    EXPECT_EQ(list.columnWidth(1), list.fontMetrics().horizontalAdvance("30") + 2 + 16 + 2 + 2 + 6);
}

TEST_F(FieldControlsWidgetTest, ClickableTextHoversClicksAndGrowsByItsAlignment)
{
    QWidget parent;
    parent.resize(400, 100);
    auto* link = new WClickableText(&parent);
    // Narrower than the text on purpose, and set before SetText(), so that the text has to widen
    // the control.
    link->setGeometry(100, 10, 60, 20);
    link->SetText("Open the support page");
    parent.show();
    EXPECT_EQ(link->x(), 100) << "a left-aligned text grows to the right";
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->TextColour(), QColor(0, 0, 238));
    // Sent directly, so the check does not depend on where the real pointer is. The window
    // position is the control's corner plus the local point: 100 + 5 and 10 + 5.
    QEnterEvent enter(QPointF(5, 5), QPointF(105, 15), QPointF(105, 15));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::Highlight));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->TextColour(), QColor(0, 0, 238));
    QSignalSpy clicked(link, &WClickableText::Clicked);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(Grab(parent, "clickable-text").isNull());

    // Takes back all the signs of a link: underline, hand cursor and colour.
    link->SetClickable(false);
    EXPECT_FALSE(link->font().underline());
    EXPECT_NE(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::WindowText));
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    // The spy counts from its creation, so 1 is still the earlier click.
    EXPECT_EQ(clicked.count(), 1) << "a text that is not clickable sends nothing";

    auto* time = new WClickableTime(&parent);
    // The alignment has to be in place before SetTime(), as it decides which edge stays put while
    // the control grows.
    time->setAlignment(Qt::AlignRight | Qt::AlignTop);
    time->setGeometry(300, 50, 10, 20);
    time->SetTime(kSamplesPerHour + kSamplesPerMinute);
    EXPECT_EQ(time->text(), "01:01:00:00");
    // QRect::right() is the last pixel inside, 300 + 10 - 1 = 309, the same as before the text was
    // set.
    EXPECT_EQ(time->geometry().right(), 309) << "a right-aligned text grows to the left";
    EXPECT_LT(time->x(), 300);
}
