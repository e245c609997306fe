// What the look through /proc for another holder of a port costs at each open:
// the scan against a floor that only lists every process's descriptors, in the
// same run, alternating, with helper processes that hold a mix of descriptors.
//
//   device_users_bench [processes] [descriptors each] [runs]   (defaults 150, 60, 21)
#include "Samples.h"
#include "SerialDeviceUsers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A child with `count` descriptors of the kinds processes hold: device files,
// pipes, sockets, a regular file. It waits until killed.
pid_t StartHolder(int count)
{
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        for (int i = 0; i < count; i += 6) {
            ::open("/dev/null", O_RDONLY);
            ::open("/dev/zero", O_RDONLY);
            int pair[2];
            if (::pipe(pair) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
                ::_exit(1);
            }
            ::open("/proc/self/status", O_RDONLY);
        }
        if (::write(ready[1], "y", 1) != 1) {
            ::_exit(1);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? pid : -1;
}

// The floor: every process's descriptor folder listed, nothing looked at.
std::size_t ListEveryDescriptor()
{
    std::size_t count = 0;
    DIR *proc = ::opendir("/proc");
    if (proc == nullptr) {
        return 0;
    }
    while (const dirent *process = ::readdir(proc)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9') {
            continue;
        }
        const std::string fdPath = std::string("/proc/") + process->d_name + "/fd";
        DIR *fds = ::opendir(fdPath.c_str());
        if (fds == nullptr) {
            continue;
        }
        while (::readdir(fds) != nullptr) {
            ++count;
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return count;
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char **argv)
{
    const int processes = argc > 1 ? std::atoi(argv[1]) : 150;
    const int descriptors = argc > 2 ? std::atoi(argv[2]) : 60;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 21;
    // The device looked for: a pseudo-terminal nobody else holds.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    const std::string device = ::ptsname(master);
    struct stat info {};
    ::stat(device.c_str(), &info);

    std::vector<pid_t> holders;
    for (int i = 0; i < processes; ++i) {
        const pid_t holder = StartHolder(descriptors);
        if (holder <= 0) {
            std::fprintf(stderr, "a helper process did not start\n");
            return 1;
        }
        holders.push_back(holder);
    }
    Samples floor;
    Samples scan;
    std::size_t listed = 0;
    for (int run = 0; run < runs; ++run) {
        auto started = Clock::now();
        listed = ListEveryDescriptor();
        floor.Add(Milliseconds(Clock::now() - started));
        started = Clock::now();
        if (platform::ProcessWithDeviceOpen(device, info.st_rdev) != 0) {
            std::fprintf(stderr, "a holder was found where there is none\n");
            return 1;
        }
        scan.Add(Milliseconds(Clock::now() - started));
    }
    for (const pid_t pid : holders) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    std::printf("%d helper processes of about %d descriptors each; %zu descriptors listed in all; %d runs each, "
                "alternating\n",
                processes, descriptors, listed, runs);
    std::printf("  listing only (floor)   median %7.2f ms (min %.2f, max %.2f)\n", floor.Median(), floor.Min(),
                floor.Max());
    std::printf("  scan for a holder      median %7.2f ms (min %.2f, max %.2f)\n", scan.Median(), scan.Min(),
                scan.Max());
    std::printf("  ratio of medians %.2f; %.2f us a descriptor above the floor\n", scan.Median() / floor.Median(),
                (scan.Median() - floor.Median()) * 1000.0 / static_cast<double>(listed ? listed : 1));
    return 0;
}
