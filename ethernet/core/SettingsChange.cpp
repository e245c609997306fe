/*
 * Changes a printer's network settings and works out whether the change took effect.
 * ChangeSettings checks the USB link, then uses ChangeOverUsb or a NetworkChange; a failed check
 * runs neither and leaves the result at NotRun. The network path is a strict sequence: read and
 * check the fields, open the channel, ask, survey the network, send the set request, send the
 * commit, then search until the printer reports the new settings. The steps share one
 * ChangeOutcome, filled in as facts become known, and m_heardBefore, which picks the final wording
 * when no answer follows the commit.
 */
#include "SettingsChange.h"

#include "DiscoveryChannel.h"
#include "ReplyCollector.h"
#include "SettingsCheck.h"
#include "SettingsText.h"
#include "UsbPrinterLink.h"

#include <algorithm>

namespace lomex {
namespace {

// Rounds to the nearest tenth and drops a zero tenth: 1250 ms gives 13 tenths and "1.3 s", 3000 ms
// gives "3 s".
std::string Seconds(std::chrono::milliseconds wait)
{
    const auto tenths = (wait.count() + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

std::string Describe(const PrinterNetSettings &s)
{
    std::string text = "IP " + FormatAddress(s.ip) + ", mask " + FormatAddress(s.subnet) + ", gateway " +
                       FormatAddress(s.gateway) + ", port " + FormatPort(s.port);
    return text + (s.dhcp ? ", DHCP on" : ", DHCP off");
}

// USB: the question comes first, the fields are read after it.
void ChangeOverUsb(SetupContext &context, const ChangeFields &fields, const ConfirmCallback &confirm,
                   NoticeLog &notices, ChangeOutcome &outcome)
{
    if (!notices.Ask(TextId::ConfirmChange, confirm)) {
        outcome.result = ChangeResult::Declined;
        return;
    }
    // Refused fields leave the result at NotRun and the change button enabled.
    if (SendUsbSetting(context, fields, notices) == UsbSetResult::FieldsRefused) {
        return;
    }
    outcome.disableChangeButton = true;
    notices.Show(TextId::ChangeComplete);
    outcome.result = ChangeResult::UsbWritten;
}

// The warnings a survey of the network gives before the settings go out.
std::vector<std::string> Conflicts(const std::vector<FoundPrinter> &rows,
                                   const std::vector<PrinterNetSettings> &answers, const PrinterNetSettings &requested)
{
    std::vector<std::string> warnings;
    const std::string mac = FormatMac(requested.mac);
    for (const FoundPrinter &row : rows) {
        if (row.settings.mac == requested.mac && !row.otherAddresses.empty()) {
            std::string addresses = FormatAddress(row.sender);
            for (const Ipv4Bytes &other : row.otherAddresses) {
                addresses += " and " + FormatAddress(other);
            }
            warnings.push_back("More than one printer answers with the MAC address " + mac + " (from " + addresses +
                               "): the change would reach all of them.");
        }
    }
    // Every answer, not only each MAC's latest: two printers that share a MAC have two addresses.
    std::vector<MacBytes> holders;
    for (const PrinterNetSettings &answer : answers) {
        // With DHCP on, the requested IP is not the one the printer will use, so it is not
        // compared. holders keeps a printer that answered several times from being warned about
        // more than once.
        if (answer.mac != requested.mac && !requested.dhcp && answer.ip == requested.ip &&
            std::find(holders.begin(), holders.end(), answer.mac) == holders.end()) {
            holders.push_back(answer.mac);
            warnings.push_back("The printer " + FormatMac(answer.mac) + " already uses the IP address " +
                               FormatAddress(requested.ip) + ": two printers with one address cannot both be reached.");
        }
    }
    return warnings;
}

// Waits up to the time-out for a printer's answer that carries the MAC; the latest one heard.
std::optional<PrinterNetSettings> AnswerOf(DiscoveryChannel &channel, const MacBytes &mac,
                                           ChannelClock::time_point until, const PrinterNetSettings *requested)
{
    std::optional<PrinterNetSettings> answer;
    while (const std::optional<Reply> heard = channel.NextDatagram(until)) {
        if (!IsPrinterReply(heard->bytes)) {
            continue;
        }
        const PrinterNetSettings settings = DecodeReply(heard->bytes);
        if (settings.mac != mac) {
            continue;
        }
        answer = settings;
        // Without requested, the first answer from the MAC will do. With it, an answer that still
        // shows other settings is kept, but listening goes on in case the new ones follow before
        // the time is up.
        if (requested == nullptr || ReportsSettings(settings, *requested)) {
            break;
        }
    }
    return answer;
}

class NetworkChange {
public:
    NetworkChange(SetupContext &context, const ChangeOptions &options, NoticeLog &notices, ChangeOutcome &outcome)
        : m_context(context), m_options(options), m_notices(notices), m_outcome(outcome)
    {
    }

    void Run(const ChangeFields &fields, const ConfirmCallback &confirm);

private:
    bool Survey(DiscoveryChannel &channel, const PrinterNetSettings &requested);
    bool SendSetRequest(DiscoveryChannel &channel, const DiscoveryPacket &request);
    void Confirm(DiscoveryChannel &channel, const PrinterNetSettings &requested);
    void Fail(ChangeResult result, TextId id, std::string sentence);

    SetupContext &m_context;
    const ChangeOptions &m_options;
    NoticeLog &m_notices;
    ChangeOutcome &m_outcome;
    bool m_heardBefore = false; // the printer answered the survey or a set request
};

// Ends a change with one sentence for both the outcome and the notice; the outcome takes its copy
// first because the sentence is then moved away.
void NetworkChange::Fail(ChangeResult result, TextId id, std::string sentence)
{
    m_outcome.result = result;
    m_outcome.sentence = sentence;
    m_notices.ShowSentence(id, std::move(sentence));
}

// A search first: it tells what the printer reports now and whether another printer shares its
// MAC or already has the new address. False when the user declined after a warning.
bool NetworkChange::Survey(DiscoveryChannel &channel, const PrinterNetSettings &requested)
{
    // No cap here: a printer left out could be the very one that shares the MAC or the address.
    PrinterRows rows(0);
    std::vector<PrinterNetSettings> answers;
    // The callback runs for updates as well as new rows, so answers keeps replies that a later one
    // with the same MAC has overwritten in rows.
    CollectReplies(channel, m_context.constants, rows, [&answers](const PrinterRows::Taken &, const FoundPrinter &row) {
        answers.push_back(row.settings);
    });
    for (const FoundPrinter &row : rows.Rows()) {
        if (row.settings.mac == requested.mac) {
            m_outcome.before = row.settings;
            m_heardBefore = true;
        }
    }
    const std::vector<std::string> warnings = Conflicts(rows.Rows(), answers, requested);
    if (warnings.empty()) {
        return true;
    }
    std::string text;
    for (const std::string &warning : warnings) {
        text += warning + "\n";
    }
    return m_notices.AskSentence(TextId::ChangeWarning, text + "Change the settings anyway?", m_options.confirmWarning);
}

// Up to the tries, until the printer answers; false when no request went out at all.
bool NetworkChange::SendSetRequest(DiscoveryChannel &channel, const DiscoveryPacket &request)
{
    const MacBytes mac = DecodeReply(request.bytes).mac;
    bool sent = false;
    // At least one try is allowed, even when setTries is 0 or less.
    for (int attempt = 0; attempt < std::max(1, m_context.constants.setTries) && !channel.Cancelled(); ++attempt) {
        // Send is on the left so that it runs on every try; sent stays true once a try went out.
        sent = channel.Send(request) || sent;
        const auto until = ChannelClock::now() + m_context.constants.receiveTimeout;
        if (const auto answer = AnswerOf(channel, mac, until, nullptr)) {
            m_heardBefore = true;
            // The survey's answer is preferred, as it was given before the set request.
            if (!m_outcome.before) {
                m_outcome.before = answer;
            }
            break;
        }
    }
    return sent;
}

// Searches for the printer until it answers with the new settings or the wait ends.
void NetworkChange::Confirm(DiscoveryChannel &channel, const PrinterNetSettings &requested)
{
    const DiscoveryPacket search = MakeSearchRequest();
    const auto deadline = ChannelClock::now() + m_context.constants.confirmWait;
    while (ChannelClock::now() < deadline && !channel.Cancelled() && !channel.Broken()) {
        channel.Send(search);
        // The last round is cut to the deadline: with a 10 s confirmWait and a 3 s receiveTimeout,
        // searches go out at about 0, 3, 6 and 9 s, and the last one listens for 1 s.
        const auto until = std::min(deadline, ChannelClock::now() + m_context.constants.receiveTimeout);
        if (const auto answer = AnswerOf(channel, requested.mac, until, &requested)) {
            // Kept even when it does not match, so that Run can say what the printer reports if no
            // better answer comes.
            m_outcome.reported = answer;
            if (ReportsSettings(*answer, requested)) {
                m_outcome.result = ChangeResult::Confirmed;
                return;
            }
        }
    }
}

void NetworkChange::Run(const ChangeFields &fields, const ConfirmCallback &confirm)
{
    const std::optional<DiscoveryPacket> request = ReadChangeFields(fields, SetRequestChannel::Network, m_notices);
    if (!request) {
        return;
    }
    // Taken from the packet rather than the typed fields, so the checks, the survey and the
    // confirmation all compare against what is really sent.
    const PrinterNetSettings requested = DecodeReply(request->bytes);
    m_outcome.requested = requested;
    const std::string mac = FormatMac(requested.mac);
    if (m_options.checkSettings) {
        if (const std::optional<std::string> problem = FindUnreachableSetting(requested)) {
            Fail(ChangeResult::Refused, TextId::ChangeRefused, *problem + " Nothing was sent.");
            return;
        }
    }
    DiscoveryChannel channel(m_context.constants, SetupReporting::Change, m_notices, m_context.cancelled);
    if (!channel.Failure().empty()) {
        Fail(ChangeResult::Failed, TextId::ChangeFailed, channel.Failure() + " Nothing was sent.");
        return;
    }
    // From here on the button is disabled however the change ends, a No included.
    m_outcome.disableChangeButton = true;
    // The order matters: only a Yes lets Survey send its search, and a No there ends the change
    // before the set request.
    if (!m_notices.Ask(TextId::ConfirmChange, confirm) || !Survey(channel, requested)) {
        m_outcome.result = ChangeResult::Declined;
        return;
    }
    // A cancel during the survey only ends its listening early, and Survey can still return true,
    // so it is caught here before the set request.
    if (channel.Cancelled()) {
        Fail(ChangeResult::Failed, TextId::ChangeFailed, "The change was cancelled before anything was sent.");
        return;
    }
    if (!SendSetRequest(channel, *request)) {
        m_outcome.result = ChangeResult::Failed;
        m_notices.Show(TextId::CommunicationError);
        return;
    }
    // The last point where a cancel stops the change: the set request alone alters nothing until
    // the commit follows. Later, a cancel only ends the wait.
    if (channel.Cancelled()) {
        Fail(ChangeResult::Failed, TextId::ChangeFailed,
             "The change was cancelled before its commit: the printer " + mac + " keeps its settings.");
        return;
    }
    // The commit goes out even after silent tries: a printer whose answer was lost may apply it.
    if (!channel.Send(MakeSetCommit(*request))) {
        Fail(ChangeResult::Failed, TextId::ChangeFailed,
             "The set request went out but its commit could not be sent: the printer " + mac +
                 " keeps its settings. Try again.");
        return;
    }
    // Set once the commit is out, whether or not the printer confirms it.
    m_outcome.settingChanged = true;
    Confirm(channel, requested);
    // Confirm leaves the result alone unless a matching answer came. Below, a cancel is tested
    // first because it cut the wait short, so silence proves nothing.
    if (m_outcome.result == ChangeResult::Confirmed) {
        m_notices.Show(TextId::ChangeComplete);
        return;
    }
    const std::string waited = Seconds(m_context.constants.confirmWait);
    std::string sentence;
    if (channel.Cancelled()) {
        sentence = "The new settings were sent to the printer " + mac +
                   ", but the wait for its answer was cancelled: search again to see whether it took them.";
    } else if (m_outcome.reported) {
        // Old settings are claimed only when an earlier answer exists and equals the latest one in
        // full; otherwise the wording stays general.
        const bool old = m_outcome.before && *m_outcome.before == *m_outcome.reported;
        sentence = "The printer " + mac + " answered but " +
                   (old ? "still reports the old settings" : "reports other settings than those sent") + " (" +
                   Describe(*m_outcome.reported) + "): the change was not applied. Try again.";
    } else if (m_heardBefore) {
        // The printer was heard earlier, so the sentence points to a restart or a new address, not
        // to a missing connection.
        sentence = "The new settings were sent, but the printer " + mac + " did not answer within " + waited +
                   " after the change: it may still be restarting, or it now has an address this PC cannot "
                   "reach. Search again in a minute.";
    } else {
        sentence = "The printer " + mac +
                   " did not answer: the new settings were sent, but nothing shows that it received them. Check "
                   "that it is switched on and connected to this network, then search again.";
    }
    Fail(ChangeResult::Unconfirmed, TextId::ChangeUnconfirmed, std::move(sentence));
}

} // namespace

bool ReportsSettings(const PrinterNetSettings &answer, const PrinterNetSettings &requested)
{
    if (answer.mac != requested.mac || answer.port != requested.port || answer.dhcp != requested.dhcp) {
        return false;
    }
    return requested.dhcp ||
           (answer.ip == requested.ip && answer.subnet == requested.subnet && answer.gateway == requested.gateway);
}

ChangeOutcome ChangeSettings(SetupContext &context, const ChangeFields &fields, const ConfirmCallback &confirm,
                             const ChangeOptions &options)
{
    ChangeOutcome outcome;
    NoticeLog notices(context.language, context.onNotice);
    outcome.linkState = CheckUsbPrinter(context, notices);
    if (outcome.linkState == UsbLinkState::UsbReady) {
        ChangeOverUsb(context, fields, confirm, notices, outcome);
    } else if (outcome.linkState == UsbLinkState::UsbAbsent) {
        NetworkChange(context, options, notices, outcome).Run(fields, confirm);
    }
    outcome.notices = notices.Take();
    return outcome;
}

} // namespace lomex
