// Logo set-up driven through its dialog: pictures chosen (the file dialog's answer given by the
// test), their preview, and storing, printing and deleting on printers played on loopback TCP.
#include "FakePrinter.h"
#include "LogoSetupDlg.h"
#include "LogoSetupTemplate.h"
#include "ModalRun.h"
#include "TaskSettings.h"
#include "TemporaryFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using ::testing::HasSubstr;

namespace {

struct Outcome {
    QString status;
    QSize preview;
    std::vector<MessageBoxRequest> boxes;
};

class LogoSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(0, 0, 150, 150, Qt::black);
        ASSERT_TRUE(picture.save(QString::fromStdString(m_picture)));
    }

    // Opens the dialog; `steps` act in it with `choose` as the file dialog's answer.
    Outcome Run(const std::string &choose, const std::function<void(CDialog &)> &steps, int answer = IDOK)
    {
        const MessageBoxRecorder recorder(answer);
        CLogoSetupDlg dialog(m_ini, [choose](QWidget *) { return choose; });
        Outcome outcome;
        runModal(dialog, [&] {
            QTest::mouseClick(dialog.GetDlgItem(IDC_CHOOSE), Qt::LeftButton);
            steps(dialog);
            outcome.status = dialog.GetDlgItemText(IDC_LOGO_STATUS);
            const QLabel *preview = dialog.GetDlgItemAs<QLabel>(IDC_PREVIEW);
            outcome.preview = preview->pixmap().isNull() ? QSize() : preview->pixmap().size();
        });
        outcome.boxes = recorder.boxes;
        return outcome;
    }
    void Press(CDialog &dialog, int control) { QTest::mouseClick(dialog.GetDlgItem(control), Qt::LeftButton); }
    void Type(CDialog &dialog, int control, const QString &text)
    {
        auto *edit = dialog.GetDlgItemAs<QLineEdit>(control);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    const TemporaryFolder m_folder{"logo-setup"};
    const std::string m_ini = (m_folder.Path() / "Log.ini").string();
    const std::string m_picture = (m_folder.Path() / "logo.png").string();
};

TEST_F(LogoSetup, APictureIsShownAsPrintedThenStoredAndItsKeySaved)
{
    const FakePrinter printer(FakePrinter::Healthy());
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
    const Outcome outcome = Run(m_picture, [&](CDialog &dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOGO_STATUS), "576 x 288 dots, as the printer will print it.");
        Type(dialog, IDC_KEY, "A7");
        Press(dialog, IDC_STORE);
    });
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(outcome.status, "Stored in the printer as A7 (576 x 288 dots).");
    EXPECT_EQ(outcome.preview.width(), 2 * outcome.preview.height()) << "the preview keeps the picture's shape";
    EXPECT_EQ(tasksettings::ReadLogoKey(m_ini), "A7");
    const std::string received = printer.Received();
    const std::size_t define = received.find(std::string("\x1D(L\x0B\x51\x30\x43\x30"
                                                         "A7",
                                                         10));
    ASSERT_NE(define, std::string::npos);
    EXPECT_EQ(received.size(), define + 16 + 72 * 288 + 12) << "the whole logo, then the statuses after";
}

// Pictures that cannot be used and numbers out of range: said, and the dialog stays usable.
TEST_F(LogoSetup, WhatCannotBeUsedIsSaidAndTheDialogGoesOn)
{
    std::ofstream(m_folder.Path() / "damaged.png") << "\x89PNG broken";
    const Outcome damaged = Run((m_folder.Path() / "damaged.png").string(), [](CDialog &) {});
    ASSERT_EQ(damaged.boxes.size(), 1u);
    EXPECT_THAT(damaged.boxes[0].text.toStdString(), HasSubstr("not a picture that can be read"));
    EXPECT_FALSE(damaged.preview.isValid());

    const Outcome wrong = Run(m_picture, [&](CDialog &dialog) {
        Type(dialog, IDC_THRESHOLD, "300");
        Press(dialog, IDC_UPDATE);
        Type(dialog, IDC_THRESHOLD, "90");
        Type(dialog, IDC_KEY, "LOGO");
        Press(dialog, IDC_STORE);
        Type(dialog, IDC_KEY, "L1");
        Press(dialog, IDC_STORE); // no port set up yet
    });
    ASSERT_EQ(wrong.boxes.size(), 3u);
    EXPECT_EQ(wrong.boxes[0].text, "The threshold is a whole number from 1 to 255.");
    EXPECT_EQ(wrong.boxes[1].text, "The key is two letters or digits, as L1.");
    EXPECT_EQ(wrong.boxes[2].text, "No printer is set up yet: run port set-up first.");
    EXPECT_FALSE(tasksettings::ReadLogoKey(m_ini));
}

// Silent from the start, or gone in the middle of the upload: nothing is reported as stored.
TEST_F(LogoSetup, APrinterThatDoesNotTakeTheWholeLogoLeavesNothingReportedAsStored)
{
    FakePrinter::Script goneMidway = FakePrinter::Healthy();
    goneMidway.closeAfter = 12 + 5000; // the statuses, then part of the logo
    for (const FakePrinter::Script &script : {FakePrinter::Script{}, goneMidway}) {
        const FakePrinter printer(script);
        ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
        const Outcome outcome = Run(m_picture, [&](CDialog &dialog) { Press(dialog, IDC_STORE); });
        ASSERT_EQ(outcome.boxes.size(), 1u);
        EXPECT_THAT(outcome.boxes[0].text.toStdString(), HasSubstr("The logo is not stored"));
        EXPECT_THAT(outcome.status.toStdString(), HasSubstr("The logo is not stored"));
        EXPECT_FALSE(tasksettings::ReadLogoKey(m_ini));
    }
}

TEST_F(LogoSetup, PrintAndDeleteReachThePrinterAndDeleteForgetsTheKey)
{
    const FakePrinter printer(FakePrinter::Healthy());
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
    ASSERT_TRUE(tasksettings::WriteLogoKey(m_ini, std::string("B2")));
    const Outcome outcome = Run(
        std::string(),
        [&](CDialog &dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(IDC_KEY), "B2") << "the stored logo's key is shown";
            Press(dialog, IDC_PRINT_LOGO);
            Press(dialog, IDC_DELETE);
        },
        IDYES);
    ASSERT_EQ(outcome.boxes.size(), 1u) << "only the question";
    EXPECT_EQ(outcome.status, "The logo B2 is deleted.");
    const std::string received = printer.Received();
    EXPECT_NE(received.find(std::string("\x1D(L\x06\x00\x30\x45"
                                        "B2\x01\x01",
                                        11)),
              std::string::npos);
    EXPECT_NE(received.find(std::string("\x1D(L\x04\x00\x30\x42"
                                        "B2",
                                        9)),
              std::string::npos);
    EXPECT_FALSE(tasksettings::ReadLogoKey(m_ini));
}

} // namespace
