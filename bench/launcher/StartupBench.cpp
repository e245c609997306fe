// Start-up to the first painted frame: Trevane against the smallest Qt dialog program, both built
// in this tree and run alternately on the offscreen platform. Prints the median of each, their
// ratio and the resident memory at the first frame.
//
//   build/bench/launcher/launcher_startup_bench [runs]     (default 21)

#include "RetryOnInterrupt.h"
#include "UniqueFd.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {
struct Run {
    double milliseconds = 0;
    long residentKb = -1;
};

bool RunOnce(const char *program, Run &run)
{
    int output[2];
    if (pipe(output) != 0)
        return false;
    const platform::posix::UniqueFd readEnd(output[0]);
    platform::posix::UniqueFd writeEnd(output[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, readEnd.Get());
    char *argv[] = {const_cast<char *>(program), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.Reset(); // the probe's copy is the only writer left: its exit ends the reads below
    if (spawned != 0)
        return false;
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t got =
            platform::posix::RetryOnInterrupt([&] { return read(readEnd.Get(), buffer, sizeof buffer); });
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    static_cast<void>(platform::posix::RetryOnInterrupt([&] { return waitpid(child, &status, 0); }));
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto at = text.find("rss_kb=");
    if (at != std::string::npos)
        run.residentKb = std::strtol(text.c_str() + at + 7, nullptr, 10);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.residentKb > 0;
}

template <class T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<double> trevane, floor;
    std::vector<long> trevaneKb, floorKb;
    Run warm;
    RunOnce(TREVANE_PROBE, warm); // fills the page cache for both
    RunOnce(FLOOR_PROBE, warm);
    for (int i = 0; i < runs; ++i) {
        Run a, b;
        if (!RunOnce(TREVANE_PROBE, a) || !RunOnce(FLOOR_PROBE, b)) {
            std::fprintf(stderr, "a probe did not reach its first frame\n");
            return 1;
        }
        trevane.push_back(a.milliseconds);
        trevaneKb.push_back(a.residentKb);
        floor.push_back(b.milliseconds);
        floorKb.push_back(b.residentKb);
    }
    const double t = Median(trevane);
    const double f = Median(floor);
    std::printf("runs: %d each, alternating, QT_QPA_PLATFORM=%s\n", runs, std::getenv("QT_QPA_PLATFORM"));
    std::printf("first frame, median: Trevane %.1f ms, minimal Qt dialog %.1f ms\n", t, f);
    std::printf("ratio Trevane / floor: %.2f (goal at most 1.3)\n", t / f);
    std::printf("resident memory at first frame, median: Trevane %ld KiB, minimal Qt dialog %ld KiB\n",
                Median(trevaneKb), Median(floorKb));
    return 0;
}
