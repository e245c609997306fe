// brandel_bench [megabytes per run, default 32] [pairs, default 11, at least 9] [latency rounds, default 2000]
//               [idle period in ms, default 500]
//
// Receive throughput through libBrandel.so against a raw read loop on the same
// kind of pseudo-terminal pair, and the latency from the printer's write to the
// handler's WM_SERIAL_RECEIVED against a raw round trip across threads (and a
// stricter floor: one pty hop and an eventfd back, the message's own road).
// Library and floor runs alternate (which goes first alternates too), so all
// meet the same machine; medians and percentiles of all runs are reported,
// never the best.
// Then what idling costs: process CPU time while bytes wait unread (reminders),
// while the queue is full and the printer held back, and after the far end
// hung up, each alternating with the process idling without a port.
// Goals: throughput at least 0.9 times the floor, latency p99 at most 1.5
// times the floor's p99, idle CPU at most 5 ms per second above the floor's,
// no byte lost. Exit status 1 when a byte was lost, a message never came or
// an idle state could not be reached.
#include "IdleCost.h"
#include "LibraryRuns.h"
#include "RawFloor.h"
#include "Samples.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr double kThroughputGoal = 0.9;  // at least, times the floor
constexpr double kLatencyGoal = 1.5;     // at most, times the floor's p99
constexpr int kLatencyBlock = 100;       // rounds of one side before the next's
constexpr unsigned long kLeastPairs = 9; // fewer medians would swing with the machine
constexpr double kIdleGoal = 5;          // at most, ms of CPU per second above the floor

unsigned long Argument(int argc, char **argv, int index, unsigned long fallback)
{
    return argc > index ? std::strtoul(argv[index], nullptr, 10) : fallback;
}

const char *Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

void Describe(const char *what, const Samples &samples, const char *unit)
{
    std::printf("  %-34s median %8.1f %s   (min %.1f, max %.1f, %zu runs)\n", what, samples.Median(), unit,
                samples.Min(), samples.Max(), samples.Count());
}

// True when every byte came, in order, in every run.
bool Throughput(const std::string &stream, unsigned long pairs)
{
    Samples raw;
    Samples library;
    Samples ratios;
    bool intact = true;
    std::size_t messages = 0;
    for (unsigned long pair = 0; pair < pairs; ++pair) {
        bool rawIntact = false;
        bool libraryIntact = false;
        double rawRate = 0;
        double libraryRate = 0;
        if (pair % 2 == 0) {
            rawRate = RawReadLoop(stream, rawIntact);
            libraryRate = LibraryReceive(stream, libraryIntact, messages);
        } else {
            libraryRate = LibraryReceive(stream, libraryIntact, messages);
            rawRate = RawReadLoop(stream, rawIntact);
        }
        raw.Add(rawRate);
        library.Add(libraryRate);
        ratios.Add(libraryRate / rawRate);
        intact = intact && rawIntact && libraryIntact;
    }
    const double ratio = library.Median() / raw.Median();
    std::printf("receive %zu MB per run, %lu pairs of runs, alternating:\n", stream.size() >> 20, pairs);
    Describe("raw read loop (floor)", raw, "MB/s");
    Describe("through libBrandel", library, "MB/s");
    std::printf("  ratio of medians %.2f (goal >= %.2f: %s); ratio within a pair: median %.2f, min %.2f, max %.2f\n",
                ratio, kThroughputGoal, Verdict(ratio >= kThroughputGoal), ratios.Median(), ratios.Min(), ratios.Max());
    std::printf("  last library run: %zu messages, %.0f bytes each on average; bytes %s\n", messages,
                static_cast<double>(stream.size()) / static_cast<double>(std::max<std::size_t>(messages, 1)),
                intact ? "all intact in every run" : "LOST OR REORDERED");
    return intact;
}

// True when every byte came back and every message came.
bool Latency(unsigned long rounds)
{
    RawRoundTrip roundTrip(RawRoundTrip::Answer::OverThePty);
    RawRoundTrip handoff(RawRoundTrip::Answer::ByWakeEvent);
    LibraryLatency library;
    Samples roundTripMicros;
    Samples handoffMicros;
    Samples libraryMicros;
    struct Side {
        std::function<double()> once;
        Samples *micros;
    };
    const std::array<Side, 3> sides{{{[&] { return roundTrip.Once(); }, &roundTripMicros},
                                     {[&] { return handoff.Once(); }, &handoffMicros},
                                     {[&] { return library.Once(); }, &libraryMicros}}};
    bool complete = true;
    // Blocks in turn, each block starting with the next side.
    for (unsigned long block = 0; block * kLatencyBlock < rounds; ++block) {
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            const Side &side = sides[(block + turn) % sides.size()];
            for (int i = 0; i < kLatencyBlock; ++i) {
                const double micros = side.once();
                complete = complete && micros >= 0;
                side.micros->Add(micros);
            }
        }
    }
    const auto line = [](const char *what, const Samples &micros) {
        std::printf("  %-46s p50 %7.1f us, p99 %7.1f us\n", what, micros.Percentile(0.5), micros.Percentile(0.99));
    };
    std::printf("latency, %zu rounds each, alternating blocks of %d:\n", libraryMicros.Count(), kLatencyBlock);
    line("raw pty round trip across threads (floor)", roundTripMicros);
    line("raw pty one way, eventfd back (stricter floor)", handoffMicros);
    line("printer write to handler message", libraryMicros);
    const double p99 = libraryMicros.Percentile(0.99) / roundTripMicros.Percentile(0.99);
    std::printf("  against the round trip: p50 %.2f, p99 %.2f (goal p99 <= %.2f: %s); against the stricter floor: "
                "p50 %.2f, p99 %.2f%s\n",
                libraryMicros.Percentile(0.5) / roundTripMicros.Percentile(0.5), p99, kLatencyGoal,
                Verdict(p99 <= kLatencyGoal), libraryMicros.Percentile(0.5) / handoffMicros.Percentile(0.5),
                libraryMicros.Percentile(0.99) / handoffMicros.Percentile(0.99),
                complete ? "" : "; SOME ROUNDS GOT NO ANSWER");
    return complete;
}

// True when every state was reached in every pair.
bool IdleCost(unsigned long pairs, std::chrono::milliseconds period)
{
    struct State {
        IdleState state;
        const char *name;
    };
    constexpr std::array<State, 3> kStates{{{IdleState::UnreadBytes, "bytes unread, handler takes none"},
                                            {IdleState::FullQueue, "queue full, printer held back"},
                                            {IdleState::HungUp, "far end hung up"}}};
    std::printf("idle cost, %lu pairs of %lld ms, each against the process waiting without a port (floor):\n", pairs,
                static_cast<long long>(period.count()));
    bool reached = true;
    for (const State &s : kStates) {
        Samples floorCpu;
        Samples cpu;
        Samples messages;
        for (unsigned long pair = 0; pair < pairs; ++pair) {
            const bool floorFirst = pair % 2 == 0;
            std::optional<IdleSample> floorSample;
            if (floorFirst) {
                floorSample = MeasureIdle(IdleState::Floor, period);
            }
            const std::optional<IdleSample> sample = MeasureIdle(s.state, period);
            if (!floorFirst) {
                floorSample = MeasureIdle(IdleState::Floor, period);
            }
            if (!sample || !floorSample) {
                reached = false;
                continue;
            }
            floorCpu.Add(floorSample->cpuMillisPerSecond);
            cpu.Add(sample->cpuMillisPerSecond);
            messages.Add(sample->messagesPerSecond);
        }
        const double above = cpu.Median() - floorCpu.Median();
        std::printf("  %-34s CPU median %6.2f ms/s, floor %6.2f ms/s: %+.2f (goal <= %.0f: %s); "
                    "messages %.1f/s\n",
                    s.name, cpu.Median(), floorCpu.Median(), above, kIdleGoal, Verdict(above <= kIdleGoal),
                    messages.Median());
    }
    if (!reached) {
        std::printf("  SOME STATES WERE NOT REACHED\n");
    }
    return reached;
}

} // namespace

int main(int argc, char **argv)
{
    const unsigned long megabytes = std::max(1ul, Argument(argc, argv, 1, 32));
    const unsigned long pairs = std::max(kLeastPairs, Argument(argc, argv, 2, 11));
    const unsigned long rounds = std::max<unsigned long>(kLatencyBlock, Argument(argc, argv, 3, 2000));
    const std::chrono::milliseconds idlePeriod(std::max(100ul, Argument(argc, argv, 4, 500)));
    std::string stream(megabytes << 20, '\0');
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // Every byte value, in a pattern that shows gaps and reordering.
        stream[i] = static_cast<char>(i % 251 + (i / 251) % 5);
    }
    const bool intact = Throughput(stream, pairs);
    const bool answered = Latency(rounds);
    const bool reached = IdleCost(pairs, idlePeriod);
    return intact && answered && reached ? 0 : 1;
}
