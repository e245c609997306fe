#include "UsbPrinterLink.h"
#include "PrinterModels.h"

#include "DiscoveryPacket.h"
#include "UsbFrames.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace lomex {
namespace {

constexpr int kLinkMode = 1; // every write of the link check and of the USB search
constexpr int kSetMode = 0;  // both writes of the USB set
constexpr unsigned kMaxCollected = 99;
constexpr std::size_t kVersionAnswerBytes = 7;
constexpr double kNewestLowFirmware = 1.04;

constexpr auto &kCheckModels = nabrel::kFamilyModels;
// "ORVIK-100_OEM" is tried only by the link check.
constexpr std::array<const char *, 3> kTransferModels = {"ORVIK-100", "ZENTA30V", "ZENTA30H"};

bool OpenFirst(SetupContext &context, std::span<const char *const> models)
{
    return std::any_of(models.begin(), models.end(),
                       [&](const char *model) { return context.link.Open(context.window, model) != 0; });
}

template <std::size_t N> int WriteBytes(UsbLink &link, const std::array<std::uint8_t, N> &bytes, int mode)
{
    return link.Write(bytes.data(), static_cast<unsigned>(bytes.size()), mode);
}

// Polls the link until `wanted` bytes have arrived in all or the empty reads
// run out; empty reads are counted over the whole collection.
std::size_t Collect(SetupContext &context, std::array<std::uint8_t, 100> &answer, std::size_t wanted)
{
    std::size_t received = 0;
    int emptyReads = 0;
    for (;;) {
        const unsigned room = kMaxCollected - static_cast<unsigned>(received);
        const unsigned got = std::min<unsigned>(context.link.Read(answer.data() + received, room), room);
        if (got == 0) {
            if (++emptyReads >= context.constants.usbMaxEmptyReads) {
                return received;
            }
        } else {
            received += got;
            if (received >= wanted) {
                return received;
            }
        }
        context.clock.Wait(context.constants.usbPollInterval);
    }
}

// atof's reading of a number, in the C locale whatever the process's: an
// exponent too large gives infinity and one too small gives 0, as atof does.
double ReadDecimal(std::string_view text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string terminated(text);
    return cLocale ? strtod_l(terminated.c_str(), nullptr, cLocale) : 0.0;
}

} // namespace

std::optional<float> VersionFromAnswer(std::span<const std::uint8_t> answer)
{
    const auto zero = std::find(answer.begin(), answer.end(), std::uint8_t{0});
    const std::string_view text(reinterpret_cast<const char *>(answer.data()),
                                static_cast<std::size_t>(zero - answer.begin()));
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    // The number starts one character before the '.'; a '.' at the very start
    // has nothing before it, so reading starts at the '.' itself.
    const std::size_t start = dot == 0 ? 0 : dot - 1;
    return static_cast<float>(ReadDecimal(text.substr(start)));
}

UsbLinkState CheckUsbPrinter(SetupContext &context, NoticeLog &notices)
{
    if (!OpenFirst(context, kCheckModels)) {
        return UsbLinkState::UsbAbsent;
    }
    if (WriteBytes(context.link, kEscInitialize, kLinkMode) == 0) {
        notices.Show(TextId::CommunicationError);
        return UsbLinkState::UsbFailed;
    }
    WriteBytes(context.link, kGsTransmitVersion, kLinkMode);

    std::array<std::uint8_t, 100> answer{};
    const std::size_t received = Collect(context, answer, kVersionAnswerBytes);
    context.link.Close();

    const std::optional<float> version = VersionFromAnswer(std::span(answer.data(), received));
    if (!version) {
        notices.Show(TextId::CommunicationError);
        return UsbLinkState::UsbFailed;
    }
    if (static_cast<double>(*version) > kNewestLowFirmware) {
        return UsbLinkState::UsbReady;
    }
    notices.Show(TextId::LowFirmware);
    return UsbLinkState::UsbFailed;
}

std::optional<PrinterNetSettings> SearchUsbPrinter(SetupContext &context)
{
    if (!OpenFirst(context, kTransferModels)) {
        return std::nullopt;
    }
    if (WriteBytes(context.link, kEscInitialize, kLinkMode) == 0) {
        return std::nullopt; // ends without closing: every operation opens the link anew
    }
    WriteBytes(context.link, MakeUsbSearchFrame(), kLinkMode);
    WriteBytes(context.link, kEscInitialize, kLinkMode);
    context.clock.Wait(context.constants.usbSearchWait);

    std::array<std::uint8_t, 100> answer{};
    // A reply still short after the last empty read is listed all the same,
    // its missing bytes read as 0.
    Collect(context, answer, kDiscoveryPacketSize);
    const PrinterNetSettings row = DecodeReply(std::span(answer.data(), kDiscoveryPacketSize));
    context.link.Close();
    return row;
}

UsbSetResult SendUsbSetting(SetupContext &context, const ChangeFields &fields, NoticeLog &notices)
{
    const std::optional<DiscoveryPacket> request = ReadChangeFields(fields, SetRequestChannel::Usb, notices);
    if (!request) {
        return UsbSetResult::FieldsRefused;
    }
    if (!OpenFirst(context, kTransferModels)) {
        return UsbSetResult::Sent; // nothing written, and nobody is told
    }
    if (WriteBytes(context.link, MakeUsbSetHeader().bytes(), kSetMode) != 0) {
        context.link.Write(request->data(), static_cast<unsigned>(request->size()), kSetMode);
    }
    return UsbSetResult::Sent;
}

} // namespace lomex
