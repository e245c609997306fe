// printer-cli: port set-up's questions from a terminal: which ports the machine has, and what a
// printer on one of them says about its status and itself.
#include "Cancellation.h"
#include "CliPort.h"
#include "FirmwareCommand.h"
#include "InterruptWatch.h"
#include "LogoCommand.h"
#include "PortsCommand.h"
#include "PrinterCliArguments.h"
#include "PrinterCliOutput.h"
#include "PrinterQueries.h"
#include "ProgressBar.h"
#include "SamplePrint.h"
#include "SettingsCommand.h"
#include "TaskSettings.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using printer::cli::kExitDone;
using printer::cli::kExitNotDone;
using printer::cli::kExitUsage;
using printer::cli::PortToUse;

// How much of a receipt went out, for what is said when it was cancelled.
struct Upload {
    // Both stay 0 until the first progress report, so 0 sent means "nothing reported yet".
    std::size_t sent = 0;
    std::size_t total = 0;
};

// A printer that cannot print is told before anything is sent; after the receipt, its status as
// `status` shows it.
bool PrintSample(printer::Connection &connection, const std::string &port, const printer::cli::AskRequest &request,
                 Upload &upload)
{
    // A copy, because the logo and the paper width from the settings file are filled in below
    // while the request stays const.
    printer::SampleOptions options = request.sample;
    if (request.iniPath) {
        options.logo = tasksettings::ReadLogo(*request.iniPath);
        // The paper given on the command line wins, then the settings file's, then the default
        // already in the options.
        if (!request.paperGiven)
            options.paperWidthMm = tasksettings::ReadPaperWidth(*request.iniPath).value_or(options.paperWidthMm);
    }
    // Called on the spot: the bar lives only inside this lambda, and its destructor ends the line
    // before the problem or the status is printed.
    const printer::SamplePrintResult result = [&] {
        // Its line ends before anything else is said.
        printer::cli::ProgressBar bar("sample", std::cerr, ::isatty(STDERR_FILENO) == 1);
        return printer::PrintSample(connection, options, [&](std::size_t sent, std::size_t total) {
            // Kept in the caller's variable, so the count is still there when a cancel leaves this
            // function by an exception.
            upload = {sent, total};
            bar.Update(sent, total);
        });
    }();
    if (!result.printed) {
        std::cerr << "printer-cli: " << port << ": " << result.problem << '\n';
        return false;
    }
    std::cout << (request.json ? printer::cli::FormatStatusJson(port, *result.after)
                               : printer::cli::FormatStatusLine(port, *result.after))
              << '\n';
    return true;
}

// What a Cancel left behind: questions change nothing, a receipt may be printed in part.
std::string CancelledAsking(printer::cli::Question question, const Upload &receipt)
{
    // The wording follows the last reported count: 1024 of 2048 gives the "may be printed in part"
    // message with both numbers, 2048 of 2048 the "whole receipt" one. Zero cannot promise that
    // nothing was printed, so it leaves both open.
    if (question != printer::cli::Question::Sample)
        return "cancelled: only questions were sent";
    if (receipt.sent == 0)
        return "cancelled: the sample receipt may be printed in part, or not at all";
    if (receipt.sent < receipt.total)
        return "cancelled: " + std::to_string(receipt.sent) + " of " + std::to_string(receipt.total) +
               " bytes of the sample receipt sent; it may be printed in part";
    return "cancelled: the whole sample receipt was sent";
}

// Opens the port, puts one question or prints the sample, writes the answer to standard output,
// and only then saves the port and the paper width. An early return or an exception before that
// leaves the settings file as it was.
int Ask(const printer::cli::AskRequest &request, const printer::Cancellation &cancel)
{
    const std::optional<printer::PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const std::string port = printer::FormatPortSpec(*spec);
    // Declared outside the try block, so that the cancel handler can still read how far the
    // receipt got.
    Upload receipt;
    try {
        const auto connection = printer::cli::OpenCancellable(*spec, cancel);
        if (request.question == printer::cli::Question::Sample) {
            if (!PrintSample(*connection, port, request, receipt))
                return kExitNotDone;
        } else if (request.question == printer::cli::Question::Logos) {
            printer::QueryStatus(*connection); // a printer that answers neither question is still found out
            // Each of the two answers may be missing by itself; the formatters then write "-" or
            // null for that part only.
            const auto keys = printer::QueryStoredGraphicsKeys(*connection);
            const auto free = printer::QueryStoredGraphicsFree(*connection);
            std::cout << (request.json ? printer::cli::FormatLogosJson(port, keys, free)
                                       : printer::cli::FormatLogosLine(port, keys, free))
                      << '\n';
        } else if (request.question == printer::cli::Question::Status) {
            const auto status = printer::QueryStatus(*connection);
            std::cout << (request.json ? printer::cli::FormatStatusJson(port, status)
                                       : printer::cli::FormatStatusLine(port, status))
                      << '\n';
        } else {
            // The last branch takes any question not named above, so a new Question needs a branch
            // of its own or it is answered with the identity.
            const auto identity = printer::QueryIdentity(*connection);
            std::cout << (request.json ? printer::cli::FormatIdentityJson(port, identity)
                                       : printer::cli::FormatIdentityLine(port, identity))
                      << '\n';
        }
        // Saved as port set-up saves it: only a port whose printer answered.
        if (request.port && request.iniPath && !tasksettings::WritePort(*request.iniPath, *request.port)) {
            std::cerr << "printer-cli: cannot save the port in " << *request.iniPath << '\n';
            return kExitNotDone;
        }
        // Only a width given on the command line is written, never one read from the file or a
        // default. It is a separate write after the port's: if it fails, the answer is already
        // printed and the port already saved.
        if (request.paperGiven && request.iniPath &&
            !tasksettings::WritePaperWidth(*request.iniPath, request.sample.paperWidthMm)) {
            std::cerr << "printer-cli: cannot save the paper width in " << *request.iniPath << '\n';
            return kExitNotDone;
        }
        return kExitDone;
    } catch (const printer::OperationCancelled &) {
        // Has its own handler, ahead of the one for connection errors, because a cancel must say
        // what was left behind on the printer.
        std::cerr << "printer-cli: " << port << ": " << CancelledAsking(request.question, receipt) << '\n';
        return kExitNotDone;
    } catch (const printer::ConnectionError &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    }
}

int Run(int argc, char **argv, const printer::Cancellation &cancel)
{
    // The views point into argv, which lasts as long as the program, so no text is copied. The
    // program name is left out.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // Settled before ParseArguments, since Command has no alternative for it. Only the first
    // argument counts; the word itself is dropped and the rest goes to the command's own parser.
    if (!arguments.empty() && arguments.front() == "settings")
        return printer::cli::RunSettings(std::span(arguments).subspan(1), cancel);
    const printer::cli::Command command = printer::cli::ParseArguments(arguments);
    if (std::holds_alternative<printer::cli::HelpRequest>(command)) {
        // Usage that was asked for goes to standard output and counts as done; after a mistake it
        // goes to standard error, below the message.
        std::cout << printer::cli::UsageText();
        return kExitDone;
    }
    if (std::holds_alternative<printer::cli::VersionRequest>(command)) {
        // The macro has to be a string literal: it is joined with its neighbours at compile time.
        std::cout << "printer-cli " PRINTER_SETUP_TOOLS_VERSION "\n";
        return kExitDone;
    }
    if (const auto *error = std::get_if<printer::cli::UsageError>(&command)) {
        std::cerr << "printer-cli: " << error->message << '\n' << printer::cli::UsageText();
        return kExitUsage;
    }
    if (const auto *ports = std::get_if<printer::cli::PortsRequest>(&command))
        return printer::cli::RunPorts(*ports);
    if (const auto *logoRequest = std::get_if<printer::cli::LogoRequest>(&command))
        return printer::cli::RunLogo(*logoRequest, cancel);
    if (const auto *firmwareRequest = std::get_if<printer::cli::FirmwareRequest>(&command))
        return printer::cli::RunFirmware(*firmwareRequest, cancel);
    // AskRequest is the one alternative left. A new one in Command must be handled above, or
    // std::get throws std::bad_variant_access here.
    return Ask(std::get<printer::cli::AskRequest>(command), cancel);
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts, so that none of them takes SIGINT.
    printer::Cancellation cancel;
    // Declared after `cancel` and so destroyed before it: the watch holds on to an object that
    // outlives it.
    const printer::cli::InterruptWatch interrupts(cancel);
    try {
        // What the commands do not catch ends here as a message and the "not done" status, instead
        // of terminating the program.
        return Run(argc, argv, cancel);
    } catch (const std::exception &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    }
}
