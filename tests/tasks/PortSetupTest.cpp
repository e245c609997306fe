// Port set-up driven through its dialog in this process, against printers played on loopback TCP
// and on a pseudo-terminal behind a COM name, with the settings file in a scratch folder.
#include "PortSetup.h"
#include "ComNameDlg.h"
#include "FakePrinter.h"
#include "ModalRun.h"
#include "PortSetupTemplate.h"
#include "PtyPair.h"
#include "ScopedEnvironment.h"
#include "TaskSettings.h"
#include "TaskWork.h"
#include "TemporaryFolder.h"
#include "UnprivilegedScope.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

using ::testing::HasSubstr;

namespace {

// Runs the port set-up dialog against printers played on loopback TCP and pseudo-terminals, and
// checks what the user sees, what is saved and how the dialog ends. The fixture points the device,
// sysfs, by-id and assignment file locations at a scratch folder through environment variables, so
// these must be set before a dialog looks for ports. RunDialog opens the dialog, hands a
// PortSetupDriver to the test's steps and collects an Outcome; the steps run while the dialog is
// modal. SavedPort and ReadFile then look at the files. AnswerComName is queued ahead of a step
// that opens a second, nested dialog.
std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string SavedPort(const std::string &iniPath)
{
    const auto port = tasksettings::ReadPort(iniPath);
    return port ? printer::FormatPortSpec(*port) : std::string("(none)");
}

// The dialog as the user meets it: each step done with the mouse or the keyboard.
class PortSetupDriver {
public:
    explicit PortSetupDriver(CPortSetupDlg &dialog) : m_dialog(dialog) {}

    // Finds the first entry that starts with `text`, then goes there by keys: for index 2 that is
    // Home, Down, Down. Entries passed on the way are chosen too, so whatever choosing them sets
    // off happens as well.
    void Choose(int control, const QString &text)
    {
        auto *box = m_dialog.GetDlgItemAs<QComboBox>(control);
        ASSERT_NE(box, nullptr);
        const int index = box->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << text.toStdString() << " is not in the list";
        // The keyboard walks the list as a user does: each step is a choice.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        // Fails when a key press was swallowed or the selection was moved back, so this method
        // does not suit a choice that the dialog is expected to undo.
        ASSERT_EQ(box->currentIndex(), index);
    }
    void Type(int control, const QString &text)
    {
        auto *edit = m_dialog.GetDlgItemAs<QLineEdit>(control);
        ASSERT_NE(edit, nullptr);
        // Selecting everything first makes the typed text replace the old address instead of being
        // added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void Press(int control) { PressAndWait(m_dialog, control); }
    // How many entries of a list start with `prefix`.
    int Count(int control, const QString &prefix) const
    {
        // A missing control gives a count of 0, the same as a list without a matching entry.
        const auto *box = m_dialog.GetDlgItemAs<QComboBox>(control);
        int count = 0;
        for (int i = 0; box && i < box->count(); ++i)
            count += box->itemText(i).startsWith(prefix) ? 1 : 0;
        return count;
    }
    QString Text(int control) const { return m_dialog.GetDlgItemText(control); }
    bool Enabled(int control) const { return m_dialog.GetDlgItem(control)->isEnabled(); }

private:
    CPortSetupDlg &m_dialog;
};

// What one run leaves behind once the dialog object is gone. RunDialog overwrites result and
// ready; shownResult is the result text as it stood when the steps ended.
struct Outcome {
    int result = 0;
    int ready = -1;
    QString shownResult;
    std::vector<MessageBoxRequest> boxes;
};

Outcome RunDialog(const std::string &iniPath, PortSetupServices services,
                  const std::function<void(PortSetupDriver &)> &steps)
{
    // Created before the dialog so that it is there for any message box the dialog raises; its
    // list is copied out before it goes out of scope.
    const MessageBoxRecorder recorder;
    CPortSetupDlg dialog(iniPath, std::move(services));
    Outcome outcome;
    outcome.result = runModal(dialog, [&] {
        PortSetupDriver driver(dialog);
        steps(driver);
        // Read after the steps, when OK or Cancel may already have closed the dialog. The dialog
        // object still lives in this function, so its text can still be fetched.
        outcome.shownResult = dialog.GetDlgItemText(IDC_RESULT);
    });
    outcome.ready = dialog.m_nReady;
    outcome.boxes = recorder.boxes;
    return outcome;
}

PortSetupServices NoNetwork()
{
    // The port listing is the real one and reads the places the fixture sets up; only the network
    // search is replaced, by one that finds nothing.
    return {printer::FindMachinePorts, [] { return tasks::NetworkSearch{}; }};
}

// The machine of each test is its own: no serial devices in its sysfs unless the test makes them,
// and assignment files in its scratch folder, never the real /etc or home.
class PortSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("NABREL_DEVICE_DIR", m_folder.Path().c_str(), 1);
        // Both folders start empty, so a test sees no serial adapter until it calls Adapter. The
        // user's and the machine's assignment files are not made here, which lets a test check
        // that none was created.
        std::filesystem::create_directories(m_tty);
        std::filesystem::create_directories(m_byId);
    }
    // The variable belongs to the whole process: left set, it would still name this test's folder
    // in the tests that run later.
    void TearDown() override { ::unsetenv("NABREL_DEVICE_DIR"); }
    // A USB serial adapter in sysfs, its device numbers those of `device`, with a by-id link to it.
    void Adapter(const std::string &name, const std::string &device, const std::string &byIdName) const
    {
        // In sysfs the driver of a device is the name of the folder its "driver" link leads to,
        // here ftdi_sio, so the folder has to bear that name.
        const std::filesystem::path driver = m_folder.Path() / "bus" / "usb-serial" / "drivers" / "ftdi_sio";
        const std::filesystem::path hardware = m_folder.Path() / "devices" / name;
        std::filesystem::create_directories(driver);
        std::filesystem::create_directories(hardware);
        std::filesystem::create_symlink(driver, hardware / "driver");
        std::filesystem::create_directories(m_tty / name);
        std::filesystem::create_symlink(hardware, m_tty / name / "device");
        struct stat info {};
        ASSERT_EQ(::stat(device.c_str(), &info), 0);
        // st_rdev holds the numbers of the device itself, while st_dev would give those of the
        // file system it lies on. They are written as sysfs does, major and minor with a colon
        // between, for example 136:3 for a pseudo-terminal.
        std::ofstream(m_tty / name / "dev") << major(info.st_rdev) << ':' << minor(info.st_rdev) << '\n';
        // The link leads to the pseudo-terminal and not to a /dev node called `name`, so opening
        // the by-id path reaches the printer played by the test.
        std::filesystem::create_symlink(device, m_byId / byIdName);
    }

    // Must stay the first member: the paths and variables below are built from it. Members are
    // destroyed in reverse order, so the environment variables go before the folder they name.
    const TemporaryFolder m_folder{"port-setup"};
    const std::string m_ini = (m_folder.Path() / "Log.ini").string();
    const std::filesystem::path m_tty = m_folder.Path() / "class" / "tty";
    const std::filesystem::path m_byId = m_folder.Path() / "by-id";
    // Lies below the folder that XDG_CONFIG_HOME names, so the path here and the variable further
    // down must be changed together.
    const std::filesystem::path m_userFile = m_folder.Path() / "config" / "printer-setup" / "ports";
    const std::filesystem::path m_machineFile = m_folder.Path() / "machine-ports";
    const ScopedEnvironment m_ttyVariable{"BRANDEL_SYS_TTY_DIR", m_tty.string()};
    const ScopedEnvironment m_byIdVariable{"BRANDEL_BY_ID_DIR", m_byId.string()};
    const ScopedEnvironment m_configVariable{"XDG_CONFIG_HOME", (m_folder.Path() / "config").string()};
    const ScopedEnvironment m_machineVariable{"PRINTER_SETUP_MACHINE_PORTS", m_machineFile.string()};
};

TEST_F(PortSetup, ASerialPrinterThatAnswersIsSavedWithItsLineSettings)
{
    // The COM name has to exist before the dialog opens, because COM4 is chosen from the list of
    // ports found on the machine.
    PtyPair pty("COM4");
    pty.ReleaseTerminal();
    const FakePrinter printer(FakePrinter::Healthy(), pty.PrinterFd());
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [](PortSetupDriver &user) {
        user.Choose(IDC_PORT, "COM4");
        EXPECT_TRUE(user.Enabled(IDC_BAUD));
        user.Choose(IDC_BAUD, "19200");
        user.Choose(IDC_PARITY, "Even");
        user.Choose(IDC_HANDSHAKE, "RTS/CTS");
        user.Press(IDC_TEST);
        // The text names the port in the form it is saved in: rate 19200, then 8 data bits, even
        // parity and 1 stop bit as 8E1, then the handshake. It shows that all three choices
        // reached the test.
        EXPECT_THAT(user.Text(IDC_RESULT).toStdString(), HasSubstr("COM4:19200,8E1,rtscts: online"));
        EXPECT_THAT(user.Text(IDC_RESULT).toStdString(), HasSubstr("R-80, firmware 2.01"));
        user.Press(IDOK);
    });
    EXPECT_EQ(outcome.result, IDOK);
    // Seven requests of three bytes, four in the first literal and three in the second, make 12 +
    // 9 = 21 bytes. A second round caused by OK would make the received string longer and fail the
    // comparison.
    EXPECT_EQ(outcome.ready, 1);
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(SavedPort(m_ini), "COM4:19200,8E1,rtscts");
    // OK did not ask again: the test just before was of this very port.
    EXPECT_EQ(printer.Received(), std::string("\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10\x04\x04"
                                              "\x1D\x49\x41\x1D\x49\x42\x1D\x49\x43",
                                              21));
}

TEST_F(PortSetup, ANetworkAddressTypedInIsTestedOnOkAndSaved)
{
    const FakePrinter printer(FakePrinter::Healthy());
    const QString address = QStringLiteral("127.0.0.1:%1").arg(printer.Port());
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [&](PortSetupDriver &user) {
        // No entry is chosen in the port list: typing an address is itself what moves the list to
        // the network entry, as the next check shows.
        user.Type(IDC_ADDRESS, address);
        EXPECT_EQ(user.Text(IDC_PORT), "Network printer at the address below");
        EXPECT_FALSE(user.Enabled(IDC_BAUD)) << "line settings are for serial ports";
        // Test was not pressed, so OK has to ask the printer itself before saving; the "online"
        // checked afterwards comes from that.
        user.Press(IDOK);
    });
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(outcome.ready, 1);
    EXPECT_EQ(SavedPort(m_ini), "tcp:" + address.toStdString());
    EXPECT_THAT(outcome.shownResult.toStdString(), HasSubstr("online"));
}

// A USB printer of the family: a pseudo-terminal standing in for the device, its device ID beside it.
TEST_F(PortSetup, AUsbPrinterIsListedOnceAndSavedAsUsb)
{
    PtyPair device{PtyPair::Raw{}};
    // The printer node is a link in the scratch device folder. Its target is the pseudo-terminal
    // whose other end the fake printer reads.
    std::filesystem::create_symlink(device.DevicePath(), m_folder.Path() / "lp0");
    // A second node with no ID file beside it. The list must still show one USB entry, and that
    // entry must name lp0.
    std::filesystem::create_symlink("/dev/null", m_folder.Path() / "lp1");
    // The unnamed stream is closed at the end of this statement, so the ID is on disk before the
    // dialog looks for it.
    std::ofstream(m_folder.Path() / "lp0.device-id") << "MFG:Vesko;MDL:ORVIK-100;\n";
    const FakePrinter printer(FakePrinter::Healthy(), device.PrinterFd());
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [](PortSetupDriver &user) {
        EXPECT_EQ(user.Count(IDC_PORT, "USB printer"), 1) << "the USB link opens the first printer of the family";
        user.Choose(IDC_PORT, "USB printer");
        EXPECT_EQ(user.Text(IDC_PORT), QStringLiteral("USB printer (%1)")
                                           .arg(QString::fromStdString(
                                               (std::filesystem::path(getenv("NABREL_DEVICE_DIR")) / "lp0").string())));
        user.Press(IDOK);
    });
    EXPECT_EQ(outcome.ready, 1);
    EXPECT_TRUE(outcome.boxes.empty());
    // The list shows the device path, but the saved form is only "usb": the setting is not tied to
    // the node lp0.
    EXPECT_EQ(SavedPort(m_ini), "usb");
}

TEST_F(PortSetup, APrinterThatDoesNotAnswerEndsNotReadyAndKeepsTheSavedPort)
{
    // A port is saved first so that the test can tell a kept setting from one never written; the
    // whole file is compared, not just its port.
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::SerialPortSpec{"COM1"}));
    const std::string before = ReadFile(m_ini);
    const FakePrinter silent(FakePrinter::Script{});
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [&](PortSetupDriver &user) {
        user.Type(IDC_ADDRESS, QStringLiteral("127.0.0.1:%1").arg(silent.Port()));
        user.Press(IDOK);
    });
    // The dialog still ends with IDOK when the printer is silent. What tells the caller of the
    // failure is ready, which is 0, not the result.
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(outcome.ready, 0);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("The printer did not answer"));
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("127.0.0.1"));
    EXPECT_EQ(ReadFile(m_ini), before);
}

// A port the user may not open: Test says so and which group to join, and OK ends not ready with
// the same words.
TEST_F(PortSetup, APortTheUserMayNotOpenIsSaidToBeSoWithTheGroupToJoin)
{
    if (const std::string why = UnprivilegedScope::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    PtyPair pty("COM4");
    // Other users may pass through the folder, so the refusal comes from the device node itself
    // and the message can name its path.
    ASSERT_EQ(::chmod(std::getenv("BRANDEL_DEVICE_DIR"), 0755), 0);
    // With owner root, group dialout and mode 0660, a user outside that group has no access at
    // all. The group set here is the one the message must tell the user to join.
    ASSERT_EQ(::chown(pty.DevicePath().c_str(), 0, GroupNamed("dialout")), 0);
    ASSERT_EQ(::chmod(pty.DevicePath().c_str(), 0660), 0);
    const std::string denied = ": permission denied on " + pty.DevicePath() +
                               ": join the group dialout (sudo adduser $USER dialout), then log in again";
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [&](PortSetupDriver &user) {
        user.Choose(IDC_PORT, "COM4");
        // Entered only after COM4 has been chosen, and held to the end of the steps so that both
        // Test and OK meet the refusal. It is over before the settings file is read back below.
        const UnprivilegedScope nobody;
        user.Press(IDC_TEST);
        // Only the two ends of the text are compared; the line settings between the port name and
        // the refusal are left open.
        EXPECT_THAT(user.Text(IDC_RESULT).toStdString(), testing::StartsWith("COM4:"));
        EXPECT_THAT(user.Text(IDC_RESULT).toStdString(), testing::EndsWith(denied));
        user.Press(IDOK);
    });
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(outcome.ready, 0);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr(denied));
    EXPECT_EQ(SavedPort(m_ini), "(none)");
}

// Wrong input and a file that cannot be written: a message, and the dialog stays for the user.
TEST_F(PortSetup, WhatCannotBeDoneIsSaidAndTheDialogStays)
{
    const FakePrinter printer(FakePrinter::Healthy());
    // An empty address means that nothing is typed. 99999 is above 65535, the highest TCP port.
    // The last case uses a printer that answers, so that only the saving fails, its folder not
    // being there.
    const struct {
        const char *name;
        std::string iniPath;
        QString address;
        const char *message;
    } cases[] = {
        {"no address", m_ini, QString(), "Type the printer's network address"},
        {"bad address", m_ini, QStringLiteral("printer:99999"), "The network address is not valid"},
        {"folder missing", (m_folder.Path() / "gone" / "Log.ini").string(),
         QStringLiteral("127.0.0.1:%1").arg(printer.Port()), "could not be saved in"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool stayed = false;
        const Outcome outcome = RunDialog(c.iniPath, NoNetwork(), [&](PortSetupDriver &user) {
            user.Choose(IDC_PORT, "Network printer");
            if (!c.address.isEmpty())
                user.Type(IDC_ADDRESS, c.address);
            user.Press(IDOK);
            // Has to be read inside the steps: once they return, the dialog is ended whatever OK
            // did.
            stayed = QApplication::activeModalWidget() != nullptr;
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(outcome.result, -2) << "ended by the test, not by OK";
        ASSERT_EQ(outcome.boxes.size(), 1u);
        EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr(c.message));
    }
    EXPECT_FALSE(std::filesystem::exists(m_ini));
}

TEST_F(PortSetup, TheSavedPortIsShownAndOneNoLongerThereIsKept)
{
    // A network port has no line settings, so its row expects the rate list to stand at 9600. COM9
    // is not among the ports of the scratch machine, yet it must be listed with its saved rate of
    // 38400.
    const struct {
        printer::PortSpec saved;
        const char *shownPort;
        const char *shownAddress;
        const char *baud;
    } cases[] = {
        {printer::TcpPortSpec{"10.1.2.3", 9101}, "Network printer at the address below", "10.1.2.3:9101", "9600"},
        {printer::SerialPortSpec{"COM9", 38400}, "COM9 (not found now)", "", "38400"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(tasksettings::WritePort(m_ini, c.saved));
        const Outcome outcome = RunDialog(m_ini, NoNetwork(), [&](PortSetupDriver &user) {
            EXPECT_EQ(user.Text(IDC_PORT), c.shownPort);
            EXPECT_EQ(user.Text(IDC_ADDRESS), c.shownAddress);
            EXPECT_EQ(user.Text(IDC_BAUD), c.baud);
            user.Press(IDCANCEL);
        });
        EXPECT_EQ(outcome.result, IDCANCEL);
        // The file is read again after each case, so a Cancel that wrote the shown values in
        // another form would be noticed.
        EXPECT_EQ(SavedPort(m_ini), printer::FormatPortSpec(c.saved)) << "Cancel writes nothing";
    }
}

TEST_F(PortSetup, PrintersFoundOnTheNetworkJoinThePortListAndASecondSearchReplacesThem)
{
    const FakePrinter printer(FakePrinter::Healthy());
    int searches = 0;
    // Each search returns the same address and port but a new last MAC byte, 01 and then 02, so
    // the entry left in the list tells which search it came from. The lambda refers to locals
    // here, which outlive the dialog.
    PortSetupServices services{printer::FindMachinePorts, [&] {
                                   tasks::NetworkSearch search;
                                   lomex::PrinterNetSettings found;
                                   found.ip = {127, 0, 0, 1};
                                   found.port = printer.Port();
                                   found.mac = {0, 0x11, 0x22, 0x33, 0x44, static_cast<std::uint8_t>(++searches)};
                                   search.printers.push_back(found);
                                   return search;
                               }};
    const Outcome outcome = RunDialog(m_ini, services, [&](PortSetupDriver &user) {
        user.Press(IDC_SEARCH);
        user.Press(IDC_SEARCH);
        auto *box = qobject_cast<QComboBox *>(
            QApplication::activeModalWidget()->findChild<QComboBox *>(QStringLiteral("control%1").arg(IDC_PORT)));
        ASSERT_NE(box, nullptr);
        // findText gives the first match. When that is already the last entry there can be only
        // one: with two results kept at the end, the first would stand at count() - 2.
        EXPECT_EQ(box->findText(QStringLiteral("Network printer 127.0.0.1"), Qt::MatchStartsWith), box->count() - 1)
            << "one entry, the last search's";
        EXPECT_THAT(box->currentText().toStdString(), HasSubstr("00:11:22:33:44:02"));
        EXPECT_EQ(user.Text(IDC_ADDRESS), QStringLiteral("127.0.0.1:%1").arg(printer.Port()));
        user.Press(IDOK);
    });
    EXPECT_EQ(outcome.ready, 1);
    EXPECT_EQ(SavedPort(m_ini), "tcp:127.0.0.1:" + std::to_string(printer.Port()));
}

// A search that fails says so, not that it was cancelled; the dialog goes on.
TEST_F(PortSetup, ASearchThatFailsSaysWhy)
{
    // The search throws in place of returning a result with problems, so this covers the path
    // where the work itself fails and the exception's words must reach the result text.
    PortSetupServices services{printer::FindMachinePorts,
                               []() -> tasks::NetworkSearch { throw std::runtime_error("no socket could be made"); }};
    const Outcome outcome = RunDialog(m_ini, services, [](PortSetupDriver &user) {
        user.Press(IDC_SEARCH);
        EXPECT_EQ(user.Text(IDC_RESULT), "The search failed: no socket could be made");
        // The button must be usable again after the failure, so that the user can repeat the
        // search in the same dialog.
        EXPECT_TRUE(user.Enabled(IDC_SEARCH));
    });
    EXPECT_TRUE(outcome.boxes.empty());
}

// Answers the COM name question that the next step opens: picks `name` (or only reads the
// proposal with an empty one) and presses OK, or Cancel when `name` is null.
void AnswerComName(QString *proposed, QStringList *offered, const char *name)
{
    // Call this before the step that opens the question: that step stays in the question's own
    // event loop until it is answered, and the timer fires there. The pointers are copied since
    // the lambda runs after this function has returned; the strings they lead to must outlive the
    // question.
    QTimer::singleShot(0, [=] {
        auto *ask = qobject_cast<CComNameDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(ask, nullptr) << "no COM name question";
        auto *box = ask->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        *proposed = box->currentText();
        for (int i = 0; i < box->count(); ++i)
            offered->append(box->itemText(i));
        // The null test has to come before the first character is read below. An empty name skips
        // the selection and accepts whatever the dialog proposed.
        if (name == nullptr) {
            QTest::mouseClick(ask->GetDlgItem(IDCANCEL), Qt::LeftButton);
            return;
        }
        if (*name != '\0')
            box->setCurrentIndex(box->findText(QString::fromUtf8(name)));
        QTest::mouseClick(ask->GetDlgItem(IDOK), Qt::LeftButton);
    });
}

// An adapter without a COM name is listed; choosing it asks for a free name, the lowest proposed,
// writes it in the user's file as printer-cli does, and the printer behind it is then reached by
// that name.
TEST_F(PortSetup, AnAdapterWithoutANameIsGivenAFreeOneAndReachedByIt)
{
    PtyPair adapter{PtyPair::Raw{}};
    adapter.ReleaseTerminal();
    const std::string link = (m_byId / "usb-FTDI_FT232R_USB_UART_A10K-if00-port0").string();
    Adapter("ttyUSB0", adapter.DevicePath(), "usb-FTDI_FT232R_USB_UART_A10K-if00-port0");
    // COM1 is the machine's, for an adapter not plugged in: taken all the same.
    std::ofstream(m_machineFile) << "COM1=" << (m_byId / "usb-Prolific_gone-if00-port0").string() << "\n";
    // Opening a stream for writing does not create folders, so the one for the user's file is made
    // first.
    std::filesystem::create_directories(m_userFile.parent_path());
    // COM3 is written with a space and the new line is expected with an equals sign. The comment
    // and this line must come through unchanged when the dialog adds to the file.
    std::ofstream(m_userFile) << "# mine\nCOM3 /dev/ttyACM0\n";
    const FakePrinter printer(FakePrinter::Healthy(), adapter.PrinterFd());

    QString proposed;
    QStringList offered;
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [&](PortSetupDriver &user) {
        EXPECT_EQ(user.Count(IDC_PORT, "COM1 ("), 1);
        EXPECT_EQ(user.Count(IDC_PORT, "No COM name: /dev/ttyUSB0 (usb-FTDI_FT232R_USB_UART_A10K-if00-port0)"), 1);
        // Queued ahead of Choose, whose key presses open the question and do not return until it
        // has been answered.
        AnswerComName(&proposed, &offered, "");
        user.Choose(IDC_PORT, "No COM name");
        EXPECT_EQ(user.Text(IDC_PORT), "COM2 (/dev/ttyUSB0, usb-FTDI_FT232R_USB_UART_A10K-if00-port0)");
        EXPECT_TRUE(user.Enabled(IDC_BAUD));
        user.Press(IDOK);
    });
    // COM1 is taken by the machine's file although its adapter is absent, so the lowest free name
    // is COM2.
    EXPECT_EQ(proposed, "COM2");
    EXPECT_FALSE(offered.contains("COM1"));
    EXPECT_EQ(offered.size(), 255);
    // The new line is added at the end and names the by-id link rather than /dev/ttyUSB0, the name
    // shown in the list.
    EXPECT_EQ(ReadFile(m_userFile), "# mine\nCOM3 /dev/ttyACM0\nCOM2=" + link + "\n");
    EXPECT_EQ(outcome.ready, 1);
    EXPECT_TRUE(outcome.boxes.empty());
    // No line setting was touched, so the port is saved with 9600,8N1 and no handshake.
    EXPECT_EQ(SavedPort(m_ini), "COM2:9600,8N1,none");
}

TEST_F(PortSetup, ANameNotGivenLeavesTheChoiceAndTheFilesAsTheyWere)
{
    PtyPair adapter{PtyPair::Raw{}};
    Adapter("ttyACM0", adapter.DevicePath(), "usb-Modem-if00");
    QString proposed;
    QStringList offered;
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [&](PortSetupDriver &user) {
        // Taken before the question opens, to be compared with what the list shows after Cancel.
        const QString before = user.Text(IDC_PORT);
        AnswerComName(&proposed, &offered, nullptr);
        // Home walks onto the device, the first entry; the question is cancelled.
        auto *box =
            QApplication::activeModalWidget()->findChild<QComboBox *>(QStringLiteral("control%1").arg(IDC_PORT));
        ASSERT_NE(box, nullptr);
        // The key is pressed directly and not through Choose, which would fail here: it requires
        // the list to stay on the entry it went to, while Cancel puts the selection back.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        EXPECT_EQ(user.Text(IDC_PORT), before) << "back to the entry chosen before";
        EXPECT_EQ(before, "Network printer at the address below");
        EXPECT_EQ(user.Count(IDC_PORT, "No COM name"), 1);
        user.Press(IDCANCEL);
    });
    // No name is assigned in either file, so the proposal starts at COM1.
    EXPECT_EQ(proposed, "COM1");
    EXPECT_FALSE(std::filesystem::exists(m_userFile));
    EXPECT_EQ(outcome.result, IDCANCEL);
}

// A rate outside the usual list (saved by printer-cli or an older set-up) is shown, in its place
// by size, and kept on OK.
TEST_F(PortSetup, ASavedRateOutsideTheListIsShownAndKept)
{
    PtyPair pty("COM4");
    pty.ReleaseTerminal();
    const FakePrinter printer(FakePrinter::Healthy(), pty.PrinterFd());
    // Saved before the dialog opens, because it reads the port and its rate from this file when it
    // starts.
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::SerialPortSpec{"COM4", 31250}));
    const Outcome outcome = RunDialog(m_ini, NoNetwork(), [](PortSetupDriver &user) {
        EXPECT_TRUE(user.Text(IDC_PORT).startsWith("COM4 ("));
        EXPECT_EQ(user.Text(IDC_BAUD), "31250");
        EXPECT_EQ(user.Count(IDC_BAUD, "31250"), 1);
        const auto *rates =
            QApplication::activeModalWidget()->findChild<QComboBox *>(QStringLiteral("control%1").arg(IDC_BAUD));
        ASSERT_NE(rates, nullptr);
        const int at = rates->currentIndex();
        // Guards the look at the entry before it. The rate must stand between its neighbours by
        // size, 19200 < 31250 < 38400, and not at the end of the list.
        ASSERT_GT(at, 0);
        EXPECT_EQ(rates->itemText(at - 1), "19200");
        EXPECT_EQ(rates->itemText(at + 1), "38400");
        user.Press(IDOK);
    });
    EXPECT_EQ(outcome.ready, 1);
    EXPECT_EQ(SavedPort(m_ini), "COM4:31250,8N1,none");
}

TEST_F(PortSetup, CancelReturnsTheRecordAsItCame)
{
    ModuleContext record;
    record.iniPath = m_ini.c_str();
    record.ready = 1;
    // A value that port set-up has no reason to change; finding 77 again shows that Cancel hands
    // back the whole record and not only the path and the ready mark.
    record.valueB = 77;
    // This test calls RunPortSetup itself rather than RunDialog, so it has to queue its own click
    // on Cancel before that call blocks.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<CDialog *>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
    });
    const ModuleContext returned = RunPortSetup(record, NoNetwork());
    EXPECT_EQ(returned.ready, 1);
    EXPECT_EQ(returned.valueB, 77u);
    EXPECT_STREQ(returned.iniPath.GetString(), m_ini.c_str());
    EXPECT_FALSE(std::filesystem::exists(m_ini));
}

// The open port list shows every entry whole, however long (up to the screen's width), while the
// closed box keeps the width the dialog's layout gave it.
TEST_F(PortSetup, TheOpenPortListIsAsWideAsItsLongestEntry)
{
    struct Case {
        const char *what;
        std::string byId; // of a serial adapter the machine lists
        bool search;      // a network printer found by a search
        QString longest;  // the entry that must show whole
    };
    // At 400 characters the entry is meant to be wider than the screen, which brings the upper
    // limit on the list's width into play.
    const std::string huge(400, 'x');
    const Case cases[] = {
        {"a network printer found by a search", "", true,
         QStringLiteral("Network printer 192.168.100.200:65535 (00:11:22:33:44:55)")},
        {"an adapter's by-id name", "usb-FTDI_FT232R_USB_UART_A10K-if00-port0", false,
         QStringLiteral("COM5 (/dev/ttyUSB0, usb-FTDI_FT232R_USB_UART_A10K-if00-port0)")},
        {"a name wider than the screen", "usb-" + huge, false,
         QStringLiteral("COM5 (/dev/ttyUSB0, usb-%1)").arg(QString::fromStdString(huge))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The adapter is the same in each case except for its by-id name, and the printer is
        // offered to each case but appears only where the steps press the search button.
        PortSetupServices services{[&] {
                                       printer::FoundPort adapter;
                                       adapter.spec = "COM5";
                                       adapter.device = "/dev/ttyUSB0";
                                       adapter.byId = c.byId;
                                       adapter.driver = "ftdi_sio";
                                       return std::vector<printer::FoundPort>{adapter};
                                   },
                                   [] {
                                       tasks::NetworkSearch search;
                                       lomex::PrinterNetSettings found;
                                       found.ip = {192, 168, 100, 200};
                                       found.port = 65535;
                                       found.mac = {0, 0x11, 0x22, 0x33, 0x44, 0x55};
                                       search.printers.push_back(found);
                                       return search;
                                   }};
        RunDialog(m_ini, services, [&](PortSetupDriver &user) {
            auto *box =
                QApplication::activeModalWidget()->findChild<QComboBox *>(QStringLiteral("control%1").arg(IDC_PORT));
            ASSERT_NE(box, nullptr);
            // Taken before the search and before the list opens, so that either of them changing
            // the closed box would show in the comparisons below.
            const QRect closed = box->geometry();
            if (c.search)
                user.Press(IDC_SEARCH);
            ASSERT_GE(box->findText(c.longest), 0) << "not listed: " << c.longest.toStdString();
            const int textWidth = QFontMetrics(box->view()->font()).horizontalAdvance(c.longest);
            // A text that fits the closed box would pass without any widening, so such a case is
            // refused here instead of counting as a success.
            ASSERT_GT(textWidth, closed.width()) << "the entry fits the closed box: it shows nothing";
            const int screenWidth = box->screen()->availableGeometry().width();

            box->showPopup();
            ASSERT_TRUE(box->view()->isVisible());
            // The entry shows whole when the list is as wide as a menu holding it: the popup draws
            // its rows as menu items, with room for a check mark before the text.
            QMenu menu;
            menu.setFont(box->view()->font());
            menu.addAction(c.longest);
            // The menu's size includes its frame, which the rows do not use, so the frame's width
            // is taken off on both sides.
            const int needed = menu.sizeHint().width() - 2 * menu.style()->pixelMetric(QStyle::PM_MenuPanelWidth);
            const int shown = box->view()->viewport()->width();
            // The larger of the two widths is asked for, but no more than the screen less 40
            // pixels. On a screen 800 wide, a row of 500 for a text of 470 requires 500, while a
            // row of 3000 requires only 760.
            EXPECT_GE(shown, std::min(std::max(needed, textWidth), screenWidth - 40))
                << "the open list is " << shown << " wide for a row of " << needed << " and a text of " << textWidth;
            EXPECT_LE(box->view()->window()->width(), screenWidth);
            EXPECT_EQ(box->geometry(), closed) << "the closed box changed";
            // Closing the list must not leave its width behind in the box, so the geometry is
            // compared once more afterwards.
            box->hidePopup();
            EXPECT_EQ(box->geometry(), closed);
        });
    }
}

} // namespace
