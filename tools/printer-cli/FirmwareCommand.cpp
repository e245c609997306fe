/*
 * Sends a firmware file to a printer and turns the result into an exit status. Checks that need no
 * printer come first: whether a question can be asked, which port to use, whether the file loads.
 * One connection then serves both the plan and the download, with the question between them unless
 * the request already says yes. The same Cancellation runs through opening, waiting for the answer
 * and sending. The result line goes to standard output; the question, progress and errors go to
 * standard error.
 */
#include "FirmwareCommand.h"

#include "CancellableWait.h"
#include "CliPort.h"
#include "FirmwareDownload.h"
#include "FirmwareFile.h"
#include "ProgressBar.h"
#include "TaskSettings.h"

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace printer::cli {
namespace {

namespace fw = firmware;

constexpr std::chrono::milliseconds kRedrawEvery{200};
constexpr std::size_t kBarWidth = 30;

// One line typed on the terminal, unless Ctrl+C comes first.
std::optional<std::string> ReadAnswer(const Cancellation &cancel)
{
    std::string line;
    for (;;) {
        // The wait comes before each read, so Ctrl+C is noticed while nobody types. Reading single
        // bytes straight from the descriptor matters: a buffered reader could hold input that this
        // wait would not see.
        if (WaitUnlessCancelled(STDIN_FILENO, POLLIN, platform::posix::kNoDeadline, &cancel).end !=
            CancellableWait::End::Ready)
            return std::nullopt;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        // End of input returns what was typed so far, which may be an empty line; a read error
        // returns nothing. Confirmed takes either as No.
        if (n <= 0)
            return n == 0 ? std::optional<std::string>(line) : std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

bool Confirmed(const FirmwarePlan &plan, const std::string &port, const Cancellation &cancel)
{
    std::cerr << "Download firmware to the " << plan.model << " on " << port << ": " << plan.Change() << "?";
    if (plan.Downgrade())
        std::cerr << "\nWarning: " << plan.next << " is older than the printer's " << plan.current
                  << ": this is a downgrade.";
    else if (plan.change == 0)
        std::cerr << "\nThe printer has firmware " << plan.current << " already.";
    std::cerr << "\nDo not switch the printer off until it has restarted. Go on? [y/N] " << std::flush;
    const std::optional<std::string> answer = ReadAnswer(cancel);
    // No newline was typed, so the cursor still stands behind the question and the next message
    // needs a fresh line.
    if (!answer)
        std::cerr << '\n';
    return answer && (*answer == "y" || *answer == "Y" || *answer == "yes");
}

// Bytes and, once the pace is known, the time left; on a terminal only.
class Progress {
public:
    explicit Progress(bool terminal) : m_terminal(terminal) {}
    ~Progress()
    {
        // The bar is redrawn on one line without a newline. Ending that line here also covers a
        // failed download: unwinding destroys this object before the catch block prints its error.
        if (m_drawn)
            std::cerr << '\n' << std::flush;
    }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void Update(std::size_t sent, std::size_t total)
    {
        const auto now = Clock::now();
        // The first and the final update are drawn whatever the time. Between them, one that comes
        // 50 ms after the last drawing is dropped, and one after 200 ms is shown.
        if (!m_terminal || (m_drawn && sent < total && now - m_drawnAt < kRedrawEvery))
            return;
        std::string line = FormatProgressBar("firmware", sent, total, kBarWidth);
        if (const auto left = TimeLeft(sent, total, now - m_start); left && sent < total)
            line += ", about " + std::to_string(left->count()) + " s left";
        std::cerr << '\r' << line << "   " << std::flush;
        m_drawn = true;
        m_drawnAt = now;
    }

private:
    bool m_terminal;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_drawnAt{};
    bool m_drawn = false;
};

} // namespace

int RunFirmware(const FirmwareRequest &request, const Cancellation &cancel)
{
    // Asked before anything else: a script that cannot answer learns it at once.
    if (!request.yes && ::isatty(STDIN_FILENO) != 1) {
        std::cerr << "printer-cli: firmware asks before it changes the printer, and standard input is not a "
                     "terminal: give --yes to download without asking\n";
        return kExitUsage;
    }
    const std::optional<PortSpec> spec = PortToUse(request.port, request.iniPath);
    if (!spec)
        return kExitUsage;
    const std::string port = FormatPortSpec(*spec);
    auto loaded = fw::LoadFirmwareFile(request.filePath);
    if (const auto *problem = std::get_if<std::string>(&loaded)) {
        std::cerr << "printer-cli: " << *problem << "; nothing was sent\n";
        return kExitNotDone;
    }
    // Refers into `loaded`, which must stay alive and unchanged until the download has ended.
    const fw::Image &image = std::get<fw::Image>(loaded);
    std::string reported;
    FirmwarePlan plan;
    try {
        const auto connection = OpenCancellable(*spec, cancel);
        plan = PlanFirmware(*connection, image.header);
        // Without a question the same facts are still logged, a downgrade included.
        if (request.yes) {
            std::cerr << "printer-cli: " << port << ": " << plan.model << " firmware " << plan.Change()
                      << (plan.Downgrade() ? " (a downgrade)" : "") << '\n';
        } else if (!Confirmed(plan, port, cancel)) {
            std::cerr << "printer-cli: " << port << ": not downloaded: the printer keeps firmware " << plan.current
                      << '\n';
            return kExitNotDone;
        }
        // Judged by standard error, where the bar goes, while the question depends on standard
        // input: either can be redirected alone.
        Progress progress(::isatty(STDERR_FILENO) == 1);
        reported = DownloadFirmware(
            *connection, image, plan, [&](std::size_t sent, std::size_t total) { progress.Update(sent, total); }, {},
            &cancel);
    } catch (const FirmwareDownloadFailed &error) {
        // A download stopped by the user also arrives here, told apart by Cancelled(), so its own
        // message is shown and not the one below saying that nothing was changed.
        std::cerr << "printer-cli: " << (error.Cancelled() ? "cancelled: " : "") << error.what() << '\n';
        return kExitNotDone;
    } catch (const OperationCancelled &) {
        std::cerr << "printer-cli: " << port << ": cancelled before anything was sent: nothing was changed\n";
        return kExitNotDone;
    } catch (const ConnectionError &error) {
        std::cerr << "printer-cli: " << error.what() << '\n';
        return kExitNotDone;
    }
    std::cout << port << "\tfirmware\t" << plan.model << '\t' << plan.current << '\t' << plan.next << '\n';
    // Only a port given for this run is saved, and only after the download succeeded. A failed
    // save gives status 1 although the printer has the new firmware and the result line is already
    // out.
    if (request.port && request.iniPath && !tasksettings::WritePort(*request.iniPath, *request.port)) {
        std::cerr << "printer-cli: the firmware is downloaded, but the port could not be saved in " << *request.iniPath
                  << '\n';
        return kExitNotDone;
    }
    return kExitDone;
}

} // namespace printer::cli
