#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Whether a process other than this one has the character device `device`
// (found at `realPath`) open, as far as /proc shows: every process to root,
// one's own user's to anyone else.
bool OpenedByAnotherProcess(const std::string &realPath, dev_t device);
// The first such process; 0 when /proc shows none.
pid_t ProcessWithDeviceOpen(const std::string &realPath, dev_t device);

} // namespace platform
