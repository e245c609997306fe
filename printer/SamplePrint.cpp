#include "SamplePrint.h"

#include "PrinterQueries.h"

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
    result.after = QueryStatus(connection);
    return result;
}

} // namespace printer
