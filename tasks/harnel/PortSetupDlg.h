#pragma once
// Port set-up: the user picks where the printer is (a serial port under its COM name with its
// line settings, a USB printer, or a network printer typed in or found by a search), tests it,
// and OK saves the port in the settings file when the printer answered.

#include "Controls.h"
#include "MachinePorts.h"
#include "NetworkPrinters.h"
#include "PortSpec.h"
#include "PrinterCheck.h"
#include "PrinterTests.h"
#include "TaskStyleDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the dialog looks at outside itself; a test points them at printers of its own.
struct PortSetupServices {
    std::function<std::vector<printer::FoundPort>()> findPorts;
    std::function<tasks::NetworkSearch()> searchNetwork;

    // The machine's ports and the real search (broadcast on port 2918).
    static PortSetupServices Machine();
};

class CPortSetupDlg : public TaskStyleDialog {
    Q_OBJECT
public:
    CPortSetupDlg(std::string iniPath, PortSetupServices services);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK: 1 when the printer answered and its port was saved, else 0.
    int m_nReady = 0;

    CComboBox m_cbPort;
    CComboBox m_cbBaud;
    CComboBox m_cbDataBits;
    CComboBox m_cbParity;
    CComboBox m_cbStopBits;
    CComboBox m_cbHandshake;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    // One entry of the port list: a port, the network address typed below it, or a serial
    // device without a COM name.
    struct PortChoice {
        std::optional<printer::PortSpec> port; // nothing: the typed address, or `serial` unnamed
        bool found = false;                    // added by the last search
        std::optional<printer::FoundPort> serial;
    };

    void OnSelChangePort(int index);
    // Asks for a COM name for the unnamed device of entry `index` and saves it in the user's
    // assignment file; false when it was not given one.
    bool NameSerialDevice(int index);
    [[nodiscard]] std::vector<std::string> FreeComNames() const;
    // The first entry with a port (the network address when no other has one).
    [[nodiscard]] int FirstPort() const;
    void OnSearch();
    void ShowSearch(const tasks::NetworkSearch &search);
    void OnTest();

    void AddChoice(const QString &text, std::optional<printer::PortSpec> port, bool found = false);
    void ShowSavedPort(const printer::PortSpec &port);
    void ShowLineSettings(const printer::SerialPortSpec &line);
    void EnableLineSettings();
    // The port of list entry `index`; nothing for the typed address or no entry.
    [[nodiscard]] const printer::PortSpec *PortAt(int index) const;
    // The port the controls describe, or why they describe none.
    [[nodiscard]] std::variant<printer::PortSpec, std::string> ChosenPort() const;

    std::string m_iniPath;
    PortSetupServices m_services;
    std::vector<PortChoice> m_choices;
    int m_networkChoice = -1;
    int m_lastChoice = -1; // where a choice that did not go through goes back to
    PrinterTests m_tests;
};
