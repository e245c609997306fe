#include "SettingsChange.h"

#include "DiscoveryChannel.h"
#include "UsbPrinterLink.h"

namespace lomex {
namespace {

// USB: the question comes first, the fields are read after it.
void ChangeOverUsb(SetupContext &context, const ChangeFields &fields, const ConfirmCallback &confirm,
                   NoticeLog &notices, ChangeOutcome &outcome)
{
    if (!notices.Ask(TextId::ConfirmChange, confirm)) {
        return;
    }
    if (SendUsbSetting(context, fields, notices) == UsbSetResult::FieldsRefused) {
        return;
    }
    outcome.disableChangeButton = true;
    notices.Show(TextId::ChangeComplete);
    outcome.completed = true;
}

// The set request, the wait for an answer and the commit. The first answer from
// another machine, whatever its length, or the time-out, ends the wait; what the
// answer says is not looked at. False when a message went out nowhere: a request
// that was not sent gets no commit.
bool SendSetAndCommit(DiscoveryChannel &channel, const DiscoveryPacket &request, int maxDatagrams)
{
    if (!channel.Send(request)) {
        return false;
    }
    int datagramsLeft = maxDatagrams;
    channel.NextReply(datagramsLeft, DiscoveryChannel::Oversize::Accept);
    return channel.Send(MakeSetCommit(request));
}

// Network: the fields are read before any socket exists, then the question.
void ChangeOverNetwork(SetupContext &context, const ChangeFields &fields, const ConfirmCallback &confirm,
                       NoticeLog &notices, ChangeOutcome &outcome)
{
    const std::optional<DiscoveryPacket> request = ReadChangeFields(fields, SetRequestChannel::Network, notices);
    if (!request) {
        return;
    }
    {
        DiscoveryChannel channel(context.constants, SetupReporting::Change, notices);
        if (notices.Ask(TextId::ConfirmChange, confirm)) {
            if (SendSetAndCommit(channel, *request, context.constants.maxDatagrams)) {
                notices.Show(TextId::ChangeComplete);
                outcome.completed = true;
                outcome.settingChanged = true;
            } else {
                notices.Show(TextId::CommunicationError);
            }
        }
    }
    outcome.disableChangeButton = true;
}

} // namespace

ChangeOutcome ChangeSettings(SetupContext &context, const ChangeFields &fields, const ConfirmCallback &confirm)
{
    ChangeOutcome outcome;
    NoticeLog notices(context.language, context.onNotice);
    outcome.linkState = CheckUsbPrinter(context, notices);
    if (outcome.linkState == UsbLinkState::UsbReady) {
        ChangeOverUsb(context, fields, confirm, notices, outcome);
    } else if (outcome.linkState == UsbLinkState::UsbAbsent) {
        ChangeOverNetwork(context, fields, confirm, notices, outcome);
    }
    outcome.notices = notices.Take();
    return outcome;
}

} // namespace lomex
