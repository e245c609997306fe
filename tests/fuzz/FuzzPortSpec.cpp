// Feeds arbitrary text to the port description parser and checks that what it accepts reads
// back as the same port from its canonical form.
#include "PortSpec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto parsed = printer::ParsePortSpec(text);
    if (const auto *spec = std::get_if<printer::PortSpec>(&parsed)) {
        const auto again = printer::ParsePortSpec(printer::FormatPortSpec(*spec));
        const auto *same = std::get_if<printer::PortSpec>(&again);
        if (!same || !(*same == *spec))
            std::abort();
    }
    return 0;
}
