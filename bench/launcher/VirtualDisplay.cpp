/*
 * Runs Xvfb as a child process that reports its display number through a pipe; the object keeps
 * the child's pid from a successful spawn until the destructor stops and reaps it.
 */
#include "VirtualDisplay.h"

#include "RetryOnInterrupt.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char **environ;

VirtualDisplay::~VirtualDisplay()
{
    // Without a started server the pid is -1, and kill() would take that as every process it may
    // signal.
    if (m_server <= 0)
        return;
    kill(m_server, SIGTERM);
    static_cast<void>(platform::posix::RetryOnInterrupt([&] { return waitpid(m_server, nullptr, 0); }));
}

bool VirtualDisplay::Start(std::string &error)
{
    int ends[2];
    if (pipe(ends) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const platform::posix::UniqueFd readEnd(ends[0]);
    platform::posix::UniqueFd writeEnd(ends[1]);
    // Xvfb writes the display number it took to descriptor 3, then a newline. The read end is
    // closed first: it may itself be descriptor 3.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, readEnd.Get());
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char *argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    const int spawned = posix_spawnp(&m_server, "Xvfb", &actions, nullptr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy open, the read loop would never see end of file if Xvfb exited without
    // writing.
    writeEnd.Reset();
    if (spawned != 0) {
        // The pid is unspecified after a failed spawn, so the destructor must not use it.
        m_server = -1;
        error = std::string("cannot start Xvfb: ") + std::strerror(spawned);
        return false;
    }
    std::string number;
    char c = 0;
    // Blocks until the newline, end of file or an error; "99\n" gives the name ":99".
    while (platform::posix::RetryOnInterrupt([&] { return read(readEnd.Get(), &c, 1); }) == 1 && c != '\n')
        number += c;
    // The pid stays set here, so the destructor still ends and reaps the child.
    if (number.empty()) {
        error = "Xvfb named no display";
        return false;
    }
    m_name = ":" + number;
    return true;
}
