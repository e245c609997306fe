#pragma once

#include "ChangeFields.h"
#include "Notice.h"
#include "SetupContext.h"
#include "UsbLink.h"

#include <vector>

namespace lomex {

struct ChangeOutcome {
    UsbLinkState linkState = UsbLinkState::UsbAbsent;
    bool completed = false;           // the completion notice was raised: the settings went out
    bool settingChanged = false;      // sent over the network; the module's entry reports it
    bool disableChangeButton = false; // "2.Change Setting" is disabled afterwards
    std::vector<Notice> notices;      // in the order they were raised, the question included
};

// The whole "2.Change Setting" command: the link check, then the change over
// USB or over the network. `confirm` answers the question.
ChangeOutcome ChangeSettings(SetupContext &context, const ChangeFields &fields, const ConfirmCallback &confirm);

} // namespace lomex
