/*
 * Lets the user pick the printer's port, test it, and save it once OK has a check of it. The port
 * list and m_choices run in parallel: row i of the list is m_choices[i], so both grow and shrink
 * together. A choice without a port is either the network row, whose address comes from the edit
 * field, or a serial device that still needs a COM name. ChosenPort turns the row and the fields
 * into a port or a text for the user, and both OnTest and OnOK start from it. Printers found by a
 * search stay at the end, where the next search can drop them.
 */
#include "PortSetupDlg.h"

#include "ComAssignmentEdit.h"
#include "ComAssignments.h"
#include "ComNameDlg.h"
#include "PortConfirmation.h"
#include "PortSetupTemplate.h"
#include "SearchBeside.h"
#include "SettingsText.h"
#include "TaskSettings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <filesystem>

#include <QCoreApplication>

namespace {

// Read when shown, so that it is in the language of the translation loaded by then.
QString Caption()
{
    return QCoreApplication::translate("PortSetup", "Port set-up");
}

// The values and their names share one order, and the list's row is the index into both: Even is
// row 2 in each. Add or move entries in both tables together.
constexpr printer::Parity kParities[] = {printer::Parity::None, printer::Parity::Odd, printer::Parity::Even,
                                         printer::Parity::Mark, printer::Parity::Space};
constexpr const char *kParityNames[] = {QT_TRANSLATE_NOOP("PortSetup", "None"), QT_TRANSLATE_NOOP("PortSetup", "Odd"),
                                        QT_TRANSLATE_NOOP("PortSetup", "Even"), QT_TRANSLATE_NOOP("PortSetup", "Mark"),
                                        QT_TRANSLATE_NOOP("PortSetup", "Space")};
constexpr int kDataBits[] = {7, 8};
constexpr int kStopBits[] = {1, 2};
constexpr printer::Handshake kHandshakes[] = {printer::Handshake::None, printer::Handshake::RtsCts};
constexpr const char *kHandshakeNames[] = {QT_TRANSLATE_NOOP("PortSetup", "None"), "RTS/CTS"};

// Gives the row that shows a value: 8 data bits give row 1. A value the table lacks gives row 0,
// not -1, so the box is not left without a selection.
template <class T, std::size_t N> int IndexOf(const T (&values)[N], const T &value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == value)
            return static_cast<int>(i);
    }
    return 0;
}

// The way back from a row to its value. No selection (-1) gives the first entry; the sign is
// tested before the cast, so a negative index cannot pass as a large one.
template <class T, std::size_t N> T ValueAt(const T (&values)[N], int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? values[index] : values[0];
}

// The address as the user types it: a TCP description without its "tcp:".
QString AddressText(const printer::TcpPortSpec &tcp)
{
    // Drops the four characters of "tcp:"; ChosenPort puts them back before it parses the field.
    return QString::fromStdString(printer::FormatPortSpec(tcp)).mid(4);
}

// What lets a user recognise a serial device: its by-id name (maker, model and serial number),
// else its driver.
QString Recognisable(const printer::FoundPort &port)
{
    // Only the last part of the link's path is kept: the folder is the same for all of them and
    // would just widen the list. With neither a link nor a driver the result is empty, and
    // SerialText leaves that part out.
    if (!port.byId.empty())
        return QString::fromStdString(std::filesystem::path(port.byId).filename().string());
    return QString::fromStdString(port.driver);
}

// "COM5 (/dev/ttyUSB0, usb-FTDI_FT232R_USB_UART_A10K-if00-port0)", "COM1 (/dev/ttyS0, serial)",
// "COM9 (/dev/serial/by-id/..., not plugged in)", "No COM name: /dev/ttyUSB1 (ftdi_sio)".
QString SerialText(const printer::FoundPort &port)
{
    const QString device = QString::fromStdString(port.device);
    const QString known = Recognisable(port);
    // An empty spec marks a device that has no COM name yet, so there is no name to lead the text
    // with.
    if (port.spec.empty())
        return known.isEmpty() ? QCoreApplication::translate("PortSetup", "No COM name: %1").arg(device)
                               : QCoreApplication::translate("PortSetup", "No COM name: %1 (%2)").arg(device, known);
    const QString name = QString::fromStdString(port.spec);
    // For an absent adapter the assigned path is shown with the remark, in place of what would
    // identify a device that is there.
    if (!port.present)
        return QCoreApplication::translate("PortSetup", "%1 (%2, not plugged in)").arg(name, device);
    return known.isEmpty() ? QStringLiteral("%1 (%2)").arg(name, device)
                           : QStringLiteral("%1 (%2, %3)").arg(name, device, known);
}

// The open list is as wide as its widest entry (a network printer's address with its MAC, an
// adapter's by-id name), up to the screen's width; the closed box keeps the width the dialog's
// layout gives it. Qt sizes the list's window to at least the view's minimum width.
void FitOpenListToEntries(QComboBox *box)
{
    QAbstractItemView *view = box->view();
    QStyle *style = view->style();
    const QFontMetrics metrics(view->font());
    QStyleOptionComboBox comboOption;
    comboOption.initFrom(box);
    // Styles that draw the open list as a menu (Fusion) put a check-mark column before the text.
    const bool asMenu = style->styleHint(QStyle::SH_ComboBox_Popup, &comboOption, box) != 0;
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
        // Two average characters of room is the least a row gets. A menu-like style may ask for
        // more below, and the larger of the two counts.
        int row = textSize.width() + 2 * metrics.averageCharWidth();
        if (asMenu) {
            QStyleOptionMenuItem item;
            item.initFrom(view);
            item.text = text;
            item.menuItemType = QStyleOptionMenuItem::Normal;
            item.checkType = QStyleOptionMenuItem::NonExclusive;
            item.font = view->font();
            item.fontMetrics = metrics;
            row = std::max(row, style->sizeFromContents(QStyle::CT_MenuItem, &item, textSize, box).width());
        }
        widest = std::max(widest, row);
    }
    int width = widest + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
    // With more rows than the list shows at once a scroll bar takes part of the width, so it is
    // added, or it would cover the ends of the widest texts.
    if (box->count() > box->maxVisibleItems())
        width += style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // The list's window adds its own frame around the view.
    int chrome = 0;
    // These margins are not part of the view's own width, but they take room on the screen, so
    // they only lower the upper limit below.
    if (const QWidget *container = view->parentWidget()) {
        chrome += container->contentsMargins().left() + container->contentsMargins().right();
        if (const QLayout *layout = container->layout())
            chrome += layout->contentsMargins().left() + layout->contentsMargins().right();
    }
    const QScreen *screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    if (screen)
        width = std::min(width, screen->availableGeometry().width() - chrome);
    view->setMinimumWidth(width);
}

// Keeps the open list fitted while entries come and go (a search adds and replaces printers).
void KeepOpenListFitted(QComboBox *box)
{
    // The model is fetched once, so giving the box another model later would leave these
    // connections on the old one. The box is the context object: the connections end with it, and
    // the lambda cannot run on a deleted box.
    QAbstractItemModel *model = box->model();
    const auto fit = [box] { FitOpenListToEntries(box); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, box, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, box, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, box, fit);
    // Fits the rows already there, for which no signal will come.
    fit();
}

} // namespace

PortSetupServices PortSetupServices::Machine()
{
    // Both members are functions, not results: the ports are listed when the dialog opens, and the
    // network is searched when the user asks for it.
    return {printer::FindMachinePorts, [] { return tasks::SearchNetworkPrinters(lomex::DiscoveryConstants{}); }};
}

CPortSetupDlg::CPortSetupDlg(std::string iniPath, PortSetupServices services)
    : TaskStyleDialog(kPortSetupTemplate), m_iniPath(std::move(iniPath)), m_services(std::move(services)),
      m_tests(*this, IDC_RESULT)
{
    OnNotifyId(IDC_PORT, CBN_SELCHANGE, &CPortSetupDlg::OnSelChangePort);
    OnCommandId(IDC_SEARCH, &CPortSetupDlg::OnSearch);
    OnCommandId(IDC_TEST, &CPortSetupDlg::OnTest);
}

void CPortSetupDlg::DoDataExchange(CDataExchange *pDX)
{
    TaskStyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PORT, m_cbPort);
    DDX_Control(pDX, IDC_BAUD, m_cbBaud);
    DDX_Control(pDX, IDC_DATA_BITS, m_cbDataBits);
    DDX_Control(pDX, IDC_PARITY, m_cbParity);
    DDX_Control(pDX, IDC_STOP_BITS, m_cbStopBits);
    DDX_Control(pDX, IDC_HANDSHAKE, m_cbHandshake);
}

// The order matters: the line boxes are filled before a rate or parity can be selected in them,
// and the ports are listed before the saved one is looked for among them.
BOOL CPortSetupDlg::OnInitDialog()
{
    m_strTitle = Caption();
    TaskStyleDialog::OnInitDialog();
    if (QComboBox *ports = m_cbPort.combo())
        KeepOpenListFitted(ports);

    for (int rate : printer::kSerialBaudRates)
        m_cbBaud.AddString(QString::number(rate));
    for (int bits : kDataBits)
        m_cbDataBits.AddString(QString::number(bits));
    for (const char *name : kParityNames)
        m_cbParity.AddString(QCoreApplication::translate("PortSetup", name));
    for (int bits : kStopBits)
        m_cbStopBits.AddString(QString::number(bits));
    for (const char *name : kHandshakeNames)
        m_cbHandshake.AddString(QCoreApplication::translate("PortSetup", name));
    // Starts from the default line, so each box has a selection even when the saved port is not
    // serial. A saved serial port replaces it below.
    ShowLineSettings(printer::SerialPortSpec{});

    bool usbListed = false;
    // Without a port finder the list is just empty, and the network row below is still offered.
    for (const printer::FoundPort &found :
         m_services.findPorts ? m_services.findPorts() : std::vector<printer::FoundPort>{}) {
        const QString device = QString::fromStdString(found.device);
        // However many USB printers are found, they share one row, which shows the device of the
        // first.
        if (found.spec == "usb") {
            // The USB link opens the first printer of the family, wherever it is attached.
            if (!usbListed)
                AddChoice(QCoreApplication::translate("PortSetup", "USB printer (%1)").arg(device),
                          printer::UsbPortSpec{});
            usbListed = true;
        } else if (found.spec.empty()) {
            // The row has no port yet, but it keeps the device found: that pair is how
            // OnSelChangePort knows to ask for a name.
            AddChoice(SerialText(found), std::nullopt);
            m_choices.back().serial = found;
        } else {
            // The port holds the name with default line settings; ChosenPort overlays what the
            // boxes show.
            AddChoice(SerialText(found), printer::SerialPortSpec{found.spec});
            m_choices.back().serial = found;
        }
    }
    // Taken before the row is added, so it is that row's index: after three choices it is 3. Later
    // choices are added behind it and only those are removed, so the index stays true.
    m_networkChoice = static_cast<int>(m_choices.size());
    AddChoice(QCoreApplication::translate("PortSetup", "Network printer at the address below"), std::nullopt);

    if (auto *address = GetDlgItemAs<QLineEdit>(IDC_ADDRESS)) {
        // Typing an address means the printer is on the network.
        connect(address, &QLineEdit::textEdited, this, [this] {
            // textEdited comes from the user's typing and not from text set by the program.
            // Picking a found printer can therefore fill the address field without moving the
            // selection to this row.
            m_cbPort.SetCurSel(m_networkChoice);
            EnableLineSettings();
        });
    }

    if (const std::optional<printer::PortSpec> saved = tasksettings::ReadPort(m_iniPath))
        ShowSavedPort(*saved);
    else
        m_cbPort.SetCurSel(FirstPort());
    // The row to return to if the user picks an unnamed device and then gives it no name. It is
    // set after the first selection is made.
    m_lastChoice = m_cbPort.GetCurSel();
    EnableLineSettings();
    return TRUE;
}

// Adds the row and its choice in one step, which keeps the list and m_choices parallel. Callers
// that know the serial device set it on m_choices.back() straight after.
void CPortSetupDlg::AddChoice(const QString &text, std::optional<printer::PortSpec> port, bool found)
{
    m_cbPort.AddString(text);
    m_choices.push_back({std::move(port), found, std::nullopt});
}

// Selects the saved port. A network address goes into the edit field with the network row, so it
// needs no row of its own.
void CPortSetupDlg::ShowSavedPort(const printer::PortSpec &port)
{
    if (const auto *tcp = std::get_if<printer::TcpPortSpec>(&port)) {
        SetDlgItemText(IDC_ADDRESS, AddressText(*tcp));
        m_cbPort.SetCurSel(m_networkChoice);
        return;
    }
    const auto *serial = std::get_if<printer::SerialPortSpec>(&port);
    if (serial)
        ShowLineSettings(*serial);
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        const std::optional<printer::PortSpec> &choice = m_choices[i].port;
        // Serial ports are compared by name alone, because the listed one has default line
        // settings: a COM5 saved at another rate must still match the COM5 row. Other ports must
        // be equal as a whole.
        const bool same = choice && (serial ? std::holds_alternative<printer::SerialPortSpec>(*choice) &&
                                                  std::get<printer::SerialPortSpec>(*choice).name == serial->name
                                            : *choice == port);
        if (same) {
            m_cbPort.SetCurSel(static_cast<int>(i));
            return;
        }
    }
    // Saved, but not in the list (an adapter unplugged, a USB model named): kept, so OK does not
    // lose it.
    AddChoice(
        serial
            ? QCoreApplication::translate("PortSetup", "%1 (not found now)").arg(QString::fromStdString(serial->name))
            : QCoreApplication::translate("PortSetup", "%1 (saved)")
                  .arg(QString::fromStdString(printer::FormatPortSpec(port))),
        port);
    m_cbPort.SetCurSel(static_cast<int>(m_choices.size()) - 1);
}

void CPortSetupDlg::ShowLineSettings(const printer::SerialPortSpec &line)
{
    const QString rate = QString::number(line.baudRate);
    // The new row goes after all smaller rates, which relies on the rows being in ascending order.
    // Between 19200 and 38400, 31250 would take the row 38400 had.
    if (m_cbBaud.FindStringExact(rate) < 0) {
        // A rate saved outside the usual list (31250 for MIDI-speed printers) is offered as it is,
        // in its place by size, so that OK keeps it.
        int place = 0;
        while (place < m_cbBaud.GetCount() && m_cbBaud.GetLBText(place).toInt() < line.baudRate)
            ++place;
        m_cbBaud.combo()->insertItem(place, rate);
    }
    // Looked up by text again, since an inserted rate moves the rows behind it.
    m_cbBaud.SetCurSel(m_cbBaud.FindStringExact(rate));
    m_cbDataBits.SetCurSel(IndexOf(kDataBits, line.dataBits));
    m_cbParity.SetCurSel(IndexOf(kParities, line.parity));
    m_cbStopBits.SetCurSel(IndexOf(kStopBits, line.stopBits));
    m_cbHandshake.SetCurSel(IndexOf(kHandshakes, line.handshake));
}

// Null means either a row out of range or a choice without a port, so callers that must tell them
// apart check the index themselves. The pointer leads into m_choices and does not outlast a choice
// being added or removed.
const printer::PortSpec *CPortSetupDlg::PortAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_choices.size())
        return nullptr;
    const std::optional<printer::PortSpec> &port = m_choices[static_cast<std::size_t>(index)].port;
    return port ? &*port : nullptr;
}

// Only a serial port has line settings. The network row, USB and a device still without a name
// leave the boxes greyed, so this is called after each change of the selection.
void CPortSetupDlg::EnableLineSettings()
{
    const printer::PortSpec *port = PortAt(m_cbPort.GetCurSel());
    const bool serial = port && std::holds_alternative<printer::SerialPortSpec>(*port);
    for (CComboBox *box : {&m_cbBaud, &m_cbDataBits, &m_cbParity, &m_cbStopBits, &m_cbHandshake})
        box->EnableWindow(serial ? TRUE : FALSE);
}

void CPortSetupDlg::OnSelChangePort(int index)
{
    // A serial device without a port has to be named before it can be chosen. If the user cancels
    // or the name cannot be saved, the selection goes back to the last accepted row.
    if (index >= 0 && static_cast<std::size_t>(index) < m_choices.size() &&
        m_choices[static_cast<std::size_t>(index)].serial && !PortAt(index) && !NameSerialDevice(index)) {
        m_cbPort.SetCurSel(m_lastChoice);
        EnableLineSettings();
        return;
    }
    m_lastChoice = index;
    // Asked for after the naming, which gives the choice its port; the line boxes are then enabled
    // for it.
    const printer::PortSpec *port = PortAt(index);
    if (const auto *tcp = port ? std::get_if<printer::TcpPortSpec>(port) : nullptr)
        SetDlgItemText(IDC_ADDRESS, AddressText(*tcp));
    EnableLineSettings();
}

int CPortSetupDlg::FirstPort() const
{
    // A device without a COM name is not chosen for the user: choosing it asks for a name.
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i].port)
            return static_cast<int>(i);
    }
    return m_networkChoice;
}

std::vector<std::string> CPortSetupDlg::FreeComNames() const
{
    // One place more than the highest number, so that a COM number is its own index; place 0 is
    // not used.
    std::vector<bool> taken(platform::kHighestComNumber + 1, false);
    // All listed serial ports count, also those not plugged in, so a name kept for an absent
    // adapter is not offered again. With COM1 and COM3 listed, the result starts COM2, COM4.
    for (const PortChoice &choice : m_choices) {
        const auto *serial = choice.port ? std::get_if<printer::SerialPortSpec>(&*choice.port) : nullptr;
        if (const std::optional<int> number = serial ? platform::ComNumber(serial->name) : std::nullopt)
            taken[static_cast<std::size_t>(*number)] = true;
    }
    std::vector<std::string> free;
    for (int number = 1; number <= platform::kHighestComNumber; ++number) {
        if (!taken[static_cast<std::size_t>(number)])
            free.push_back("COM" + std::to_string(number));
    }
    return free;
}

// Asks for a COM name, writes the assignment, and then updates the choice and its row. The caller
// has checked that the index is in range and that the choice holds a serial device. False means no
// name was given or saved, and the choice is as it was.
bool CPortSetupDlg::NameSerialDevice(int index)
{
    PortChoice &choice = m_choices[static_cast<std::size_t>(index)];
    // Changes are made to a copy, which goes back into the choice once the assignment is written.
    printer::FoundPort named = *choice.serial;
    const QString known = Recognisable(named);
    CComNameDlg ask(known.isEmpty() ? QString::fromStdString(named.device)
                                    : QStringLiteral("%1 (%2)").arg(QString::fromStdString(named.device), known),
                    FreeComNames());
    if (ask.DoModal() != IDOK || ask.m_chosen.empty())
        return false;
    // The user's own file, as printer-cli ports --assign writes it: no root needed.
    const platform::ComAssignmentFiles files = platform::ComAssignmentFilesFromEnvironment();
    if (files.user.empty()) {
        MessageBox(QCoreApplication::translate("PortSetup", "The COM name could not be saved: HOME is not set."),
                   Caption(), MB_OK | MB_ICONERROR);
        return false;
    }
    // Its by-id link where the listing found one: that is what stays true of this adapter.
    const platform::DeviceAssignment assignment = platform::AssignDevice(
        files.user, ask.m_chosen, named.byId.empty() ? named.device : named.byId, platform::ByIdFolder());
    if (!assignment.write.done) {
        MessageBox(QCoreApplication::translate("PortSetup", "The COM name could not be saved: %1.")
                       .arg(QString::fromStdString(assignment.write.problem)),
                   Caption(), MB_OK | MB_ICONERROR);
        return false;
    }
    named.spec = ask.m_chosen;
    named.source = printer::ComNameSource::User;
    // A stable assignment was stored under the by-id link, so the row shows that from now on, also
    // when the listing had found none.
    if (assignment.stable)
        named.byId = assignment.stored;
    // From here PortAt finds a port for this row, and FreeComNames counts the name as taken.
    choice.port = printer::SerialPortSpec{ask.m_chosen};
    choice.serial = named;
    // Changing the text makes the model report new data, which fits the open list to it again.
    m_cbPort.combo()->setItemText(index, SerialText(named));
    QString text = QCoreApplication::translate("PortSetup", "%1 now names %2.")
                       .arg(QString::fromStdString(ask.m_chosen), QString::fromStdString(named.device));
    if (!assignment.stable)
        text += QCoreApplication::translate("PortSetup",
                                            " It has no stable link: the name may change at the next plug-in.");
    SetDlgItemText(IDC_RESULT, text);
    return true;
}

// Gives the port as the dialog shows it now, or a translated text saying what is missing. It shows
// nothing itself; the callers put the text in a box.
std::variant<printer::PortSpec, std::string> CPortSetupDlg::ChosenPort() const
{
    const int index = m_cbPort.GetCurSel();
    if (index < 0 || static_cast<std::size_t>(index) >= m_choices.size())
        return QCoreApplication::translate("PortSetup", "Choose the port the printer is connected to.").toStdString();
    const printer::PortSpec *choice = PortAt(index);
    // Tested before the address is read, because the network row has no port either; what tells
    // them apart is the serial device kept with the choice.
    if (!choice && m_choices[static_cast<std::size_t>(index)].serial)
        return QCoreApplication::translate("PortSetup",
                                           "Give the serial device a COM name first: choose it in the list again.")
            .toStdString();
    if (!choice) {
        const std::string address = GetDlgItemText(IDC_ADDRESS).trimmed().toStdString();
        if (address.empty())
            return QCoreApplication::translate("PortSetup", "Type the printer's network address, or search for it.")
                .toStdString();
        // Goes through the same parser as a full port description, so it refuses what that
        // refuses, and its message is passed on to the user.
        auto parsed = printer::ParsePortSpec("tcp:" + address);
        if (const auto *error = std::get_if<printer::PortSpecError>(&parsed))
            return QCoreApplication::translate("PortSetup", "The network address is not valid: %1")
                .arg(QString::fromStdString(error->message))
                .toStdString();
        return std::get<printer::PortSpec>(parsed);
    }
    if (const auto *serial = std::get_if<printer::SerialPortSpec>(choice)) {
        printer::SerialPortSpec line = *serial;
        // The rate is read from the row's text, not from the table of usual rates:
        // ShowLineSettings may have inserted a rate, and rows behind it no longer match the table.
        line.baudRate = m_cbBaud.GetLBText(m_cbBaud.GetCurSel()).toInt();
        line.dataBits = ValueAt(kDataBits, m_cbDataBits.GetCurSel());
        line.parity = ValueAt(kParities, m_cbParity.GetCurSel());
        line.stopBits = ValueAt(kStopBits, m_cbStopBits.GetCurSel());
        line.handshake = ValueAt(kHandshakes, m_cbHandshake.GetCurSel());
        return printer::PortSpec(line);
    }
    // USB, a found network printer, or a saved port of either kind has nothing to overlay.
    return *choice;
}

void CPortSetupDlg::OnSearch()
{
    // The finds are handed to ShowSearch; this method itself does not touch the list.
    SearchBeside(*this, IDC_RESULT, m_services.searchNetwork,
                 [this](const tasks::NetworkSearch &search) { ShowSearch(search); });
}

void CPortSetupDlg::ShowSearch(const tasks::NetworkSearch &search)
{
    // The last search's finds make room for this one's; the machine's ports stay.
    while (!m_choices.empty() && m_choices.back().found) {
        // The list's row goes first, since its index is worked out from the size before the choice
        // is popped.
        m_cbPort.DeleteString(static_cast<int>(m_choices.size()) - 1);
        m_choices.pop_back();
    }
    for (const lomex::PrinterNetSettings &found : search.printers) {
        const printer::TcpPortSpec tcp = tasks::TcpPortOf(found);
        AddChoice(QCoreApplication::translate("PortSetup", "Network printer %1 (%2)")
                      .arg(AddressText(tcp), QString::fromStdString(lomex::FormatMac(found.mac))),
                  printer::PortSpec(tcp), true);
    }

    QString text =
        search.printers.empty()
            ? QCoreApplication::translate("PortSetup", "No printer on the network answered the search.")
        : search.printers.size() == 1
            ? QCoreApplication::translate("PortSetup", "A printer on the network answered; it is in the port list.")
            : QCoreApplication::translate("PortSetup",
                                          "%1 printers on the network answered; they are in the port list.")
                  .arg(search.printers.size());
    // Problems are added whether or not printers answered, each on its own line, since a search
    // can succeed in part.
    for (const std::string &problem : search.problems)
        text += QStringLiteral("\n") + QString::fromStdString(problem);
    SetDlgItemText(IDC_RESULT, text);
    if (!search.printers.empty()) {
        // One row was added for each printer, so the first is that many from the end: with 7
        // choices and 2 printers it is row 5.
        const int first = static_cast<int>(m_choices.size() - search.printers.size());
        m_cbPort.SetCurSel(first);
        // Called directly so that the address field, the line boxes and m_lastChoice follow the
        // row selected by the program.
        OnSelChangePort(first);
    }
}

void CPortSetupDlg::OnTest()
{
    const auto chosen = ChosenPort();
    if (const auto *problem = std::get_if<std::string>(&chosen)) {
        MessageBox(QString::fromStdString(*problem), Caption(), MB_OK | MB_ICONWARNING);
        return;
    }
    // The port includes the line settings shown now, even if they are not saved yet.
    m_tests.Run(std::get<printer::PortSpec>(chosen));
}

// OK tests the port unless the last test was of this very port, then saves it when the printer
// answered. A printer that did not answer ends the dialog too, not ready, and nothing is saved.
void CPortSetupDlg::OnOK()
{
    if (IsWorking())
        return; // OK acts on what the work finds
    const auto chosen = ChosenPort();
    if (const auto *problem = std::get_if<std::string>(&chosen)) {
        MessageBox(QString::fromStdString(*problem), Caption(), MB_OK | MB_ICONWARNING);
        return;
    }
    const printer::PortSpec &port = std::get<printer::PortSpec>(chosen);
    // The port is captured by value: chosen belongs to this call, and the check may come after it
    // has returned. What is saved is thus the port that was tested, whatever the fields hold by
    // then.
    m_tests.Latest(port, [this, port](const printer::PrinterCheck &check) {
        // No value from ConfirmPort leaves the dialog open. Otherwise m_nReady is set before the
        // dialog ends, because RunPortSetup reads it as soon as DoModal returns IDOK.
        if (const std::optional<int> ready = ConfirmPort(*this, Caption(), m_iniPath, port, check)) {
            m_nReady = *ready;
            EndDialog(IDOK);
        }
    });
}
