#pragma once

#include "UniqueFd.h"
#include "WakeEvent.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A printer on a loopback TCP port for one connection: it answers the three-byte commands it was
// given answers for, says nothing to the others, and keeps what it received. With `echo` it sends
// back every byte instead.
class FakeTcpPrinter {
public:
    using Command = std::array<std::uint8_t, 3>;
    struct Script {
        std::map<Command, std::string> answers;
        bool echo = false;
        // Closes the connection after this many received bytes (0: never).
        std::size_t closeAfter = 0;
    };

    explicit FakeTcpPrinter(Script script);
    ~FakeTcpPrinter();
    FakeTcpPrinter(const FakeTcpPrinter &) = delete;
    FakeTcpPrinter &operator=(const FakeTcpPrinter &) = delete;

    std::uint16_t Port() const { return m_port; }
    std::string Received() const;

private:
    void Serve();
    void Answer(int connection, std::string &pending);

    Script m_script;
    platform::posix::UniqueFd m_listener;
    std::uint16_t m_port = 0;
    const platform::WakeEvent m_stop;
    mutable std::mutex m_lock;
    std::string m_received;
    std::thread m_thread;
};
