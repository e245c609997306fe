// Real boxes (no hook): where they show and which window owns them.
#include "MessageBox.h"
#include "Dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace {
constexpr DialogControl kControls[] = {
    {IDOK, ControlKind::PushButton, "OK", {116, 47, 52, 18}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
// No caption: frameless, as the skinned dialogs are.
constexpr DialogTemplate kTemplate{600, {170, 70}, "MS Shell Dlg", 8, WS_POPUP, 0, kControls, "boxtest"};

// What a box looked like while it showed.
struct ShownBox {
    bool shown = false;
    QRect frame;
    QWidget *parent = nullptr;
    QWindow *transientParent = nullptr;
};

// Runs `ask` (which opens one box) and reads the box once it shows, then answers it.
template <class Ask> ShownBox ShowAndRead(Ask ask)
{
    ShownBox seen;
    QObject untilReturned; // a box that never showed leaves no timer behind to fire later
    QTimer::singleShot(0, &untilReturned, [&seen] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            seen = {true, box->frameGeometry(), box->parentWidget(), box->windowHandle()->transientParent()};
            box->done(QMessageBox::Ok);
        }
    });
    ask();
    return seen;
}

QPoint Centre(const QRect &rect)
{
    return rect.topLeft() + QPoint(rect.width() / 2, rect.height() / 2);
}

// Within a pixel or two of rounding and of a frame's border.
void ExpectCentredOn(const QRect &box, const QRect &area)
{
    const QPoint offset = Centre(box) - Centre(area);
    EXPECT_LE(offset.manhattanLength(), 4)
        << "box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " over " << area.x()
        << "," << area.y() << " " << area.width() << "x" << area.height();
}

void ShowActiveAt(CDialog &dialog, QPoint position)
{
    ASSERT_TRUE(dialog.Create());
    dialog.move(position);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

struct OwnerCase {
    const char *name;
    MessageBoxKind kind;
};

void PrintTo(const OwnerCase &c, std::ostream *os)
{
    *os << c.name;
}

class BoxOverItsWindow : public ::testing::TestWithParam<OwnerCase> {};

// The dialog's own box belongs to that dialog; the application's box to the active window.
TEST_P(BoxOverItsWindow, IsCentredOnItAndTransientForIt)
{
    CDialog dialog(kTemplate);
    ASSERT_NO_FATAL_FAILURE(ShowActiveAt(dialog, {300, 200}));
    const ShownBox box = ShowAndRead([&] {
        if (GetParam().kind == MessageBoxKind::Dialog)
            dialog.MessageBox("Choose a picture first.", "Logo set-up");
        else
            AfxMessageBox("Choose a picture first.");
    });
    ASSERT_TRUE(box.shown);
    ExpectCentredOn(box.frame, dialog.frameGeometry());
    EXPECT_EQ(box.parent, &dialog);
    EXPECT_EQ(box.transientParent, dialog.windowHandle());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoxOverItsWindow,
                         ::testing::Values(OwnerCase{"DialogBox", MessageBoxKind::Dialog},
                                           OwnerCase{"ApplicationBox", MessageBoxKind::Application}));

// A dialog may ask before it shows (from OnInitDialog): it has no place yet, so the box goes
// where the dialog itself will, the middle of the screen.
TEST(BoxOverItsWindow, OfADialogNotShownYetIsCentredOnTheScreen)
{
    CDialog dialog(kTemplate);
    ASSERT_TRUE(dialog.Create());
    const ShownBox box = ShowAndRead([&] { dialog.MessageBox("No port is free.", "Port set-up"); });
    ASSERT_TRUE(box.shown);
    ExpectCentredOn(box.frame, dialog.screen()->availableGeometry());
    EXPECT_EQ(box.parent, &dialog);
}

// Centred on a dialog hanging over the screen's edge, the box would be partly out of reach.
TEST(BoxOverItsWindow, StaysOnTheScreen)
{
    CDialog dialog(kTemplate);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    ASSERT_NO_FATAL_FAILURE(ShowActiveAt(dialog, {screen.right() - 40, screen.bottom() - 30}));
    const ShownBox box = ShowAndRead([&] { dialog.MessageBox("Nothing was printed: the port is busy.", "Sample"); });
    ASSERT_TRUE(box.shown);
    EXPECT_TRUE(screen.contains(box.frame))
        << box.frame.x() << "," << box.frame.y() << " " << box.frame.width() << "x" << box.frame.height();
}
} // namespace
