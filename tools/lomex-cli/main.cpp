// lomex-cli: the printer search and the settings change from a terminal, with
// the same core and the same defaults as the dialog.
#include "CliArguments.h"
#include "CliOutput.h"
#include "Language.h"
#include "NabrelLibrary.h"
#include "PrinterSearch.h"
#include "SettingsChange.h"
#include "TerminalConfirm.h"

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNotDone = 1;
constexpr int kExitUsage = 2;

void PrintNotice(const lomex::Notice &notice)
{
    std::cerr << lomex::cli::FormatNotice(notice) << '\n';
}

int RunSearch(lomex::SetupContext &context, const lomex::cli::SearchRequest &request)
{
    const lomex::SearchOutcome outcome = lomex::SearchPrinters(context);
    if (request.json) {
        std::cout << lomex::cli::FormatRowsJson(outcome.rows) << '\n';
    } else {
        for (const lomex::PrinterNetSettings &row : outcome.rows) {
            std::cout << lomex::cli::FormatRowLine(row) << '\n';
        }
    }
    return outcome.linkState == lomex::UsbLinkState::UsbFailed ? kExitNotDone : kExitDone;
}

int RunSet(lomex::SetupContext &context, const lomex::cli::SetRequest &request)
{
    const lomex::ChangeOutcome outcome =
        lomex::ChangeSettings(context, request.fields, lomex::cli::MakeTerminalConfirm(request.yes));
    return outcome.completed ? kExitDone : kExitNotDone;
}

int Run(int argc, char **argv)
{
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

    lomex::NabrelLibrary link;
    lomex::SleepingClock clock;
    lomex::SetupContext context{link, clock};
    context.language = lomex::LanguageFromLangId(GetSystemDefaultLangID());
    context.onNotice = PrintNotice; // the question is asked by the confirmation, not printed here

    if (const auto *search = std::get_if<lomex::cli::SearchRequest>(&command)) {
        return RunSearch(context, *search);
    }
    return RunSet(context, std::get<lomex::cli::SetRequest>(command));
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << "lomex-cli: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "lomex-cli: unexpected failure\n";
    }
    return kExitNotDone;
}
