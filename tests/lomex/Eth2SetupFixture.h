#pragma once
// A dialog test's surroundings: English unless a case says otherwise, a scripted USB link with
// no printer attached, waits that do not sleep, and every message box recorded and answered.

#include "Eth2_SetUp.h"
#include "FakeUsbLink.h"
#include "LomexApp.h"
#include "LomexModule.h"
#include "SetupServices.h"

#include "Language.h"
#include "MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class Eth2SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSystemDefaultLangIDForTesting(LANG_ID_ENGLISH_US);
        UseServices({});
        m_previousHook = SetMessageBoxHook([this](const MessageBoxRequest &request) {
            boxes.push_back(request);
            if (onBox)
                onBox(request);
            return request.type & MB_YESNO ? answer : IDOK;
        });
    }

    void TearDown() override
    {
        ReleaseModuleState();
        SetMessageBoxHook(m_previousHook);
        lomex::SetSetupServices({});
        SetSystemDefaultLangIDForTesting(std::nullopt);
    }

    // Dialogs made from now on run against these constants and the test's link.
    void UseServices(const lomex::DiscoveryConstants &constants) { lomex::SetSetupServices({link, clock, constants}); }

    // A dialog shown modeless, as the entry's would be after OnInitDialog.
    std::unique_ptr<CEth2_SetUp> OpenDialog()
    {
        auto dialog = std::make_unique<CEth2_SetUp>();
        EXPECT_TRUE(dialog->Create());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> texts;
        for (const MessageBoxRequest &box : boxes)
            texts.push_back(box.text);
        return texts;
    }

    std::shared_ptr<lomex::test::FakeUsbLink> link = std::make_shared<lomex::test::FakeUsbLink>();
    std::shared_ptr<lomex::test::FakeClock> clock = std::make_shared<lomex::test::FakeClock>();
    std::vector<MessageBoxRequest> boxes;
    std::function<void(const MessageBoxRequest &)> onBox; // runs while a box "shows"
    int answer = IDYES;

private:
    MessageBoxHook m_previousHook;
};

// A printer as the list shows it: 192.168.0.<lastOctet>, MAC 00:1A:2B:3C:4D:<lastOctet>.
inline lomex::PrinterNetSettings Printer(std::uint8_t lastOctet, bool dhcp = false, std::uint16_t port = 9100)
{
    lomex::PrinterNetSettings printer;
    printer.ip = {192, 168, 0, lastOctet};
    printer.subnet = {255, 255, 255, 0};
    printer.gateway = {192, 168, 0, 1};
    printer.mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, lastOctet};
    printer.dhcp = dhcp;
    printer.port = port;
    return printer;
}

inline QCheckBox *DhcpBox(const CEth2_SetUp &dialog)
{
    return dialog.GetDlgItemAs<QCheckBox>(IDC_DHCP);
}
