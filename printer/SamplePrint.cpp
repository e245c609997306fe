#include "SamplePrint.h"

#include "PrinterQueries.h"

#include <chrono>

namespace printer {

SamplePrintResult PrintSample(Connection &connection, const SampleOptions &options)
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
    // Long enough for the slowest line the serial library offers (1200 baud, about 120 bytes a
    // second) to carry the whole receipt.
    const auto sendTime = std::chrono::seconds(5) + std::chrono::milliseconds(10) * receipt->size();
    connection.Send(*receipt, platform::posix::Clock::now() + sendTime);
    result.printed = true;
    result.after = QueryStatus(connection);
    return result;
}

} // namespace printer
