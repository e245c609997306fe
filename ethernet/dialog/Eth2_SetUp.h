#pragma once
// The Ethernet settings dialog: the printers found, the chosen printer's network settings, and
// the commands "1.Search Printer", "2.Change Setting" and "EXIT". The search and the change run
// in the core (PrinterSearch, SettingsChange); this class turns their notices into message
// boxes, their rows into list rows and their question into a Yes/No box.

#include "Eth2SetupTemplate.h"
#include "PrinterNetSettings.h"
#include "SetupServices.h"
#include "StyleDialog.h"

#include "Controls.h"
#include "Style.h"
#include "StyleButton.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class BusyCursor;

namespace lomex {
struct Notice;
struct SetupContext;
} // namespace lomex

class CEth2_SetUp : public StyleDialog {
    Q_OBJECT
public:
    explicit CEth2_SetUp(QWidget *pParent = nullptr);
    ~CEth2_SetUp() override;

    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(QImage &dc) override;
    // The dialog has no title bar: it is moved by dragging it anywhere outside its controls.
    LRESULT OnNcHitTest(QPoint screenPoint) override;

    void OnOK() override;
    void OnCancel() override;

    void OnSearchPrinter();
    void OnChangeSetting();
    void OnClickPrinterList(int item);
    void OnLaunchBrowser();

    void AddPrinterRow(const lomex::PrinterNetSettings &settings);
    // A printer that answered again: its row shows the latest answer.
    void UpdatePrinterRow(int index, const lomex::PrinterNetSettings &settings);
    void BuildSkin();

    QString m_strMac; // MAC column text of the row last clicked
    CListCtrl m_listPrinters;
    int m_nPort = 6001;
    Style m_bgStyle;
    StyleButton m_btnSearch;
    StyleButton m_btnChange;
    StyleButton m_btnExit;
    StyleButton m_btnBrowser;
    CStatic m_stNetwork;
    CStatic m_stIp;
    CStatic m_stSubnet;
    CStatic m_stGateway;
    CStatic m_stPort;
    CStatic m_stDhcp;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    // Tab and Backtab walk TabStops().
    bool focusNextPrevChild(bool next) override;

private:
    // The controls Tab stops at now, in the template's order: visible and enabled ones, each
    // address control as its four fields.
    [[nodiscard]] std::vector<QWidget *> TabStops() const;
    lomex::SetupContext MakeContext(BusyCursor &busy);
    void ShowNotice(const lomex::Notice &notice, BusyCursor &busy);
    bool Confirm(const lomex::Notice &question, BusyCursor &busy);
    void ScrollPrinterList(int dy);
    // Runs a search or a change beside the window (WorkBeside.h), its buttons off meanwhile.
    void RunWork(const std::function<void()> &work);

    lomex::SetupServices m_services = lomex::CurrentSetupServices();
    bool m_working = false;
    std::atomic<bool> m_cancel = false;
    std::optional<int> m_closeAfterWork; // IDOK or IDCANCEL, asked for while working
};
