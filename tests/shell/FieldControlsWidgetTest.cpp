// The time edit, the report list and the clickable text as a user works them: typing, arrow keys,
// Tab kept in the control, clicks on fields and headers, hovering and clicking a link.
#include "QtWidgetTest.h"

#include "foundation/SampleTime.h"
#include "foundation/ui/WClickableText.h"
#include "shell/ui/WListCtrlEx.h"
#include "foundation/ui/WMultiFieldEdit.h"

#include <QDialog>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using FieldControlsWidgetTest = QtWidgetTest;

TEST_F(FieldControlsWidgetTest, TimeEditTakesTypedDigitsArrowsAndClicks)
{
    const int32_t previousRate = DisplayFrameRate;
    DisplayFrameRate = 25;
    QDialog dialog;
    auto* edit = new WTimeValueEditNoHours(&dialog);
    auto* other = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    dialog.show();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(edit->text(), "00:00:00");
    EXPECT_EQ(edit->selectedText(), "00");

    QTest::keyClicks(edit, "1275");
    EXPECT_EQ(edit->text(), "12:05:00");
    EXPECT_EQ(edit->GetCurrentField(), 2);
    QTest::keyClicks(edit, "30");  // 30 frames do not exist at 25 fps: the 0 starts again
    EXPECT_EQ(edit->text(), "12:05:00");
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "12:05:24");
    EXPECT_EQ(edit->selectedText(), "24");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus()) << "Tab cycles the fields and stays in the control";
    EXPECT_EQ(edit->GetCurrentField(), 0);
    QTest::keyClick(edit, Qt::Key_Period);
    EXPECT_EQ(edit->GetCurrentField(), 1);
    EXPECT_EQ(edit->GetTime(), 12 * kSamplesPerMinute + 5 * kSamplesPerSecond + 24 * 1764);

    // A click on the frames selects them.
    const QRect box = edit->contentsRect();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(box.right() - 4, box.center().y()));
    EXPECT_EQ(edit->GetCurrentField(), 2);
    EXPECT_EQ(edit->selectedText(), "24");
    EXPECT_FALSE(edit->SetFields(0, 0, 25));
    EXPECT_EQ(edit->text(), "12:05:24");
    EXPECT_FALSE(Grab(dialog, "time-edit").isNull());
    DisplayFrameRate = previousRate;
}

TEST_F(FieldControlsWidgetTest, ReportListSortsByClickedHeaderAndShadesThatColumn)
{
    WListCtrlEx list;
    list.setHeaderLabels({"Title", "Length", "Library"});
    const char* rows[][3] = {{"Drive", "30", "Urban"}, {"Anthem", "125", "Epic"}, {"Calm", "9", "Ambient"}};
    for (const auto& row : rows)
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{row[0], row[1], row[2]}));
    list.SetSortArrows(true);
    list.SetSortColumnShading(true);
    QObject::connect(&list, &WListCtrlEx::SortChanged, &list, [&list] { list.SortByText(); });
    list.resize(420, 200);
    list.show();
    list.SortByText();
    EXPECT_EQ(list.topLevelItem(0)->text(0), "Anthem");

    QHeaderView* header = list.header();
    const QPoint lengthHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lengthHeader);
    EXPECT_EQ(list.SortState().GetSortColumn(), 2);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(1), "9") << "numbers sort by value";
    EXPECT_EQ(list.topLevelItem(2)->text(1), "125");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lengthHeader);
    EXPECT_EQ(list.SortState().GetSortColumn(), -2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.topLevelItem(0)->text(1), "125");
    // The descending arrow (its wide row on top) at the right of the sorted column's header only.
    const QImage headerShot = header->viewport()->grab().toImage();
    const QColor grey = header->palette().color(QPalette::Disabled, QPalette::Text);
    const auto arrowTop = [&](int section) {
        const int right = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
        return headerShot.pixelColor(right - 6 - 9 + 4, (header->height() - 1) / 2 - 2);
    };
    EXPECT_EQ(arrowTop(1), grey);
    EXPECT_NE(arrowTop(2), grey);

    // The sorted column's cells are on the shade, the others on the list's background.
    Grab(list, "report-list");
    const QImage shot = list.viewport()->grab().toImage();
    const QRect lengthCell = list.visualRect(list.model()->index(0, 1));
    const QRect libraryCell = list.visualRect(list.model()->index(0, 2));
    const SColor shade = list.SortState().GetShade();
    EXPECT_EQ(shot.pixelColor(lengthCell.right() - 4, lengthCell.center().y()), QColor(shade.red, shade.green, shade.blue));
    EXPECT_EQ(shot.pixelColor(libraryCell.right() - 4, libraryCell.center().y()), list.palette().color(QPalette::Base));
}

TEST_F(FieldControlsWidgetTest, ReportListTracksHotRowsAndKeepsImagesLeft)
{
    WListCtrlEx list;
    list.setHeaderLabels({"Title", "Length", "Library"});
    for (const char* title : {"Drive", "Anthem"}) {
        auto* item = new QTreeWidgetItem(QStringList{title, "30", "Urban"});
        QPixmap disc(12, 12);
        disc.fill(QColor(200, 40, 40));
        item->setIcon(0, QIcon(disc));
        list.addTopLevelItem(item);
    }
    list.resize(360, 150);
    list.show();
    EXPECT_FALSE(list.KeepLabelLeft(true)) << "only a list that draws its own rows";
    list.SetOwnerDrawn(true);
    EXPECT_TRUE(list.KeepLabelLeft(true));
    list.SetExtendedStyles(0, SListRowStyle::kOneClickActivate | SListRowStyle::kUnderlineHot);

    const QRect title = list.visualRect(list.model()->index(1, 0));
    QTest::mouseMove(list.viewport(), title.center());
    EXPECT_EQ(list.RowStyle().GetHotItem(), 1);
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(list.viewport(), list.visualRect(list.model()->index(1, 1)).center());
    EXPECT_EQ(list.RowStyle().GetHotItem(), -1) << "off the label no row is hot";

    // Column 0 dragged behind column 1: the images stay in the first displayed column.
    list.header()->moveSection(0, 1);
    EXPECT_EQ(list.LabelColumn(), 1);
    const QImage shot = Grab(list, "report-list-label-left");
    const QRect first = list.visualRect(list.model()->index(0, 1));
    const QRect moved = list.visualRect(list.model()->index(0, 0));
    const auto hasRed = [&](const QRect& cell) {
        for (int x = cell.left(); x < cell.left() + 30; ++x)
            if (const QColor c = shot.pixelColor(x, cell.center().y()); c.red() > 150 && c.green() < 90 && c.blue() < 90)
                return true;
        return false;
    };
    EXPECT_TRUE(hasRed(first.translated(0, list.header()->height())));
    EXPECT_FALSE(hasRed(moved.translated(0, list.header()->height())));

    // Ctrl + the numeric pad's plus sizes column 0 to its longest text and 6 pixels each side.
    QTest::keyClick(&list, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(list.columnWidth(0), list.fontMetrics().horizontalAdvance("Anthem") + 12);
    EXPECT_GT(list.columnWidth(1), list.fontMetrics().horizontalAdvance("30") + 8) << "room for the images";
}

TEST_F(FieldControlsWidgetTest, ClickableTextHoversClicksAndGrowsByItsAlignment)
{
    QWidget parent;
    parent.resize(400, 100);
    auto* link = new WClickableText(&parent);
    link->setGeometry(100, 10, 60, 20);
    link->SetText("Open the support page");
    parent.show();
    EXPECT_EQ(link->x(), 100) << "a left-aligned text grows to the right";
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->TextColour(), QColor(0, 0, 238));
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

    link->SetClickable(false);
    EXPECT_FALSE(link->font().underline());
    EXPECT_NE(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::WindowText));
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicked.count(), 1) << "a text that is not clickable sends nothing";

    auto* time = new WClickableTime(&parent);
    time->setAlignment(Qt::AlignRight | Qt::AlignTop);
    time->setGeometry(300, 50, 10, 20);
    time->SetTime(kSamplesPerHour + kSamplesPerMinute);
    EXPECT_EQ(time->text(), "01:01:00:00");
    EXPECT_EQ(time->geometry().right(), 309) << "a right-aligned text grows to the left";
    EXPECT_LT(time->x(), 300);
}
