// printer-cli: port set-up's questions from a terminal: which ports the machine has, and what a
// printer on one of them says about its status and itself.
#include "EscPosPrint.h"
#include "LogoPicture.h"
#include "MachinePorts.h"
#include "OpenConnection.h"
#include "PrinterCliArguments.h"
#include "PrinterCliOutput.h"
#include "PrinterQueries.h"
#include "SamplePrint.h"
#include "StoreGraphics.h"
#include "TaskSettings.h"

#include <QByteArray>
#include <QFile>

#include <exception>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNotDone = 1;
constexpr int kExitUsage = 2;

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

// The port given, else the one saved in the settings file; nothing (and a notice) when neither.
std::optional<printer::PortSpec> PortToUse(const std::optional<printer::PortSpec> &given,
                                           const std::optional<std::string> &iniPath)
{
    if (given)
        return given;
    std::optional<printer::PortSpec> saved = iniPath ? tasksettings::ReadPort(*iniPath) : std::nullopt;
    if (!saved)
        std::cerr << "printer-cli: no port is set up in " << iniPath.value_or("") << ": give --port SPEC\n";
    return saved;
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

// The port and the paper given are kept beside the logo, as the tasks keep them.
bool SaveGiven(const printer::cli::LogoRequest &request)
{
    if (!request.iniPath)
        return true;
    if (request.port && !tasksettings::WritePort(*request.iniPath, *request.port)) {
        std::cerr << "printer-cli: cannot save the port in " << *request.iniPath << '\n';
        return false;
    }
    if (request.paperMm && !tasksettings::WritePaperWidth(*request.iniPath, *request.paperMm)) {
        std::cerr << "printer-cli: cannot save the paper width in " << *request.iniPath << '\n';
        return false;
    }
    return true;
}

int DeleteLogo(const printer::cli::LogoRequest &request)
{
    const std::optional<printer::PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const std::string port = printer::FormatPortSpec(*spec);
    const std::string &key = *request.deleteKey;
    printer::Deletion deletion = printer::Deletion::Confirmed;
    try {
        const auto connection = printer::OpenConnection(*spec, platform::posix::Clock::now() + printer::kConnectTime);
        printer::QueryStatus(*connection); // a printer that does not answer gets nothing
        deletion = printer::DeleteGraphics(*connection, key);
    } catch (const printer::MemoryWriteUnconfirmed &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    } catch (const printer::ConnectionError &error) {
        std::cerr << "printer-cli: " << error.what() << ": the logo is not deleted\n";
        return kExitNotDone;
    }
    if (deletion == printer::Deletion::NotListed) {
        std::cerr << "printer-cli: " << port << ": the printer took the deletion of \"" << key
                  << "\" but does not list its logos, so it cannot be confirmed\n";
        return kExitNotDone;
    }
    std::cout << port << "\tdeleted\t" << key << '\n';
    if (!SaveGiven(request))
        return kExitNotDone;
    // The sample print would still ask for a logo that is gone.
    using printer::escpos::StoredLogo;
    if (request.iniPath && tasksettings::ReadLogo(*request.iniPath) == StoredLogo{StoredLogo::Form::Graphics, key} &&
        !tasksettings::WriteLogo(*request.iniPath, std::nullopt)) {
        std::cerr << "printer-cli: the logo is deleted, but " << *request.iniPath
                  << " could not be written and still names it\n";
        return kExitNotDone;
    }
    return kExitDone;
}

// The picture as the printer will print it; then either its preview, or stored in the printer.
int StoreLogo(const printer::cli::LogoRequest &request)
{
    if (request.deleteKey)
        return DeleteLogo(request);
    const auto loaded = logo::LoadPicture(request.picturePath);
    if (const auto *problem = std::get_if<std::string>(&loaded)) {
        std::cerr << "printer-cli: " << *problem << '\n';
        return kExitNotDone;
    }
    const std::optional<int> savedPaper =
        request.iniPath ? tasksettings::ReadPaperWidth(*request.iniPath) : std::nullopt;
    const int paperMm = request.paperMm.value_or(savedPaper.value_or(80));
    logo::LogoOptions options;
    options.dotWidth = paperMm == 58 ? logo::kDotsOn58mm : logo::kDotsOn80mm;
    options.fitToPaper = request.fit;
    options.maxHeight = request.bitImage ? printer::escpos::kMaxBitImageHeight : printer::escpos::kMaxGraphicsHeight;
    if (request.dither) {
        logo::Dither dither{};
        logo::ParseDither(*request.dither, dither);
        options.dither = dither;
    }
    options.threshold = request.threshold;
    options.brightness = request.brightness;
    options.contrast = request.contrast;
    const QImage &picture = std::get<QImage>(loaded);
    if (const std::string resized = logo::DescribeSizeFor(picture, options); !resized.empty())
        std::cerr << "printer-cli: " << resized << '\n';
    const logo::MonoImage mono = logo::ToLogo(picture, options);
    const std::string size = std::to_string(mono.width) + "x" + std::to_string(mono.height);

    if (request.previewPath) {
        if (!logo::ToPicture(mono).save(QFile::decodeName(QByteArray::fromStdString(*request.previewPath)), "PNG")) {
            std::cerr << "printer-cli: cannot write " << *request.previewPath << '\n';
            return kExitNotDone;
        }
        std::cout << "preview\t" << *request.previewPath << '\t' << size << '\n';
        return kExitDone;
    }

    const std::optional<printer::PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const std::string port = printer::FormatPortSpec(*spec);
    using printer::escpos::StoredLogo;
    const StoredLogo stored = request.bitImage ? StoredLogo{StoredLogo::Form::BitImage, {}}
                                               : StoredLogo{StoredLogo::Form::Graphics, request.key};
    try {
        // Refused before anything is sent: nothing half-stored.
        const printer::escpos::Bytes define =
            request.bitImage ? printer::escpos::DefineBitImage(mono.width, mono.height, mono.rows)
                             : printer::escpos::DefineStoredGraphics(request.key, mono.width, mono.height, mono.rows);
        const auto connection = printer::OpenConnection(*spec, platform::posix::Clock::now() + printer::kConnectTime);
        printer::QueryStatus(*connection); // a printer that does not answer gets nothing
        if (request.bitImage)
            printer::StoreBitImage(*connection, define);
        else
            printer::StoreGraphics(*connection, request.key, define, mono.rows.size());
    } catch (const printer::escpos::GraphicsError &error) {
        std::cerr << "printer-cli: " << error.message << '\n';
        return kExitNotDone;
    } catch (const printer::MemoryWriteUnconfirmed &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    } catch (const printer::ConnectionError &error) {
        std::cerr << "printer-cli: " << error.what() << ": the logo is not stored\n";
        return kExitNotDone;
    }
    std::cout << port << "\tstored\t" << (request.bitImage ? "FS q" : request.key) << '\t' << size << '\n';
    // The sample print and the tasks find the logo by what is kept beside the port.
    if (!SaveGiven(request))
        return kExitNotDone;
    if (request.iniPath && !tasksettings::WriteLogo(*request.iniPath, stored)) {
        std::cerr << "printer-cli: the logo is stored, but its key could not be saved in " << *request.iniPath << '\n';
        return kExitNotDone;
    }
    return kExitDone;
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
        return StoreLogo(*logoRequest);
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
