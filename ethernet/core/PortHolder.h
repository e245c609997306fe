#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lomex {

// The program that has a UDP port of this machine bound, as "name (process N)", when this
// process may see it (/proc): a failed bind can then say who is in the way.
std::optional<std::string> UdpPortHolder(std::uint16_t port);

} // namespace lomex
