// The names a screen reader reads on template controls: captions as they read, a picture
// button's task, a field's label beside it, and names that keep up with later texts.
#include "CommonControls.h"
#include "ControlFactory.h"
#include "Dialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;

constexpr DialogControl kControls[] = {
    {10, ControlKind::PushButton, "&Apply", {4, 4, 40, 14}, kInput},
    {11, ControlKind::PushButton, "R&&D", {48, 4, 40, 14}, kInput},
    {12, ControlKind::PushButton, "E", {92, 4, 14, 14}, kInput},
    {13, ControlKind::PushButton, "M", {108, 4, 14, 14}, kInput},
    // A label on the field's row, to its left.
    {IDC_STATIC, ControlKind::StaticText, "Baud rate", {4, 24, 40, 8}, kShown},
    {20, ControlKind::ComboBox, "", {46, 22, 60, 13}, kInput},
    // Two labels over two fields, both before them (the labels of a row of fields).
    {IDC_STATIC, ControlKind::StaticText, "Address", {4, 40, 40, 8}, kShown},
    {IDC_STATIC, ControlKind::StaticText, "Mask", {90, 40, 40, 8}, kShown},
    {21, ControlKind::IpAddress, "", {4, 50, 80, 14}, kInput},
    {22, ControlKind::Edit, "", {90, 50, 40, 14}, kInput | WS_BORDER},
    // A caption-less check box with its text after it, to its right.
    {23, ControlKind::CheckBox, "", {4, 70, 10, 10}, kInput},
    {24, ControlKind::StaticText, "Enabled", {16, 71, 40, 8}, kShown},
    // A label far off on another row names nothing.
    {IDC_STATIC, ControlKind::StaticText, "Far away", {4, 90, 40, 8}, kShown},
    {25, ControlKind::Edit, "", {100, 130, 40, 14}, kInput | WS_BORDER},
    {26, ControlKind::Link, "see <a>the manual</a>", {4, 110, 80, 10}, kInput},
    {27, ControlKind::StaticText, "Code page", {4, 150, 40, 8}, kShown},
    {28, ControlKind::Edit, "", {46, 148, 40, 14}, kInput | WS_BORDER},
};
constexpr DialogTemplate kTemplate{700, {200, 170}, "MS Shell Dlg", 8, WS_POPUP, 0, kControls, "namestest"};

class ControlNames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.Create()); }

    std::string Name(int id) const
    {
        QWidget *widget = m_dialog.GetDlgItem(id);
        return widget ? widget->accessibleName().toStdString() : "(no control " + std::to_string(id) + ")";
    }

    CDialog m_dialog{kTemplate};
};

TEST_F(ControlNames, EachControlReadsAsASightedUserReadsIt)
{
    const std::pair<int, const char *> expected[] = {
        {10, "Apply"}, {11, "R&D"},     {12, "Close"}, {13, "Minimise"},       {20, "Baud rate"}, {21, "Address"},
        {22, "Mask"},  {23, "Enabled"}, {25, ""},      {26, "see the manual"}, {28, "Code page"},
    };
    for (const auto &[id, name] : expected)
        EXPECT_EQ(Name(id), name) << "control " << id;
}

TEST_F(ControlNames, TheFocusedPartOfAnAddressSaysWhichAddressAndWhichPart)
{
    auto *ip = m_dialog.GetDlgItemAs<IpAddressControl>(21);
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->Field(0)->accessibleName(), QStringLiteral("Address, part 1 of 4"));
    EXPECT_EQ(ip->Field(3)->accessibleName(), QStringLiteral("Address, part 4 of 4"));
}

// A drop-down list is read by its choice on Linux; its label reaches the reader as the relation.
TEST_F(ControlNames, ALabelIsTheFieldsLabelForTheReader)
{
    QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(m_dialog.GetDlgItem(20));
    ASSERT_NE(combo, nullptr);
    const auto labels = combo->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("Baud rate"));
}

TEST_F(ControlNames, NamesFollowLaterCaptionsAndLabelsButKeepNamesTheDialogGave)
{
    m_dialog.SetDlgItemText(10, QStringLiteral("&Save"));
    EXPECT_EQ(Name(10), "Save");

    m_dialog.GetDlgItem(11)->setAccessibleName(QStringLiteral("Research"));
    m_dialog.SetDlgItemText(11, QStringLiteral("R&&D 2"));
    EXPECT_EQ(Name(11), "Research");

    m_dialog.SetDlgItemText(27, QStringLiteral("Character set"));
    EXPECT_EQ(Name(28), "Character set");

    m_dialog.SetDlgItemText(26, QStringLiteral("<a>help</a>"));
    EXPECT_EQ(Name(26), "help");
}

} // namespace
