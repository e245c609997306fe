// The receive queue full while nobody reads, seen from inside the library: the bytes wait in the
// driver, the printer is held back, and nothing is lost once reads resume.
#include "CPorts.h"
#include "OpenSettings.h"

#include "PtyPair.h"
#include "StreamingPrinter.h"
#include "TestWindow.h"
#include "WakeEvent.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <thread>

namespace {

// What a read entry does: takes from the queue and wakes a watch thread that waits for room.
std::string TakeAll(CPorts &port)
{
    std::string all(MyQueue::kCapacity, '\0');
    all.resize(port.m_RxQueue.Take(all.data(), all.size()));
    port.RoomMade();
    return all;
}

// 200 KB: far more than the queue and the terminal's buffers hold.
TEST(FullReceiveQueue, HoldsThePrinterBackAndLosesNothingOnceReadsResume)
{
    PtyPair pty;
    TestWindow window; // takes nothing until the queue is full
    CPorts port;
    port.m_strPort = pty.PortName();
    StoreSerialSettings(port, 115200, 8);
    port.m_hNotifyWnd = window.Handle();
    ASSERT_EQ(port.Open(), 1);

    const std::string stream = Pattern(200 * 1024);
    std::string received;
    {
        const StreamingPrinter printer(pty.PrinterFd(), stream);
        // Every burst the watch thread stores ends with a message, the one that filled the queue too.
        const bool full = window.PumpUntil([&] { return port.m_RxQueue.Free() == 0; });
        EXPECT_TRUE(full) << port.m_RxQueue.Held() << " bytes held";
        EXPECT_LT(printer.Sent(), stream.size()) << "the printer was never held back";

        received = TakeAll(port);
        window.onReceived = [&] { received += TakeAll(port); };
        EXPECT_TRUE(window.PumpUntil([&] { return received.size() >= stream.size(); }))
            << received.size() << " of " << stream.size() << " bytes came";
    }
    port.Close();
    ASSERT_EQ(received.size(), stream.size());
    EXPECT_TRUE(received == stream) << "bytes lost or reordered";
}

} // namespace
