/*
 * Runs a printer search over USB or the network, as the link check decides. SearchPrinters owns
 * the notice log and fills the outcome; without a USB printer it hands over to SearchNetwork,
 * which opens a channel, lets CollectReplies feed the rows and passes their changes to the
 * context's callbacks. A search that runs reports in a fixed order: list emptied, rows, then the
 * closing notice.
 */
#include "PrinterSearch.h"

#include "DiscoveryChannel.h"
#include "ReplyCollector.h"
#include "UsbPrinterLink.h"

namespace lomex {
namespace {

void ListEmptied(const SetupContext &context)
{
    if (context.onListEmptied) {
        context.onListEmptied();
    }
}

void RowAdded(const SetupContext &context, const PrinterNetSettings &row)
{
    if (context.onRow) {
        context.onRow(row);
    }
}

std::string CutText(int cap)
{
    return "More printers answered than the list holds: it shows the first " + std::to_string(cap) + ".";
}

} // namespace

NetworkSearchResult SearchNetwork(SetupContext &context, NoticeLog &notices)
{
    NetworkSearchResult result;
    // A negative maxRows becomes 0, which PrinterRows takes as no cap.
    PrinterRows rows(static_cast<std::size_t>(std::max(0, context.constants.maxRows)));
    {
        DiscoveryChannel channel(context.constants, SetupReporting::Search, notices, context.cancelled);
        // Runs before the failure test, so the list is emptied even when the channel could not
        // open.
        ListEmptied(context);
        if (!channel.Failure().empty()) {
            result.failure = channel.Failure();
            notices.ShowSentence(TextId::SearchFailed, result.failure);
            return result;
        }
        const CollectedReplies collected = CollectReplies(
            channel, context.constants, rows, [&context](const PrinterRows::Taken &taken, const FoundPrinter &row) {
                if (taken.added) {
                    RowAdded(context, row.settings);
                } else if (context.onRowUpdated) {
                    context.onRowUpdated(taken.index, row.settings);
                }
            });
        result.skipped = collected.skipped;
        result.truncated = rows.Truncated();
        if (!collected.requestSent) {
            result.failure = "The search request could not be sent on any network: check this PC's network "
                             "connection and try again.";
            notices.ShowSentence(TextId::SearchFailed, result.failure);
        } else {
            if (result.truncated) {
                notices.ShowSentence(TextId::ListCut, CutText(context.constants.maxRows));
            }
            notices.Show(TextId::SearchComplete);
        }
    } // the sockets close before the command returns
    result.rows = rows.TakeRows();
    return result;
}

SearchOutcome SearchPrinters(SetupContext &context)
{
    SearchOutcome outcome;
    NoticeLog notices(context.language, context.onNotice);
    outcome.linkState = CheckUsbPrinter(context, notices);
    switch (outcome.linkState) {
    // No search runs: listEmptied stays false and no row is reported.
    case UsbLinkState::UsbFailed:
        break;
    case UsbLinkState::UsbReady:
        outcome.listEmptied = true;
        ListEmptied(context);
        if (const std::optional<PrinterNetSettings> row = SearchUsbPrinter(context)) {
            // A USB row has no sender address, so that field stays zero.
            outcome.rows.push_back({*row, {}, {}});
            RowAdded(context, *row);
        }
        notices.Show(TextId::SearchComplete);
        break;
    case UsbLinkState::UsbAbsent:
        outcome.listEmptied = true;
        // Assigns only the base part, so linkState and listEmptied set above survive.
        static_cast<NetworkSearchResult &>(outcome) = SearchNetwork(context, notices);
        break;
    }
    outcome.notices = notices.Take();
    return outcome;
}

} // namespace lomex
