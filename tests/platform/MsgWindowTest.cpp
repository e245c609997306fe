/*
 * Tests that a message window runs its procedure only on the thread that created it. A sender on
 * that thread gets the procedure's result from a direct call. A sender on another thread blocks
 * until the owner calls DispatchWindowMessages, and the window's descriptor polls readable while
 * its message waits. The tests poll that descriptor to be sure a message is queued before they
 * dispatch, destroy or end the owner. Destroying the window or ending its thread releases the
 * waiting senders with 0.
 */
#include "MsgWindow.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

struct Record {
    std::atomic<int> handled{0};
    std::thread::id lastThread;
    unsigned lastMsg = 0;
};

// The result depends on both parameters, so a sender can tell its own answer from another's and
// from the 0 of a failed send: 40 and 2 give 42.
LRESULT Echo(HWND window, unsigned int msg, WPARAM wParam, LPARAM lParam)
{
    auto *record = static_cast<Record *>(GetWindowUserData(window));
    record->lastThread = std::this_thread::get_id();
    record->lastMsg = msg;
    ++record->handled;
    return static_cast<LRESULT>(wParam) + lParam;
}

// A timeout of 0 only looks at the present state. An expired wait (0) and a failed poll (-1) both
// count as not readable.
bool Readable(int fd, int timeoutMs)
{
    pollfd in{fd, POLLIN, 0};
    return ::poll(&in, 1, timeoutMs) == 1;
}

class MsgWindowFixture : public testing::Test {
protected:
    // Also runs after a test that has destroyed the window itself; the second call then just
    // returns 0.
    void TearDown() override { DestroyWindow(m_window); }
    Record m_record;
    // Must stay below m_record, whose address it passes on. The initializer runs on the test's own
    // thread, which makes that thread the window's owner.
    HWND m_window = CreateMessageWindow(Echo, &m_record);
};

TEST_F(MsgWindowFixture, OwnerThreadCallsTheProcedureDirectly)
{
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(IsWindow(m_window), 1);
    EXPECT_EQ(SendMessageA(m_window, 1801, 40, 2), 42);
    EXPECT_EQ(m_record.lastThread, std::this_thread::get_id());
    // A direct call queues nothing, so the descriptor stays quiet.
    EXPECT_FALSE(Readable(MessageWindowFd(m_window), 0));
}

TEST_F(MsgWindowFixture, OtherThreadWaitsUntilTheOwnerHandledIt)
{
    auto sent = std::async(std::launch::async, [&] { return SendMessageA(m_window, 1801, 7, 5); });
    const int fd = MessageWindowFd(m_window);
    // Once the descriptor is readable the message is queued. Without this wait the dispatch below
    // could run before the send and find nothing.
    ASSERT_TRUE(Readable(fd, 5000));
    EXPECT_EQ(m_record.handled.load(), 0) << "nothing runs before the owner dispatches";
    // The sender must still be blocked, since its result does not exist before the dispatch.
    EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    EXPECT_EQ(DispatchWindowMessages(m_window), 1);
    EXPECT_EQ(sent.get(), 12);
    EXPECT_EQ(m_record.lastThread, std::this_thread::get_id());
    EXPECT_EQ(m_record.lastMsg, 1801u);
    EXPECT_FALSE(Readable(fd, 0)) << "readable only while messages wait";
}

TEST_F(MsgWindowFixture, OnlyTheOwnerDispatchesAndDestroys)
{
    auto sent = std::async(std::launch::async, [&] { return SendMessageA(m_window, 1, 1, 1); });
    ASSERT_TRUE(Readable(MessageWindowFd(m_window), 5000));
    // The get() at the end waits for this helper thread, so both refused calls are over before the
    // owner goes on.
    std::async(std::launch::async, [&] {
        EXPECT_EQ(DispatchWindowMessages(m_window), 0);
        EXPECT_EQ(DestroyWindow(m_window), 0);
    }).get();
    EXPECT_EQ(IsWindow(m_window), 1);
    // Still 1: the refused dispatch must not have taken the message out of the queue.
    EXPECT_EQ(DispatchWindowMessages(m_window), 1);
    EXPECT_EQ(sent.get(), 2);
}

TEST_F(MsgWindowFixture, DestroyReleasesWaitingSendersWithZero)
{
    auto sent = std::async(std::launch::async, [&] { return SendMessageA(m_window, 1801, 1, 1); });
    ASSERT_TRUE(Readable(MessageWindowFd(m_window), 5000));
    EXPECT_EQ(DestroyWindow(m_window), 1);
    // Echo would have returned 1 + 1 = 2, so 0 shows that the sender was released without a call.
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(m_record.handled.load(), 0);
    EXPECT_EQ(IsWindow(m_window), 0);
    EXPECT_EQ(SendMessageA(m_window, 1801, 1, 1), 0) << "a destroyed window";
    // The same from a thread that would have to queue and wait: with nobody left to dispatch, it
    // must come back at once.
    EXPECT_EQ(std::async(std::launch::async, [&] { return SendMessageA(m_window, 1801, 1, 1); }).get(), 0);
    EXPECT_EQ(DestroyWindow(m_window), 0);
}

TEST(MsgWindow, HandlesThatNameNoWindowDoNothing)
{
    int somewhere = 0;
    // Null, two numbers that were never handles, and the address of an ordinary int. The last one
    // can be read without a crash, so a handle has to be recognised by more than a readable
    // address.
    for (HWND garbage : {static_cast<HWND>(nullptr), reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(0x7777),
                         reinterpret_cast<HWND>(&somewhere)}) {
        EXPECT_EQ(SendMessageA(garbage, 1801, 0, 0), 0);
        EXPECT_EQ(IsWindow(garbage), 0);
        EXPECT_EQ(MessageWindowFd(garbage), -1);
        EXPECT_EQ(DispatchWindowMessages(garbage), 0);
        EXPECT_EQ(GetWindowUserData(garbage), nullptr);
        EXPECT_EQ(DestroyWindow(garbage), 0);
    }
    EXPECT_EQ(CreateMessageWindow(nullptr, nullptr), nullptr);
}

// A window lives as long as its thread. The system gives an ended thread's id
// to the next thread it starts, which must not pass for the window's owner.
TEST(MsgWindow, WindowOfAnEndedThreadGetsNoCalls)
{
    Record record;
    HWND window = nullptr;
    std::thread::id ended;
    std::thread([&] {
        window = CreateMessageWindow(Echo, &record);
        ended = std::this_thread::get_id();
    }).join();
    ASSERT_NE(window, nullptr);
    bool idReused = false;
    // Reuse of an id is likely but not certain, so up to 100 threads are started, one after the
    // other, until one gets it. Each is joined before the next starts, which is why a plain bool
    // is enough.
    for (int i = 0; i < 100 && !idReused; ++i) {
        std::thread([&] {
            if (std::this_thread::get_id() != ended) {
                return;
            }
            idReused = true;
            EXPECT_EQ(SendMessageA(window, 1801, 1, 1), 0);
            EXPECT_EQ(DispatchWindowMessages(window), 0);
            EXPECT_EQ(DestroyWindow(window), 0);
        }).join();
    }
    EXPECT_EQ(IsWindow(window), 0);
    EXPECT_EQ(MessageWindowFd(window), -1);
    EXPECT_EQ(SendMessageA(window, 1801, 1, 1), 0) << "returns at once";
    EXPECT_EQ(record.handled.load(), 0) << (idReused ? "a thread with the ended owner's id" : "another thread");
}

TEST(MsgWindow, SendersWaitingWhenTheOwnerEndsGetZero)
{
    Record record;
    std::promise<HWND> created;
    std::promise<void> end;
    std::thread owner([&] {
        created.set_value(CreateMessageWindow(Echo, &record));
        // The owner blocks here without dispatching, so the message sent below stays in the queue
        // until the thread ends.
        end.get_future().wait();
    });
    const HWND window = created.get_future().get();
    ASSERT_NE(window, nullptr);
    auto sent = std::async(std::launch::async, [&] { return SendMessageA(window, 1801, 1, 1); });
    // Carries on after a failure, so that the owner is still told to end and gets joined.
    EXPECT_TRUE(Readable(MessageWindowFd(window), 5000));
    // Nobody calls DestroyWindow here; the end of the owner's thread alone has to release the
    // sender.
    end.set_value();
    owner.join();
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(record.handled.load(), 0);
    EXPECT_EQ(IsWindow(window), 0);
}

TEST_F(MsgWindowFixture, ManySendersEachGetTheirOwnResult)
{
    constexpr int kSenders = 8;
    constexpr int kEach = 200;
    std::atomic<bool> wrong{false};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&, s] {
            for (int i = 0; i < kEach; ++i) {
                // i stays below 1000, so no two sends share a sum: sender 3 with i = 7 expects
                // 3007. A result handed to the wrong sender therefore shows.
                if (SendMessageA(m_window, 1801, static_cast<WPARAM>(s * 1000), i) != s * 1000 + i) {
                    wrong = true;
                }
            }
        });
    }
    // Counts handled messages, 8 * 200 = 1600, and not dispatch calls, because one call may handle
    // several. Every sender can finish once the count is reached, so the joins below do not block.
    while (m_record.handled.load() < kSenders * kEach) {
        if (Readable(MessageWindowFd(m_window), 5000)) {
            DispatchWindowMessages(m_window);
        }
    }
    for (auto &sender : senders) {
        sender.join();
    }
    EXPECT_FALSE(wrong.load());
}

} // namespace
