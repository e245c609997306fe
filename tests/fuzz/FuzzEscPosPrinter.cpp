// Feeds arbitrary bytes, as a host sends them, to the simulated printer's answering side, and
// checks that what it answers and keeps does not depend on how the bytes were split into reads.
#include "EscPosPrinter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the room for logos and where the bytes are split.
    const std::size_t memory = std::size_t{data[0]} * 64;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::size_t split = bytes.empty() ? 0 : data[0] % bytes.size();

    using printersim::EscPosPrinter;
    EscPosPrinter whole({}, {}, EscPosPrinter::Answers::Normal, memory);
    const std::string answered = whole.Receive(bytes);
    EscPosPrinter parts({}, {}, EscPosPrinter::Answers::Normal, memory);
    std::string answeredInParts = parts.Receive(bytes.substr(0, split));
    answeredInParts += parts.Receive(bytes.substr(split));

    if (answered != answeredInParts || whole.Log() != bytes || parts.Log() != bytes)
        std::abort();
    if (whole.Memory().Free() > memory || whole.Memory().Keys() != parts.Memory().Keys() ||
        whole.Memory().Free() != parts.Memory().Free())
        std::abort();
    return 0;
}
