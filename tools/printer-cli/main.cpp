// printer-cli: port set-up's questions from a terminal: which ports the machine has, and what a
// printer on one of them says about its status and itself.
#include "CliPort.h"
#include "LogoCommand.h"
#include "MachinePorts.h"
#include "OpenConnection.h"
#include "PrinterCliArguments.h"
#include "PrinterCliOutput.h"
#include "PrinterQueries.h"
#include "SamplePrint.h"
#include "TaskSettings.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using printer::cli::kExitDone;
using printer::cli::kExitNotDone;
using printer::cli::kExitUsage;
using printer::cli::PortToUse;

int ListPorts(const printer::cli::PortsRequest &request)
{
    const std::vector<printer::FoundPort> ports = printer::FindMachinePorts();
    if (request.json) {
        std::cout << printer::cli::FormatPortsJson(ports) << '\n';
    } else {
        for (const printer::FoundPort &port : ports)
            std::cout << printer::cli::FormatPortLine(port) << '\n';
    }
    return kExitDone;
}

// A printer that cannot print is told before anything is sent; after the receipt, its status as
// `status` shows it.
bool PrintSample(printer::Connection &connection, const std::string &port, const printer::cli::AskRequest &request)
{
    printer::SampleOptions options = request.sample;
    if (request.iniPath) {
        options.logo = tasksettings::ReadLogo(*request.iniPath);
        if (!request.paperGiven)
            options.paperWidthMm = tasksettings::ReadPaperWidth(*request.iniPath).value_or(options.paperWidthMm);
    }
    const printer::SamplePrintResult result = printer::PrintSample(connection, options);
    if (!result.printed) {
        std::cerr << "printer-cli: " << port << ": " << result.problem << '\n';
        return false;
    }
    std::cout << (request.json ? printer::cli::FormatStatusJson(port, *result.after)
                               : printer::cli::FormatStatusLine(port, *result.after))
              << '\n';
    return true;
}

int Ask(const printer::cli::AskRequest &request)
{
    const std::optional<printer::PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const std::string port = printer::FormatPortSpec(*spec);
    try {
        const auto connection = printer::OpenConnection(*spec, platform::posix::Clock::now() + printer::kConnectTime);
        if (request.question == printer::cli::Question::Sample) {
            if (!PrintSample(*connection, port, request))
                return kExitNotDone;
        } else if (request.question == printer::cli::Question::Logos) {
            printer::QueryStatus(*connection); // a printer that answers neither question is still found out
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
        if (request.paperGiven && request.iniPath &&
            !tasksettings::WritePaperWidth(*request.iniPath, request.sample.paperWidthMm)) {
            std::cerr << "printer-cli: cannot save the paper width in " << *request.iniPath << '\n';
            return kExitNotDone;
        }
        return kExitDone;
    } catch (const printer::ConnectionError &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    }
}

int Run(int argc, char **argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const printer::cli::Command command = printer::cli::ParseArguments(arguments);
    if (std::holds_alternative<printer::cli::HelpRequest>(command)) {
        std::cout << printer::cli::UsageText();
        return kExitDone;
    }
    if (const auto *error = std::get_if<printer::cli::UsageError>(&command)) {
        std::cerr << "printer-cli: " << error->message << '\n' << printer::cli::UsageText();
        return kExitUsage;
    }
    if (const auto *ports = std::get_if<printer::cli::PortsRequest>(&command))
        return ListPorts(*ports);
    if (const auto *logoRequest = std::get_if<printer::cli::LogoRequest>(&command))
        return printer::cli::RunLogo(*logoRequest);
    return Ask(std::get<printer::cli::AskRequest>(command));
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    }
}
