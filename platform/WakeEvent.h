#pragma once

#include "UniqueFd.h"

namespace platform {

// An eventfd that one thread signals to wake another out of poll(); closing a
// descriptor does not wake a poll on it in another thread, this does.
class WakeEvent {
public:
    // Check Valid(): creating the eventfd can fail when descriptors run out.
    WakeEvent();

    bool Valid() const { return static_cast<bool>(m_fd); }
    int Fd() const { return m_fd.Get(); }
    void Signal() const;
    // Makes the descriptor unreadable again until the next Signal().
    void Clear() const;

private:
    posix::UniqueFd m_fd;
};

} // namespace platform
