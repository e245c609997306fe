#include "LogoCommand.h"

#include "CliPort.h"
#include "EscPosPrint.h"
#include "LogoPicture.h"
#include "PartlySent.h"
#include "PrinterQueries.h"
#include "ProgressBar.h"
#include "SendInPieces.h"
#include "StoreGraphics.h"
#include "TaskSettings.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

namespace printer::cli {
namespace {

// The port and the paper given are kept beside the logo, as the tasks keep them.
bool SaveGiven(const LogoRequest &request)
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

// What a command cut short leaves the printer with: the rest of it is still awaited.
std::string PartLeft(const SentPart &part)
{
    if ((part.taken == 0 && !part.maybeMore) || part.taken >= part.total)
        return "";
    return std::string("; ") + kCutShortAdvice;
}

// "1200 of 20747 bytes", "at least 1200 of 20747 bytes".
std::string Counted(const SentPart &part)
{
    return (part.maybeMore ? "at least " : "") + std::to_string(part.taken) + " of " + std::to_string(part.total) +
           " bytes";
}

// What went of the logo's `total` bytes when `error` ended the work: its own count when it ended
// the upload, else all of it once progress got there (a question after it ended), else none (a
// question before it).
SentPart LogoSent(const ConnectionError &error, std::size_t progressed, std::size_t total)
{
    if (const PartlySent *partly = PartlySentBy(error); partly && progressed < total && partly->Part().total == total)
        return partly->Part();
    return SentPart{total, progressed >= total ? total : 0};
}

// A command cut short by `error` in the middle, whatever it was: a question, the logo, a deletion.
std::string CutShortBy(const ConnectionError &error)
{
    const PartlySent *partly = PartlySentBy(error);
    return partly ? PartLeft(partly->Part()) : std::string();
}

// What a Cancel left behind, once `part` of the logo went out.
std::string CancelledUpload(const SentPart &part)
{
    if (part.taken < part.total)
        return "cancelled: " + Counted(part) + " of the logo sent; the logo is not stored";
    return "cancelled: all " + std::to_string(part.total) +
           " bytes of the logo sent, but the printer had not confirmed it: list the stored logos to see whether it "
           "keeps it";
}

int DeleteLogo(const LogoRequest &request, const Cancellation &cancel)
{
    const std::optional<PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const std::string port = FormatPortSpec(*spec);
    const std::string &key = *request.deleteKey;
    Deletion deletion = Deletion::Confirmed;
    bool deleting = false;
    try {
        const auto connection = OpenCancellable(*spec, cancel);
        QueryStatus(*connection); // a printer that does not answer gets nothing
        deleting = true;
        deletion = DeleteGraphics(*connection, key);
    } catch (const OperationCancelled &error) {
        std::cerr << "printer-cli: " << port << ": "
                  << (deleting
                          ? "cancelled while deleting: list the stored logos to see whether \"" + key + "\" is gone"
                          : "cancelled: the logo is not deleted")
                  << CutShortBy(error) << '\n';
        return kExitNotDone;
    } catch (const MemoryWriteUnconfirmed &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    } catch (const ConnectionError &error) {
        std::cerr << "printer-cli: " << error.what() << ": the logo is not deleted" << CutShortBy(error) << '\n';
        return kExitNotDone;
    }
    if (deletion == Deletion::NotListed) {
        std::cerr << "printer-cli: " << port << ": the printer took the deletion of \"" << key
                  << "\" but does not list its logos, so it cannot be confirmed\n";
        return kExitNotDone;
    }
    std::cout << port << "\tdeleted\t" << key << '\n';
    if (!SaveGiven(request))
        return kExitNotDone;
    // The sample print would still ask for a logo that is gone.
    using escpos::StoredLogo;
    if (request.iniPath && !tasksettings::ForgetLogo(*request.iniPath, StoredLogo{StoredLogo::Form::Graphics, key})) {
        std::cerr << "printer-cli: the logo is deleted, but " << *request.iniPath
                  << " could not be written and still names it\n";
        return kExitNotDone;
    }
    return kExitDone;
}

} // namespace

// The picture as the printer will print it; then either its preview, or stored in the printer.
int RunLogo(const LogoRequest &request, const Cancellation &cancel)
{
    if (request.deleteKey)
        return DeleteLogo(request, cancel);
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
    options.maxHeight = request.bitImage ? escpos::kMaxBitImageHeight : escpos::kMaxGraphicsHeight;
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
    if (cancel.IsCancelled()) {
        std::cerr << "printer-cli: cancelled before anything was written or sent\n";
        return kExitNotDone;
    }

    if (request.previewPath) {
        if (!logo::ToPicture(mono).save(QFile::decodeName(QByteArray::fromStdString(*request.previewPath)), "PNG")) {
            std::cerr << "printer-cli: cannot write " << *request.previewPath << '\n';
            return kExitNotDone;
        }
        std::cout << "preview\t" << *request.previewPath << '\t' << size << '\n';
        return kExitDone;
    }

    const std::optional<PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const std::string port = FormatPortSpec(*spec);
    using escpos::StoredLogo;
    const StoredLogo stored = request.bitImage ? StoredLogo{StoredLogo::Form::BitImage, {}}
                                               : StoredLogo{StoredLogo::Form::Graphics, request.key};
    std::size_t sent = 0;
    std::size_t total = 0;
    try {
        // Refused before anything is sent: nothing half-stored.
        const escpos::Bytes define =
            request.bitImage ? escpos::DefineBitImage(mono.width, mono.height, mono.rows)
                             : escpos::DefineStoredGraphics(request.key, mono.width, mono.height, mono.rows);
        total = define.size();
        const auto connection = OpenCancellable(*spec, cancel);
        QueryStatus(*connection); // a printer that does not answer gets nothing
        ProgressBar bar("logo", std::cerr, ::isatty(STDERR_FILENO) == 1);
        const SendProgress progress = [&](std::size_t done, std::size_t of) {
            sent = done;
            bar.Update(done, of);
        };
        if (request.bitImage)
            StoreBitImage(*connection, define, kMemoryWriteTime, progress);
        else
            StoreGraphics(*connection, request.key, define, mono.rows.size(), kMemoryWriteTime, progress);
    } catch (const OperationCancelled &error) {
        std::cerr << "printer-cli: " << port << ": " << CancelledUpload(LogoSent(error, sent, total))
                  << CutShortBy(error) << '\n';
        return kExitNotDone;
    } catch (const escpos::GraphicsError &error) {
        std::cerr << "printer-cli: " << error.message << '\n';
        return kExitNotDone;
    } catch (const MemoryWriteUnconfirmed &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    } catch (const ConnectionError &error) {
        std::cerr << "printer-cli: " << error.what() << ": the logo is not stored" << CutShortBy(error) << '\n';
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

} // namespace printer::cli
