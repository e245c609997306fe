#include "PrinterSearch.h"

#include "DiscoveryChannel.h"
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

} // namespace

std::vector<PrinterNetSettings> SearchNetwork(SetupContext &context, NoticeLog &notices)
{
    std::vector<PrinterNetSettings> rows;
    {
        DiscoveryChannel channel(context.constants, SetupReporting::Search, notices);
        channel.Send(MakeSearchRequest());
        ListEmptied(context);
        int datagramsLeft = context.constants.maxDatagrams;
        while (const std::optional<Reply> reply = channel.NextReply(datagramsLeft)) {
            rows.push_back(DecodeReply(reply->bytes));
            RowAdded(context, rows.back());
        }
        notices.Show(TextId::SearchComplete);
    } // the sockets close before the command returns
    return rows;
}

SearchOutcome SearchPrinters(SetupContext &context)
{
    SearchOutcome outcome;
    NoticeLog notices(context.language, context.onNotice);
    outcome.linkState = CheckUsbPrinter(context, notices);
    switch (outcome.linkState) {
    case UsbLinkState::UsbFailed:
        break;
    case UsbLinkState::UsbReady:
        outcome.listEmptied = true;
        ListEmptied(context);
        if (const std::optional<PrinterNetSettings> row = SearchUsbPrinter(context)) {
            outcome.rows.push_back(*row);
            RowAdded(context, *row);
        }
        notices.Show(TextId::SearchComplete);
        break;
    case UsbLinkState::UsbAbsent:
        outcome.listEmptied = true;
        outcome.rows = SearchNetwork(context, notices);
        break;
    }
    outcome.notices = notices.Take();
    return outcome;
}

} // namespace lomex
