// Feeds arbitrary bytes, as a host sends them to the printer, to the receipt picture, and checks
// that the picture and the log are whole and do not depend on how the bytes were split into reads.
#include "ReceiptRenderer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Kept for the whole run and reachable, so it is never ended after Qt's own statics.
    static const auto *const gui = new printersim::OffscreenGui;
    static_cast<void>(gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the paper and where the bytes are split.
    const int paper =
        (data[0] & 1) != 0 ? printersim::ReceiptRenderer::kPaper58 : printersim::ReceiptRenderer::kPaper80;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::size_t split = bytes.empty() ? 0 : data[0] % bytes.size();

    // The lines about unknown commands, with their offsets, must not depend on the split either.
    std::vector<std::string> wholeLog;
    std::vector<std::string> partsLog;
    printersim::ReceiptRenderer whole(paper);
    whole.SetLog([&wholeLog](const std::string &line) { wholeLog.push_back(line); });
    whole.Feed(bytes);
    printersim::ReceiptRenderer parts(paper);
    parts.SetLog([&partsLog](const std::string &line) { partsLog.push_back(line); });
    parts.Feed(bytes.substr(0, split));
    parts.Feed(bytes.substr(split));

    const printersim::ReceiptPicture picture = whole.Picture();
    if (picture.width != paper ||
        picture.dots.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        std::abort();
    if (parts.Picture().dots != picture.dots || parts.Cuts() != whole.Cuts() || partsLog != wholeLog ||
        parts.CodePage() != whole.CodePage())
        std::abort();
    return 0;
}
