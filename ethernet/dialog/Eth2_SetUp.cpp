#include "Eth2_SetUp.h"

#include "BusyCursor.h"
#include "LomexModule.h"
#include "PrinterSearch.h"
#include "SettingsChange.h"
#include "SettingsText.h"
#include "WorkBeside.h"

#include "CommonControls.h"
#include "Language.h"
#include "MessageBox.h"
#include "Shell.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

QString FromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// An address control is a frame around four fields: the frame shows no caret, so it is no stop
// of its own, and a focus given to it goes to its first field. Each field stays a stop: the
// control has no other key that moves from one field to the next.
void PassFocusToFirstField(IpAddressControl *address)
{
    if (address) {
        address->setFocusPolicy(Qt::NoFocus);
        address->setFocusProxy(address->Field(0));
    }
}

} // namespace

CEth2_SetUp::CEth2_SetUp(QWidget *pParent) : StyleDialog(kEth2SetupTemplate, pParent)
{
    OnCommandId(IDC_SEARCH_PRINTER, &CEth2_SetUp::OnSearchPrinter);
    OnNotifyId(IDC_PRINTER_LIST, NM_CLICK, &CEth2_SetUp::OnClickPrinterList);
    OnCommandId(IDC_CHANGE_SETTING, &CEth2_SetUp::OnChangeSetting);
    OnCommandId(IDC_LAUNCH_BROWSER, &CEth2_SetUp::OnLaunchBrowser);
}

CEth2_SetUp::~CEth2_SetUp() = default;

void CEth2_SetUp::DoDataExchange(CDataExchange *pDX)
{
    StyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PRINTER_LIST, m_listPrinters);
    DDX_Text(pDX, IDC_PORT, m_nPort);
    DDX_Control(pDX, IDC_SEARCH_PRINTER, m_btnSearch);
    DDX_Control(pDX, IDC_CHANGE_SETTING, m_btnChange);
    DDX_Control(pDX, IDOK, m_btnExit);
    DDX_Control(pDX, IDC_LAUNCH_BROWSER, m_btnBrowser);
    DDX_Control(pDX, IDC_LABEL_NETWORK, m_stNetwork);
    DDX_Control(pDX, IDC_LABEL_IP, m_stIp);
    DDX_Control(pDX, IDC_LABEL_SUBNET, m_stSubnet);
    DDX_Control(pDX, IDC_LABEL_GATEWAY, m_stGateway);
    DDX_Control(pDX, IDC_LABEL_PORT, m_stPort);
    DDX_Control(pDX, IDC_LABEL_DHCP, m_stDhcp);
}

BOOL CEth2_SetUp::OnInitDialog()
{
    StyleDialog::OnInitDialog(); // also writes the port value into its box

    const int width = m_listPrinters.GetListClientRect().width();
    m_listPrinters.InsertColumn(0, "IP", width / 5);
    m_listPrinters.InsertColumn(1, "PORT", width / 10);
    m_listPrinters.InsertColumn(2, "Subnet", width / 5);
    m_listPrinters.InsertColumn(3, "Gateway", width / 5);
    m_listPrinters.InsertColumn(4, "Mac Address", 3 * width / 10);
    m_listPrinters.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (ListViewControl *list = m_listPrinters.list()) {
        // New rows are scrolled to by pixels.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The template gives the list no label: the only control a screen reader cannot name.
        list->setAccessibleName(QStringLiteral("Printers"));
    }

    m_btnChange.EnableWindow(FALSE);
    for (const int id : {IDC_IP_ADDRESS, IDC_SUBNET, IDC_GATEWAY}) {
        PassFocusToFirstField(GetDlgItemAs<IpAddressControl>(id));
    }

    if (GetSystemDefaultLangID() == LANG_ID_KOREAN) {
        m_btnSearch.SetWindowText(QStringLiteral("1.프린터 검색"));
        m_btnChange.SetWindowText(QStringLiteral("2.설정 변경"));
        m_btnExit.SetWindowText(QStringLiteral("닫기"));
    }

    BuildSkin();
    g_settingChanged = 0;
    return TRUE;
}

BOOL CEth2_SetUp::OnEraseBkgnd(QImage &dc)
{
    StyleDialog::OnEraseBkgnd(dc);
    m_bgStyle.Paint(dc, m_rcWindow);
    return TRUE;
}

std::vector<QWidget *> CEth2_SetUp::TabStops() const
{
    std::vector<QWidget *> stops;
    const auto add = [&stops](QWidget *widget) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            stops.push_back(widget);
        }
    };
    for (const DialogControl &control : kEth2SetupTemplate.controls) {
        QWidget *widget = GetDlgItem(control.id);
        if (!widget) {
            continue;
        }
        if (const auto *address = qobject_cast<IpAddressControl *>(widget)) {
            for (int field = 0; field < 4; ++field) {
                add(address->Field(field));
            }
        } else {
            add(widget);
        }
    }
    return stops;
}

// Qt's focus chain follows the order the widgets were made in, and an address control's fields
// are made inside it before it takes its place; the template's order is the one that counts.
bool CEth2_SetUp::focusNextPrevChild(bool next)
{
    const std::vector<QWidget *> stops = TabStops();
    if (stops.empty()) {
        return StyleDialog::focusNextPrevChild(next);
    }
    const std::size_t count = stops.size();
    const auto at = std::find(stops.begin(), stops.end(), focusWidget());
    // From outside the stops, forward goes to the first one and back to the last.
    const std::size_t from = at != stops.end() ? static_cast<std::size_t>(at - stops.begin()) : (next ? count - 1 : 0);
    QWidget *target = stops[(from + (next ? 1 : count - 1)) % count];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

LRESULT CEth2_SetUp::OnNcHitTest(QPoint)
{
    return HTCAPTION;
}

// Everything the core shows or asks runs on the window's thread; the core itself runs beside it.
lomex::SetupContext CEth2_SetUp::MakeContext(BusyCursor &busy)
{
    lomex::SetupContext context{*m_services.link, *m_services.clock, m_services.constants};
    // The dialog layer's language identifier is the one rule for every text the module shows.
    context.language = lomex::LanguageFromLangId(GetSystemDefaultLangID());
    context.window = this;
    context.cancelled = &m_cancel;
    context.onNotice = [this, &busy](const lomex::Notice &notice) {
        // A search the user broke off by closing the dialog ends without its boxes.
        const bool searchEnd = notice.id == lomex::TextId::SearchComplete || notice.id == lomex::TextId::ListCut;
        if (!(m_cancel && searchEnd)) {
            OnWindowThread(this, [&] { ShowNotice(notice, busy); });
        }
    };
    context.onListEmptied = [this] { OnWindowThread(this, [this] { m_listPrinters.DeleteAllItems(); }); };
    context.onRow = [this](const lomex::PrinterNetSettings &row) { OnWindowThread(this, [&] { AddPrinterRow(row); }); };
    context.onRowUpdated = [this](std::size_t index, const lomex::PrinterNetSettings &row) {
        OnWindowThread(this, [&] { UpdatePrinterRow(static_cast<int>(index), row); });
    };
    return context;
}

void CEth2_SetUp::ShowNotice(const lomex::Notice &notice, BusyCursor &busy)
{
    const BusyCursor::Pause normalPointer(&busy);
    if (notice.box == lomex::NoticeBox::Framework) {
        AfxMessageBox(FromUtf8(notice.text));
    } else {
        MessageBox(FromUtf8(notice.text), FromUtf8(notice.caption), MB_OK);
    }
}

bool CEth2_SetUp::Confirm(const lomex::Notice &question, BusyCursor &busy)
{
    if (m_cancel) {
        return false;
    }
    bool yes = false;
    OnWindowThread(this, [&] {
        const BusyCursor::Pause normalPointer(&busy);
        yes = MessageBox(FromUtf8(question.text), FromUtf8(question.caption), MB_YESNO) == IDYES;
    });
    return yes;
}

void CEth2_SetUp::RunWork(const std::function<void()> &work)
{
    m_working = true;
    m_cancel = false;
    const BOOL changeWasEnabled = m_btnChange.IsWindowEnabled();
    m_btnSearch.EnableWindow(FALSE);
    m_btnChange.EnableWindow(FALSE);
    {
        // Each use ends with the USB link closed, however it ended: the printer is free for other
        // programs between uses, and nothing is left to close at the end of the process.
        struct CloseLink {
            lomex::UsbLink &link;
            ~CloseLink() { link.Close(); }
        } const closeLink{*m_services.link};
        RunBesideWindow(work);
    }
    m_btnSearch.EnableWindow(TRUE);
    m_btnChange.EnableWindow(changeWasEnabled);
    m_working = false;
    if (m_closeAfterWork) {
        const int how = *m_closeAfterWork;
        m_closeAfterWork.reset();
        how == IDOK ? StyleDialog::OnOK() : StyleDialog::OnCancel();
    }
}

// EXIT, Escape and the close paths during a search or a change end it first, then the dialog.
void CEth2_SetUp::OnOK()
{
    if (m_working) {
        m_cancel = true;
        m_closeAfterWork = IDOK;
        return;
    }
    StyleDialog::OnOK();
}

void CEth2_SetUp::OnCancel()
{
    if (m_working) {
        m_cancel = true;
        m_closeAfterWork = IDCANCEL;
        return;
    }
    StyleDialog::OnCancel();
}

void CEth2_SetUp::OnSearchPrinter()
{
    if (m_working) {
        return;
    }
    BusyCursor busy;
    lomex::SetupContext context = MakeContext(busy);
    RunWork([&context] { lomex::SearchPrinters(context); });
}

void CEth2_SetUp::OnChangeSetting()
{
    if (m_working) {
        return;
    }
    BusyCursor busy;
    lomex::SetupContext context = MakeContext(busy);

    lomex::ChangeFields fields;
    fields.ipText = GetDlgItemText(IDC_IP_ADDRESS).toStdString();
    fields.subnetText = GetDlgItemText(IDC_SUBNET).toStdString();
    fields.gatewayText = GetDlgItemText(IDC_GATEWAY).toStdString();
    fields.macText = m_strMac.toStdString();
    CButton dhcp;
    dhcp.Attach(GetDlgItem(IDC_DHCP));
    fields.dhcp = dhcp.GetCheck() == 1;
    // The port goes through the dialog's data exchange, which shows its own message on a text
    // that is not a whole number.
    fields.readPort = [this, &busy]() -> std::optional<int> {
        std::optional<int> port;
        OnWindowThread(this, [&] {
            const BusyCursor::Pause normalPointer(&busy);
            if (UpdateData(TRUE)) {
                port = m_nPort;
            }
        });
        return port;
    };

    const lomex::ConfirmCallback confirm = [this, &busy](const lomex::Notice &question) {
        return Confirm(question, busy);
    };
    lomex::ChangeOptions options;
    options.confirmWarning = confirm;
    lomex::ChangeOutcome outcome;
    RunWork([&] { outcome = lomex::ChangeSettings(context, fields, confirm, options); });
    if (outcome.disableChangeButton) {
        m_btnChange.EnableWindow(FALSE);
    }
    if (outcome.settingChanged) {
        g_settingChanged = 1;
    }
}

void CEth2_SetUp::OnClickPrinterList(int item)
{
    if (item == -1) {
        m_btnChange.EnableWindow(FALSE);
        return;
    }
    const QString ipText = m_listPrinters.GetItemText(item, 0);
    CButton dhcp;
    dhcp.Attach(GetDlgItem(IDC_DHCP));
    dhcp.SetCheck(lomex::DhcpFromIpColumn(ipText.toStdString()) ? 1 : 0);
    SetDlgItemText(IDC_IP_ADDRESS, ipText);

    if (!ipText.isEmpty()) {
        m_btnBrowser.EnableWindow(TRUE);
        m_btnBrowser.SetDisabledLookFlag(FALSE);
        update();
    }

    m_nPort = std::atoi(m_listPrinters.GetItemText(item, 1).toStdString().c_str());
    SetDlgItemText(IDC_SUBNET, m_listPrinters.GetItemText(item, 2));
    SetDlgItemText(IDC_GATEWAY, m_listPrinters.GetItemText(item, 3));
    m_strMac = m_listPrinters.GetItemText(item, 4);
    m_btnChange.EnableWindow(TRUE);
    UpdateData(FALSE);
}

// The address goes to the user's browser as a web address: a bare address is not one for the
// openers on this system, so the scheme is added; anything but four filled fields is not sent.
void CEth2_SetUp::OnLaunchBrowser()
{
    CIPAddressCtrl ip;
    ip.Attach(GetDlgItem(IDC_IP_ADDRESS));
    std::array<std::uint8_t, 4> fields{};
    if (ip.GetAddress(fields) != 4) {
        return;
    }
    platform::ShellOpen("http://" + lomex::FormatAddress(fields) + "/");
}

void CEth2_SetUp::AddPrinterRow(const lomex::PrinterNetSettings &settings)
{
    const int index = m_listPrinters.GetItemCount();
    m_listPrinters.InsertItem(index, FromUtf8(lomex::FormatIpColumn(settings)));
    UpdatePrinterRow(index, settings);
    // Back to the top (no list scrolls that far), then 20 steps down for every row above the new
    // one, which brings the newest answer into view.
    ScrollPrinterList(-1999999999);
    ScrollPrinterList(20 * index);
}

void CEth2_SetUp::UpdatePrinterRow(int index, const lomex::PrinterNetSettings &settings)
{
    m_listPrinters.SetItemText(index, 0, FromUtf8(lomex::FormatIpColumn(settings)));
    m_listPrinters.SetItemText(index, 1, FromUtf8(lomex::FormatPort(settings.port)));
    m_listPrinters.SetItemText(index, 2, FromUtf8(lomex::FormatAddress(settings.subnet)));
    m_listPrinters.SetItemText(index, 3, FromUtf8(lomex::FormatAddress(settings.gateway)));
    m_listPrinters.SetItemText(index, 4, FromUtf8(lomex::FormatMac(settings.mac)));
}

void CEth2_SetUp::ScrollPrinterList(int dy)
{
    ListViewControl *list = m_listPrinters.list();
    if (!list) {
        return;
    }
    // No events run during a search: bring the scroll range up to date with the rows first.
    list->doItemsLayout();
    QScrollBar *bar = list->verticalScrollBar();
    const long long target = static_cast<long long>(bar->value()) + dy;
    bar->setValue(static_cast<int>(std::clamp<long long>(target, bar->minimum(), bar->maximum())));
}
