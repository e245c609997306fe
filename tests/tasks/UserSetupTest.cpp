// User set-up driven through its dialog against printer-sim, run as a program on loopback TCP and
// behind a COM port, the port taken from the settings file as port set-up saved it.
#include "ModalRun.h"
#include "ScopedEnvironment.h"
#include "TaskSettings.h"
#include "TaskWork.h"
#include "TemporaryFolder.h"
#include "UserSetupDlg.h"
#include "UserSetupTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Binary mode keeps the bytes as they are, which the comparison of CR LF line ends and of printer
// commands relies on. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// printer-sim escpos with `arguments`, until the test ends; its first line says where it listens.
class SimulatedPrinter {
public:
    // Returns after the first output has arrived, so a test does not connect before the simulator
    // has said where it listens. The checks are EXPECT, since the ASSERT forms return from the
    // function and cannot be used in a constructor.
    explicit SimulatedPrinter(const QStringList &arguments)
    {
        m_process.start(QStringLiteral(PRINTER_SIM_PATH), QStringList{QStringLiteral("escpos")} + arguments);
        EXPECT_TRUE(m_process.waitForStarted());
        EXPECT_TRUE(m_process.waitForReadyRead(5000));
        m_firstLine = m_process.readLine().trimmed().toStdString();
    }
    // Asks the process to end and waits up to five seconds, because destroying a QProcess that
    // still runs kills it.
    ~SimulatedPrinter()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    printer::PortSpec TcpPort() const
    {
        const std::string port = m_firstLine.substr(m_firstLine.rfind(':') + 1);
        return printer::TcpPortSpec{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(port))};
    }

private:
    QProcess m_process;
    std::string m_firstLine;
};

// writeBeforeRead starts as true so that a test expecting false cannot pass when the dialog's
// steps never ran.
struct Seen {
    QString status;
    bool writeBeforeRead = true;
    std::vector<MessageBoxRequest> boxes;
};

// The paths are built from m_folder, so it must stay declared before them. It is also destroyed
// after them, and a printer local to a test has stopped by then.
class UserSetup : public ::testing::Test {
protected:
    // Opens the dialog on the settings file and runs `steps` in it.
    Seen Run(const std::function<void(CUserSetupDlg &)> &steps)
    {
        const MessageBoxRecorder recorder;
        // The callback reads m_chosen when the dialog asks for a file, so a test sets the path
        // before it calls Run().
        CUserSetupDlg dialog(m_ini, [this](QWidget *, bool) { return m_chosen; });
        Seen seen;
        runModal(dialog, [&] {
            // Taken before the steps, since a successful read enables the button.
            seen.writeBeforeRead = dialog.GetDlgItem(IDC_US_WRITE)->isEnabled();
            steps(dialog);
            // The status has to be copied while the dialog is still open; the click after it
            // closes the dialog.
            seen.status = dialog.GetDlgItemText(IDC_US_STATUS);
            QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
        });
        seen.boxes = recorder.boxes;
        return seen;
    }
    // Port 0 lets the system pick a free one, which TcpPort() then reads back. The state file is
    // both the starting content and the result of a write; the log holds the bytes received.
    QStringList Sim(const QStringList &more = {}) const
    {
        return QStringList{QStringLiteral("--tcp"), QStringLiteral("0"),          QStringLiteral("--restart-ms"),
                           QStringLiteral("150"),   QStringLiteral("--state"),    QString::fromStdString(m_state),
                           QStringLiteral("--log"), QString::fromStdString(m_log)} +
               more;
    }
    // A failed ASSERT leaves this function only; the test that called it goes on.
    void Use(const SimulatedPrinter &printer) { ASSERT_TRUE(tasksettings::WritePort(m_ini, printer.TcpPort())); }

    const TemporaryFolder m_folder{"user-setup"};
    const std::string m_ini = (m_folder.Path() / "Log.ini").string();
    const std::string m_state = (m_folder.Path() / "state").string();
    const std::string m_log = (m_folder.Path() / "received").string();
    std::string m_chosen; // the file a Save or Load "chooses"
};

// Picks the first entry that starts with `text`, so "0" finds "0 (standard)". The text must be
// long enough to tell entries apart; with no match the index is -1 and the list shows no
// selection.
void Choose(CUserSetupDlg &dialog, int id, const QString &text)
{
    auto *box = dialog.GetDlgItemAs<QComboBox>(id);
    box->setCurrentIndex(box->findText(text, Qt::MatchStartsWith));
}

} // namespace

TEST_F(UserSetup, ReadShowsWhatThePrinterKeepsAndWriteSendsOnlyWhatChangedThenShowsWhatTook)
{
    // Written before the simulator starts, which reads it. Value 3 at 2 shows as 58 mm; value 5 is
    // a signed number in 16 bits, so 65534 is 65534 - 65536 = -2.
    std::ofstream(m_state) << "value3=2\nvalue5=65534\n";
    const SimulatedPrinter printer(Sim());
    Use(printer);
    const Seen seen = Run([](CUserSetupDlg &dialog) {
        PressAndWait(dialog, IDC_US_READ);
        EXPECT_EQ(dialog.GetDlgItemAs<QComboBox>(IDC_US_PAPER)->currentText(), QStringLiteral("58 mm"));
        EXPECT_EQ(dialog.GetDlgItemAs<QComboBox>(IDC_US_DENSITY)->currentText(), QStringLiteral("-2"));
        EXPECT_TRUE(dialog.GetDlgItem(IDC_US_WRITE)->isEnabled());
        // Two fields change, and the paper width is left as read, so that the log can show what a
        // write leaves out.
        Choose(dialog, IDC_US_DENSITY, QStringLiteral("3"));
        dialog.GetDlgItemAs<QCheckBox>(IDC_US_AUTO_CUT)->setChecked(true);
        PressAndWait(dialog, IDC_US_WRITE);
    });
    EXPECT_FALSE(seen.writeBeforeRead) << "nothing to compare with before a read";
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front().text.toStdString();
    EXPECT_THAT(seen.status.toStdString(), HasSubstr("density: 3 (was -2)"));
    EXPECT_THAT(seen.status.toStdString(), HasSubstr("auto-cut: on (was off)"));
    const std::string state = ReadAll(m_state);
    EXPECT_THAT(state, HasSubstr("value5=3\n"));
    EXPECT_THAT(state, HasSubstr("msw2=00000100\n"));
    // One customized value written, the paper width not among them; one memory switch.
    const std::string received = ReadAll(m_log);
    // After the GS ( E prefix come the length 4, low byte first, then function 5, value number 5
    // and the new value 3 in two bytes. The size 9 is passed because the zero bytes would
    // otherwise end the string early.
    EXPECT_THAT(received, HasSubstr(std::string("\x1D(E\x04\x00\x05\x05\x03\x00", 9)));
    // The same command up to value number 3, the paper width, whatever value would follow.
    EXPECT_THAT(received, Not(HasSubstr(std::string("\x1D(E\x04\x00\x05\x03", 7))));
    // Length 10 is function 3, switch 2 and eight digits. The 1 stands in the same place as the 1
    // in msw2=00000100 above. The digits are a separate literal because "\x02" followed directly
    // by 2 would be read as one longer hex number.
    EXPECT_THAT(received, HasSubstr(std::string("\x1D(E\x0A\x00\x03\x02", 7) + "22222122"));
}

TEST_F(UserSetup, AValueThePrinterDoesNotKeepIsSaidSoNotReportedAsSet)
{
    const SimulatedPrinter printer(Sim({QStringLiteral("--settings-locked")}));
    Use(printer);
    const Seen seen = Run([](CUserSetupDlg &dialog) {
        PressAndWait(dialog, IDC_US_READ);
        Choose(dialog, IDC_US_SPEED, QStringLiteral("9"));
        PressAndWait(dialog, IDC_US_WRITE);
        // The list was set to 9, so 5 can only have come from the printer's values being shown
        // again after the write.
        EXPECT_EQ(dialog.GetDlgItemAs<QComboBox>(IDC_US_SPEED)->currentText(), QStringLiteral("5"))
            << "the fields show what the printer holds";
    });
    EXPECT_THAT(seen.status.toStdString(), HasSubstr("speed: not taken, the printer still holds 5"));
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_THAT(seen.boxes[0].text.toStdString(), HasSubstr("did not take everything"));
}

TEST_F(UserSetup, APrinterThatSaysNothingIsSaidToAndNothingIsShownAsRead)
{
    const SimulatedPrinter printer(Sim({QStringLiteral("--no-answer")}));
    Use(printer);
    const Seen seen = Run([](CUserSetupDlg &dialog) {
        PressAndWait(dialog, IDC_US_READ);
        // A read that got no answer leaves Write disabled, just as it was before the read.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_US_WRITE)->isEnabled());
    });
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_THAT(seen.boxes[0].text.toStdString(), HasSubstr("does not answer the user set-up command"));
    EXPECT_THAT(seen.boxes[0].text.toStdString(), HasSubstr("nothing was changed"));
}

TEST_F(UserSetup, WithoutASavedPortItSaysToRunPortSetUpFirst)
{
    // No Use() here, so the settings file does not exist when the dialog opens.
    const Seen seen = Run([](CUserSetupDlg &dialog) {
        EXPECT_FALSE(dialog.GetDlgItem(IDC_US_READ)->isEnabled());
        EXPECT_THAT(dialog.GetDlgItemText(IDC_US_PORT).toStdString(), HasSubstr("run port set-up first"));
    });
    EXPECT_TRUE(seen.boxes.empty());
}

TEST_F(UserSetup, ValuesSavedToAFileLoadIntoAnotherDialogAndABadFileIsNamed)
{
    // Both Save and Load get this path, as the callback ignores which of the two is asking.
    m_chosen = (m_folder.Path() / "shop.ini").string();
    // No port is saved in this test: filling in the fields and saving them needs no printer.
    Run([](CUserSetupDlg &dialog) {
        Choose(dialog, IDC_US_DENSITY, QStringLiteral("-4"));
        Choose(dialog, IDC_US_BAUD, QStringLiteral("38400"));
        dialog.SetDlgItemText(IDC_US_CODE_PAGE, QStringLiteral("16"));
        dialog.GetDlgItemAs<QCheckBox>(IDC_US_BUZZER)->setChecked(true);
        QTest::mouseClick(dialog.GetDlgItem(IDC_US_SAVE), Qt::LeftButton);
    });
    const std::string saved = ReadAll(m_chosen);
    EXPECT_THAT(saved, HasSubstr("[PrinterSettings]"));
    EXPECT_THAT(saved, HasSubstr("density=-4"));
    EXPECT_THAT(saved, HasSubstr("code-page=16"));
    // A new dialog, so the values found in it come from the file and not from fields left over
    // from the first run.
    Run([](CUserSetupDlg &dialog) {
        QTest::mouseClick(dialog.GetDlgItem(IDC_US_LOAD), Qt::LeftButton);
        const auto values = dialog.FieldValues(true);
        ASSERT_TRUE(values);
        EXPECT_EQ(values->at("density"), "-4");
        EXPECT_EQ(values->at("baud"), "38400");
        EXPECT_EQ(values->at("code-page"), "16");
        EXPECT_EQ(values->at("buzzer"), "on");
    });
    // Appended to the file that just loaded well, so this line alone is what makes it bad. The
    // temporary stream closes at the end of the statement, before the dialog reads the file.
    std::ofstream(m_chosen, std::ios::app) << "speed=fast\n";
    const Seen bad =
        Run([](CUserSetupDlg &dialog) { QTest::mouseClick(dialog.GetDlgItem(IDC_US_LOAD), Qt::LeftButton); });
    ASSERT_EQ(bad.boxes.size(), 1u);
    // The message gives the key, its range and the text found, which is enough to mend the file by
    // hand.
    EXPECT_THAT(bad.boxes[0].text.toStdString(), HasSubstr("speed is 1 (slowest) to 9 (fastest), not \"fast\""));
}

TEST_F(UserSetup, ANewSerialLineMovesTheSavedPortAndOnlyItsKey)
{
    // The three device folders all point at this one directory, so the machine's real ports play
    // no part and COM3, linked by the simulator, is the port to be found.
    const std::filesystem::path ports = m_folder.Path() / "ports";
    std::filesystem::create_directory(ports);
    const ScopedEnvironment devices("BRANDEL_DEVICE_DIR", ports.string());
    const ScopedEnvironment noTty("BRANDEL_SYS_TTY_DIR", ports.string());
    const ScopedEnvironment noById("BRANDEL_BY_ID_DIR", ports.string());
    const SimulatedPrinter printer({QStringLiteral("--pty"), QStringLiteral("--link"),
                                    QString::fromStdString((ports / "COM3").string()), QStringLiteral("--restart-ms"),
                                    QStringLiteral("150")});
    // The comment, the CR LF line ends and the second section are there to be preserved: the last
    // check compares the whole file, where just 9600 has become 19200.
    std::ofstream(m_ini) << "; shop\r\n[Port]\r\nSpec=COM3:9600,8N1,none\r\n[Other]\r\nA=1\r\n";
    const Seen seen = Run([](CUserSetupDlg &dialog) {
        PressAndWait(dialog, IDC_US_READ);
        Choose(dialog, IDC_US_BAUD, QStringLiteral("19200"));
        PressAndWait(dialog, IDC_US_WRITE);
        // The label follows the new line speed while the dialog is still open, not only after the
        // next start.
        EXPECT_EQ(dialog.GetDlgItemText(IDC_US_PORT), QStringLiteral("COM3:19200,8N1,none"));
    });
    EXPECT_TRUE(seen.boxes.empty()) << seen.boxes.front().text.toStdString();
    EXPECT_THAT(seen.status.toStdString(), HasSubstr("The saved port is now COM3:19200,8N1,none."));
    EXPECT_EQ(ReadAll(m_ini), "; shop\r\n[Port]\r\nSpec=COM3:19200,8N1,none\r\n[Other]\r\nA=1\r\n");
}
