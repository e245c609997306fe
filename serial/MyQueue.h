#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A fixed ring of 65536 bytes holding at most 65535 (equal indices mean empty).
// One thread stores and moves m_nWritePos, one thread takes and moves
// m_nReadPos; the stores of the indices release the bytes they cover and the
// loads acquire them, so the two need no lock.
class MyQueue {
public:
    static constexpr std::size_t kSize = 65536;
    static constexpr std::size_t kCapacity = kSize - 1;

    MyQueue() = default;
    virtual ~MyQueue() = default;
    MyQueue(const MyQueue &) = delete;
    MyQueue &operator=(const MyQueue &) = delete;

    std::size_t Held() const;
    std::size_t Free() const { return kCapacity - Held(); }

    // Stores up to `count` bytes in order and returns how many fitted: a batch
    // is never dropped, what does not fit stays with the caller.
    std::size_t Store(const char *bytes, std::size_t count);
    // Takes up to `count` of the oldest bytes and returns how many.
    std::size_t Take(char *bytes, std::size_t count);
    // Moves as many bytes as the other queue has room for, oldest first.
    std::size_t MoveTo(MyQueue &other);

private:
    static std::int32_t Wrap(std::size_t index) { return static_cast<std::int32_t>(index & (kSize - 1)); }

    std::atomic<std::int32_t> m_nReadPos{0};
    std::atomic<std::int32_t> m_nWritePos{0};
    std::array<char, kSize> m_Buffer{};
};
