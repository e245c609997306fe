#pragma once

#include <chrono>

namespace lomex {

// The waits between USB polls go through this, so tests run without sleeping.
class WaitClock {
public:
    virtual ~WaitClock() = default;
    virtual void Wait(std::chrono::milliseconds duration) = 0;
};

class SleepingClock final : public WaitClock {
public:
    void Wait(std::chrono::milliseconds duration) override;
};

} // namespace lomex
