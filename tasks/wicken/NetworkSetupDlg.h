#pragma once
// Network configuration, after the Ethernet settings: the printers a fresh search finds, one of
// them chosen and tested on its TCP port, and OK saves it in the settings file when it answered.

#include "Controls.h"
#include "NetworkPrinters.h"
#include "PrinterCheck.h"
#include "PrinterTests.h"
#include "TaskStyleDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CNetworkSetupDlg : public TaskStyleDialog {
    Q_OBJECT
public:
    using Search = std::function<tasks::NetworkSearch()>;
    // `search` runs when the dialog opens and at each press of Search.
    CNetworkSetupDlg(std::string iniPath, Search search);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK: 1 when the printer answered and its port was saved, else 0.
    int m_nReady = 0;

    CListCtrl m_listPrinters;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void OnSearch();
    void ShowSearch(const tasks::NetworkSearch &search);
    void OnTest();
    // The chosen printer's port, or nothing (and a box saying so).
    [[nodiscard]] std::optional<printer::TcpPortSpec> ChosenPrinter();

    std::string m_iniPath;
    Search m_search;
    std::vector<lomex::PrinterNetSettings> m_printers;
    PrinterTests m_tests;
};
