/*
 * Opens a port, asks the printer for its status and then its identity, and puts the outcome into
 * words. A connection error ends up as text in the result, while a cancel goes on to the caller.
 * The connection lasts for one check.
 */
#include "PrinterCheck.h"

#include "OpenConnection.h"

namespace printer {
namespace {

std::string DescribeIdentity(const PrinterIdentity &identity)
{
    std::string text;
    if (identity.model)
        text = *identity.model;
    // A maker alone reads "made by Vesko"; after a model it reads "R-80 by Vesko".
    if (identity.maker)
        text += (text.empty() ? "made by " : " by ") + *identity.maker;
    if (identity.firmware)
        text += (text.empty() ? "firmware " : ", firmware ") + *identity.firmware;
    return text;
}

} // namespace

PrinterCheck CheckPrinter(const PortSpec &port, std::chrono::milliseconds answerTime, const Cancellation *cancel)
{
    PrinterCheck check;
    check.port = FormatPortSpec(port);
    try {
        const auto connection = OpenConnection(port, platform::posix::Clock::now() + kConnectTime, cancel);
        check.status = escpos::DescribeStatus(QueryStatus(*connection, answerTime));
        check.answered = true;
        // Not every printer answers GS I; its status is what makes it ready.
        try {
            check.identity = DescribeIdentity(QueryIdentity(*connection, answerTime));
        } catch (const OperationCancelled &) {
            // OperationCancelled is a ConnectionError too, so it is caught first, or a cancel
            // would pass for a missing identity.
            throw;
        } catch (const ConnectionError &) {
            check.identity.clear();
        }
    } catch (const OperationCancelled &) {
        throw;
    } catch (const ConnectionError &error) {
        // `answered` is still false here, as identity errors end in the inner catch.
        check.status = error.what();
    }
    return check;
}

std::string DescribeCheck(const PrinterCheck &check)
{
    if (!check.answered)
        return check.status;
    return check.port + ": " + check.status + "\n" +
           (check.identity.empty() ? std::string("The printer does not say what it is.") : check.identity);
}

} // namespace printer
