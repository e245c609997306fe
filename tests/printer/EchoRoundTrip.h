#pragma once

#include "Connection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

// Sends every byte value `rounds` times in order through a connection to a printer that echoes,
// and returns what came back (short when the printer stopped answering).
inline std::vector<std::uint8_t> EveryByteValue(std::size_t rounds);

inline std::vector<std::uint8_t> EchoRoundTrip(printer::Connection &connection, std::size_t rounds)
{
    const std::vector<std::uint8_t> all = EveryByteValue(rounds);
    const auto deadline = [] { return platform::posix::Clock::now() + std::chrono::seconds(5); };
    connection.Send(all, deadline());

    std::vector<std::uint8_t> back;
    std::uint8_t buffer[700];
    while (back.size() < all.size()) {
        const std::size_t n = connection.Receive(buffer, deadline());
        if (n == 0)
            break;
        back.insert(back.end(), buffer, buffer + n);
    }
    return back;
}

// What EchoRoundTrip sends.
inline std::vector<std::uint8_t> EveryByteValue(std::size_t rounds)
{
    std::vector<std::uint8_t> all(256 * rounds);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint8_t>(i);
    return all;
}
