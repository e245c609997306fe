/*
 * Reads a firmware file into memory up to a size limit and hands the bytes to ParseImage, putting
 * the path before any problem it reports.
 */
#include "FirmwareFile.h"

#include <fstream>
#include <vector>

namespace printer::firmware {

std::variant<Image, std::string> LoadFirmwareFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot read " + path;
    std::vector<std::uint8_t> bytes;
    // Past the largest image it is not one, and is not read whole.
    const std::size_t most = kHeaderSize + kLargestPayload + 1;
    std::vector<char> chunk(64 * 1024);
    // The last, short read sets the fail state but its gcount still counts; the next read then
    // yields 0 and ends the loop.
    while (bytes.size() < most && file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())).gcount() > 0)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + file.gcount());
    if (file.bad())
        return "cannot read " + path;
    auto parsed = ParseImage(bytes);
    if (auto *problem = std::get_if<std::string>(&parsed))
        return path + ": " + *problem;
    return parsed;
}

} // namespace printer::firmware
