/*
 * Puts a checked firmware image into a printer and returns only once the printer itself reports
 * the file's version. The caller first gets a plan, which compares model and version before the
 * file is sent, then hands plan and image to the download. That enters the download mode, sends
 * numbered blocks one at a time, asks for the final check and polls through the restart. A
 * failure's state tells how far it got: unchanged before the final check passes, possibly writing
 * while that outcome or the restart is open, not confirmed when the new version is not reported in
 * time.
 */
#include "FirmwareDownload.h"

#include "CancellableWait.h"
#include "PrinterQueries.h"

#include <algorithm>
#include <array>
#include <optional>

namespace printer {
namespace {

using platform::posix::Clock;
using State = FirmwareDownloadFailed::State;
namespace fw = firmware;

// A damaged block is sent again this many times before the download is given up.
constexpr int kBlockTries = 3;

struct Answer {
    bool ack = false;
    std::uint8_t a = 0; // ACK: the number's low byte; NAK: the reason
    std::uint8_t b = 0;
    // The bytes come low first: a = 0x34 and b = 0x12 give 0x1234. On a NAK they are not a number.
    [[nodiscard]] unsigned Number() const { return a | unsigned{b} << 8; }
};

// The printer's three-byte answer; nothing when it did not come whole by `wait`.
std::optional<Answer> ReadAnswer(Connection &connection, std::chrono::milliseconds wait)
{
    // One deadline for the whole answer, so bytes that trickle in one by one cannot stretch the
    // wait.
    const Deadline deadline = Clock::now() + wait;
    std::array<std::uint8_t, fw::kAnswerSize> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        // The link may hand over fewer bytes than asked; each turn asks for the missing rest, so
        // after one byte the next two go to offset 1.
        const std::size_t n = connection.Receive(std::span(bytes).subspan(got), deadline);
        if (n == 0)
            return std::nullopt;
        got += n;
    }
    // Three bytes that start with something else count as no answer, so callers treat them like
    // silence.
    if (bytes[0] != fw::kAck && bytes[0] != fw::kNak)
        return std::nullopt;
    return Answer{bytes[0] == fw::kAck, bytes[1], bytes[2]};
}

// Frames one block: STX, number, length, data, CRC-32 of the data alone, numbers low byte first.
// Number 258 goes out as 02 01. The length has 16 bits, so `data` must stay below 65536 bytes;
// SendBlocks cuts it to kLargestBlock.
std::vector<std::uint8_t> Block(std::span<const std::uint8_t> data, unsigned number)
{
    std::vector<std::uint8_t> block{fw::kStx, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                                    static_cast<std::uint8_t>(data.size()),
                                    static_cast<std::uint8_t>(data.size() >> 8)};
    block.insert(block.end(), data.begin(), data.end());
    const std::uint32_t crc = fw::Crc32(data);
    for (int i = 0; i < 4; ++i)
        block.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return block;
}

// One run of the exchange. It keeps references to its arguments, which must outlive it;
// DownloadFirmware builds and runs it in a single expression.
class Download {
public:
    Download(Connection &connection, const fw::Image &image, const FirmwarePlan &plan, const FirmwareTimes &times,
             const Cancellation *cancel)
        : m_connection(connection), m_image(image), m_plan(plan), m_times(times), m_cancel(cancel)
    {
    }

    std::string Run(const FirmwareProgress &progress)
    {
        // While entering and sending blocks, a lost link or a cancel still means that nothing was
        // changed, so every plain ConnectionError here becomes Kept.
        try {
            Enter();
            SendBlocks(progress);
        } catch (const FirmwareDownloadFailed &) {
            // Already worded and given its state. The handler below takes the base class and would
            // wrap the message a second time.
            throw;
        } catch (const ConnectionError &error) {
            throw Kept(error.what(), Cancelled(error));
        }
        // Stays outside the try: once the check is sent, a lost link must not be reported as
        // "nothing was changed".
        FinalCheck();
        return AwaitRestart();
    }

private:
    static bool Cancelled(const ConnectionError &error)
    {
        return dynamic_cast<const OperationCancelled *>(&error) != nullptr;
    }

    // Up to the final check the printer keeps its firmware: it replaces it only with a whole,
    // checked image. It is told to leave its download mode, as far as it still listens.
    FirmwareDownloadFailed Kept(const std::string &what, bool cancelled)
    {
        static constexpr std::uint8_t kGiveUp[] = {fw::kCan};
        // After a cancel the connection would still see it and could end this send too, so the
        // give-up byte goes out with no cancellation set. The send has one second at most, and the
        // caller's cancellation is put back afterwards.
        m_connection.SetCancellation(nullptr);
        try {
            m_connection.Send(kGiveUp, Clock::now() + std::chrono::seconds(1));
        } catch (const ConnectionError &) {
            // A printer that is gone keeps its firmware all the same.
        }
        m_connection.SetCancellation(m_cancel);
        return {what + ". The printer kept firmware " + m_plan.current +
                    ": nothing was changed. Run the download again (if the printer does not answer, switch it "
                    "off and on first).",
                State::Unchanged, cancelled};
    }

    std::string Port() const { return m_connection.Describe(); }

    // Sends the enter command and the file's header in one piece, so the printer can refuse the
    // file before any block. Only ACK or NAK matters here; the number in the ACK is not looked at.
    void Enter()
    {
        std::vector<std::uint8_t> enter(std::begin(fw::kEnterCommand), std::end(fw::kEnterCommand));
        const std::vector<std::uint8_t> header = fw::EncodeHeader(m_image.header);
        enter.insert(enter.end(), header.begin(), header.end());
        // Bytes left from an earlier exchange would otherwise be read as the answer to this
        // command.
        m_connection.Discard();
        m_connection.Send(enter, SendDeadline(enter.size()));
        const std::optional<Answer> answer = ReadAnswer(m_connection, m_times.blockAnswer);
        if (!answer)
            throw Kept(Port() + ": the printer does not answer the download command: it may not take firmware "
                                "downloads",
                       false);
        if (!answer->ack)
            throw Kept(Port() + ": the printer refused the file: " + fw::DescribeRefusal(answer->a), false);
    }

    // One block is under way at a time: the next goes out only after the printer acknowledged this
    // one by its number. An empty payload sends no block and reports no progress.
    void SendBlocks(const FirmwareProgress &progress)
    {
        const std::span<const std::uint8_t> payload = m_image.payload;
        std::size_t sent = 0;
        for (unsigned number = 0; sent < payload.size(); ++number) {
            const std::size_t length = std::min(fw::kLargestBlock, payload.size() - sent);
            // The frame has 16 bits for the number, so block 65536 goes out as 0, and its ACK is
            // compared under the same mask. `number` itself runs on, for the message.
            const std::vector<std::uint8_t> block = Block(payload.subspan(sent, length), number & 0xFFFF);
            // `tries` starts at 1, so with kBlockTries = 3 a block goes out at most three times,
            // the first included.
            for (int tries = 1;; ++tries) {
                m_connection.Send(block, SendDeadline(block.size()));
                const std::optional<Answer> answer = ReadAnswer(m_connection, m_times.blockAnswer);
                if (!answer)
                    throw Kept(Port() + ": the printer stopped answering after " + std::to_string(sent) + " of " +
                                   std::to_string(payload.size()) + " bytes",
                               false);
                if (answer->ack && answer->Number() == (number & 0xFFFF))
                    break;
                // Only a checksum refusal is cured by sending the same bytes again. Any other
                // reason, or an ACK for another number, ends the download at once.
                const bool again = !answer->ack && answer->a == static_cast<std::uint8_t>(fw::Refusal::BlockChecksum);
                if (!again || tries == kBlockTries)
                    throw Kept(Port() + ": the printer refused block " + std::to_string(number) + ": " +
                                   (answer->ack ? "it acknowledged another block" : fw::DescribeRefusal(answer->a)),
                               false);
            }
            // Counts acknowledged bytes only, so repeats do not show in the progress or in the
            // "stopped answering after" message.
            sent += length;
            if (progress)
                progress(sent, payload.size());
        }
    }

    // The printer checks the whole payload, then writes it and restarts. From here on it may be
    // writing: what is said changes from "nothing changed" to "leave it on".
    void FinalCheck()
    {
        static constexpr std::uint8_t kCheck[] = {fw::kEtx, 0, 0};
        // Cancelled before the check went out: the printer still waits in its download mode.
        if (m_cancel && m_cancel->IsCancelled())
            throw Kept(Port() + ": cancelled after the last block", true);
        std::optional<Answer> answer;
        try {
            // If this send or the wait fails, nobody can tell whether the check arrived, so the
            // error is reported as MayBeWriting rather than Kept.
            m_connection.Send(kCheck, SendDeadline(sizeof kCheck));
            answer = ReadAnswer(m_connection, m_times.checkAnswer);
        } catch (const ConnectionError &error) {
            throw MayBeWriting(error.what(), Cancelled(error));
        }
        if (!answer)
            throw MayBeWriting(Port() + ": the printer did not answer the final check", false);
        // A NAK is a clear answer: the printer rejected the image and writes nothing, so the state
        // goes back to Unchanged.
        if (!answer->ack)
            throw Kept(Port() +
                           ": the printer refused the firmware at the final check: " + fw::DescribeRefusal(answer->a),
                       false);
        if (answer->Number() != fw::kCheckAcknowledged)
            throw MayBeWriting(Port() + ": the printer's answer to the final check is not one it sends", false);
    }

    FirmwareDownloadFailed MayBeWriting(const std::string &what, bool cancelled) const
    {
        return {what + ". The printer has all of firmware " + m_plan.next +
                    " and may be writing it: do not switch it off. Wait " + Minutes() +
                    ", then read its version; if it still reports " + m_plan.current + ", run the download again.",
                State::MayBeWriting, cancelled};
    }

    std::string Minutes() const
    {
        // Rounds up, so the advice is never shorter than the restart time: 90000 ms is 1.5 minutes
        // and gives "2 minutes". Zero still gives "1 minute".
        const auto minutes = std::chrono::ceil<std::chrono::minutes>(m_times.restart).count();
        return std::to_string(std::max<long>(1, static_cast<long>(minutes))) + (minutes > 1 ? " minutes" : " minute");
    }

    // A restarting printer answers nothing; it is asked again until the deadline. The link is kept
    // open through the restart rather than opened anew: a serial line and the simulated USB printer
    // stay where they were, and a link the restart broke ends as "not confirmed" with its advice.
    std::string AwaitRestart()
    {
        const Deadline deadline = Clock::now() + m_times.restart;
        std::optional<std::string> lastText;
        while (Clock::now() < deadline) {
            // The wait comes before each question, the first included, and is cut at the deadline
            // so the last one does not overrun it.
            const Deadline nextTry = std::min(deadline, Clock::now() + m_times.restartPoll);
            if (WaitUnlessCancelled(-1, 0, nextTry, m_cancel).end == CancellableWait::End::Cancelled)
                throw MayBeWriting(Port() + ": cancelled while the printer restarts", true);
            try {
                // One that came back between the questions answers only the later ones: asked again.
                const PrinterIdentity identity = QueryIdentity(m_connection, m_times.restartPoll);
                if (!identity.firmware)
                    continue;
                lastText = identity.firmware;
            } catch (const OperationCancelled &) {
                // Must be caught ahead of ConnectionError, its base, or a cancel would pass for a
                // printer that is still restarting.
                throw MayBeWriting(Port() + ": cancelled while the printer restarts", true);
            } catch (const ConnectionError &) {
                continue; // still restarting
            }
            // The first firmware text received settles it: either it carries the planned version
            // and is returned whole, or the download ends as NotConfirmed. Only silence or an
            // answer without that text leads to another round.
            const std::optional<std::string> version = lastText ? fw::VersionInText(*lastText) : std::nullopt;
            if (version && fw::CompareVersions(*version, m_plan.next) == 0)
                return *lastText;
            throw FirmwareDownloadFailed(Port() + ": the printer restarted with firmware " +
                                             (version ? *version : "(no version)") + ", not " + m_plan.next +
                                             ": it did not take the new firmware. Run the download again.",
                                         State::NotConfirmed, false);
        }
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_times.restart).count();
        throw FirmwareDownloadFailed(Port() + ": the printer took firmware " + m_plan.next +
                                         " but has not answered for " + std::to_string(seconds) +
                                         " s since it restarted. Do not switch it off for a few minutes; then "
                                         "read its version and run the download again if it is not " +
                                         m_plan.next + ".",
                                     State::NotConfirmed, false);
    }

    Connection &m_connection;
    const fw::Image &m_image;
    const FirmwarePlan &m_plan;
    const FirmwareTimes &m_times;
    // May be null, when the caller offers no way to cancel.
    const Cancellation *m_cancel;
};

} // namespace

// Compares the model first, exactly as text, then needs a version it can read in the printer's
// firmware text. A downgrade is not refused here, only told: a file with 1.04 for a printer with
// 1.11 gives change -1.
FirmwarePlan PlanFirmware(Connection &connection, const fw::Header &file)
{
    const PrinterIdentity identity = QueryIdentity(connection);
    if (!identity.model)
        throw FirmwareNotForPrinter(connection.Describe() + ": the printer does not tell its model");
    if (*identity.model != file.model)
        throw FirmwareNotForPrinter(connection.Describe() + ": the file is firmware for " + file.model +
                                    ", the printer is " + *identity.model + ": nothing was sent");
    const std::optional<std::string> current = identity.firmware ? fw::VersionInText(*identity.firmware) : std::nullopt;
    if (!current)
        throw FirmwareNotForPrinter(connection.Describe() + ": the printer does not tell its firmware version");
    return {*identity.model, *identity.firmware, *current, file.version, fw::CompareVersions(file.version, *current)};
}

// `plan` should come from PlanFirmware for this same image: its `next` is what the restarted
// printer's answer is compared with, and the model is not checked again here.
std::string DownloadFirmware(Connection &connection, const fw::Image &image, const FirmwarePlan &plan,
                             const FirmwareProgress &progress, const FirmwareTimes &times, const Cancellation *cancel)
{
    return Download(connection, image, plan, times, cancel).Run(progress);
}

std::optional<std::chrono::seconds> TimeLeft(std::size_t sent, std::size_t total,
                                             std::chrono::steady_clock::duration elapsed)
{
    // Guards the division by `sent` and the unsigned `total - sent`, which would wrap to a huge
    // number.
    if (sent == 0 || elapsed <= std::chrono::steady_clock::duration::zero() || sent > total)
        return std::nullopt;
    const double perByte = std::chrono::duration<double>(elapsed).count() / static_cast<double>(sent);
    // Adding 0.5 rounds to the nearest second: 1000 of 2300 bytes in 2 s is 0.002 s a byte, so 2.6
    // s are left and 3 is returned.
    return std::chrono::seconds(static_cast<long long>(perByte * static_cast<double>(total - sent) + 0.5));
}

} // namespace printer
