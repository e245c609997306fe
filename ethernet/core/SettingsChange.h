#pragma once

#include "ChangeFields.h"
#include "Notice.h"
#include "PrinterNetSettings.h"
#include "SetupContext.h"
#include "UsbLink.h"

#include <optional>
#include <string>
#include <vector>

namespace lomex {

// How a change ended.
enum class ChangeResult : std::uint8_t {
    NotRun,      // the link check failed, or the port was refused
    Refused,     // the settings would leave the printer unreachable; nothing was sent
    Declined,    // a question was answered No; nothing was sent
    Failed,      // the change could not be made (cannot listen, cannot send)
    Unconfirmed, // the settings went out; the printer did not report them in time
    Confirmed,   // the printer answered with the new settings
    UsbWritten,  // written to the USB printer, which does not answer
};

struct ChangeOptions {
    // Off for experts: settings that look unreachable are sent all the same.
    bool checkSettings = true;
    // Answers the warning that another printer has the MAC or the address; empty counts as No.
    ConfirmCallback confirmWarning{};
};

struct ChangeOutcome {
    UsbLinkState linkState = UsbLinkState::UsbAbsent;
    ChangeResult result = ChangeResult::NotRun;
    bool settingChanged = false;                 // sent over the network; the module's entry reports it
    bool disableChangeButton = false;            // "2.Change Setting" is disabled afterwards
    std::string sentence;                        // what is known when the change was not completed
    std::optional<PrinterNetSettings> requested; // the settings asked for
    std::optional<PrinterNetSettings> before;    // the printer's answer before the change
    std::optional<PrinterNetSettings> reported;  // its latest answer after the commit
    std::vector<Notice> notices;                 // in the order they were raised, the questions included

    // The completion notice was raised: the printer confirmed (or, over USB, the bytes were written).
    bool Completed() const { return result == ChangeResult::Confirmed || result == ChangeResult::UsbWritten; }
};

// The whole "2.Change Setting" command: the link check, then the change over
// USB or over the network. `confirm` answers the question.
ChangeOutcome ChangeSettings(SetupContext &context, const ChangeFields &fields, const ConfirmCallback &confirm,
                             const ChangeOptions &options = {});

// True when a printer's answer shows the settings asked for (with DHCP on, the address fields are
// the server's).
bool ReportsSettings(const PrinterNetSettings &answer, const PrinterNetSettings &requested);

} // namespace lomex
