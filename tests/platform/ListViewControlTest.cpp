/*
 * Checks by pixels that a selected list row is readable, with and without focus. The test shows a
 * window with a two-row list and a line edit, gives focus to one of them and grabs the list's
 * viewport. For each row it finds the main colour as background and counts the pixels far from it
 * as text, then compares the two rows.
 */
#include "CommonControls.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

int ChannelDistance(QRgb a, QRgb b)
{
    // The largest difference in one channel, from 0 to 255, so a strong change in blue alone
    // counts in full.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The most common colour inside `area`, and how many pixels there stand out from it.
struct AreaColours {
    QRgb background = 0;
    int ink = 0;
};

AreaColours ColoursIn(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    // QRect's bottom and right are the last pixels inside it, hence <=. Alpha is forced to opaque
    // so that it cannot split one colour into two entries.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    AreaColours colours;
    // Starting below zero makes the first colour win at once; on a tie the lower colour value
    // stays, as the map is ordered.
    int most = -1;
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            most = count;
            colours.background = colour;
        }
    }
    for (const auto &[colour, count] : counts)
        colours.ink += ChannelDistance(colour, colours.background) > 96 ? count : 0;
    return colours;
}

// The row the user picked must show its text on a selection colour, with grid lines and full-row
// selection as the Ethernet dialog sets them, whether the list has the focus or not.
class ListViewSelection : public ::testing::TestWithParam<bool> {};

TEST_P(ListViewSelection, SelectedRowShowsItsTextOnASelectionColour)
{
    const bool focused = GetParam();
    QWidget window;
    window.resize(420, 160);
    auto *list = new ListViewControl(LVS_SINGLESEL, &window);
    auto *other = new QLineEdit(&window);
    list->setGeometry(0, 0, 420, 120);
    other->setGeometry(0, 130, 100, 20);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("IP"), QStringLiteral("PORT")});
    list->setColumnWidth(0, 200);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (const char *address : {"10.200.1.1", "10.200.1.2 (DHCP)"}) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, QString::fromLatin1(address));
        item->setText(1, QStringLiteral("9100"));
    }
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    list->setCurrentItem(list->topLevelItem(0));
    (focused ? static_cast<QWidget *>(list) : other)->setFocus();
    QApplication::processEvents();
    // Without this check, a platform that refuses focus would let both parameters test the same
    // state.
    ASSERT_EQ(list->hasFocus(), focused);

    const QImage picture = list->viewport()->grab().toImage();
    // Item rectangles are in viewport coordinates, the same as the grabbed picture. Trimming 2
    // pixels on each side keeps the lines along the row's edges out of the counts.
    const QRect selected = list->visualItemRect(list->topLevelItem(0)).adjusted(2, 2, -2, -2);
    const QRect unselected = list->visualItemRect(list->topLevelItem(1)).adjusted(2, 2, -2, -2);
    const AreaColours row = ColoursIn(picture, selected);
    const AreaColours plain = ColoursIn(picture, unselected);

    EXPECT_GT(ChannelDistance(row.background, plain.background), 48)
        << "the selected row looks like the others: " << std::hex << row.background;
    // Ink is measured against the row's own background, so text drawn in nearly the selection
    // colour counts as none.
    EXPECT_GT(row.ink, 20) << "no text to be seen on the selected row";
    EXPECT_GT(plain.ink, 20) << "no text to be seen on the other row";
}

INSTANTIATE_TEST_SUITE_P(FocusedOrNot, ListViewSelection, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Focused" : "NotFocused"; });

} // namespace
