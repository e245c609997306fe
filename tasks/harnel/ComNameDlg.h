#pragma once
// Asks which free COM name a serial device without one gets; the lowest is proposed.

#include "Controls.h"
#include "TaskStyleDialog.h"

#include <string>
#include <vector>

class CComNameDlg : public TaskStyleDialog {
    Q_OBJECT
public:
    // `device` as the user recognises it ("/dev/ttyUSB1 (usb-FTDI_...)"); `freeNames` in order.
    CComNameDlg(QString device, std::vector<std::string> freeNames);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK: the name chosen.
    std::string m_chosen;

    CComboBox m_cbName;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    QString m_device;
    std::vector<std::string> m_freeNames;
};
