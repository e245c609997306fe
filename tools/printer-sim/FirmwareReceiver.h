#pragma once
// The printer's side of a firmware download: it checks the file's header against its model,
// takes the blocks one by one, checks the whole payload at the end, and only then replaces its
// firmware, on the restart that follows. Anything short of that leaves the firmware it had.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

class FirmwareReceiver {
public:
    // `stallAfter`: a printer that stops answering once it took that many bytes of payload.
    explicit FirmwareReceiver(std::optional<std::size_t> stallAfter = std::nullopt) : m_stallAfter(stallAfter) {}

    // The parameters of the download command after GS ( ~ pL pH; the answer. A header for
    // `model` puts the printer in its download mode.
    std::string Enter(std::string_view parameters, const std::string &model);
    [[nodiscard]] bool Downloading() const { return m_downloading; }
    // In download mode: takes what it can of `in` (a block, the final check, CAN) and adds its
    // answers to `out`; the bytes taken (0 while a block is still coming). A byte that starts
    // none of these ends download mode without taking it: the host has moved on.
    std::size_t Take(std::string_view in, std::string &out);
    // The host went away: the download is given up.
    void Abandon();

    // After a final check that passed: the version to restart with, once.
    std::optional<std::string> TakeRestart();
    [[nodiscard]] bool RestartDue() const { return m_restartVersion.has_value(); }

private:
    std::string Block(std::string_view block);
    std::string FinalCheck();

    std::optional<std::size_t> m_stallAfter;
    bool m_downloading = false;
    bool m_stalled = false;
    std::string m_version;
    std::uint32_t m_size = 0;
    std::uint32_t m_crc = 0;
    unsigned m_nextBlock = 0;
    std::vector<std::uint8_t> m_received;
    std::optional<std::string> m_restartVersion;
};

// `firmware` with its version replaced by `version`: "1.04 ESC/POS" becomes "1.11 ESC/POS".
std::string WithVersion(const std::string &firmware, const std::string &version);

} // namespace printersim
