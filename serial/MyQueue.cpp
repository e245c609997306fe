/*
 * Copies bytes into and out of the ring in at most two pieces, and moves an index only after its
 * bytes are copied. Store belongs to the storing thread, Take and MoveTo to the taking one; MoveTo
 * also acts as the storing side of the other queue.
 */
#include "MyQueue.h"

#include <algorithm>
#include <cstring>

std::size_t MyQueue::Held() const
{
    const auto write = static_cast<std::uint32_t>(m_nWritePos.load(std::memory_order_acquire));
    const auto read = static_cast<std::uint32_t>(m_nReadPos.load(std::memory_order_acquire));
    // The unsigned difference survives a wrap: write 10 and read 65530 give 16.
    return (write - read) & (kSize - 1);
}

std::size_t MyQueue::Store(const char *bytes, std::size_t count)
{
    const std::size_t write = static_cast<std::size_t>(m_nWritePos.load(std::memory_order_relaxed));
    const std::size_t n = std::min(count, Free());
    if (n == 0) {
        return 0;
    }
    // With write at 65500 and n 100, 36 bytes go to the end and 64 to the start.
    const std::size_t first = std::min(n, kSize - write);
    std::memcpy(m_Buffer.data() + write, bytes, first);
    std::memcpy(m_Buffer.data(), bytes + first, n - first);
    m_nWritePos.store(Wrap(write + n), std::memory_order_release);
    return n;
}

std::size_t MyQueue::Take(char *bytes, std::size_t count)
{
    const std::size_t read = static_cast<std::size_t>(m_nReadPos.load(std::memory_order_relaxed));
    const std::size_t n = std::min(count, Held());
    if (n == 0) {
        return 0;
    }
    const std::size_t first = std::min(n, kSize - read);
    std::memcpy(bytes, m_Buffer.data() + read, first);
    std::memcpy(bytes + first, m_Buffer.data(), n - first);
    m_nReadPos.store(Wrap(read + n), std::memory_order_release);
    return n;
}

std::size_t MyQueue::MoveTo(MyQueue &other)
{
    std::size_t moved = 0;
    // Run by run: the stored bytes may wrap around the end of the ring, and the
    // writer may add more meanwhile.
    for (;;) {
        const std::size_t read = static_cast<std::size_t>(m_nReadPos.load(std::memory_order_relaxed));
        // The last limit ends a run at the buffer's end; the next pass continues from index 0.
        const std::size_t n = std::min({Held(), other.Free(), kSize - read});
        if (n == 0) {
            break;
        }
        // Fits whole, since n is within other.Free().
        other.Store(m_Buffer.data() + read, n);
        m_nReadPos.store(Wrap(read + n), std::memory_order_release);
        moved += n;
    }
    return moved;
}
