#include "SamplePrint.h"

#include "PrinterQueries.h"

#include <algorithm>
#include <chrono>

namespace printer {

SamplePrintResult PrintSample(Connection &connection, const SampleOptions &options, const SendProgress &progress)
{
    SamplePrintResult result;
    result.before = QueryStatus(connection);
    if (!result.before.online || result.before.paperEnd) {
        result.problem = "the printer cannot print now: " + escpos::DescribeStatus(result.before);
        return result;
    }
    const std::optional<escpos::Bytes> receipt = BuildSampleReceipt(options);
    if (!receipt) {
        result.problem = "the sample cannot be made for that paper and code page";
        return result;
    }
    SendInPieces(connection, *receipt, progress);
    result.printed = true;
    // The status request goes out behind the receipt, which may still be on its way down a slow
    // serial line (a driver takes kilobytes at once): its answer may take as long as the receipt.
    const auto lineTime = std::chrono::duration_cast<std::chrono::milliseconds>(SendDeadline(receipt->size()) -
                                                                                platform::posix::Clock::now());
    result.after = QueryStatus(connection, std::max(kAnswerTime, lineTime));
    return result;
}

} // namespace printer
