// The host's side of a firmware download against the simulated printer's side, in one process:
// a connection that hands every byte to the printer and its answers back, with the faults a
// cable and a person bring (a pulled cable, a damaged block, a Cancel).
#include "FirmwareDownload.h"
#include "EscPosPrinter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace {

using printer::FirmwareDownloadFailed;
using State = FirmwareDownloadFailed::State;
namespace fw = printer::firmware;

// Joins the host's code to a simulated printer without threads or waiting. Send hands the bytes to
// the printer at once and queues its answers, and Receive takes them from that queue. The faults
// are public fields, which a test sets before or between calls.
class SimConnection : public printer::Connection {
public:
    explicit SimConnection(printersim::EscPosPrinter &printer) : m_printer(printer) {}

    void Send(std::span<const std::uint8_t> bytes, printer::Deadline) override
    {
        ThrowIfCancelled();
        std::string text(bytes.begin(), bytes.end());
        // The pull is tested before anything is counted or passed on, so a send that would end
        // past the limit fails as a whole and the printer sees none of it.
        if (cutAfter && m_sent + text.size() > *cutAfter)
            throw printer::ConnectionError("test: the cable was pulled");
        m_sent += text.size();
        // m_sent already includes this send, so its bytes cover the positions from m_sent - size
        // up to but not including m_sent. After a send of 1000 bytes that brings m_sent to 2000,
        // damageAt = 1500 changes index 500.
        if (damageAt && *damageAt >= m_sent - text.size() && *damageAt < m_sent) {
            text[*damageAt - (m_sent - text.size())] ^= 0x01;
            // Cleared so that the fault strikes once and the repeated block gets through; a test
            // can also see from it that the damage was done.
            damageAt.reset();
        }
        // Bytes sent during a restart are swallowed and do not reach the printer's Receive.
        if (m_printer.Restarting()) {
            // Asked while restarting: no answer; it is up again after a few questions.
            if (duringRestart)
                duringRestart();
            // Counts sends, not bytes. With the default of 2 the second question ends the restart
            // but is itself left unanswered; the third is the first to get an answer.
            if (++m_restartQuestions >= restartAfterQuestions)
                m_printer.EndRestart();
            return;
        }
        for (char c : m_printer.Receive(text))
            m_answers.push_back(static_cast<std::uint8_t>(c));
    }
    // Does not wait: it returns what is queued, up to the size of the buffer, and 0 when there is
    // nothing. The deadline is not used, so keeping time during a silence is left to the caller.
    std::size_t Receive(std::span<std::uint8_t> buffer, printer::Deadline) override
    {
        ThrowIfCancelled();
        std::size_t n = 0;
        while (n < buffer.size() && !m_answers.empty()) {
            buffer[n++] = m_answers.front();
            m_answers.pop_front();
        }
        return n;
    }
    // Drops answers that are queued but not yet read, so they cannot be taken for the answer to a
    // later question.
    void Discard() override { m_answers.clear(); }
    std::string Describe() const override { return "sim"; }

    // Both positions count bytes from the connection's first send, so the identity questions of
    // PlanFirmware are included. Empty means no such fault.
    std::optional<std::size_t> cutAfter;
    std::optional<std::size_t> damageAt;
    int restartAfterQuestions = 2;
    // Called on each send while the printer restarts, before the question is counted.
    std::function<void()> duringRestart;

private:
    // m_cancel is inherited and may be null, in which case nothing is cancelled. Send and Receive
    // both check first, so a cancel set during one call takes effect at the next.
    void ThrowIfCancelled() const
    {
        if (m_cancel && m_cancel->IsCancelled())
            throw printer::OperationCancelled("sim: cancelled");
    }

    // Held by reference, so the printer must outlive the connection. A second connection can be
    // made to the same printer, which then still has the state the first one left.
    printersim::EscPosPrinter &m_printer;
    std::deque<std::uint8_t> m_answers;
    std::size_t m_sent = 0;
    int m_restartQuestions = 0;
};

// The low byte of i * 31 repeats every 256 bytes, and adding i / 256 shifts it by one each time.
// Blocks of 1024 therefore differ: the first starts with 0, the second with 4, so a block lost,
// doubled or swapped would change the payload.
std::vector<std::uint8_t> Payload(std::size_t size)
{
    std::vector<std::uint8_t> payload(size);
    for (std::size_t i = 0; i < size; ++i)
        payload[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
    return payload;
}

fw::Image Image(const std::string &model, const std::string &version, std::size_t size = 5000)
{
    fw::Image image;
    image.payload = Payload(size);
    // Size and checksum are taken from the payload just made, so the image is consistent. Tests
    // that need a bad one change the header or the payload afterwards.
    image.header = {model, version, static_cast<std::uint32_t>(size), fw::Crc32(image.payload)};
    return image;
}

// The model here must be the one in the images meant to be accepted. The firmware text holds more
// than the version: "1.04 ESC/POS" is read as version 1.04.
printersim::EscPosPrinter Printer(const std::string &firmware = "1.04 ESC/POS")
{
    return printersim::EscPosPrinter({}, {firmware, "printer-sim", "ORVIK-100"},
                                     printersim::EscPosPrinter::Answers::Normal);
}

// Short waits, so that tests with a silent printer end soon. The 2000 ms for the restart is also
// what the "has not answered for 2 s" message is checked against.
printer::FirmwareTimes Quick()
{
    printer::FirmwareTimes times;
    times.blockAnswer = std::chrono::milliseconds(50);
    times.checkAnswer = std::chrono::milliseconds(50);
    times.restart = std::chrono::milliseconds(2000);
    times.restartPoll = std::chrono::milliseconds(5);
    return times;
}

// The download that ends short, and how.
FirmwareDownloadFailed Failed(printer::Connection &connection, const fw::Image &image,
                              const printer::FirmwarePlan &plan, const printer::FirmwareProgress &progress = {},
                              const printer::Cancellation *cancel = nullptr)
{
    // Catches just this one type; any other exception passes through and fails the test, so an
    // error that reaches the caller without a stated outcome does not go unnoticed.
    try {
        printer::DownloadFirmware(connection, image, plan, progress, Quick(), cancel);
    } catch (const FirmwareDownloadFailed &error) {
        return error;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned.
    ADD_FAILURE() << "the download did not fail";
    return {"", State::Unchanged, false};
}

// Returns an empty string when the part is found and otherwise a message with the whole text.
// Tests compare it with "", so that a failure prints what was actually said.
std::string Contains(const std::string &text, const std::string &part)
{
    return text.find(part) == std::string::npos ? "\"" + part + "\" not in: " + text : "";
}

} // namespace

TEST(FirmwareDownload, ThePrinterReportsTheNewVersionAfterItsRestart)
{
    auto sim = Printer();
    SimConnection connection(sim);
    // 3 x 1024 + 5 = 3077 bytes, so the download needs three full blocks and one of 5 bytes, which
    // covers a short last block.
    const fw::Image image = Image("ORVIK-100", "1.11", 3 * fw::kLargestBlock + 5);
    const printer::FirmwarePlan plan = printer::PlanFirmware(connection, image.header);
    // The change names the versions alone, without the "ESC/POS" that follows in the printer's own
    // text.
    EXPECT_EQ(plan.Change(), "1.04 \u2192 1.11");
    EXPECT_FALSE(plan.Downgrade());

    std::vector<std::size_t> progress;
    // The returned text is what the printer answers after its restart. With the connection's
    // defaults two questions go unanswered first, so this also shows that the host keeps asking.
    const std::string reported = printer::DownloadFirmware(
        connection, image, plan, [&](std::size_t sent, std::size_t) { progress.push_back(sent); }, Quick());
    EXPECT_EQ(reported, "1.11 ESC/POS");
    EXPECT_EQ(sim.CurrentIdentity().firmware, "1.11 ESC/POS");
    // Block by block, as the printer acknowledged them.
    EXPECT_EQ(progress, (std::vector<std::size_t>{1024, 2048, 3072, 3077}));
}

TEST(FirmwareDownload, AnOlderFileIsADowngradeAndAnotherModelsIsNotSent)
{
    auto sim = Printer("1.11 ESC/POS");
    SimConnection connection(sim);
    EXPECT_TRUE(printer::PlanFirmware(connection, Image("ORVIK-100", "1.04").header).Downgrade());
    // The same version is neither a downgrade nor an error: change is 0, and the caller decides
    // whether to go on.
    EXPECT_EQ(printer::PlanFirmware(connection, Image("ORVIK-100", "1.11").header).change, 0);
    EXPECT_THROW(printer::PlanFirmware(connection, Image("ZENTA30H", "1.20").header), printer::FirmwareNotForPrinter);
    // The printer's log holds all it received, so it shows that planning sent nothing but
    // questions, even for the file it turned down.
    EXPECT_EQ(sim.Log().find("\x1d(~"), std::string::npos) << "a download command went out";
}

TEST(FirmwareDownload, WhatThePrinterRefusesLeavesItsFirmware)
{
    // The second and third images start out consistent and are then spoilt in one respect each:
    // one bit of the header's checksum, or a payload of 4000 bytes under a header that says 5000.
    const struct {
        const char *name;
        fw::Image image;
        const char *said;
    } cases[] = {
        {"another model's file", Image("ZENTA30H", "1.11"), "another model"},
        {"a payload whose checksum is not the header's",
         [] {
             fw::Image image = Image("ORVIK-100", "1.11");
             image.header.payloadCrc ^= 1;
             return image;
         }(),
         "does not match the file's checksum"},
        {"less payload than the header says",
         [] {
             fw::Image image = Image("ORVIK-100", "1.11");
             image.payload.resize(4000);
             return image;
         }(),
         "less data came"},
    };
    for (const auto &c : cases) {
        auto sim = Printer();
        SimConnection connection(sim);
        // Written by hand because PlanFirmware would throw for the other model's file. This way
        // the download is really started and the refusal comes from the printer itself.
        const printer::FirmwarePlan plan{"ORVIK-100", "1.04 ESC/POS", "1.04", "1.11", 1};
        const FirmwareDownloadFailed failed = Failed(connection, c.image, plan);
        EXPECT_EQ(failed.Where(), State::Unchanged) << c.name;
        EXPECT_EQ(Contains(failed.what(), c.said), "") << c.name;
        EXPECT_EQ(Contains(failed.what(), "kept firmware 1.04: nothing was changed"), "") << c.name;
        // The message alone is not enough: the printer must still hold its old firmware and must
        // not have begun a restart.
        EXPECT_EQ(sim.CurrentIdentity().firmware, "1.04 ESC/POS") << c.name;
        EXPECT_FALSE(sim.Restarting()) << c.name;
    }
}

TEST(FirmwareDownload, ADamagedBlockIsSentAgain)
{
    auto sim = Printer();
    SimConnection connection(sim);
    const fw::Image image = Image("ORVIK-100", "1.11");
    // The three questions asked here count towards damageAt, which is why the position below
    // starts with 3 * 3.
    const printer::FirmwarePlan plan = printer::PlanFirmware(connection, image.header);
    // A byte of the second block's data: past the three identity questions, the download command
    // (7 bytes and the header) and the first block (1024 bytes framed in 9).
    connection.damageAt = 3 * 3 + 7 + fw::kHeaderSize + 1033 + 5 + 100;
    EXPECT_EQ(printer::DownloadFirmware(connection, image, plan, {}, Quick()), "1.11 ESC/POS");
    // The download would also succeed if the position were never reached, so this makes sure the
    // damage took place.
    EXPECT_FALSE(connection.damageAt.has_value()) << "nothing was damaged";
}

TEST(FirmwareDownload, CutShortThePrinterKeepsItsFirmwareAndTakesTheNextDownload)
{
    enum class Cut { Cable, Stall, Cancel };
    for (const Cut cut : {Cut::Cable, Cut::Stall, Cut::Cancel}) {
        auto sim = Printer();
        SimConnection connection(sim);
        printer::Cancellation cancel;
        // The same cancellation goes to the connection and, through Failed, to the download, so a
        // cancel is noticed in the middle of a send or a receive as well.
        connection.SetCancellation(&cancel);
        const fw::Image image = Image("ORVIK-100", "1.11");
        const printer::FirmwarePlan plan = printer::PlanFirmware(connection, image.header);
        if (cut == Cut::Cable)
            connection.cutAfter = 3000;
        if (cut == Cut::Stall)
            sim.StallFirmwareAfter(2048);
        const FirmwareDownloadFailed failed = Failed(
            connection, image, plan,
            [&](std::size_t sent, std::size_t) {
                // Progress is reported after a block is acknowledged, so the cancel falls after
                // the second block, with 2048 of 5000 bytes taken.
                if (cut == Cut::Cancel && sent >= 2048)
                    cancel.Cancel();
            },
            &cancel);
        const std::string what = failed.what();
        EXPECT_EQ(failed.Where(), State::Unchanged) << what;
        // A pulled cable or a stall must not be reported as the user's own cancel.
        EXPECT_EQ(failed.Cancelled(), cut == Cut::Cancel) << what;
        EXPECT_EQ(Contains(what, "kept firmware 1.04: nothing was changed. Run the download again"), "");
        if (cut == Cut::Stall) {
            // The stall is set at 2048 bytes but the message says 1024: the second block was sent
            // and not acknowledged, and only acknowledged bytes are counted.
            EXPECT_EQ(Contains(what, "stopped answering after 1024 of 5000 bytes"), "");
        }
        if (cut == Cut::Cable)
            sim.HostGone(); // the printer sees its link go

        // Asked again, it answers with the firmware it had, and takes a whole download.
        SimConnection again(sim);
        const printer::FirmwarePlan replan = printer::PlanFirmware(again, image.header);
        EXPECT_EQ(replan.current, "1.04");
        // The printer keeps its stall setting across connections, so the limit is raised far
        // beyond the 5000 bytes of the image.
        if (cut == Cut::Stall)
            sim.StallFirmwareAfter(1u << 30);
        EXPECT_EQ(printer::DownloadFirmware(again, image, replan, {}, Quick()), "1.11 ESC/POS");
    }
}

TEST(FirmwareDownload, ACancelOrASilentPrinterAfterTheFinalCheckIsNotCalledDone)
{
    const fw::Image image = Image("ORVIK-100", "1.11");
    // Cancelled after the last block, before the final check: nothing is written.
    {
        auto sim = Printer();
        SimConnection connection(sim);
        printer::Cancellation cancel;
        connection.SetCancellation(&cancel);
        const printer::FirmwarePlan plan = printer::PlanFirmware(connection, image.header);
        const FirmwareDownloadFailed failed = Failed(
            connection, image, plan,
            [&](std::size_t sent, std::size_t total) {
                // Sent equals total once the last block is acknowledged. This is the last moment
                // at which a cancel can still promise that nothing was changed.
                if (sent == total)
                    cancel.Cancel();
            },
            &cancel);
        EXPECT_EQ(failed.Where(), State::Unchanged) << failed.what();
        EXPECT_TRUE(failed.Cancelled());
        EXPECT_EQ(sim.CurrentIdentity().firmware, "1.04 ESC/POS");
        EXPECT_FALSE(sim.Restarting());
    }
    // Cancelled while it restarts: it may be writing, so it must stay on.
    {
        auto sim = Printer();
        SimConnection connection(sim);
        printer::Cancellation cancel;
        connection.SetCancellation(&cancel);
        // A count that is not reached here, so the printer stays in its restart.
        connection.restartAfterQuestions = 1 << 30;
        // Cancels from within the first question of the restart. That send still returns normally;
        // the next call on the connection throws.
        connection.duringRestart = [&] { cancel.Cancel(); };
        const printer::FirmwarePlan plan = printer::PlanFirmware(connection, image.header);
        const FirmwareDownloadFailed failed = Failed(connection, image, plan, {}, &cancel);
        // After the final check the host cannot know how far the printer has got, so even a cancel
        // by the user must not be reported as Unchanged.
        EXPECT_EQ(failed.Where(), State::MayBeWriting);
        EXPECT_TRUE(failed.Cancelled());
        EXPECT_EQ(Contains(failed.what(), "do not switch it off"), "");
    }
    // Never back within the deadline.
    {
        auto sim = Printer();
        SimConnection connection(sim);
        connection.restartAfterQuestions = 1 << 30;
        const printer::FirmwarePlan plan = printer::PlanFirmware(connection, image.header);
        // No cancellation is passed, so the download ends by the restart deadline alone, and this
        // part takes about two seconds.
        const FirmwareDownloadFailed failed = Failed(connection, image, plan);
        // Kept apart from MayBeWriting: nobody cancelled, and the host waited the full time
        // without hearing which firmware now runs.
        EXPECT_EQ(failed.Where(), State::NotConfirmed);
        EXPECT_EQ(Contains(failed.what(), "has not answered for 2 s"), "");
    }
}

TEST(FirmwareDownload, TimeLeftFollowsThePaceSoFar)
{
    using namespace std::chrono;
    // With nothing sent there is no pace to work from, so the result is empty rather than a
    // division by zero or a guess.
    EXPECT_FALSE(printer::TimeLeft(0, 100, seconds(1)));
    // 25 of 100 took 10 s, so the remaining 75 take three times as long, 30 s.
    EXPECT_EQ(printer::TimeLeft(25, 100, seconds(10)), seconds(30));
    EXPECT_EQ(printer::TimeLeft(100, 100, seconds(10)), seconds(0));
}
