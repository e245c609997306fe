// What a screen reader reads on each kind of dialog the user meets: a task's, the Ethernet
// settings, the About box and a message box. Every control it can land on must say what it is.
#include "AboutDlg.h"
#include "Eth2_SetUp.h"
#include "LauncherResources.h"
#include "LogoSetupDlg.h"
#include "LogoSetupTemplate.h"
#include "LomexModule.h"
#include "ModalRun.h"
#include "TaskStyleDialog.h"
#include "TemporaryFolder.h"

#include "CommonControls.h"
#include "Language.h"
#include "MessageBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Expected {
    int id;
    QString name;
};

// The name the reader reads: the one given, or the one Qt finds itself (a caption, a text).
QString ReadName(QWidget *widget)
{
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Whether the reader can tell what the control is. A drop-down list reads as its choice on Linux,
// so it needs a label of its own: its name or the label relation.
bool SaysWhatItIs(QWidget *widget)
{
    if (qobject_cast<QComboBox *>(widget)) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        return !widget->accessibleName().isEmpty() || (face && !face->relations(QAccessible::Label).isEmpty());
    }
    return !ReadName(widget).isEmpty();
}

QString Describe(QWidget *widget)
{
    return QStringLiteral("%1 \"%2\" (control %3)")
        .arg(QString::fromUtf8(widget->metaObject()->className()), widget->objectName(),
             QString::number(widget->property("dialogControlId").toInt()));
}

// Every shown control the focus can reach, and every shown button, has a name.
void ExpectEveryControlNamed(QWidget *window)
{
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        const bool takesFocus = widget->focusPolicy() != Qt::NoFocus;
        if ((takesFocus || qobject_cast<QAbstractButton *>(widget)) && !SaysWhatItIs(widget))
            ADD_FAILURE() << Describe(widget).toStdString() << " has no name";
    }
}

void ExpectNames(const CDialog &dialog, const std::vector<Expected> &expected)
{
    for (const Expected &entry : expected) {
        QWidget *widget = dialog.GetDlgItem(entry.id);
        ASSERT_NE(widget, nullptr) << "control " << entry.id;
        EXPECT_EQ(ReadName(widget).toStdString(), entry.name.toStdString()) << "control " << entry.id;
    }
}

TEST(AccessibleNames, TaskDialog)
{
    const MessageBoxRecorder recorder;
    const TemporaryFolder folder("accessible-names");
    CLogoSetupDlg dialog((folder.Path() / "Log.ini").string(), [](QWidget *) { return std::string(); });
    runModal(dialog, [&] {
        ExpectEveryControlNamed(&dialog);
        ExpectNames(dialog, {{IDC_LOGO_PAPER, "Paper"},
                             {IDC_DITHER, "Method"},
                             {IDC_THRESHOLD, "Threshold"},
                             {IDC_KEY, "Key"},
                             {IDC_OLDER_FORM, "Older form (FS q)"},
                             {IDC_UPDATE, "Preview"},
                             {IDOK, "Close"},
                             {IDC_CAPTION_CLOSE, "Close"}});
    });
}

// The entry's dialog, as the task and lomex-dialog open it; its texts in both languages.
class EthernetDialogNames : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        ReleaseModuleState();
        SetSystemDefaultLangIDForTesting(std::nullopt);
    }
};

TEST_P(EthernetDialogNames, EveryControlIsNamed)
{
    SetSystemDefaultLangIDForTesting(static_cast<std::uint16_t>(GetParam()));
    const MessageBoxRecorder recorder;
    const bool korean = GetParam() == LANG_ID_KOREAN;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(g_pSetUpDialog, nullptr);
        CEth2_SetUp &dialog = *g_pSetUpDialog;
        ran = true;
        ExpectEveryControlNamed(&dialog);
        ExpectNames(dialog, {{IDC_PRINTER_LIST, "Printers"},
                             {IDC_IP_ADDRESS, "IP"},
                             {IDC_SUBNET, "Subnet"},
                             {IDC_GATEWAY, "Gateway"},
                             {IDC_PORT, "PORT"},
                             {IDC_DHCP, "DHCP"},
                             {IDC_SEARCH_PRINTER, korean ? QStringLiteral("1.프린터 검색") : "1.Search Printer"},
                             {IDOK, korean ? QStringLiteral("닫기") : "EXIT"}});
        auto *subnet = dialog.GetDlgItemAs<IpAddressControl>(IDC_SUBNET);
        ASSERT_NE(subnet, nullptr);
        EXPECT_EQ(subnet->Field(1)->accessibleName(), QStringLiteral("Subnet, part 2 of 4"));
        dialog.SendCommand(IDOK);
    });
    RunEth2Setting();
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(Languages, EthernetDialogNames,
                         ::testing::Values(static_cast<int>(LANG_ID_ENGLISH_US), static_cast<int>(LANG_ID_KOREAN)));

TEST(AccessibleNames, AboutBox)
{
    CAboutDlg about;
    runModal(about, [&] {
        ExpectEveryControlNamed(&about);
        ExpectNames(about,
                    {{IDOK, "OK"}, {IDC_MANUAL, "Manual"}, {IDC_HOMEPAGE_LINK, QString::fromUtf8(HomePageAddress())}});
    });
}

// The real box, not the test hook: its buttons and its message reach the reader.
TEST(AccessibleNames, MessageBox)
{
    const QString text = QStringLiteral("Store the logo?\nThe printer keeps it.");
    QString description;
    std::vector<QString> buttons;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ExpectEveryControlNamed(box);
        description = box->accessibleDescription();
        for (QAbstractButton *button : box->buttons())
            buttons.push_back(ReadName(button));
        box->done(QMessageBox::No);
    });
    ShowMessageBox({MessageBoxKind::Dialog, text, QStringLiteral("Logo set-up"), MB_YESNO | MB_ICONQUESTION}, nullptr);
    EXPECT_EQ(description, text);
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<QString>{QStringLiteral("No"), QStringLiteral("Yes")}));
}

} // namespace
