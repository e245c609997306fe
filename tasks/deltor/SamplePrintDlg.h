#pragma once
// Sample print: the sample receipt on the printer saved in the settings file, on the paper and in
// the code page chosen, with the printer's status before and after, and a box saying plainly why
// when the printer is offline, out of paper or does not answer.

#include "Controls.h"
#include "PortSpec.h"
#include "TaskStyleDialog.h"

#include <optional>
#include <string>

class CSamplePrintDlg : public TaskStyleDialog {
    Q_OBJECT
public:
    explicit CSamplePrintDlg(std::string iniPath);

    BOOL OnInitDialog() override;

    CComboBox m_cbPaper;
    CComboBox m_cbCodePage;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void OnPrint();

    std::string m_iniPath;
    std::optional<printer::PortSpec> m_port;
};
