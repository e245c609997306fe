#include "UserSetupSession.h"

#include "CancellableWait.h"
#include "EscPos.h"
#include "OpenConnection.h"

#include <algorithm>
#include <memory>

namespace printer::usersetup {
namespace {

using platform::posix::Clock;

// The longest answer of the user set-up commands: 37 27, a three-digit item, 1F, five digits, NUL.
constexpr std::size_t kLongestAnswer = 16;
// Between two looks for the printer while it restarts.
constexpr std::chrono::milliseconds kLookAgain{200};
// A printer coming back answers a status at once; a short wait lets the next look come sooner.
constexpr std::chrono::milliseconds kBackAnswer{500};

std::string Joined(const std::vector<std::string> &keys)
{
    std::string text;
    for (const std::string &key : keys)
        text += (text.empty() ? "" : ", ") + key;
    return text;
}

void Report(const StepReport &step, const std::string &line)
{
    if (step)
        step(line);
}

// The answer up to and with its NUL; nothing when none came in time. What is not an answer comes
// back as it came, for the caller to refuse.
std::optional<std::string> Ask(Connection &connection, const Bytes &question, std::chrono::milliseconds answerTime)
{
    connection.Discard();
    connection.Send(question, Clock::now() + answerTime);
    const auto deadline = Clock::now() + answerTime;
    std::string answer;
    for (;;) {
        std::uint8_t byte = 0;
        if (connection.Receive({&byte, 1}, deadline) == 0)
            return answer.empty() ? std::nullopt : std::optional(answer);
        answer += static_cast<char>(byte);
        if ((byte == 0 && answer.size() >= 3) || answer.size() > kLongestAnswer)
            return answer;
    }
}

bool AnswersStatus(Connection &connection, std::chrono::milliseconds answerTime)
{
    connection.Discard();
    connection.Send(escpos::RealTimeStatusRequest(escpos::StatusKind::Printer), Clock::now() + answerTime);
    std::uint8_t byte = 0;
    return connection.Receive({&byte, 1}, Clock::now() + answerTime) == 1 && escpos::IsStatusByte(byte);
}

class Session {
public:
    Session(const Cancellation *cancel, const StepReport &step, const Timing &timing)
        : m_cancel(cancel), m_step(step), m_timing(timing)
    {
    }

    void Open(const PortSpec &port)
    {
        m_port = port;
        m_connection = OpenConnection(port, Clock::now() + m_timing.connect, m_cancel);
    }

    const PortSpec &Port() const { return m_port; }

    // In the user setting mode, then every value asked for.
    Values EnterAndRead()
    {
        Report(m_step, "reading the settings");
        const std::optional<std::string> entered = Ask(*m_connection, EnterMode(), m_timing.answer);
        if (!entered)
            throw ConnectionError(Where() + "the printer does not answer the user set-up command (GS ( E)");
        if (!IsModeEntered(*entered))
            throw ConnectionError(Where() +
                                  "the printer's answer to the user set-up command is not one a printer sends");
        m_inMode = true;
        Raw raw;
        for (int number = 1; number <= kMemorySwitches; ++number)
            if (const auto answer = AskItem(AskMemorySwitch(number), "memory switch " + std::to_string(number)))
                raw.memorySwitches[number] = Parsed(MemorySwitchAnswer(*answer), "memory switch");
        for (const int a : kCustomizedAsked)
            if (const auto answer = AskItem(AskCustomized(a), "customized value " + std::to_string(a)))
                raw.customized[a] = Parsed(CustomizedAnswer(*answer, a), "customized value");
        for (int a = kBaudCondition; a <= kDataBitsCondition; ++a)
            if (const auto answer = AskItem(AskSerial(a), "serial condition " + std::to_string(a)))
                raw.serial[a] = Parsed(SerialAnswer(*answer, a), "serial condition");
        return ToValues(raw);
    }

    void Send(const Bytes &command) { m_connection->Send(command, Clock::now() + m_timing.answer); }

    // Out of the mode: the printer restarts; back once it answers on one of `ports` (the first
    // tried first).
    void EndAndWait(const std::vector<PortSpec> &ports)
    {
        m_connection->Send(EndMode(), Clock::now() + m_timing.answer);
        m_inMode = false;
        m_connection.reset();
        Report(m_step, "waiting for the printer to restart");
        const auto deadline = Clock::now() + m_timing.restart;
        while (Clock::now() < deadline) {
            for (std::size_t i = 0; i < ports.size(); ++i) {
                if (!Reached(ports[i], deadline))
                    continue;
                // Back on another line than the first: a line that carries any speed (a
                // pseudo-terminal, a converter) answers on both, and then the first is the one.
                if (i == 0)
                    return;
                m_connection.reset();
                if (Reached(ports.front(), deadline) || Reached(ports[i], deadline))
                    return;
            }
            if (WaitUnlessCancelled(-1, 0, std::min(deadline, Clock::now() + kLookAgain), m_cancel).end ==
                CancellableWait::End::Cancelled)
                ThrowIfCancelled(m_cancel, FormatPortSpec(m_port));
        }
        throw ConnectionError(Where() + "the printer did not answer again within " +
                              std::to_string(m_timing.restart.count() / 1000) + " s of its restart");
    }

    // Whether the printer answers on `port` now; if so the session goes on there.
    bool Reached(const PortSpec &port, Deadline deadline)
    {
        try {
            auto connection = OpenConnection(port, std::min(deadline, Clock::now() + m_timing.connect), m_cancel);
            if (!AnswersStatus(*connection, kBackAnswer))
                return false;
            m_connection = std::move(connection);
            m_port = port;
            return true;
        } catch (const OperationCancelled &) {
            throw;
        } catch (const ConnectionError &) {
            return false; // not back yet: a port that went away with the printer, a connection refused
        }
    }

    // After a failure or a Cancel: a printer left in its set-up mode would print nothing, so it is
    // let out of it when the link still works. Nothing is waited for.
    void LeaveModeIfIn() noexcept
    {
        if (!m_inMode || !m_connection)
            return;
        try {
            m_connection->SetCancellation(nullptr);
            m_connection->Send(EndMode(), Clock::now() + m_timing.answer);
        } catch (...) {
            // The link is gone; the printer leaves the mode when it is switched off.
        }
        m_inMode = false;
    }

    std::string Where() const { return FormatPortSpec(m_port) + ": "; }

private:
    // Nothing when the printer does not keep the item; ConnectionError when it stopped answering.
    std::optional<std::string> AskItem(const Bytes &question, const std::string &what)
    {
        const std::optional<std::string> answer = Ask(*m_connection, question, m_timing.answer);
        if (!answer && !AnswersStatus(*m_connection, m_timing.answer))
            throw ConnectionError(Where() + "the printer stopped answering when asked for its " + what);
        return answer;
    }

    template <typename T> T Parsed(const std::optional<T> &value, const std::string &what) const
    {
        if (!value)
            throw ConnectionError(Where() + "the printer's answer for its " + what + " is not one a printer sends");
        return *value;
    }

    const Cancellation *m_cancel;
    StepReport m_step;
    Timing m_timing;
    PortSpec m_port;
    std::unique_ptr<Connection> m_connection;
    bool m_inMode = false;
};

// The port with the serial line a printer holding `values` listens at.
PortSpec WithLine(const PortSpec &port, const Values &values)
{
    const auto *serial = std::get_if<SerialPortSpec>(&port);
    const std::optional<SerialLine> line = SerialLineOf(values);
    if (!serial || !line)
        return port;
    SerialPortSpec changed = *serial;
    changed.baudRate = line->baud;
    changed.dataBits = line->dataBits;
    changed.parity = line->parity == 'O' ? Parity::Odd : line->parity == 'E' ? Parity::Even : Parity::None;
    return changed;
}

// The failure `error` with what is known of the values: rethrown as the same kind.
[[noreturn]] void Rethrow(const ConnectionError &error, const std::string &known)
{
    const std::string message = std::string(error.what()) + (known.empty() ? "" : "; " + known);
    if (dynamic_cast<const OperationCancelled *>(&error))
        throw OperationCancelled(message);
    throw ConnectionError(message);
}

} // namespace

bool ChangeResult::AllTook() const
{
    return std::all_of(outcomes.begin(), outcomes.end(),
                       [](const Outcome &o) { return o.kind != Outcome::Kind::NotTaken; });
}

ReadResult ReadSettings(const PortSpec &port, const Cancellation *cancel, const StepReport &step, const Timing &timing)
{
    Session session(cancel, step, timing);
    try {
        session.Open(port);
        Values values = session.EnterAndRead();
        session.EndAndWait({session.Port()});
        return {std::move(values), session.Port()};
    } catch (const ConnectionError &error) {
        session.LeaveModeIfIn();
        Rethrow(error, "nothing was changed");
    }
}

ChangeResult ChangeSettings(const PortSpec &port, const Values &wanted, const Cancellation *cancel,
                            const StepReport &step, const Timing &timing)
{
    Session session(cancel, step, timing);
    ChangeResult result;
    std::vector<std::string> written;
    bool restarted = false;
    try {
        session.Open(port);
        result.before = session.EnterAndRead();
        Values toWrite;
        for (const std::string &key : Keys()) {
            const auto asked = wanted.find(key);
            const auto held = result.before.find(key);
            if (asked != wanted.end() && held != result.before.end() && asked->second != held->second) {
                toWrite[key] = asked->second;
                written.push_back(key);
            }
        }
        if (!written.empty())
            Report(step, "writing " + Joined(written));
        for (const Bytes &command : ChangeCommands(result.before, toWrite))
            session.Send(command);
        // At the new line first; the old one too, for a printer that refused it.
        std::vector<PortSpec> ports{WithLine(port, result.before)};
        if (const PortSpec after = WithLine(port, toWrite.empty() ? result.before : [&] {
                Values merged = result.before;
                for (const auto &[key, value] : toWrite)
                    merged[key] = value;
                return merged;
            }());
            !(after == ports.front()))
            ports.insert(ports.begin(), after);
        session.EndAndWait(ports);
        restarted = true;
        result.after = session.EnterAndRead();
        session.EndAndWait({session.Port()});
    } catch (const ConnectionError &error) {
        session.LeaveModeIfIn();
        if (written.empty())
            Rethrow(error, "nothing was changed");
        if (!restarted)
            Rethrow(error, "sent to the printer: " + Joined(written) +
                               ", but it had not restarted with the change: read its settings to see what it holds");
        Rethrow(error, "written: " + Joined(written) +
                           ", and the printer restarted, but reading back failed, so nothing is confirmed");
    }
    result.port = session.Port();
    for (const std::string &key : Keys()) {
        const auto asked = wanted.find(key);
        if (asked == wanted.end())
            continue;
        Outcome outcome{key, asked->second, {}, {}, Outcome::Kind::NotTaken};
        if (const auto held = result.before.find(key); held != result.before.end())
            outcome.before = held->second;
        if (const auto now = result.after.find(key); now != result.after.end())
            outcome.after = now->second;
        if (outcome.after == outcome.wanted)
            outcome.kind = outcome.before == outcome.wanted ? Outcome::Kind::AlreadySo : Outcome::Kind::Took;
        result.outcomes.push_back(std::move(outcome));
    }
    return result;
}

std::string DescribeOutcome(const Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::Took:
        return outcome.key + ": " + outcome.after + " (was " + outcome.before + ")";
    case Outcome::Kind::AlreadySo:
        return outcome.key + ": " + outcome.after + " (already so)";
    case Outcome::Kind::NotTaken:
        break;
    }
    if (outcome.before.empty())
        return outcome.key + ": not taken, the printer does not report this setting";
    if (outcome.after.empty())
        return outcome.key + ": not confirmed, the printer no longer reports it";
    return outcome.key + ": not taken, the printer still holds " + outcome.after;
}

} // namespace printer::usersetup
