// The shared string's count under copies and releases from several threads at once. Its own
// program: it replaces the global allocation functions to see the characters freed.
#include "CString.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {
// The block the next allocation returns while armed, and how often it was freed since.
std::atomic<bool> g_catchNext{false};
std::atomic<void *> g_watched{nullptr};
std::atomic<int> g_watchedFrees{0};

// Watches the one block that the string made while this was alive; forgets it at the end.
class WatchedBlock {
public:
    template <class Make> explicit WatchedBlock(Make make)
    {
        g_watchedFrees = 0;
        g_catchNext = true;
        make();
        g_catchNext = false;
    }
    ~WatchedBlock() { g_watched = nullptr; }
    WatchedBlock(const WatchedBlock &) = delete;
    WatchedBlock &operator=(const WatchedBlock &) = delete;

    [[nodiscard]] bool Caught() const { return g_watched.load() != nullptr; }
    [[nodiscard]] int Frees() const { return g_watchedFrees.load(); }
};
} // namespace

// The replacements below hand out malloc's blocks and take them back with free, which GCC takes
// for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void *operator new(std::size_t size)
{
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    if (g_catchNext.exchange(false))
        g_watched = block;
    return block;
}

void operator delete(void *block) noexcept
{
    if (block != nullptr && block == g_watched.load())
        ++g_watchedFrees;
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    ::operator delete(block);
}

namespace {
constexpr int kThreads = 4;
constexpr int kCopies = 100000; // per thread and round
constexpr int kRounds = 10;

// Runs work(thread) on kThreads threads that start together, so their steps overlap.
template <class Work> void OnAllThreads(Work work)
{
    std::latch gate(kThreads);
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&gate, &work, t] {
            gate.arrive_and_wait();
            work(t);
        });
    }
}

// Half the copies by construction, half by assignment; half released by assignment, half by
// destruction. Only copies in one step and only releases in the next, so a lost update cannot
// be made up by another one lost the other way: the count is off by every update lost.
TEST(CStringThreads, CopiesAndReleasesOnManyThreadsKeepTheCountExactAndFreeOnce)
{
    auto shared = std::make_unique<CString>();
    const WatchedBlock block([&] { *shared = "shared between threads"; });
    ASSERT_TRUE(block.Caught());
    auto held = std::make_unique<std::array<std::vector<CString>, kThreads>>();
    const auto giveUp = [&](const char *step, int count, int expected) {
        // Releasing the rest now would free the characters too early or never: leave them.
        static_cast<void>(held.release());
        static_cast<void>(shared.release());
        FAIL() << "count " << count << " after the " << step << ", " << expected << " expected";
    };

    for (int round = 0; round < kRounds; ++round) {
        OnAllThreads([&](int t) {
            std::vector<CString> &mine = (*held)[t];
            mine.reserve(kCopies);
            for (int i = 0; i < kCopies; i += 2) {
                mine.emplace_back(*shared);
                mine.emplace_back() = *shared;
            }
        });
        if (const int count = shared->GetRefCount(); count != 1 + kThreads * kCopies)
            return giveUp("copies", count, 1 + kThreads * kCopies);

        OnAllThreads([&](int t) {
            std::vector<CString> &mine = (*held)[t];
            for (std::size_t i = 0; i < mine.size(); i += 2)
                mine[i] = CString();
            mine.clear();
        });
        if (const int count = shared->GetRefCount(); count != 1)
            return giveUp("releases", count, 1);
    }
    EXPECT_EQ(*shared, "shared between threads");
    EXPECT_EQ(block.Frees(), 0) << "freed while an owner remained";
    shared.reset();
    EXPECT_EQ(block.Frees(), 1);
}
} // namespace
