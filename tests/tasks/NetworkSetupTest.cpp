// Network configuration driven through its dialog in this process: the Ethernet settings step,
// then printers found by a search (played on loopback TCP) chosen, tested and saved.
#include "NetworkSetup.h"
#include "FakePrinter.h"
#include "FocusMarkCheck.h"
#include "ModalRun.h"
#include "NetworkSetupTemplate.h"
#include "TaskSettings.h"
#include "TaskWork.h"
#include "TemporaryFolder.h"

#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::HasSubstr;

namespace {

// Runs network set-up in this process with its two outside services replaced: the Ethernet
// settings step and the printer search. RunTask builds those services, queues a callback that
// finds the modal dialog, and calls RunNetworkSetup, which blocks until the dialog closes. The
// callback waits for the opening search, runs the test's steps, then cancels a dialog that is
// still open. The tests judge the Outcome it returns and the port read back from the settings file
// in a scratch folder. Found makes the search results; where a printer must be reached, their
// ports belong to FakePrinter objects.
lomex::PrinterNetSettings Found(std::uint16_t port, std::uint8_t last)
{
    lomex::PrinterNetSettings found;
    found.ip = {127, 0, 0, 1};
    found.port = port;
    found.mac = {0, 0x11, 0x22, 0x33, 0x44, last};
    return found;
}

std::string SavedPort(const std::string &iniPath)
{
    // A file without a port gives "(none)", so a test can compare one string whether or not
    // anything was saved.
    const auto port = tasksettings::ReadPort(iniPath);
    return port ? printer::FormatPortSpec(*port) : std::string("(none)");
}

void ClickRow(CDialog &dialog, int row)
{
    auto *list = qobject_cast<QTreeWidget *>(dialog.GetDlgItem(IDC_PRINTERS));
    // A failed ASSERT leaves only this helper: the test is marked failed, but the caller's later
    // steps still run.
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->topLevelItemCount());
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
}

struct Outcome {
    ModuleContext returned;
    std::vector<std::string> calls;
    std::vector<MessageBoxRequest> boxes;
    bool stayedAfterOk = false;
};

// The record goes through RunNetworkSetup as the entry passes it; `steps` act in the dialog.
Outcome RunTask(const std::string &iniPath, std::vector<lomex::PrinterNetSettings> printers,
                const std::function<void(CDialog &)> &steps, std::function<EthernetSettingsCall()> settings = {})
{
    Outcome outcome;
    const MessageBoxRecorder recorder;
    NetworkSetupServices services;
    services.showEthernetSettings = settings ? std::move(settings) : [&] {
        outcome.calls.push_back("ethernet settings");
        return EthernetSettingsCall{true, true, {}};
    };
    services.searchNetwork = [&] {
        outcome.calls.push_back("search");
        return tasks::NetworkSearch{printers, {}};
    };
    // Queued before RunNetworkSetup because that call does not return while the dialog is open;
    // the timer fires inside the dialog's event loop. The captured references stay valid since
    // this function is still waiting there.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        WaitForTaskWork(*dialog); // the search the dialog opens with
        steps(*dialog);
        // After steps that press OK, a dialog still active means that OK was refused. It must then
        // be ended here, or RunNetworkSetup would never return. Steps that press nothing leave the
        // flag true as well.
        outcome.stayedAfterOk = QApplication::activeModalWidget() == dialog;
        if (outcome.stayedAfterOk)
            dialog->EndDialog(IDCANCEL);
    });
    ModuleContext record;
    record.iniPath = iniPath.c_str();
    record.ready = 1;
    outcome.returned = RunNetworkSetup(record, services);
    outcome.boxes = recorder.boxes;
    return outcome;
}

class NetworkSetup : public ::testing::Test {
protected:
    const TemporaryFolder m_folder{"network-setup"};
    // Built from m_folder, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::string m_ini = (m_folder.Path() / "Log.ini").string();
};

TEST_F(NetworkSetup, AfterTheEthernetSettingsTheChosenPrinterIsTestedAndSaved)
{
    const FakePrinter ready(FakePrinter::Healthy());
    const FakePrinter silent(FakePrinter::Script{});
    // The silent printer is row 0 and the healthy one row 1, so the saved port shows that the
    // clicked row was used and not simply the first.
    const Outcome outcome = RunTask(m_ini, {Found(silent.Port(), 1), Found(ready.Port(), 2)}, [](CDialog &dialog) {
        EXPECT_THAT(dialog.GetDlgItemText(IDC_NET_RESULT).toStdString(), HasSubstr("2 printer(s) answered"));
        ClickRow(dialog, 1);
        PressAndWait(dialog, IDC_NET_TEST);
        EXPECT_THAT(dialog.GetDlgItemText(IDC_NET_RESULT).toStdString(), HasSubstr("online"));
        PressAndWait(dialog, IDOK);
    });
    EXPECT_EQ(outcome.calls, (std::vector<std::string>{"ethernet settings", "search"}));
    EXPECT_FALSE(outcome.stayedAfterOk);
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(outcome.returned.ready, 1);
    EXPECT_EQ(SavedPort(m_ini), "tcp:127.0.0.1:" + std::to_string(ready.Port()));
}

TEST_F(NetworkSetup, APrinterThatDoesNotAnswerEndsNotReadyWithNothingSaved)
{
    const FakePrinter silent(FakePrinter::Script{});
    // The only printer found is already the chosen one.
    const Outcome outcome =
        RunTask(m_ini, {Found(silent.Port(), 1)}, [](CDialog &dialog) { PressAndWait(dialog, IDOK); });
    EXPECT_FALSE(outcome.stayedAfterOk);
    // OK closes the dialog even though the printer is silent; the failure is reported by turning
    // ready from 1 to 0 and by the message box.
    EXPECT_EQ(outcome.returned.ready, 0);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("The printer did not answer"));
    EXPECT_FALSE(std::filesystem::exists(m_ini));
}

TEST_F(NetworkSetup, OkWithoutAChoiceAsksForOneAndCancelReturnsTheRecordAsItCame)
{
    // Two printers leave nothing chosen, while an empty search leaves nothing to choose. Each has
    // its own message, and in both OK keeps the dialog open.
    const struct {
        std::vector<lomex::PrinterNetSettings> found;
        const char *message;
    } cases[] = {
        {{Found(9100, 1), Found(9101, 2)}, "Choose the printer to use from the list."},
        {{}, "No printer was found"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = RunTask(m_ini, c.found, [](CDialog &dialog) { PressAndWait(dialog, IDOK); });
        EXPECT_TRUE(outcome.stayedAfterOk);
        ASSERT_EQ(outcome.boxes.size(), 1u);
        EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr(c.message));
        EXPECT_EQ(outcome.returned.ready, 1) << "ended with Cancel: the record as it came";
        EXPECT_STREQ(outcome.returned.iniPath.GetString(), m_ini.c_str());
    }
}

// No libLomex.so where the task looks: said, and the printer can still be chosen.
TEST_F(NetworkSetup, MissingEthernetSettingsLibraryIsSaidAndTheChoiceStillWorks)
{
    const FakePrinter ready(FakePrinter::Healthy());
    const std::string emptyFolder = m_folder.Path().string();
    const Outcome outcome = RunTask(
        m_ini, {Found(ready.Port(), 1)}, [](CDialog &dialog) { PressAndWait(dialog, IDOK); },
        [&] { return ShowEthernetSettings(emptyFolder); });
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("The Ethernet settings could not be opened"));
    EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr(emptyFolder + "/libLomex.so"));
    EXPECT_EQ(outcome.returned.ready, 1);
    EXPECT_EQ(SavedPort(m_ini), "tcp:127.0.0.1:" + std::to_string(ready.Port()));
}

// The printer list shows the keyboard's focus even while no row is current, as the buttons do.
TEST_F(NetworkSetup, TheEmptyPrinterListShowsTheFocusATabBrings)
{
    RunTask(m_ini, {}, [](CDialog &dialog) {
        QWidget *list = dialog.GetDlgItem(IDC_PRINTERS);
        ASSERT_NE(list, nullptr);
        // The focus is put on the search button first, so that the picture taken next shows the
        // list without it; otherwise both pictures could be alike.
        dialog.GetDlgItem(IDC_NET_SEARCH)->setFocus(Qt::MouseFocusReason);
        const QImage before = list->grab().toImage();
        list->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(focustest::IsFocusMark(before, list->grab().toImage()));
    });
}

} // namespace
