// Feeds arbitrary bytes, as a USB printer hands them over, to the device ID
// reader and the model match, and checks what a match promises.
#include "DeviceId.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char *>(data), size);
    const std::optional<std::string> id = nabrel::DeviceIdFromRaw(raw);
    if (!id) {
        return 0;
    }
    if (id->size() + 2 > size || raw.substr(2, id->size()) != *id) {
        std::abort();
    }

    // The model to look for is the input's own tail, so matches are found as often as misses.
    const std::string_view model = raw.substr(size / 2);
    if (nabrel::DeviceIdNamesModel(*id, model) && id->find(model) == std::string::npos) {
        std::abort();
    }
    // A field written the way printers write it is always found.
    if (model.find(';') == std::string_view::npos &&
        !nabrel::DeviceIdNamesModel(*id + ";MDL:" + std::string(model) + ";", model)) {
        std::abort();
    }
    return 0;
}
