// The dialog with the keyboard alone: where Tab goes, and that every stop can be seen.
#include "Eth2SetupFixture.h"
#include "FocusMarkCheck.h"

#include "CommonControls.h"
#include "ControlFactory.h"

#include <QLineEdit>
#include <QWidget>

#include <gmock/gmock.h>

#include <ostream>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// A place the focus can be: a template control, and the field of an address control.
struct Stop {
    // Stays 0 when no control with an id is found.
    int id = 0;
    int field = -1; // 0 to 3 inside an address control
    bool operator==(const Stop &) const = default;
};

// Lets failure messages name a stop: id 7 with field 2 prints as 7.2, and a control without fields
// as 7.
void PrintTo(const Stop &stop, std::ostream *out)
{
    *out << stop.id;
    if (stop.field >= 0)
        *out << "." << stop.field;
}

// Climbs from the focused widget to the nearest ancestor with a control id, because the focus may
// sit on an inner widget that has none. Null, or a widget with no such ancestor below the window,
// gives the default Stop.
Stop StopOf(const QWidget *widget)
{
    Stop stop;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (const int id = platform::ControlIdOf(w)) {
            stop.id = id;
            // The fields are compared with the widget the search began at, not with w, which by
            // now is the address control around it.
            if (const auto *ip = qobject_cast<const IpAddressControl *>(w))
                for (int i = 0; i < 4; ++i)
                    if (ip->Field(i) == widget)
                        stop.field = i;
            break;
        }
    }
    return stop;
}

std::vector<Stop> AddressStops(int id)
{
    return {{id, 0}, {id, 1}, {id, 2}, {id, 3}};
}

class Eth2SetupFocusTest : public Eth2SetupTest {
protected:
    // The base SetUp comes first because the dialog needs its services. The window must be active
    // before any case runs, as focusWidget is null without an active window; a failed ASSERT here
    // keeps the test body from running.
    void SetUp() override
    {
        Eth2SetupTest::SetUp();
        dialog = OpenDialog();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Where each Tab lands, starting at `from` given the focus by a click.
    std::vector<Stop> Walk(QWidget *from, int tabs)
    {
        from->setFocus(Qt::MouseFocusReason);
        std::vector<Stop> stops;
        for (int i = 0; i < tabs; ++i) {
            QWidget *focused = QApplication::focusWidget();
            // Losing the focus ends the walk early, and the shorter list then fails the
            // comparison.
            if (!focused)
                break;
            // Recorded before Tab is pressed, so the first entry is the starting widget and the
            // landing place of the last Tab is not recorded.
            stops.push_back(StopOf(focused));
            EXPECT_TRUE(focused->isVisible() && focused->isEnabled() && !focused->size().isEmpty())
                << "an invisible stop: " << focused->metaObject()->className() << " of control " << stops.back().id;
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return stops;
    }

    // The id must belong to an address control, and the field must be 0 to 3.
    QWidget *IpField(int id, int field) const { return dialog->GetDlgItemAs<IpAddressControl>(id)->Field(field); }

    std::unique_ptr<CEth2_SetUp> dialog;
};

TEST_F(Eth2SetupFocusTest, TabWalksTheTemplateOrderThroughVisibleEnabledControlsOnly)
{
    struct Case {
        const char *name;
        bool rowClicked; // enables "2.Change Setting"; "Launch Browser" stays hidden
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"as the dialog opens", false, {IDC_SEARCH_PRINTER, IDOK}},
        {"a row clicked", true, {IDC_SEARCH_PRINTER, IDC_CHANGE_SETTING, IDOK}},
    };
    // Both cases use the same dialog, so their order matters: once a row is clicked the change
    // command stays enabled, and the first case would then meet an extra stop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rowClicked) {
            dialog->AddPrinterRow(Printer(20));
            dialog->OnClickPrinterList(0);
            ASSERT_TRUE(dialog->m_btnChange.IsWindowEnabled());
        }
        // Three address controls give twelve stops, then come port, DHCP box, commands, list and
        // the first field again: 18 entries at opening, 19 with a row clicked.
        std::vector<Stop> expected;
        for (const int id : {IDC_IP_ADDRESS, IDC_SUBNET, IDC_GATEWAY})
            for (const Stop &stop : AddressStops(id))
                expected.push_back(stop);
        expected.push_back({IDC_PORT});
        expected.push_back({IDC_DHCP});
        for (const int id : c.commands)
            expected.push_back({id});
        expected.push_back({IDC_PRINTER_LIST});
        expected.push_back({IDC_IP_ADDRESS, 0}); // and round again

        EXPECT_THAT(Walk(IpField(IDC_IP_ADDRESS, 0), static_cast<int>(expected.size())), ElementsAreArray(expected));
    }
}

TEST_F(Eth2SetupFocusTest, OneTabFromTheGatewayReachesThePortAndBacktabReturns)
{
    // Starts in the last of the four fields, from where a single Tab has to leave the address
    // control.
    IpField(IDC_GATEWAY, 3)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(StopOf(QApplication::focusWidget()), (Stop{IDC_PORT}));
    // The port box opens with 6001, so the text becomes just 9 only if the Tab selected all of it.
    QTest::keyClicks(QApplication::focusWidget(), "9");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_PORT), "9") << "a Tab selects the whole field";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Going backwards enters the address control at its last field, not at its first.
    EXPECT_EQ(StopOf(QApplication::focusWidget()), (Stop{IDC_GATEWAY, 3}));
}

// The skinned buttons and the list show where the focus is once a Tab brought it, and nothing
// once it has moved on.
TEST_F(Eth2SetupFocusTest, TabShowsADottedMarkOnEachSkinnedStopAndTheList)
{
    struct Case {
        const char *name;
        int from; // the control the Tab starts at
        int to;
    };
    // Each start is the stop directly before its target. No row is clicked here, so the change
    // command is disabled and Search leads straight to EXIT.
    const Case cases[] = {
        {"1.Search Printer", IDC_DHCP, IDC_SEARCH_PRINTER},
        {"EXIT", IDC_SEARCH_PRINTER, IDOK},
        {"the printer list", IDOK, IDC_PRINTER_LIST},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *target = dialog->GetDlgItem(c.to);
        dialog->GetDlgItem(c.from)->setFocus(Qt::MouseFocusReason);
        // Taken while the focus is on the other control, as the unmarked picture for both
        // comparisons.
        const QImage before = target->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(StopOf(QApplication::focusWidget()).id, c.to);
        EXPECT_TRUE(focustest::IsFocusMark(before, target->grab().toImage()));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The picture must match pixel for pixel, so no trace of the mark may remain.
        EXPECT_EQ(target->grab().toImage(), before);
    }
}

} // namespace
