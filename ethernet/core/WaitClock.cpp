/*
 * Real waiting for the USB polls: blocks the calling thread throughout.
 */
#include "WaitClock.h"

#include <thread>

namespace lomex {

void SleepingClock::Wait(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

} // namespace lomex
