/*
 * Runs the port set-up dialog and, after OK, puts its verdict into a copy of the record.
 */
#include "PortSetup.h"

ModuleContext RunPortSetup(const ModuleContext &received, PortSetupServices services)
{
    ModuleContext result(received);
    CPortSetupDlg dlg(received.iniPath.GetString(), std::move(services));
    if (dlg.DoModal() == IDOK)
        result.ready = static_cast<std::uint8_t>(dlg.m_nReady);
    return result;
}
