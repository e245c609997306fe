#pragma once
// User set-up: the settings the printer on the saved port keeps (paper, density, speed, code page,
// auto-cut, buzzer, its serial line), read from it, changed, written (only what changed), and read
// back after the restart that takes them in: each value is said to have taken or not. When the
// serial line of the saved port changes, the saved port follows. The values can be kept in a small
// file and loaded from it, to set up many printers alike.

#include "Controls.h"
#include "PortSpec.h"
#include "TaskStyleDialog.h"
#include "UserSettings.h"

#include <functional>
#include <optional>
#include <string>

class CUserSetupDlg : public TaskStyleDialog {
    Q_OBJECT
public:
    // Asks the user for a file to save to (`save`) or load from; empty when none was chosen. A test
    // gives its own.
    using ChooseFile = std::function<std::string(QWidget *parent, bool save)>;
    CUserSetupDlg(std::string iniPath, ChooseFile choose);

    BOOL OnInitDialog() override;

    // The values the fields hold, of the settings the printer reported (all before a read); nothing
    // (and a box) when the code page is not one.
    [[nodiscard]] std::optional<printer::usersetup::Values> FieldValues(bool quiet = false);

    CComboBox m_cbPaper;
    CComboBox m_cbDensity;
    CComboBox m_cbSpeed;
    CComboBox m_cbBaud;
    CComboBox m_cbFrame;
    CComboBox m_cbHandshake;
    CButton m_chkAutoCut;
    CButton m_chkBuzzer;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void OnRead();
    void OnWrite();
    void OnDefaults();
    void OnSave();
    void OnLoad();
    void ShowValues(const printer::usersetup::Values &values);
    // A field the printer does not report is greyed; Write waits for a read.
    void EnableFields();
    void Fail(const QString &said, const std::exception &error);

    std::string m_iniPath;
    ChooseFile m_choose;
    std::optional<printer::PortSpec> m_port;
    std::optional<printer::usersetup::Values> m_read; // what the printer held when last read
};
