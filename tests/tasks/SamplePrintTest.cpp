// Sample print driven through its dialog, against printers played on loopback TCP, the port taken
// from the settings file as port set-up saved it.
#include "FakePrinter.h"
#include "ModalRun.h"
#include "SamplePrintDlg.h"
#include "SamplePrintTemplate.h"
#include "TaskSettings.h"
#include "TaskWork.h"
#include "TemporaryFolder.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using ::testing::HasSubstr;

namespace {

struct Outcome {
    QString port;
    QString status;
    bool printEnabled = false;
    std::vector<MessageBoxRequest> boxes;
};

// Opens the dialog on `iniPath`, chooses the paper entry `paper`, presses Print when it can.
Outcome PrintOnce(const std::string &iniPath, int paper = 0)
{
    const MessageBoxRecorder recorder;
    CSamplePrintDlg dialog(iniPath);
    Outcome outcome;
    runModal(dialog, [&] {
        outcome.port = dialog.GetDlgItemText(IDC_SAMPLE_PORT);
        auto *papers = dialog.GetDlgItemAs<QComboBox>(IDC_PAPER);
        papers->setFocus();
        if (paper == 1)
            QTest::keyClick(papers, Qt::Key_Down);
        outcome.printEnabled = dialog.GetDlgItem(IDC_PRINT)->isEnabled();
        if (outcome.printEnabled) {
            PressAndWait(dialog, IDC_PRINT);
        }
        outcome.status = dialog.GetDlgItemText(IDC_SAMPLE_STATUS);
        QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
    });
    outcome.boxes = recorder.boxes;
    return outcome;
}

class SamplePrint : public ::testing::Test {
protected:
    void Use(const FakePrinter &printer)
    {
        ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
    }
    const TemporaryFolder m_folder{"sample-print"};
    const std::string m_ini = (m_folder.Path() / "Log.ini").string();
};

TEST_F(SamplePrint, TheReceiptGoesToTheSavedPrinterOnThePaperChosen)
{
    const FakePrinter printer(FakePrinter::Healthy());
    Use(printer);
    const Outcome outcome = PrintOnce(m_ini, 1);
    EXPECT_EQ(outcome.port, QStringLiteral("tcp:127.0.0.1:%1").arg(printer.Port()));
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_THAT(outcome.status.toStdString(), HasSubstr("Before: online (paper near end)"));
    EXPECT_THAT(outcome.status.toStdString(), HasSubstr("After: online (paper near end)"));
    const std::string received = printer.Received();
    EXPECT_NE(received.find("\n" + std::string(32, '-') + "\n"), std::string::npos) << "58 mm: 32 columns";
    EXPECT_EQ(received.find(std::string(33, '-')), std::string::npos);
    EXPECT_NE(received.find(std::string("\x1DV\x42\x00", 4)), std::string::npos) << "fed and cut";

    // The paper chosen is kept for the next time, and for logo set-up and printer-cli.
    EXPECT_EQ(tasksettings::ReadPaperWidth(m_ini), 58);
    const FakePrinter again(FakePrinter::Healthy());
    Use(again);
    PrintOnce(m_ini);
    EXPECT_NE(again.Received().find("\n" + std::string(32, '-') + "\n"), std::string::npos) << "58 mm again";
}

// Offline, out of paper, silent, or no port at all: said plainly, and nothing is printed.
TEST_F(SamplePrint, WhatKeepsThePrinterFromPrintingIsSaid)
{
    FakePrinter::Script paperOut = FakePrinter::Healthy();
    paperOut.answers[{0x10, 0x04, 4}] = "\x7E";
    const struct {
        const char *name;
        FakePrinter::Script script;
        const char *said;
    } cases[] = {
        {"cover open", FakePrinter::CoverOpen(), "the printer cannot print now: offline: cover open"},
        {"paper out", paperOut, "paper end"},
        {"silent", FakePrinter::Script{}, "does not answer the status request"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FakePrinter printer(c.script);
        Use(printer);
        const Outcome outcome = PrintOnce(m_ini);
        ASSERT_EQ(outcome.boxes.size(), 1u);
        EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr(c.said));
        EXPECT_THAT(outcome.status.toStdString(), HasSubstr("Nothing was printed"));
        EXPECT_EQ(printer.Received().find("\x1B@"), std::string::npos);
    }

    const Outcome none = PrintOnce((m_folder.Path() / "none.ini").string());
    EXPECT_FALSE(none.printEnabled);
    EXPECT_THAT(none.port.toStdString(), HasSubstr("run port set-up first"));
}

// WCAG's relative luminance and contrast ratio.
double Luminance(QColor colour)
{
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The title is read against the title bar it is drawn on: at least the 4.5:1 that text needs.
// The background is what most of the title's box shows; the text's colour is what it is set to.
TEST_F(SamplePrint, TheTitleCanBeReadOnItsBar)
{
    CSamplePrintDlg dialog(m_ini);
    runModal(dialog, [&] {
        auto *title = dialog.GetDlgItemAs<QLabel>(IDC_TASK_CAPTION);
        ASSERT_NE(title, nullptr);
        ASSERT_FALSE(title->text().isEmpty());
        title->ensurePolished();
        const QColor text = title->palette().color(QPalette::WindowText);
        const QImage picture = dialog.grab().toImage();
        std::map<QRgb, int> seen;
        const QRect box = title->geometry();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ++seen[picture.pixel(x, y)];
        const QColor background(
            std::max_element(seen.begin(), seen.end(), [](auto &a, auto &b) { return a.second < b.second; })->first);
        EXPECT_GE(Contrast(text, background), 4.5)
            << "text " << text.name().toStdString() << " on " << background.name().toStdString();
        dialog.EndDialog(IDCANCEL);
    });
}

} // namespace

// The printing runs beside the window, and Print waits meanwhile: a double-click prints once.
TEST_F(SamplePrint, ADoubleClickPrintsOneReceipt)
{
    const FakePrinter printer(FakePrinter::Healthy());
    Use(printer);
    const MessageBoxRecorder recorder;
    CSamplePrintDlg dialog(m_ini);
    runModal(dialog, [&] {
        QTest::mouseDClick(dialog.GetDlgItem(IDC_PRINT), Qt::LeftButton);
        QTest::mouseClick(dialog.GetDlgItem(IDC_PRINT), Qt::LeftButton);
        WaitForTaskWork(dialog);
        QTest::qWait(100); // a second job, if one had started, would be under way now
        EXPECT_FALSE(dialog.IsWorking());
    });
    EXPECT_TRUE(recorder.boxes.empty());
    const std::string received = printer.Received();
    const std::string cut("\x1DV\x42\x00", 4);
    ASSERT_NE(received.find(cut), std::string::npos);
    EXPECT_EQ(received.find(cut, received.find(cut) + 1), std::string::npos) << "one receipt";
}
