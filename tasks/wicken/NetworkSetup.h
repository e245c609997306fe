#pragma once

#include "EthernetSettingsCall.h"
#include "NetworkSetupDlg.h"
#include "TaskModule.h"

#include <functional>

// What network configuration reaches outside its dialog; a test points them at its own.
struct NetworkSetupServices {
    std::function<EthernetSettingsCall()> showEthernetSettings;
    CNetworkSetupDlg::Search searchNetwork;

    // libLomex.so beside the launcher and the real search (broadcast on port 2918).
    static NetworkSetupServices Machine();
};

// The Ethernet settings first, then the printer to use. OK: the record with `ready` 1 when the
// chosen printer answered and its port was saved, else 0. Cancel: the record as it came.
ModuleContext RunNetworkSetup(const ModuleContext &received, NetworkSetupServices services);
