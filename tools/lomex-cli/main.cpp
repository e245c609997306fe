// lomex-cli: the printer search and the settings change from a terminal, with
// the same core and the same defaults as the dialog.
#include "CliArguments.h"
#include "CliOutput.h"
#include "Language.h"
#include "NabrelLibrary.h"
#include "PrinterSearch.h"
#include "SettingsChange.h"
#include "SettingsText.h"
#include "TerminalConfirm.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNotDone = 1;
constexpr int kExitUsage = 2;

// Standard error, so that standard output holds only rows or JSON for a script to read.
void PrintNotice(const lomex::Notice &notice)
{
    std::cerr << lomex::cli::FormatNotice(notice) << '\n';
}

// A timeout or retry count left out keeps the constant the context came with; the interface name
// is copied even when empty, since empty stands for every interface. One retry value sets two
// counts: 5 means five requests for a search and five tries for a change.
void ApplyNetworkOptions(lomex::DiscoveryConstants &constants, const lomex::cli::NetworkOptions &options)
{
    constants.interfaceName = options.interfaceName;
    if (options.timeout) {
        constants.searchLimit = *options.timeout;
    }
    if (options.retries) {
        constants.searchRequests = *options.retries;
        constants.setTries = *options.retries;
    }
}

void WarnSharedMacs(const std::vector<lomex::FoundPrinter> &rows)
{
    for (const lomex::FoundPrinter &row : rows) {
        if (!row.otherAddresses.empty()) {
            std::cerr << "lomex-cli: warning: more than one printer answers with the MAC address "
                      << lomex::FormatMac(row.settings.mac) << " (also from";
            for (const lomex::Ipv4Bytes &address : row.otherAddresses) {
                std::cerr << ' ' << lomex::FormatAddress(address);
            }
            std::cerr << "); the row shows the latest answer\n";
        }
    }
}

int RunSearch(lomex::SetupContext &context, const lomex::cli::SearchRequest &request)
{
    context.constants.maxRows = 0; // a terminal lists every printer that answers
    ApplyNetworkOptions(context.constants, request.network);
    lomex::SearchOutcome outcome = lomex::SearchPrinters(context);
    if (request.mac) {
        // The MAC address narrows the list after a full search, so the warnings below concern the
        // listed printer only, while the truncated and skipped values still describe the whole
        // search.
        std::erase_if(outcome.rows,
                      [&request](const lomex::FoundPrinter &row) { return row.settings.mac != *request.mac; });
    }
    WarnSharedMacs(outcome.rows);
    if (request.json) {
        std::cout << lomex::cli::FormatSearchJson(outcome.rows, outcome.truncated, outcome.skipped) << '\n';
    } else {
        for (const lomex::FoundPrinter &row : outcome.rows) {
            std::cout << lomex::cli::FormatRowLine(row) << '\n';
        }
    }
    // Worked out after printing, so rows found before a failure still reach the output. An empty
    // list is no failure: a search that ran well and found nothing exits with 0.
    const bool failed = outcome.linkState == lomex::UsbLinkState::UsbFailed || !outcome.failure.empty();
    return failed ? kExitNotDone : kExitDone;
}

// Fills what the command line left out from the printer's current answer; false (and a sentence)
// when the printer did not answer.
bool FillFromPrinter(lomex::SetupContext &context, lomex::cli::SetRequest &request)
{
    // A copy, so the quieter notice handler holds for this search only and the change that follows
    // reports through the caller's own handler. The end of the search is left unprinted because it
    // is just a step on the way to the change.
    lomex::SetupContext quiet = context;
    quiet.onNotice = [](const lomex::Notice &notice) {
        if (notice.id != lomex::TextId::SearchComplete) {
            PrintNotice(notice);
        }
    };
    const lomex::SearchOutcome outcome = lomex::SearchPrinters(quiet);
    if (outcome.linkState == lomex::UsbLinkState::UsbFailed || !outcome.failure.empty()) {
        return false;
    }
    const auto row =
        std::find_if(outcome.rows.begin(), outcome.rows.end(),
                     [&request](const lomex::FoundPrinter &found) { return found.settings.mac == request.mac; });
    if (row == outcome.rows.end()) {
        std::cerr << "lomex-cli: no printer with the MAC address " << lomex::FormatMac(request.mac)
                  << " answered the search, so the settings not given are unknown: search again, or give "
                     "--ip, --subnet, --gateway and --port\n";
        return false;
    }
    const lomex::PrinterNetSettings &now = row->settings;
    // What the user gave wins over the printer's answer: with only port 9101 given, the port stays
    // 9101 and the addresses come from the row. Afterwards the four optionals that RunSet
    // dereferences hold a value.
    request.ip = request.ip.value_or(now.ip);
    request.subnet = request.subnet.value_or(now.subnet);
    request.gateway = request.gateway.value_or(now.gateway);
    request.port = request.port.value_or(now.port);
    request.dhcp = request.dhcp.value_or(now.dhcp);
    return true;
}

// A refused change shares its status with wrong usage. The default takes in Unconfirmed as well,
// so a script sees 0 only when the change was confirmed or written over USB.
int ExitFor(lomex::ChangeResult result)
{
    switch (result) {
    case lomex::ChangeResult::Confirmed:
    case lomex::ChangeResult::UsbWritten:
        return kExitDone;
    case lomex::ChangeResult::Refused:
        return kExitUsage;
    default:
        return kExitNotDone;
    }
}

// The request is taken by value because FillFromPrinter writes the missing settings into it.
int RunSet(lomex::SetupContext &context, lomex::cli::SetRequest request)
{
    // Must come before FillFromPrinter, whose search runs on a copy of this context and so uses
    // the constants as they stand at that point.
    ApplyNetworkOptions(context.constants, request.network);
    if (request.wait) {
        context.constants.confirmWait = *request.wait;
    }
    // With all four settings given, the && stops at once and no search is made. Past this line the
    // dereferences below cannot meet an empty optional.
    if (!request.Complete() && !FillFromPrinter(context, request)) {
        return kExitNotDone;
    }
    lomex::ChangeFields fields;
    fields.macText = lomex::FormatMac(request.mac);
    fields.ipText = lomex::FormatAddress(*request.ip);
    fields.subnetText = lomex::FormatAddress(*request.subnet);
    fields.gatewayText = lomex::FormatAddress(*request.gateway);
    fields.portText = lomex::FormatPort(*request.port);
    // Still unset only when the search was left out and neither DHCP option was given; DHCP is
    // then off.
    fields.dhcp = request.dhcp.value_or(false);

    lomex::ChangeOptions options;
    options.checkSettings = !request.force;
    // --yes answers the usual question only; a warning needs a person at the terminal, or --force.
    options.confirmWarning =
        request.force ? lomex::cli::MakeTerminalConfirm(true) : lomex::cli::MakeTerminalConfirm(false, "--force");
    const lomex::ChangeOutcome outcome =
        lomex::ChangeSettings(context, fields, lomex::cli::MakeTerminalConfirm(request.yes), options);
    if (request.json) {
        std::string message = outcome.sentence;
        // A completed change is described by the standard text in the context's language; other
        // results keep the sentence from the outcome.
        if (outcome.Completed()) {
            message = std::string(lomex::TextFor(lomex::TextId::ChangeComplete, context.language).text);
        }
        std::cout << lomex::cli::FormatChangeJson(request.mac, outcome, message) << '\n';
    }
    return ExitFor(outcome.result);
}

int Run(int argc, char **argv)
{
    // The views point into argv, which lives as long as the program, so nothing is copied.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const lomex::cli::Command command = lomex::cli::ParseArguments(arguments);

    if (const auto *help = std::get_if<lomex::cli::HelpRequest>(&command)) {
        std::cout << help->text;
        return kExitDone;
    }
    if (const auto *error = std::get_if<lomex::cli::UsageError>(&command)) {
        std::cerr << "lomex-cli: " << error->message << '\n' << lomex::cli::UsageText();
        return kExitUsage;
    }

    // Created only after help and usage errors have returned, so those paths never construct the
    // printer link. Both objects are declared before the context built from them and are therefore
    // destroyed after it.
    lomex::NabrelLibrary link;
    lomex::SleepingClock clock;
    lomex::SetupContext context{link, clock};
    context.language = lomex::LanguageFromLangId(GetSystemDefaultLangID());
    context.onNotice = PrintNotice; // the questions are asked by the confirmations, not printed here

    if (const auto *search = std::get_if<lomex::cli::SearchRequest>(&command)) {
        return RunSearch(context, *search);
    }
    // The one alternative left: help, wrong usage and search have returned above. A new kind of
    // command needs its own branch before this line, or std::get throws.
    return RunSet(context, std::get<lomex::cli::SetRequest>(command));
}

} // namespace

int main(int argc, char **argv)
{
    // An exception that gets this far becomes a message and status 1 instead of ending the process
    // through std::terminate.
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << "lomex-cli: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "lomex-cli: unexpected failure\n";
    }
    return kExitNotDone;
}
