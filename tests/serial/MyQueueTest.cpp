/*
 * Pushes patterned bytes through a MyQueue and checks the counts that Store, Take and MoveTo
 * return as well as the bytes that come out. A full or empty queue shows up as a short count or
 * zero, so callers go by the count and offer the rest again. The first two tests run on one thread
 * with exact numbers, the last runs one storing thread against one taking thread.
 */
#include "MyQueue.h"

#include "PtyPair.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

TEST(MyQueue, HoldsAtMost65535AndKeepsOrderAcrossTheWrap)
{
    auto queue = std::make_unique<MyQueue>();
    EXPECT_EQ(queue->Held(), 0u);
    EXPECT_EQ(queue->Free(), 65535u);

    // Move the indices near the end of the ring, then store across it.
    const std::string first = Pattern(60000);
    // Larger than the queue can hold, so a Take that asks for all of it is limited by what is
    // held.
    std::string out(70000, '\0');
    ASSERT_EQ(queue->Store(first.data(), first.size()), first.size());
    ASSERT_EQ(queue->Take(out.data(), out.size()), first.size());

    const std::string wrapped = Pattern(70000, 7);
    EXPECT_EQ(queue->Store(wrapped.data(), wrapped.size()), 65535u) << "what does not fit stays with the caller";
    EXPECT_EQ(queue->Free(), 0u);
    EXPECT_EQ(queue->Store(wrapped.data(), 1), 0u);
    // Two takes of different size, 10 + 65525 = 65535 bytes, check that the second goes on exactly
    // where the first stopped.
    ASSERT_EQ(queue->Take(out.data(), 10), 10u);
    ASSERT_EQ(queue->Take(out.data() + 10, out.size()), 65525u);
    EXPECT_EQ(out.substr(0, 65535), wrapped.substr(0, 65535));
    EXPECT_EQ(queue->Held(), 0u);
}

TEST(MyQueue, MoveStopsWhereTheOtherQueueIsFull)
{
    auto from = std::make_unique<MyQueue>();
    auto to = std::make_unique<MyQueue>();
    const std::string bytes = Pattern(50000);
    ASSERT_EQ(to->Store(bytes.data(), 30000), 30000u);
    ASSERT_EQ(from->Store(bytes.data(), bytes.size()), bytes.size());

    // 65535 - 30000 leaves room for 35535 bytes, so 50000 - 35535 = 14465 stay behind in their old
    // order.
    EXPECT_EQ(from->MoveTo(*to), 35535u);
    EXPECT_EQ(from->Held(), 50000u - 35535u) << "the rest waits where it was";
    std::string out(65535, '\0');
    ASSERT_EQ(to->Take(out.data(), out.size()), 65535u);
    EXPECT_EQ(out.substr(30000), bytes.substr(0, 35535));
    EXPECT_EQ(from->MoveTo(*to), 50000u - 35535u);
}

TEST(MyQueue, OneWriterOneReaderWithoutLock)
{
    auto queue = std::make_unique<MyQueue>();
    // 4 MiB is about 64 times what the queue holds, so both sides pass the ring's end many times.
    constexpr std::size_t kTotal = 4 << 20;
    const std::string bytes = Pattern(kTotal);
    std::thread writer([&] {
        std::size_t sent = 0;
        while (sent < kTotal) {
            // A full queue returns 0 and the loop simply tries again; a partial store moves the
            // offset by what was taken.
            sent += queue->Store(bytes.data() + sent, std::min<std::size_t>(3000, kTotal - sent));
        }
    });
    std::string received(kTotal, '\0');
    std::size_t got = 0;
    while (got < kTotal) {
        // Only kTotal bytes are ever stored, so the request for 5000 near the end brings no more
        // than the string has room for.
        got += queue->Take(received.data() + got, 5000);
    }
    writer.join();
    EXPECT_TRUE(received == bytes);
}

} // namespace
