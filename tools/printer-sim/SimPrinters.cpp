/*
 * Decides what a group of simulated printers makes of each received datagram and returns it as
 * data: an event line plus the answers to send. Handle screens a datagram by sender, size and
 * frame, then passes it by command byte to Search, Set or Commit. A set request is parked on the
 * printer whose MAC it names, and a commit applies only if it matches that parked request, so the
 * two must come in that order. An applied commit may start a restart, during which the printer
 * does not answer; the caller supplies the time and calls EndRestarts to clear and report restarts
 * that are over.
 */
#include "SimPrinters.h"

#include "SettingsText.h"

#include <algorithm>

namespace printersim {
namespace {

template <std::size_t N> std::array<std::uint8_t, N> AddToBytes(std::array<std::uint8_t, N> bytes, unsigned value)
{
    // Big-endian addition with carry; the options parser has ruled out overflow.
    for (std::size_t i = N; i-- > 0 && value != 0;) {
        const unsigned sum = bytes[i] + (value & 0xFF);
        bytes[i] = static_cast<std::uint8_t>(sum);
        value = (value >> 8) + (sum >> 8);
    }
    return bytes;
}

// Looks at the two header and two trailer bytes only; the command between them is judged later, in
// Handle.
bool IsFramed(const lomex::DiscoveryPacket &packet)
{
    using namespace lomex;
    const auto &b = packet.bytes;
    return b[packet_offset::kHeader] == kPacketHeaderByte && b[packet_offset::kHeader + 1] == kPacketHeaderByte &&
           b[packet_offset::kTrailer] == kPacketTrailerByte && b[packet_offset::kTrailer + 1] == kPacketTrailerByte;
}

// Only a plain unicast host can be answered: never 0.0.0.0, a broadcast or a multicast group.
bool IsAnswerable(const lomex::Ipv4Bytes &sender)
{
    const bool zero = std::all_of(sender.begin(), sender.end(), [](std::uint8_t b) { return b == 0; });
    return !zero && sender[0] < 224;
}

std::string Ignored(const std::string &peer, const char *reason)
{
    return "ignored from=" + peer + " reason=" + reason;
}

} // namespace

std::string DescribeSettings(const lomex::PrinterNetSettings &s)
{
    return "mac=" + lomex::FormatMac(s.mac) + " ip=" + lomex::FormatAddress(s.ip) +
           " subnet=" + lomex::FormatAddress(s.subnet) + " gateway=" + lomex::FormatAddress(s.gateway) +
           " port=" + lomex::FormatPort(s.port) + " dhcp=" + (s.dhcp ? "1" : "0");
}

SimPrinters::SimPrinters(const SimOptions &options)
    : m_oversizeFirst(options.oversizeFirst), m_replyPort(options.replyPort), m_ignoreCommit(options.ignoreCommit),
      m_silentSet(options.silentSet), m_restart(options.restart), m_replyRepeat(options.replyRepeat)
{
    m_printers.reserve(options.count);
    for (unsigned i = 0; i < options.count; ++i) {
        Printer printer;
        printer.settings = options.first;
        printer.settings.ip = AddToBytes(options.first.ip, i);
        printer.settings.mac = AddToBytes(options.first.mac, i);
        // Set once here and left alone by Commit: a printer given a new ip setting still answers
        // from the address it started with.
        printer.address = printer.settings.ip;
        m_printers.push_back(printer);
    }
}

Handling SimPrinters::Handle(const Received &datagram, SimClock::time_point now)
{
    const std::string peer = lomex::FormatAddress(datagram.sender) + ":" + lomex::FormatPort(datagram.senderPort);
    // Answers leave from these addresses, so this test keeps the group from reacting to its own
    // traffic. It compares the fixed starting addresses, not the ip settings a commit may have
    // changed.
    if (IsOwnAddress(datagram.sender))
        return {Ignored(peer, "own-datagram"), {}};
    // The flag is tested beside the size because a datagram cut to fit the reader's buffer no
    // longer shows its real length.
    if (datagram.truncated || datagram.bytes.size() > lomex::kDiscoveryPacketSize)
        return {Ignored(peer, "oversize"), {}};
    if (datagram.bytes.size() < lomex::kDiscoveryPacketSize)
        return {Ignored(peer, "short"), {}};

    lomex::DiscoveryPacket packet;
    // The two size checks above leave exactly kDiscoveryPacketSize bytes, which this unchecked
    // copy relies on.
    std::copy(datagram.bytes.begin(), datagram.bytes.end(), packet.bytes.begin());
    if (!IsFramed(packet))
        return {Ignored(peer, "unframed"), {}};
    if (!IsAnswerable(datagram.sender))
        return {Ignored(peer, "unanswerable-sender"), {}};

    switch (static_cast<lomex::DiscoveryCommand>(packet.command())) {
    case lomex::DiscoveryCommand::SearchRequest:
        return Search(peer, now);
    case lomex::DiscoveryCommand::SetRequest:
        return Set(packet, peer, now);
    case lomex::DiscoveryCommand::SetCommit:
        return Commit(packet, peer, now);
    default:
        // Other printers' replies land here: they never carry a request's command.
        return {Ignored(peer, "not-a-request"), {}};
    }
}

Handling SimPrinters::Search(const std::string &peer, SimClock::time_point now)
{
    // Only a group that is restarting as a whole ignores the search; otherwise the loop below
    // skips the deaf printers and the rest answer. An empty group also ends here, since all_of is
    // true for no elements, so front() below has a printer to return.
    if (std::all_of(m_printers.begin(), m_printers.end(), [now](const Printer &p) { return IsRestarting(p, now); }))
        return {Ignored(peer, "restarting"), {}};
    Handling handling{"search from=" + peer, {}};
    const std::string to = Destination(peer);
    if (m_oversizeFirst) {
        // Sent once per search, ahead of the regular replies, and not once per printer.
        Answer oversize{m_printers.front().address, std::vector<std::uint8_t>(kOversizeLength, 0xAA), {}};
        oversize.event = "oversize to=" + to + " from=" + lomex::FormatAddress(oversize.from) +
                         " bytes=" + std::to_string(kOversizeLength);
        handling.answers.push_back(std::move(oversize));
    }
    for (const Printer &printer : m_printers) {
        if (IsRestarting(printer, now))
            continue;
        // A local copy, not a reference into answers, because push_back may move that vector's
        // elements. With m_replyRepeat at 3 the printer sends the plain reply, then copies marked
        // repeat=2 and repeat=3; at 1 the inner loop does not run.
        const Answer reply = Reply(printer, kSearchReplyCommand, "reply to=" + to);
        handling.answers.push_back(reply);
        // The copies follow at once and say which copy they are.
        for (unsigned copy = 2; copy <= m_replyRepeat; ++copy) {
            handling.answers.push_back(reply);
            handling.answers.back().event += " repeat=" + std::to_string(copy);
        }
    }
    return handling;
}

Handling SimPrinters::Set(const lomex::DiscoveryPacket &request, const std::string &peer, SimClock::time_point now)
{
    const lomex::PrinterNetSettings wanted = lomex::DecodeReply(request.bytes);
    Printer *printer = FindByMac(wanted.mac);
    if (printer == nullptr)
        return {Ignored(peer, "other-mac"), {}};
    if (IsRestarting(*printer, now))
        return {Ignored(peer, "restarting"), {}};
    // A later request replaces the earlier one, so only the newest can be committed. It is kept
    // before the silent case is decided, so a commit still works when the request went unanswered.
    // The settings themselves do not change yet, and the reply below still shows the current ones.
    printer->pendingSet = request;
    Handling handling{"set from=" + peer + " " + DescribeSettings(wanted), {}};
    if (m_silentSet)
        handling.event += " unanswered";
    else
        handling.answers.push_back(Reply(*printer, kSetReplyCommand, "set-reply to=" + Destination(peer)));
    return handling;
}

Handling SimPrinters::Commit(const lomex::DiscoveryPacket &commit, const std::string &peer, SimClock::time_point now)
{
    const lomex::PrinterNetSettings wanted = lomex::DecodeReply(commit.bytes);
    Printer *printer = FindByMac(wanted.mac);
    if (printer == nullptr)
        return {Ignored(peer, "other-mac"), {}};
    if (IsRestarting(*printer, now))
        return {Ignored(peer, "restarting"), {}};
    // A commit counts only as the exact echo of the set request this printer took.
    if (!printer->pendingSet || lomex::MakeSetCommit(*printer->pendingSet) != commit)
        return {Ignored(peer, "no-matching-set"), {}};
    // Tested after the match, so this reason is given only for a commit that would have been
    // applied. The pending request stays, and a repeated commit gets the same line.
    if (m_ignoreCommit)
        return {Ignored(peer, "ignore-commit"), {}};
    // Uses the request up: a second copy of the commit is refused as no-matching-set, or as
    // restarting while the printer is deaf.
    printer->pendingSet.reset();
    // The assignment below replaces every setting, so the printer's own model code is saved first
    // and put back.
    const std::uint8_t modelCode = printer->settings.modelCode;
    printer->settings = wanted;
    printer->settings.modelCode = modelCode;
    // The printer restarts with its new settings; it answers nothing.
    std::string event = "commit from=" + peer + " applied " + DescribeSettings(printer->settings);
    // Without a restart time restartEnds stays empty and the printer answers the next request at
    // once.
    if (m_restart.count() > 0) {
        printer->restartEnds = now + m_restart;
        event += " restart-ms=" + std::to_string(m_restart.count());
    }
    return {event, {}};
}

// Gives the earliest end still recorded, or nothing when no printer has one. An end that has
// passed is still returned until EndRestarts clears it, so the result can lie before the present.
std::optional<SimClock::time_point> SimPrinters::NextRestartEnd() const
{
    std::optional<SimClock::time_point> next;
    for (const Printer &printer : m_printers) {
        if (printer.restartEnds && (!next || *printer.restartEnds < *next))
            next = printer.restartEnds;
    }
    return next;
}

std::vector<std::string> SimPrinters::EndRestarts(SimClock::time_point now)
{
    std::vector<std::string> events;
    for (Printer &printer : m_printers) {
        // Clearing the end here makes each restart reported once, however often this is called.
        if (printer.restartEnds && !IsRestarting(printer, now)) {
            printer.restartEnds.reset();
            events.push_back("restarted " + DescribeSettings(printer.settings));
        }
    }
    return events;
}

bool SimPrinters::IsRestarting(const Printer &printer, SimClock::time_point now)
{
    // The end itself no longer counts as restarting: with a restart of 500 ms the printer is deaf
    // at 499 ms and back at 500 ms. A caller that wakes exactly at NextRestartEnd therefore finds
    // the restart over.
    return printer.restartEnds && now < *printer.restartEnds;
}

// The pointer goes into m_printers and stays valid because only the constructor adds elements.
SimPrinters::Printer *SimPrinters::FindByMac(const lomex::MacBytes &mac)
{
    const auto it =
        std::find_if(m_printers.begin(), m_printers.end(), [&mac](const Printer &p) { return p.settings.mac == mac; });
    return it == m_printers.end() ? nullptr : &*it;
}

bool SimPrinters::IsOwnAddress(const lomex::Ipv4Bytes &address) const
{
    return std::any_of(m_printers.begin(), m_printers.end(),
                       [&address](const Printer &p) { return p.address == address; });
}

Answer SimPrinters::Reply(const Printer &printer, std::uint8_t command, const std::string &what) const
{
    // A reply starts as a set request carrying the printer's current settings; then the command
    // and model code bytes are written over it.
    lomex::DiscoveryPacket packet = lomex::MakeSetRequest(printer.settings, lomex::SetRequestChannel::Network);
    packet.bytes[lomex::packet_offset::kCommand] = command;
    packet.bytes[lomex::packet_offset::kModelCode] = printer.settings.modelCode;
    return {printer.address,
            {packet.bytes.begin(), packet.bytes.end()},
            what + " from=" + lomex::FormatAddress(printer.address) + " " + DescribeSettings(printer.settings)};
}

std::string SimPrinters::Destination(const std::string &peer) const
{
    return peer.substr(0, peer.find(':')) + ":" + lomex::FormatPort(m_replyPort);
}

} // namespace printersim
