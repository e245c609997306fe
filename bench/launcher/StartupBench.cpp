// Start-up to the first painted frame: Trevane against the smallest Qt dialog program, both built
// in this tree and run alternately, on the offscreen platform or on an X server through xcb.
// Prints the median of each, their ratio, the resident memory at the first frame and the load
// average before and after.
//
//   build/bench/launcher/launcher_startup_bench [--platform offscreen|xcb] [--cpu N|any] [runs]
//
// 21 runs each by default. Both programs run on one processor, the one the benchmark starts on
// unless --cpu names another: on a virtual machine one processor can be markedly slower than the
// other, and left to the scheduler the two programs fall on either in turns, which made the ratio
// swing from 0.9 to 1.4 between rounds. --cpu any leaves the choice to the scheduler.
//
// With xcb, the X server is the one DISPLAY names, or else an Xvfb of the benchmark's own.

#include "RetryOnInterrupt.h"
#include "UniqueFd.h"
#include "VirtualDisplay.h"

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// The first three fields of /proc/loadavg: the other work on the machine skews both medians.
std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

int Usage()
{
    std::fprintf(stderr, "usage: launcher_startup_bench [--platform offscreen|xcb] [--cpu N|any] [runs]\n");
    return 2;
}

// Keeps this process, and so the probes it starts, on one processor; false when it cannot.
bool PinTo(int cpu)
{
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}
} // namespace

int main(int argc, char **argv)
{
    std::string platform = "offscreen";
    std::string cpu;
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--platform") == 0 && i + 1 < argc)
            platform = argv[++i];
        else if (std::strcmp(argv[i], "--cpu") == 0 && i + 1 < argc)
            cpu = argv[++i];
        else if (argv[i][0] != '-')
            runs = std::max(1, std::atoi(argv[i]));
        else
            return Usage();
    }
    if (platform != "offscreen" && platform != "xcb")
        return Usage();
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    VirtualDisplay display;
    if (platform == "xcb" && !std::getenv("DISPLAY")) {
        std::string error;
        if (!display.Start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        setenv("DISPLAY", display.Name().c_str(), 1);
    }
    // Pinned after the X server has started, which keeps its own placement.
    int pinned = -1;
    if (cpu != "any") {
        char *end = nullptr;
        pinned = cpu.empty() ? sched_getcpu() : static_cast<int>(std::strtol(cpu.c_str(), &end, 10));
        if ((!cpu.empty() && (end == cpu.c_str() || *end != '\0')) || !PinTo(pinned)) {
            std::fprintf(stderr, "cannot run on processor %s\n", cpu.empty() ? "of the start" : cpu.c_str());
            return 1;
        }
    }
    const std::string loadBefore = LoadAverage();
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
    std::printf("runs: %d each, alternating, QT_QPA_PLATFORM=%s%s%s\n", runs, platform.c_str(),
                platform == "xcb" ? ", DISPLAY=" : "", platform == "xcb" ? std::getenv("DISPLAY") : "");
    if (pinned >= 0)
        std::printf("both on processor %d\n", pinned);
    else
        std::printf("on the processors the scheduler chose\n");
    std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), LoadAverage().c_str());
    std::printf("first frame, median: Trevane %.1f ms, minimal Qt dialog %.1f ms\n", t, f);
    std::printf("first frame, ratio Trevane / floor: %.2f (goal at most 1.3)\n", t / f);
    const long tKb = Median(trevaneKb);
    const long fKb = Median(floorKb);
    std::printf("resident memory at first frame, median: Trevane %ld KiB, minimal Qt dialog %ld KiB\n", tKb, fKb);
    std::printf("resident memory, ratio Trevane / floor: %.2f (goal at most 1.2)\n",
                static_cast<double>(tKb) / static_cast<double>(fKb));
    return 0;
}
