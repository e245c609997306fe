/*
 * Fills a list from a network search and turns the selected row into a TCP port to test or save.
 * Opening the dialog and pressing Search both go through OnSearch, whose result reaches
 * ShowSearch; that replaces m_printers and the rows together. ChosenPrinter relies on the two
 * having the same order, and both Test and OK start from it. OK closes the dialog only from the
 * callback of the test, once ConfirmPort has given a value.
 */
#include "NetworkSetupDlg.h"

#include "CommonControls.h"
#include "FocusMark.h"
#include "NetworkSetupTemplate.h"
#include "PortConfirmation.h"
#include "SearchBeside.h"
#include "SettingsText.h"

#include <QCoreApplication>

namespace {
// Read when shown, so that it is in the language of the translation loaded by then.
QString Caption()
{
    return QCoreApplication::translate("NetworkSetup", "Network configuration");
}
} // namespace

CNetworkSetupDlg::CNetworkSetupDlg(std::string iniPath, Search search)
    : TaskStyleDialog(kNetworkSetupTemplate), m_iniPath(std::move(iniPath)), m_search(std::move(search)),
      m_tests(*this, IDC_NET_RESULT)
{
    OnCommandId(IDC_NET_SEARCH, &CNetworkSetupDlg::OnSearch);
    OnCommandId(IDC_NET_TEST, &CNetworkSetupDlg::OnTest);
}

void CNetworkSetupDlg::DoDataExchange(CDataExchange *pDX)
{
    TaskStyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PRINTERS, m_listPrinters);
}

BOOL CNetworkSetupDlg::OnInitDialog()
{
    m_strTitle = Caption();
    TaskStyleDialog::OnInitDialog();
    // The columns share the width as 2, 1, 3 and 1 sevenths. Integer division rounds down, so they
    // never add up to more than the list: a width of 300 gives 85 + 42 + 128 + 42 = 297.
    const int width = m_listPrinters.GetListClientRect().width();
    m_listPrinters.InsertColumn(0, "IP", 2 * width / 7);
    m_listPrinters.InsertColumn(1, QCoreApplication::translate("NetworkSetup", "Port"), width / 7);
    m_listPrinters.InsertColumn(2, QCoreApplication::translate("NetworkSetup", "MAC address"), 3 * width / 7);
    m_listPrinters.InsertColumn(3, "DHCP", width / 7);
    m_listPrinters.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The list draws no focus of its own while it has no current row; the list owns the overlay.
    if (QWidget *list = m_listPrinters.GetSafeHwnd())
        new uikit::FocusMarkOverlay(list);
    // The Ethernet settings may just have moved a printer: only a fresh search tells where.
    OnSearch();
    return TRUE;
}

void CNetworkSetupDlg::OnSearch()
{
    // The result comes back through the callback, so the list is refilled there and not after this
    // call.
    SearchBeside(*this, IDC_NET_RESULT, m_search, [this](const tasks::NetworkSearch &search) { ShowSearch(search); });
}

void CNetworkSetupDlg::ShowSearch(const tasks::NetworkSearch &search)
{
    // Row n of the list is m_printers[n]. Rows are inserted in vector order, and ChosenPrinter
    // indexes the vector by row, so sorting or filtering one without the other would pick the
    // wrong printer.
    m_printers = search.printers;
    m_tests.Forget();
    m_listPrinters.DeleteAllItems();
    for (std::size_t row = 0; row < m_printers.size(); ++row) {
        const lomex::PrinterNetSettings &found = m_printers[row];
        const int at = static_cast<int>(row);
        m_listPrinters.InsertItem(at, QString::fromStdString(lomex::FormatAddress(found.ip)));
        m_listPrinters.SetItemText(at, 1, QString::number(tasks::TcpPortOf(found).port));
        m_listPrinters.SetItemText(at, 2, QString::fromStdString(lomex::FormatMac(found.mac)));
        m_listPrinters.SetItemText(at, 3,
                                   found.dhcp ? QCoreApplication::translate("NetworkSetup", "Yes")
                                              : QCoreApplication::translate("NetworkSetup", "No"));
    }
    if (ListViewControl *list = m_listPrinters.list(); list && list->topLevelItemCount() == 1)
        list->setCurrentItem(list->topLevelItem(0)); // the only printer is the one meant

    QString text =
        m_printers.empty()
            ? QCoreApplication::translate("NetworkSetup", "No printer on the network answered the search. Check its "
                                                          "cable and press Search again.")
            : QCoreApplication::translate("NetworkSetup", "%1 printer(s) answered.").arg(m_printers.size());
    // Problems are added even when printers answered, as a search can find some and still report
    // trouble.
    for (const std::string &problem : search.problems)
        text += QStringLiteral("\n") + QString::fromStdString(problem);
    SetDlgItemText(IDC_NET_RESULT, text);
}

std::optional<printer::TcpPortSpec> CNetworkSetupDlg::ChosenPrinter()
{
    const ListViewControl *list = m_listPrinters.list();
    const QList<QTreeWidgetItem *> selected = list ? list->selectedItems() : QList<QTreeWidgetItem *>{};
    // No list or no selection gives -1, which the range check below turns into a message instead
    // of an index.
    const int row = selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
    if (row < 0 || static_cast<std::size_t>(row) >= m_printers.size()) {
        MessageBox(m_printers.empty()
                       ? QCoreApplication::translate("NetworkSetup",
                                                     "No printer was found: press Search once it is connected.")
                       : QCoreApplication::translate("NetworkSetup", "Choose the printer to use from the list."),
                   Caption());
        return std::nullopt;
    }
    return tasks::TcpPortOf(m_printers[static_cast<std::size_t>(row)]);
}

void CNetworkSetupDlg::OnTest()
{
    if (const std::optional<printer::TcpPortSpec> chosen = ChosenPrinter())
        m_tests.Run(*chosen);
}

// As in port set-up: tested unless the last test was of this printer, saved when it answered.
void CNetworkSetupDlg::OnOK()
{
    if (IsWorking())
        return; // OK acts on what the work finds
    const std::optional<printer::TcpPortSpec> chosen = ChosenPrinter();
    if (!chosen)
        return;
    // Captured by value below, so the callback saves the very printer that was tested, even if the
    // selection or the list changes in the meantime.
    const printer::PortSpec port = *chosen;
    m_tests.Latest(port, [this, port](const printer::PrinterCheck &check) {
        // An empty result leaves the dialog open for another choice. Any value closes it with OK,
        // 0 included, so the caller must read m_nReady to learn whether the printer is ready.
        if (const std::optional<int> ready = ConfirmPort(*this, Caption(), m_iniPath, port, check)) {
            m_nReady = *ready;
            EndDialog(IDOK);
        }
    });
}
