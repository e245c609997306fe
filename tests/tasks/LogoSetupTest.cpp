// Logo set-up driven through its dialog: pictures chosen (the file dialog's answer given by the
// test), their preview, and storing, printing and deleting on printers played on loopback TCP.
#include "FakePrinter.h"
#include "LogoSetupDlg.h"
#include "LogoSetupTemplate.h"
#include "ModalRun.h"
#include "TaskSettings.h"
#include "TaskStyleDialog.h"
#include "TaskWork.h"
#include "TemporaryFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using printer::escpos::StoredLogo;
using ::testing::HasSubstr;
using namespace std::string_literals;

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
    // A click, then the printer work it started (beside the window) until it has ended.
    void Press(CDialog &dialog, int control) { PressAndWait(dialog, control); }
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
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOGO_STATUS), "300 x 150 dots, as the printer will print it.");
        Type(dialog, IDC_KEY, "A7");
        Press(dialog, IDC_STORE);
    });
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(outcome.status, "Stored in the printer as A7 (300 x 150 dots).");
    EXPECT_EQ(outcome.preview.width(), 2 * outcome.preview.height()) << "the preview keeps the picture's shape";
    EXPECT_EQ(tasksettings::ReadLogo(m_ini), (StoredLogo{StoredLogo::Form::Graphics, "A7"}));
    const std::string received = printer.Received();
    // At its own size: 38 x 150 = 5700 bytes of dots, 5711 = 0x164F with the header.
    const std::size_t define = received.find(std::string("\x1D(L\x4F\x16\x30\x43\x30"
                                                         "A7",
                                                         10));
    ASSERT_NE(define, std::string::npos);
    EXPECT_EQ(received.substr(define + 16 + 38 * 150), "\x1DIA\x1D(L\x04\x00\x30\x40KC"s)
        << "the whole logo, then only the question in turn and the key list";
}

// A picture deep in folders: the shown path keeps the file's name and fits its place, and the
// whole path is the tooltip.
TEST_F(LogoSetup, ALongPathShowsItsFileName)
{
    const std::filesystem::path deep =
        m_folder.Path() / std::string(60, 'a') / std::string(60, 'b') / std::string(60, 'c') / "shop-logo-final.png";
    std::filesystem::create_directories(deep.parent_path());
    std::filesystem::copy_file(m_picture, deep);
    QString shown;
    QString tip;
    bool fits = false;
    Run(deep.string(), [&](CDialog &dialog) {
        const QLabel *path = dialog.GetDlgItemAs<QLabel>(IDC_PICTURE_PATH);
        shown = path->text();
        tip = path->toolTip();
        fits = path->fontMetrics().horizontalAdvance(shown) <= path->width();
    });
    EXPECT_TRUE(shown.endsWith(QStringLiteral("shop-logo-final.png"))) << shown.toStdString();
    EXPECT_TRUE(fits) << shown.toStdString();
    EXPECT_EQ(tip.toStdString(), deep.string());
}

// Enter in a number field applies the fields (the preview follows the new brightness, at which the
// black half prints white) and leaves the file dialog closed and the window open.
TEST_F(LogoSetup, EnterInANumberFieldAppliesItAndOpensNoFileDialog)
{
    int chooserOpened = 0;
    const MessageBoxRecorder recorder;
    CLogoSetupDlg dialog(m_ini, [&](QWidget *) {
        ++chooserOpened;
        return m_picture;
    });
    runModal(dialog, [&] {
        QTest::mouseClick(dialog.GetDlgItem(IDC_CHOOSE), Qt::LeftButton);
        const QLabel *preview = dialog.GetDlgItemAs<QLabel>(IDC_PREVIEW);
        const QImage before = preview->pixmap().toImage();
        auto *brightness = dialog.GetDlgItemAs<QLineEdit>(IDC_BRIGHTNESS);
        brightness->setFocus();
        brightness->selectAll();
        QTest::keyClicks(brightness, QStringLiteral("100"));
        QTest::keyClick(brightness, Qt::Key_Return);
        EXPECT_EQ(chooserOpened, 1) << "Enter opened the file dialog";
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(preview->pixmap().toImage(), before) << "the preview did not follow the brightness";
    });
    EXPECT_TRUE(recorder.boxes.empty());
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
    EXPECT_FALSE(tasksettings::ReadLogo(m_ini));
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
        EXPECT_FALSE(tasksettings::ReadLogo(m_ini));
    }
}

TEST_F(LogoSetup, PrintAndDeleteReachThePrinterAndDeleteForgetsTheKey)
{
    FakePrinter::Script listing = FakePrinter::Healthy();
    listing.answers["\x1D(L\x04\x00\x30\x40KC"s] = "\x37\x72\x40L1"s + '\0'; // B2 is gone
    const FakePrinter printer(listing);
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
    ASSERT_TRUE(tasksettings::WriteLogo(m_ini, StoredLogo{StoredLogo::Form::Graphics, "B2"}));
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
    EXPECT_FALSE(tasksettings::ReadLogo(m_ini));
}

// The printer says how much room it has: a logo that does not fit is refused before any of it is
// sent, and the list shows what the printer keeps.
TEST_F(LogoSetup, AFullMemoryRefusesTheLogoBeforeSendingAndTheListShowsWhatIsKept)
{
    FakePrinter::Script almostFull = FakePrinter::Healthy();
    almostFull.answers["\x1D(L\x02\x00\x30\x33"s] = "\x37\x31"s + "1000" + '\0';
    almostFull.answers["\x1D(L\x04\x00\x30\x40KC"s] = "\x37\x72\x40L1A7"s + '\0';
    const FakePrinter printer(almostFull);
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
    const Outcome outcome = Run(m_picture, [&](CDialog &dialog) {
        Press(dialog, IDC_STORE);
        Press(dialog, IDC_LIST_LOGOS);
    });
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text.toStdString(),
              "The logo is not stored: the printer has 1000 bytes free for logos and this one needs 5700: delete a "
              "logo it keeps (one under the same key counts until it is deleted), or choose a smaller picture");
    EXPECT_EQ(outcome.status, "Stored in the printer: \"L1\", \"A7\" (1000 bytes free).");
    EXPECT_FALSE(tasksettings::ReadLogo(m_ini));
    const std::string received = printer.Received();
    EXPECT_EQ(received.find("\x1D(L\x0B"s), std::string::npos) << "no part of the logo was sent";
    EXPECT_EQ(received.find("\x1D"
                            "8L"s),
              std::string::npos);
    EXPECT_NE(received.find("\x06"s), std::string::npos) << "the key list was acknowledged";
}

// The older form: the whole bit image, then a question answered only after it; Print asks for bit
// image 1, and Delete says there is no such thing.
TEST_F(LogoSetup, TheOlderFormStoresABitImageThatPrintAndTheSettingsKnow)
{
    const FakePrinter printer(FakePrinter::Healthy());
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
    const Outcome outcome = Run(m_picture, [&](CDialog &dialog) {
        QTest::mouseClick(dialog.GetDlgItem(IDC_OLDER_FORM), Qt::LeftButton);
        EXPECT_FALSE(dialog.GetDlgItem(IDC_KEY)->isEnabled()) << "the bit image has no key";
        Press(dialog, IDC_STORE);
        Press(dialog, IDC_PRINT_LOGO);
        Press(dialog, IDC_DELETE);
    });
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, "A printer keeps its older bit image until another one is stored over it.");
    EXPECT_EQ(tasksettings::ReadLogo(m_ini), (StoredLogo{StoredLogo::Form::BitImage, {}}));
    const std::string received = printer.Received();
    const std::size_t define = received.find("\x1Cq\x01\x26\x00\x13\x00"s); // 38 x 19 bytes: 300 x 150 dots
    ASSERT_NE(define, std::string::npos);
    EXPECT_EQ(received.substr(define + 7 + 304 * 19, 3), "\x1DI\x41"s) << "the whole image, then the question";
    // Print waits for no answer after its bytes, and Delete sends nothing: the printer may still be
    // reading them.
    const auto printed = [&] { return printer.Received().find("\x1Cp\x01\x00"s, define) != std::string::npos; };
    for (int wait = 0; wait < 200 && !printed(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(printed());

    const Outcome reopened = Run(std::string(), [&](CDialog &dialog) {
        EXPECT_EQ(dynamic_cast<QAbstractButton *>(dialog.GetDlgItem(IDC_OLDER_FORM))->isChecked(), true);
        EXPECT_FALSE(dialog.GetDlgItem(IDC_KEY)->isEnabled());
        QTest::mouseClick(dialog.GetDlgItem(IDC_OLDER_FORM), Qt::LeftButton);
        EXPECT_TRUE(dialog.GetDlgItem(IDC_KEY)->isEnabled()) << "a key again for a stored graphic";
    });
    EXPECT_TRUE(reopened.boxes.empty());
}

// The paper is the one the settings file names, and a change is kept there for the other tasks;
// the picture keeps its own size until Fit width scales it to the paper.
TEST_F(LogoSetup, ThePaperIsSharedAndFitWidthScalesToIt)
{
    const std::string shared = "; kept by another program\r\n[Paper]\r\nWidth=58\r\n";
    std::ofstream(m_ini, std::ios::binary) << shared;
    const Outcome outcome = Run(m_picture, [&](CDialog &dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOGO_STATUS), "300 x 150 dots, as the printer will print it.");
        QTest::mouseClick(dialog.GetDlgItem(IDC_FIT), Qt::LeftButton);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOGO_STATUS), "384 x 192 dots, as the printer will print it.");
        auto *paper = dialog.GetDlgItemAs<QComboBox>(IDC_LOGO_PAPER);
        EXPECT_EQ(paper->currentIndex(), 1) << "58 mm from the settings file";
        QTest::keyClick(paper, Qt::Key_Up); // as the user picks it
        EXPECT_EQ(dialog.GetDlgItemText(IDC_LOGO_STATUS), "576 x 288 dots, as the printer will print it.");
    });
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(tasksettings::ReadPaperWidth(m_ini), 80);
    std::ifstream in(m_ini, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "; kept by another program\r\n[Paper]\r\nWidth=80\r\n")
        << "only the paper's own value changed";
}

// A picture wider than the paper is shrunk to it, and the dialog says so.
TEST_F(LogoSetup, APictureWiderThanThePaperIsShrunkWithASentence)
{
    QImage wide(1152, 100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const std::string path = (m_folder.Path() / "wide.png").string();
    ASSERT_TRUE(wide.save(QString::fromStdString(path)));
    const Outcome outcome = Run(path, [](CDialog &) {});
    EXPECT_EQ(outcome.status, "576 x 50 dots, as the printer will print it. The picture (1152 x 100) is wider than "
                              "the paper (576 dots): shrunk to 576 x 50 dots.");
}

// The printer work runs beside the window. A printer that never answers after the logo keeps the
// window's timers running; the Store that would start a second upload waits; Cancel ends the work
// within a second and nothing is reported stored; closing during the work cancels it, then closes.
TEST_F(LogoSetup, APrinterThatHangsLeavesTheWindowAliveAndCancelEndsIt)
{
    FakePrinter::Script hangs = FakePrinter::Healthy();
    hangs.answers.erase("\x1DIA"s); // no answer in turn: it seems to write its memory for ever
    hangs.answers["\x1D(L\x02\x00\x30\x33"s] = "\x37\x31"s + "1000000" + '\0'; // room enough
    const FakePrinter printer(hangs);
    ASSERT_TRUE(tasksettings::WritePort(m_ini, printer::TcpPortSpec{"127.0.0.1", printer.Port()}));
    qint64 cancelledIn = -1;
    const Outcome outcome = Run(m_picture, [&](CDialog &dialog) {
        const auto &task = dynamic_cast<TaskStyleDialog &>(dialog);
        QTest::mouseClick(dialog.GetDlgItem(IDC_STORE), Qt::LeftButton);
        ASSERT_TRUE(task.IsWorking());
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QTest::qWait(500);
        EXPECT_GT(ticks, 25) << "the window's own timers keep firing";
        EXPECT_FALSE(dialog.GetDlgItem(IDC_STORE)->isEnabled());
        QTest::mouseClick(dialog.GetDlgItem(IDC_STORE), Qt::LeftButton);
        QPushButton *cancel = nullptr;
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (button->text() == "Cancel" && button->isVisible())
                cancel = button;
        }
        ASSERT_NE(cancel, nullptr);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(cancel, Qt::LeftButton);
        WaitForTaskWork(dialog);
        cancelledIn = clock.elapsed();
        EXPECT_TRUE(dialog.GetDlgItem(IDC_STORE)->isEnabled()) << "the controls are back";
    });
    EXPECT_GE(cancelledIn, 0);
    EXPECT_LT(cancelledIn, 1000);
    EXPECT_TRUE(outcome.boxes.empty()) << outcome.boxes.front().text.toStdString();
    EXPECT_THAT(outcome.status.toStdString(), HasSubstr("The logo is not stored"));
    EXPECT_THAT(outcome.status.toStdString(), HasSubstr("cancelled"));
    EXPECT_FALSE(tasksettings::ReadLogo(m_ini));
    const std::string received = printer.Received();
    const std::string define = "\x1D(L\x4F\x16\x30\x43\x30"s;
    ASSERT_NE(received.find(define), std::string::npos);
    EXPECT_EQ(received.find(define, received.find(define) + 1), std::string::npos) << "one upload only";

    // Closing while it works: cancelled first, then closed.
    int closedWith = 0;
    QElapsedTimer clock;
    {
        const MessageBoxRecorder recorder;
        CLogoSetupDlg dialog(m_ini, [this](QWidget *) { return m_picture; });
        closedWith = runModal(dialog, [&] {
            QTest::mouseClick(dialog.GetDlgItem(IDC_CHOOSE), Qt::LeftButton);
            QTest::mouseClick(dialog.GetDlgItem(IDC_STORE), Qt::LeftButton);
            QTest::qWait(200);
            clock.start();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QElapsedTimer waited;
            waited.start();
            while (dialog.isVisible() && waited.elapsed() < 5000)
                QTest::qWait(5);
        });
        EXPECT_TRUE(recorder.boxes.empty());
    }
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(closedWith, IDCANCEL);
    EXPECT_FALSE(tasksettings::ReadLogo(m_ini));
}

} // namespace
