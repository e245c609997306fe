// The window's descriptor driving a Qt event loop, as a Qt caller would use it.
#include "MsgWindow.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Reached by the handler through the window's user data. It is filled on the owner's thread, so it
// needs no lock.
struct Seen {
    std::vector<WPARAM> order;
    bool onOwnerThread = true;
    std::thread::id owner = std::this_thread::get_id();
};

LRESULT Collect(HWND window, unsigned int, WPARAM wParam, LPARAM)
{
    auto *seen = static_cast<Seen *>(GetWindowUserData(window));
    // Once false it stays false, so one call on a wrong thread is remembered.
    seen->onOwnerThread = seen->onOwnerThread && std::this_thread::get_id() == seen->owner;
    seen->order.push_back(wParam);
    return static_cast<LRESULT>(wParam) * 2;
}

TEST(MsgWindowQt, SocketNotifierDispatchesMessagesFromAnotherThread)
{
    int argc = 1;
    char name[] = "msgwindow_qt_test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    Seen seen;
    HWND window = CreateMessageWindow(Collect, &seen);
    ASSERT_NE(window, nullptr);
    QSocketNotifier notifier(MessageWindowFd(window), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [window] { DispatchWindowMessages(window); });

    constexpr WPARAM kCount = 50;
    bool resultsRight = true;
    std::thread sender([&] {
        for (WPARAM i = 0; i < kCount; ++i) {
            // Each send waits for the handler's answer, twice wParam: message 3 must return 6.
            // That also keeps the messages in order.
            resultsRight = resultsRight && SendMessageA(window, 1801, i, 0) == static_cast<LRESULT>(i * 2);
        }
        // Queued, so quit runs in the application's thread after the last answer has come back.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    // If messages stop being dispatched, the loop ends with 1 and the check on exec() fails.
    QTimer::singleShot(10000, &app, [&app] { app.exit(1); });
    EXPECT_EQ(app.exec(), 0);
    // Joining first makes it safe to read resultsRight, which the sender writes.
    sender.join();

    EXPECT_TRUE(resultsRight);
    EXPECT_TRUE(seen.onOwnerThread);
    ASSERT_EQ(seen.order.size(), kCount);
    for (WPARAM i = 0; i < kCount; ++i) {
        EXPECT_EQ(seen.order[i], i);
    }
    DestroyWindow(window);
}

} // namespace
