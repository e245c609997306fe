#pragma once
// The Ethernet settings dialog, shown through libLomex.so's entry, the library found in the
// folder this task library was loaded from (the launcher's).

#include <string>

struct EthernetSettingsCall {
    bool shown = false;   // the library was found and its dialog ran
    bool changed = false; // it sent new settings to a printer
    std::string problem;  // why it was not shown
};

// `folder` empty: the folder of the library this code is in.
EthernetSettingsCall ShowEthernetSettings(const std::string &folder = {});
