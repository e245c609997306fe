#include "NetworkSetup.h"

#include "MessageBox.h"

#include <QCoreApplication>

NetworkSetupServices NetworkSetupServices::Machine()
{
    return {[] { return ShowEthernetSettings(); },
            [] { return tasks::SearchNetworkPrinters(lomex::DiscoveryConstants{}); }};
}

ModuleContext RunNetworkSetup(const ModuleContext &received, NetworkSetupServices services)
{
    // An empty function counts as not shown, so the warning appears with no reason in it.
    const EthernetSettingsCall settings =
        services.showEthernetSettings ? services.showEthernetSettings() : EthernetSettingsCall{};
    if (!settings.shown) {
        // The printer may already be set up on the network: choosing it still works.
        ShowMessageBox(
            {MessageBoxKind::Dialog,
             QCoreApplication::translate("NetworkSetup", "The Ethernet settings could not be opened: %1\n\nYou can "
                                                         "still choose the printer to use.")
                 .arg(QString::fromStdString(settings.problem)),
             QCoreApplication::translate("NetworkSetup", "Network configuration"), MB_OK | MB_ICONWARNING},
            nullptr);
    }
    ModuleContext result(received);
    // `services` is this call's own copy, so its search can be moved out.
    CNetworkSetupDlg dlg(received.iniPath.GetString(), std::move(services.searchNetwork));
    if (dlg.DoModal() == IDOK)
        result.ready = static_cast<std::uint8_t>(dlg.m_nReady);
    return result;
}
